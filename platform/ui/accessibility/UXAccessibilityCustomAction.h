#pragma once
// An action a screen reader offers on an element beside activation: a name,
// and a selector sent to a target with the action; the target answers whether it acted.

#include "platform/core/OBObject.h"
#include "platform/core/OBSel.h"

#include <string>

class OBRegistry;

class UXAccessibilityCustomAction : public OBObject {
public:
    static Ref<UXAccessibilityCustomAction> makeWithName(std::string name, OBObject* target, OBSel selector);

    const std::string& name() const noexcept { return _name; }
    // False when the target is gone or does not answer the selector.
    bool perform();

    static void obRegister(OBRegistry&);

protected:
    UXAccessibilityCustomAction() = default;
    // What a subclass's maker sets: an action that is its own target keeps itself weakly.
    void setName_target_selector(std::string name, OBObject* target, OBSel selector);

private:
    std::string _name;
    Weak<OBObject> _target;
    OBSel _selector;
};
