#pragma once
// What a text input tells the keyboard about itself, and the protocol the
// keyboard (and the keyboard driver) types into.

#include "platform/core/OBRange.h"
#include "platform/ui/UXTextRanges.h"

#include <cstdint>
#include <string>
#include <string_view>

enum UXKeyboardType : int64_t {
    UXKeyboardTypeDefault = 0,
    UXKeyboardTypeASCIICapable = 1,
    UXKeyboardTypeNumbersAndPunctuation = 2,
    UXKeyboardTypeURL = 3,
    UXKeyboardTypeNumberPad = 4,
    UXKeyboardTypePhonePad = 5,
    UXKeyboardTypeNamePhonePad = 6,
    UXKeyboardTypeEmailAddress = 7,
    UXKeyboardTypeDecimalPad = 8,
    UXKeyboardTypeTwitter = 9,
    UXKeyboardTypeWebSearch = 10,
};

enum UXReturnKeyType : int64_t {
    UXReturnKeyDefault = 0,
    UXReturnKeyGo = 1,
    UXReturnKeyGoogle = 2,
    UXReturnKeyJoin = 3,
    UXReturnKeyNext = 4,
    UXReturnKeyRoute = 5,
    UXReturnKeySearch = 6,
    UXReturnKeySend = 7,
    UXReturnKeyYahoo = 8,
    UXReturnKeyDone = 9,
    UXReturnKeyEmergencyCall = 10,
    UXReturnKeyContinue = 11,
};

enum UXTextAutocapitalizationType : int64_t {
    UXTextAutocapitalizationTypeNone = 0,
    UXTextAutocapitalizationTypeWords = 1,
    UXTextAutocapitalizationTypeSentences = 2,
    UXTextAutocapitalizationTypeAllCharacters = 3,
};

enum UXTextAutocorrectionType : int64_t {
    UXTextAutocorrectionTypeDefault = 0,
    UXTextAutocorrectionTypeNo = 1,
    UXTextAutocorrectionTypeYes = 2,
};

enum UXKeyboardAppearance : int64_t {
    UXKeyboardAppearanceDefault = 0,
    UXKeyboardAppearanceDark = 1,
    UXKeyboardAppearanceLight = 2,
};

struct UXTextInputTraits {
    UXKeyboardType keyboardType = UXKeyboardTypeDefault;
    UXReturnKeyType returnKeyType = UXReturnKeyDefault;
    UXTextAutocapitalizationType autocapitalizationType = UXTextAutocapitalizationTypeSentences;
    UXTextAutocorrectionType autocorrectionType = UXTextAutocorrectionTypeDefault;
    UXKeyboardAppearance keyboardAppearance = UXKeyboardAppearanceDefault;
    bool enablesReturnKeyAutomatically = false;
    bool secureTextEntry = false;
};

// A responder the keyboard types into: typing replaces the selection, a
// backspace takes the selection or the character before the caret; each change
// goes through replaceRange_withText, which asks the input's delegate first.
class UXKeyInput {
public:
    virtual ~UXKeyInput() = default;
    virtual std::string editedText() const = 0;
    // UTF-16 units.
    virtual OBRange selectedRange() const = 0;
    virtual void setSelectedRange(OBRange range) = 0;
    // False when the delegate refuses (or the input is not editing).
    virtual bool replaceRange_withText(OBRange range, const std::string& text) = 0;
    virtual const UXTextInputTraits& textInputTraits() const = 0;
    // Whether cutting, pasting and deleting may change it.
    virtual bool isTextEditable() const { return true; }

    bool hasText() const { return !editedText().empty(); }
    virtual void insertText(const std::string& text) {
        OBRange r = uxClampTextRange(selectedRange(), editedText());
        if (replaceRange_withText(r, text)) setSelectedRange({r.location + uxTextLength(text), 0});
    }
    virtual void deleteBackward() {
        OBRange r = uxDeletionRange(editedText(), selectedRange());
        if (r.length && replaceRange_withText(r, "")) setSelectedRange({r.location, 0});
    }
    // The return key: a new line by default.
    virtual void returnKeyPressed() { insertText("\n"); }
};
