/*
 * Swaps the shared menu's items for a single "Speak" item and later swaps them back. The filled
 * optional is the whole state: showSpeakMenu refuses while it is filled, and restoreMenu does
 * nothing while it is empty.
 */
#include "platform/ui/accessibility/AXQSMenuHelper.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXMenuController.h"
#include "platform/ui/UXMenuItem.h"
#include "platform/ui/accessibility/UXAccessibilityStatus.h"

OB_REGISTERS(AXQSMenuHelper);

AXQSMenuHelper* AXQSMenuHelper::sharedInstance() {
    static AXQSMenuHelper* const shared = new AXQSMenuHelper();
    return shared;
}

bool AXQSMenuHelper::showSpeakMenu() {
    if (!UXAccessibilityStatus::isSpeakSelectionEnabled() || _thirdParty) return false;
    UXMenuController* menu = UXMenuController::sharedMenuController();
    // Taken before the menu is changed, or "Speak" itself would be set aside. An app without items
    // leaves an empty list here, which still counts as set aside and is put back as such.
    _thirdParty = menu->menuItems();
    menu->setMenuItems({UXMenuItem::makeWithTitle_action("Speak", obSel("_accessibilitySpeak:"))});
    return true;
}

void AXQSMenuHelper::restoreMenu() {
    static const OBSel sel = obSel("restoreMenu");
    obSend<void>(this, sel);
}

void AXQSMenuHelper::impl_restoreMenu() {
    if (!_thirdParty) return;
    UXMenuController::sharedMenuController()->setMenuItems(std::move(*_thirdParty));
    // A moved-from optional still holds a value, so it must be reset before "Speak" can be offered
    // again.
    _thirdParty.reset();
}

OBValue AXQSMenuHelper::thirdPartyMenuItems() const {
    if (!_thirdParty) return {};
    OBArray items;
    for (const Ref<UXMenuItem>& item : *_thirdParty) items.push_back(OBValue(Ref<OBObject>(item)));
    return OBValue(std::move(items));
}

void AXQSMenuHelper::obRegister(OBRegistry& r) {
    r.def<AXQSMenuHelper, OBObject>("AXQSMenuHelper")
        .classMethod("sharedInstance", &AXQSMenuHelper::sharedInstance)
        .exposed("showSpeakMenu", &AXQSMenuHelper::showSpeakMenu)
        .dispatched("restoreMenu", &AXQSMenuHelper::impl_restoreMenu)
        .exposed("thirdPartyMenuItems", &AXQSMenuHelper::thirdPartyMenuItems);
}
