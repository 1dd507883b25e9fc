#pragma once
// Lists and performs the edit-menu items of an item provider that the key
// window's first responder can perform, so the screen reader can offer them as
// actions. One shared instance.
#include "platform/core/OBObject.h"

#include <string>
#include <vector>

class OBRegistry;

class RVAccessibilityEditMenuController : public OBObject {
public:
    static RVAccessibilityEditMenuController* sharedController();

    // Each title once, in no defined order; empty when the provider has no items.
    std::vector<std::string> editMenuTitlesForItemProvider(OBObject* provider);
    // Sends the first performable item of that title to the first responder.
    bool performActionTitled_forEditMenuProvider(const std::string& title, OBObject* provider);

    static void obRegister(OBRegistry&);

private:
    RVAccessibilityEditMenuController() = default;
};

// The process-wide flag under which the dictionary check answers yes (main thread only).
bool RVAccessibilityDictionaryDefinitionFlag();
void RVAccessibilitySetDictionaryDefinitionFlag(bool flag);
