/*
 * Joins a scroll view to the key input interface. The UXKeyInput overrides give out the text,
 * selection and traits and take replacements back, while the private impl_ methods are entered by
 * selector through the runtime. Setters that affect the look only store their value and ask for
 * layout, so the label and the content size follow at the next layout pass.
 */
#pragma once
// A scroll view of editable (or only selectable) text of many lines, wrapped
// to its width less the text container insets (8 above and below, 5 at the
// sides). Delegate messages come in the text field's order:
// textViewShouldBeginEditing:, textViewDidBeginEditing:,
// textView:shouldChangeTextInRange:replacementText: before each change (a
// refusal changes nothing), textViewDidChange:, textViewDidChangeSelection:,
// textViewShouldEndEditing:, textViewDidEndEditing:. The selected range is in
// UTF-16 units and kept within the text.

#include "platform/ui/UXLabel.h"
#include "platform/ui/UXScrollView.h"
#include "platform/ui/UXTextEditing.h"
#include "platform/ui/UXTextInputTraits.h"

#include <string>
#include <string_view>

// Each of the three is posted with the text view as its object, right after the matching delegate
// message; setText posts none.
inline constexpr std::string_view UXTextViewTextDidBeginEditingNotification = "UXTextViewTextDidBeginEditingNotification";
inline constexpr std::string_view UXTextViewTextDidChangeNotification = "UXTextViewTextDidChangeNotification";
inline constexpr std::string_view UXTextViewTextDidEndEditingNotification = "UXTextViewTextDidEndEditingNotification";

class UXTextView;

// Every method has a default, and the questions default to true, so a delegate overrides only what
// it cares about. It extends the scroll view's delegate because one setDelegate: serves both.
class UXTextViewDelegate : public UXScrollViewDelegate {
public:
    // "textViewShouldBeginEditing:"
    virtual bool textViewShouldBeginEditing(UXTextView*) { return true; }
    // "textViewDidBeginEditing:"
    virtual void textViewDidBeginEditing(UXTextView*) {}
    // "textViewShouldEndEditing:"
    virtual bool textViewShouldEndEditing(UXTextView*) { return true; }
    // "textViewDidEndEditing:"
    virtual void textViewDidEndEditing(UXTextView*) {}
    // "textView:shouldChangeTextInRange:replacementText:"
    virtual bool textView_shouldChangeTextInRange_replacementText(UXTextView*, OBRange, const std::string&) { return true; }
    // "textViewDidChange:"
    virtual void textViewDidChange(UXTextView*) {}
    // "textViewDidChangeSelection:"
    virtual void textViewDidChangeSelection(UXTextView*) {}
};

// Being first responder and editing are separate states: a view that is only selectable can have
// the first without the second, and replaceRange_withText needs the view to be both editable and
// editing.
class UXTextView : public UXScrollView, public UXKeyInput {
public:
    // The sides are 0 here because their 5 points come from lineFragmentPadding, which is added to
    // whatever inset is set.
    static constexpr GFEdgeInsets defaultContainerInset{8, 0, 8, 0};
    static constexpr GFFloat lineFragmentPadding = 5;

    static Ref<UXTextView> make(GFRect frame = GFRectZero) { return makeWithFrame<UXTextView>(frame); }
    UXTextView() = default;

    const std::string& text() const noexcept { return _text; }
    // Works whether or not the view is editable, and neither asks nor tells the delegate.
    void setText(std::string text);
    const Ref<UXFont>& font() const noexcept { return _font; }
    // Null brings back the default system font.
    void setFont(Ref<UXFont> font);
    const Ref<UXColor>& textColor() const noexcept { return _textColor; }
    // Null is drawn as black, though textColor() goes on returning null.
    void setTextColor(Ref<UXColor> color);
    UXTextAlignment textAlignment() const noexcept { return _alignment; }
    void setTextAlignment(UXTextAlignment alignment);
    bool isEditable() const noexcept { return _editable; }
    void setEditable(bool on);
    bool isSelectable() const noexcept { return _selectable; }
    // Matters only while the view is not editable, and does not make a current first responder
    // resign.
    void setSelectable(bool on) { _selectable = on; }
    GFEdgeInsets textContainerInset() const noexcept { return _containerInset; }
    void setTextContainerInset(GFEdgeInsets inset);
    bool isEditing() const noexcept { return _editing; }
    UXTextViewDelegate* textViewDelegate() const { return _textDelegate.lock().view; }
    void scrollRangeToVisible(OBRange range);

    void setSecureTextEntry(bool on) { _traits.secureTextEntry = on; }
    void setKeyboardType(UXKeyboardType type) { _traits.keyboardType = type; }
    void setReturnKeyType(UXReturnKeyType type) { _traits.returnKeyType = type; }
    const UXTextInputTraits& textInputTraits() const override { return _traits; }
    bool isTextEditable() const override { return _editable; }

    // A copy, where text() gives a reference into the view.
    std::string editedText() const override { return _text; }
    OBRange selectedRange() const override { return _selection; }
    void setSelectedRange(OBRange range) override;
    // False means nothing was replaced: no session was open, the view is not editable, or the
    // delegate refused.
    bool replaceRange_withText(OBRange range, const std::string& text) override;

    UXLabel* textLabel() const noexcept { return _label.get(); }

    std::string description() const override;
    static void obRegister(OBRegistry&);

private:
    void impl_initWithFrame(GFRect frame);
    void impl_layoutSubviews();
    void impl_setDelegate(OBObject* delegate);
    bool impl_canBecomeFirstResponder() { return _editable || _selectable; }
    bool impl_becomeFirstResponder();
    bool impl_resignFirstResponder();
    bool impl_canPerformAction(OBSel action, OBObject* sender);
    void impl_touchesEnded(const UXTouchSet& touches, UXEvent* event);
    GFFloat textWidth() const;
    void relayText();

    std::string _text;
    Ref<UXFont> _font;
    Ref<UXColor> _textColor;
    UXTextAlignment _alignment = UXTextAlignmentNatural;
    // _editing turns true only when an editable view becomes first responder, and false only after
    // a resignation that both the delegate and super accept.
    bool _editable = true, _selectable = true, _editing = false;
    GFEdgeInsets _containerInset = defaultContainerInset;
    // Code that changes _text must set this as well, or it may point past the end.
    OBRange _selection{0, 0};
    UXTextInputTraits _traits;
    OBWeakDelegate<UXTextViewDelegate> _textDelegate;
    Ref<UXLabel> _label;
};
