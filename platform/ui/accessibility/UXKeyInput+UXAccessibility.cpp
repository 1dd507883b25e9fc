/*
 * Adds selection and quick speak methods to the runtime, where callers reach them by selector.
 * Text views and text fields get the range getter, the range setter and the content, while the
 * speakable test and the two actions go on OBObject. Those shared handlers fetch the content by
 * sending its selector back to the receiver, so the receiver's class decides what is spoken.
 * Speech starts and stops on the one shared AXQuickSpeak instance.
 */
#include "platform/ui/accessibility/UXKeyInput+UXAccessibility.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXTextField.h"
#include "platform/ui/UXTextRanges.h"
#include "platform/ui/UXTextView.h"
#include "platform/ui/accessibility/AXQuickSpeak.h"

OB_REGISTERS_FN(uxRegisterTextInputAccessibility);

namespace {

// The cast is checked at run time: a receiver that is not a UXKeyInput gives null, which callers
// must test.
UXKeyInput* keyInput(OBObject* self) { return dynamic_cast<UXKeyInput*>(self); }

OBRange selectedTextRange(OBObject* self, OBSel) {
    UXKeyInput* input = keyInput(self);
    return input ? uxClampTextRange(input->selectedRange(), input->editedText()) : OBInvalidRange;
}

void setSelectedTextRange(OBObject* self, OBSel, OBRange range) {
    if (UXKeyInput* input = keyInput(self)) input->setSelectedRange(uxClampTextRange(range, input->editedText()));
}

// The selected text; a secure entry's is never spoken.
std::string selectedText(OBObject* self, OBSel) {
    UXKeyInput* input = keyInput(self);
    if (!input || input->textInputTraits().secureTextEntry) return {};
    // One copy of the text serves both the clamp and the cut, so the range is fitted to the very
    // string it is applied to.
    const std::string text = input->editedText();
    return uxTextSubstring(text, uxClampTextRange(input->selectedRange(), text));
}

std::string quickSpeakContent(OBObject* self) {
    static const OBSel sel = obSel("_accessibilityQuickSpeakContent");
    return obSend<std::string>(self, sel);
}

bool contentIsSpeakable(OBObject* self, OBSel) { return !quickSpeakContent(self).empty(); }
void speak(OBObject* self, OBSel, OBObject*) { AXQuickSpeak::sharedInstance()->speakString(quickSpeakContent(self)); }
void pauseSpeaking(OBObject*, OBSel, OBObject*) { AXQuickSpeak::sharedInstance()->stopSpeaking(); }

// The handlers work through UXKeyInput, so Input only names the class being extended.
template <class Input>
void registerInput(OBRegistry& r) {
    r.extend<Input>()
        .function("_accessibilitySelectedTextRange", selectedTextRange)
        .function("_accessibilitySetSelectedTextRange:", setSelectedTextRange)
        .function("_accessibilityQuickSpeakContent", selectedText);
}

}  // namespace

void uxRegisterTextInputAccessibility(OBRegistry& r) {
    r.extend<OBObject>()
        .function("_accessibilityQuickSpeakContentIsSpeakable", contentIsSpeakable)
        .function("_accessibilitySpeak:", speak)
        .function("_accessibilityPauseSpeaking:", pauseSpeaking);
    registerInput<UXTextView>(r);
    registerInput<UXTextField>(r);
}
