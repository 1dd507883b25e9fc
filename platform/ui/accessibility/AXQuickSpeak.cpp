/*
 * Records texts and the application's marking colours in two parallel lists on one shared object,
 * and raises a flag that stays up until stopSpeaking. isSpeaking goes through a runtime message,
 * so a replacement can answer instead of the flag.
 */
#include "platform/ui/accessibility/AXQuickSpeak.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/accessibility/UXAccessibilityStatus.h"

OB_REGISTERS(AXQuickSpeak);

AXQuickSpeak* AXQuickSpeak::sharedInstance() {
    static AXQuickSpeak* const shared = new AXQuickSpeak();
    return shared;
}

bool AXQuickSpeak::isSpeaking() {
    static const OBSel sel = obSel("isSpeaking");
    return obSend<bool>(this, sel);
}

bool AXQuickSpeak::speakString(const std::string& text) {
    if (!UXAccessibilityStatus::isSpeakSelectionEnabled() || text.empty()) return false;
    _spoken.push_back(text);
    // Both colours stay null without an application. The entry is added all the same, so that
    // colours and texts keep matching indexes.
    AXQuickSpeakColors colors;
    if (UXApplication* app = UXApplication::sharedApplication()) {
        colors.highlight = app->_accessibilitySpeakThisPreferredHighlightColor();
        colors.underline = app->_accessibilitySpeakThisPreferredUnderlineColor();
    }
    _colors.push_back(std::move(colors));
    _speaking = true;
    return true;
}

// Lowers only the flag; the recorded texts and colours stay until clearSpokenStrings.
void AXQuickSpeak::stopSpeaking() { _speaking = false; }

void AXQuickSpeak::obRegister(OBRegistry& r) {
    r.def<AXQuickSpeak, OBObject>("AXQuickSpeak")
        .classMethod("sharedInstance", &AXQuickSpeak::sharedInstance)
        .dispatched("isSpeaking", &AXQuickSpeak::impl_isSpeaking)
        .exposed("speakString:", &AXQuickSpeak::speakString)
        .exposed("stopSpeaking", &AXQuickSpeak::stopSpeaking);
}
