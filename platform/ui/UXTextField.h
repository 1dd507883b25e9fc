#pragma once
// A one-line editable text. Tapping it (or becomeFirstResponder) asks the
// delegate textFieldShouldBeginEditing:, then begins editing: did begin, the
// editing-did-begin event, UXTextFieldTextDidBeginEditingNotification and the
// keyboard. Each change asks textField:shouldChangeCharactersInRange:replacementString:
// first (a refusal changes nothing), then sends editing changed and
// UXTextFieldTextDidChangeNotification. Return asks textFieldShouldReturn: and,
// when it agrees, sends editing-did-end-on-exit. Resigning asks
// textFieldShouldEndEditing:, then ends: did end, the event, the notification.
// A secure field shows a bullet a character and never lets its text out: not
// in its description, the view dump, copy, cut or the pasteboard.

#include "platform/core/OBWeakDelegate.h"
#include "platform/ui/UXControl.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXTextEditing.h"
#include "platform/ui/UXTextInputTraits.h"

#include <string>
#include <string_view>

inline constexpr std::string_view UXTextFieldTextDidBeginEditingNotification = "UXTextFieldTextDidBeginEditingNotification";
inline constexpr std::string_view UXTextFieldTextDidChangeNotification = "UXTextFieldTextDidChangeNotification";
inline constexpr std::string_view UXTextFieldTextDidEndEditingNotification = "UXTextFieldTextDidEndEditingNotification";

enum UXTextBorderStyle : int64_t {
    UXTextBorderStyleNone = 0,
    UXTextBorderStyleLine = 1,
    UXTextBorderStyleBezel = 2,
    UXTextBorderStyleRoundedRect = 3,
};

class UXTextField;

class UXTextFieldDelegate {
public:
    virtual ~UXTextFieldDelegate() = default;
    // "textFieldShouldBeginEditing:"
    virtual bool textFieldShouldBeginEditing(UXTextField*) { return true; }
    // "textFieldDidBeginEditing:"
    virtual void textFieldDidBeginEditing(UXTextField*) {}
    // "textFieldShouldEndEditing:"
    virtual bool textFieldShouldEndEditing(UXTextField*) { return true; }
    // "textFieldDidEndEditing:"
    virtual void textFieldDidEndEditing(UXTextField*) {}
    // "textField:shouldChangeCharactersInRange:replacementString:"
    virtual bool textField_shouldChangeCharactersInRange_replacementString(UXTextField*, OBRange, const std::string&) {
        return true;
    }
    // "textFieldShouldClear:"
    virtual bool textFieldShouldClear(UXTextField*) { return true; }
    // "textFieldShouldReturn:"
    virtual bool textFieldShouldReturn(UXTextField*) { return true; }
};

class UXTextField : public UXControl, public UXKeyInput {
public:
    static constexpr GFFloat sideInset = 7;

    static Ref<UXTextField> make(GFRect frame = GFRectZero) { return makeWithFrame<UXTextField>(frame); }
    UXTextField() = default;

    const std::string& text() const noexcept { return _text; }
    // From code: the delegate is not asked; the caret goes to the end.
    void setText(std::string text);
    const std::string& placeholder() const noexcept { return _placeholder; }
    void setPlaceholder(std::string placeholder);
    const Ref<UXFont>& font() const noexcept { return _font; }
    void setFont(Ref<UXFont> font);
    const Ref<UXColor>& textColor() const noexcept { return _textColor; }
    void setTextColor(Ref<UXColor> color);
    // The placeholder's colour (a light grey unless set), apart from the typed text's.
    const Ref<UXColor>& placeholderColor() const noexcept { return _placeholderColor; }
    void setPlaceholderColor(Ref<UXColor> color);
    UXTextAlignment textAlignment() const noexcept { return _alignment; }
    void setTextAlignment(UXTextAlignment alignment);
    UXTextBorderStyle borderStyle() const noexcept { return _borderStyle; }
    void setBorderStyle(UXTextBorderStyle style);
    bool clearsOnBeginEditing() const noexcept { return _clearsOnBegin; }
    void setClearsOnBeginEditing(bool on) { _clearsOnBegin = on; }
    bool isEditing() const noexcept { return _editing; }

    UXTextFieldDelegate* delegate() const { return _delegate.lock().view; }
    void setDelegate(OBObject* delegate) { _delegate.set(delegate); }

    // --- Traits -------------------------------------------------------------------------
    bool isSecureTextEntry() const noexcept { return _traits.secureTextEntry; }
    void setSecureTextEntry(bool on);
    UXKeyboardType keyboardType() const noexcept { return _traits.keyboardType; }
    void setKeyboardType(UXKeyboardType type) { _traits.keyboardType = type; }
    UXReturnKeyType returnKeyType() const noexcept { return _traits.returnKeyType; }
    void setReturnKeyType(UXReturnKeyType type) { _traits.returnKeyType = type; }
    void setAutocorrectionType(UXTextAutocorrectionType type) { _traits.autocorrectionType = type; }
    void setAutocapitalizationType(UXTextAutocapitalizationType type) { _traits.autocapitalizationType = type; }
    const UXTextInputTraits& textInputTraits() const override { return _traits; }

    // --- Typing ---------------------------------------------------------------------------
    std::string editedText() const override { return _text; }
    OBRange selectedRange() const override { return _selection; }
    // Kept within the text.
    void setSelectedRange(OBRange range) override;
    bool replaceRange_withText(OBRange range, const std::string& text) override;
    void returnKeyPressed() override;
    // Empties the field when the delegate agrees.
    void clearText();

    // The label that shows the text (bullets when secure) and the placeholder's.
    UXLabel* displayLabel() const noexcept { return _label.get(); }

    std::string description() const override;
    static void obRegister(OBRegistry&);

private:
    void impl_initWithFrame(GFRect frame);
    void impl_layoutSubviews();
    GFSize impl_sizeThatFits(GFSize size);
    bool impl_canBecomeFirstResponder() { return isEnabled(); }
    bool impl_becomeFirstResponder();
    bool impl_resignFirstResponder();
    bool impl_canPerformAction(OBSel action, OBObject* sender);
    void impl_endTracking(UXTouch* touch, UXEvent* event);
    void textChanged();
    void post(std::string_view name);
    std::string shownText() const;

    std::string _text, _placeholder;
    Ref<UXFont> _font;
    Ref<UXColor> _textColor, _placeholderColor;
    UXTextAlignment _alignment = UXTextAlignmentNatural;
    UXTextBorderStyle _borderStyle = UXTextBorderStyleNone;
    bool _clearsOnBegin = false;
    bool _editing = false;
    OBRange _selection{0, 0};
    UXTextInputTraits _traits;
    OBWeakDelegate<UXTextFieldDelegate> _delegate;
    Ref<UXLabel> _label;
};
