#pragma once
// A custom action that runs a closure: its own target, performed through
// "_performActionBlock", told apart from others by its identifier.
#include "platform/ui/accessibility/UXAccessibilityCustomAction.h"

#include <functional>
#include <string>
#include <vector>

class RVAccessibilityBlockBasedCustomAction : public UXAccessibilityCustomAction {
public:
    using ActionBlock = std::function<bool()>;

    // An empty identifier is reported (while reporting) and kept.
    static Ref<RVAccessibilityBlockBasedCustomAction> makeWithName_actionBlock_identifier(std::string name,
                                                                                           ActionBlock block,
                                                                                           std::string identifier);
    // The name doubles as identifier.
    static Ref<RVAccessibilityBlockBasedCustomAction> makeWithName_actionBlock(std::string name, ActionBlock block);
    // Appends a new action; no array is reported ("Array cannot be nil!").
    static void addActionToArray_withName_actionBlock(std::vector<Ref<OBObject>>* array, std::string name,
                                                      ActionBlock block);

    const std::string& identifier() const noexcept { return _identifier; }
    const ActionBlock& actionBlock() const noexcept { return _actionBlock; }
    // False without a closure.
    bool performActionBlock();
    std::string description() const override;

    static void obRegister(OBRegistry&);

protected:
    RVAccessibilityBlockBasedCustomAction() = default;

private:
    ActionBlock _actionBlock;
    std::string _identifier;
};
