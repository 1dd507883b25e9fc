// Speak selection's buttons on the callout bar: the speak and pause buttons
// move from the system group to the end of the extra group, and show only
// when the system says their bubble should.
#include "app/accessibility/app/FLAccessibilityUtilities.h"
#include "app/accessibility/app/OBObject+VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/VXAccessibilitySafeCategory.h"
#include "platform/core/OBKeyValueCoding.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXCalloutBarButton.h"
#include "platform/ui/UXControl.h"

namespace {

OBClass* category = nullptr;
// The callout bar button type the moved buttons take.
constexpr int32_t kMovedButtonType = 5;  // the bar button type of the moved ones

const OBSel& speakAction() {
    static const OBSel sel = obSel("_accessibilitySpeak:");
    return sel;
}
const OBSel& pauseAction() {
    static const OBSel sel = obSel("_accessibilityPauseSpeaking:");
    return sel;
}

// The speak or pause action of a button; the empty selector for any other.
OBSel speechAction(OBObject* button) {
    static const OBSel actionSel = obSel("action");
    if (!button || !obRespondsToSelector(button, actionSel)) return {};
    const OBSel action = obSend<OBSel>(button, actionSel);
    return action == speakAction() || action == pauseAction() ? action : OBSel();
}

bool bubbleWanted(OBObject* bar, OBSel action) {
    return vxaxBoolValueForKey(bar, action == pauseAction() ? "_accessibilitySystemShouldShowPauseBubble"
                                                            : "_accessibilitySystemShouldShowSpeakBubble");
}

void moveSpeakButtons(OBObject* bar) {
    const OBValue system = vxaxValueForKey(bar, "m_systemButtons"), extra = vxaxValueForKey(bar, "m_extraButtons");
    if (!system.isArray() || !extra.isArray()) return;
    OBClass* buttonClass = obClassNamed("UXCalloutBarButton");
    OBArray moved;
    for (const OBValue& value : system.array()) {
        OBObject* button = value.objectPointer();
        const OBSel action = speechAction(button);
        if (!action) continue;
        obSend<void>(button, obSel("setHidden:"), true);
        if (!buttonClass || !bubbleWanted(bar, action)) continue;
        const std::string title = obSend<std::string>(button, obSel("titleForState:"), uint64_t(UXControlStateNormal));
        moved.push_back(OBValue(obSend<Ref<UXCalloutBarButton>>(buttonClass, obSel("buttonWithTitle:action:type:inView:"), title,
                                                                action, kMovedButtonType, dynamic_cast<UXView*>(bar))));
    }
    // The buttons moved at an earlier update go first: the bar holds one of each, not one per update.
    OBArray extras = extra.array();
    std::erase_if(extras, [](const OBValue& value) { return bool(speechAction(value.objectPointer())); });
    extras.insert(extras.end(), moved.begin(), moved.end());
    obSetValueForKey(bar, OBValue(std::move(extras)), "m_extraButtons");
}

void updateAvailableButtons(OBObject* self, OBSel sel) {
    VXAccessibilitySuper(category, self, sel);
    if (!obClassNamed("AXQuickSpeak")) return;
    Ref<OBObject> bar(self);
    FLAccessibilityPerformSafeBlock([bar] { moveSpeakButtons(bar.get()); });
}

}  // namespace

OB_REGISTERS_FN(obRegisterFLSpeakSelectionUXCalloutBarAccessibility);

void obRegisterFLSpeakSelectionUXCalloutBarAccessibility(OBRegistry&) {
    VXAccessibilitySafeCategoryDefinition d("FLSpeakSelectionUXCalloutBarAccessibility", "UXCalloutBar");
    d.method("updateAvailableButtons", &updateAvailableButtons);
    category = d.categoryClass();
}
