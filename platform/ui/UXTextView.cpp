/*
 * Keeps the text, selection and editing state of a scrolling text view and shows the text through
 * one label. Setters store a value and ask for layout; the layout pass copies the values into the
 * label and sizes the content from it. Edits through replaceRange_withText need an editing
 * session, which opens when an editable view becomes first responder and closes when it resigns.
 * Delegates run outside code, so the methods that go on using the view after such a call hold a
 * reference to it.
 */
#include "platform/ui/UXTextView.h"

#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXDelegateMessage.h"
#include "platform/ui/UXEvent.h"
#include "platform/ui/UXKeyboard.h"
#include "platform/ui/UXTouch.h"

#include <cmath>

OB_REGISTERS(UXTextView);

void UXTextView::impl_initWithFrame(GFRect frame) {
    obSendSuper<void>(this, obClassOf<UXScrollView>(), OB_SEL("initWithFrame:"), frame);
    setBackgroundColor(UXColor::whiteColor());
    setAlwaysBounceVertical(true);
    _label = UXLabel::make();
    _label->setNumberOfLines(0);
    _label->setLineBreakMode(UXLineBreakByWordWrapping);
    // The label takes no touches, so they are left to the text view, which becomes first responder
    // when they end.
    _label->setUserInteractionEnabled(false);
    addSubview(_label.get());
    // Null picks the 12 point system font, so _font is set before scrollRangeToVisible uses it
    // unchecked.
    setFont(nullptr);
}

void UXTextView::impl_setDelegate(OBObject* delegate) {
    obSendSuper<void>(this, obClassOf<UXScrollView>(), OB_SEL("setDelegate:"), delegate);
    // The scroll view gets the delegate through super; this typed slot serves the text messages.
    _textDelegate.set(delegate);
}

GFFloat UXTextView::textWidth() const {
    // A 320 wide view with the default insets leaves 320 - 2 * 5 = 310 for text. The floor of 0
    // covers a view narrower than its insets and padding.
    return std::max<GFFloat>(0, bounds().size.width - _containerInset.left - _containerInset.right - 2 * lineFragmentPadding);
}

void UXTextView::relayText() {
    _label->setText(_text);
    _label->setFont(_font);
    _label->setTextColor(_textColor ? _textColor : UXColor::blackColor());
    _label->setTextAlignment(_alignment);
    GFFloat w = textWidth();
    GFSize s = _label->sizeThatFits({w, 0});
    _label->setFrame({{_containerInset.left + lineFragmentPadding, _containerInset.top}, {w, s.height}});
    // The content is as wide as the bounds, so lines never call for sideways scrolling; 100 of
    // text with the default insets makes it 116 high.
    setContentSize({bounds().size.width, s.height + _containerInset.top + _containerInset.bottom});
}

void UXTextView::impl_layoutSubviews() {
    // Runs before super so that the scroll view lays out with the new content size.
    relayText();
    obSendSuper<void>(this, obClassOf<UXScrollView>(), OB_SEL("layoutSubviews"));
}

void UXTextView::setText(std::string text) {
    _text = std::move(text);
    // The caret goes to the end of the new text. It is written directly, not through
    // setSelectedRange, so the delegate hears nothing of it.
    _selection = {uxTextLength(_text), 0};
    setNeedsLayout();
}

void UXTextView::setFont(Ref<UXFont> font) {
    _font = font ? font : UXFont::systemFontOfSize(12);
    setNeedsLayout();
}

void UXTextView::setTextColor(Ref<UXColor> color) {
    _textColor = std::move(color);
    setNeedsLayout();
}

void UXTextView::setTextAlignment(UXTextAlignment alignment) {
    _alignment = alignment;
    setNeedsLayout();
}

void UXTextView::setEditable(bool on) {
    _editable = on;
    // The delegate may still refuse to end editing; _editable is already false by then, so
    // replaceRange_withText turns changes down either way.
    if (!on && _editing) resignFirstResponder();
}

void UXTextView::setTextContainerInset(GFEdgeInsets inset) {
    // One NaN or infinite side makes the sum non-finite, so a single test rejects the whole inset
    // and the old one stays.
    if (!std::isfinite(inset.top + inset.left + inset.bottom + inset.right)) return;
    _containerInset = inset;
    setNeedsLayout();
}

void UXTextView::setSelectedRange(OBRange range) {
    OBRange r = uxClampTextRange(range, _text);
    // Compared after clamping, so a range past the end sends no message when the caret is already
    // there.
    if (r == _selection) return;
    _selection = r;
    uxTellDelegate(_textDelegate, OB_SEL("textViewDidChangeSelection:"),
                   [&](UXTextViewDelegate* d) { d->textViewDidChangeSelection(this); });
}

bool UXTextView::replaceRange_withText(OBRange range, const std::string& replacement) {
    if (!_editing || !_editable) return false;
    // The delegate or an observer may drop the last other reference to the view during the calls
    // below.
    Ref<UXTextView> keep(this);
    OBRange r = uxClampTextRange(range, _text);
    // A delegate that does not answer counts as consent.
    bool allowed = uxAskDelegate(_textDelegate, OB_SEL("textView:shouldChangeTextInRange:replacementText:"), true,
                                 [&](UXTextViewDelegate* d) {
                                     return d->textView_shouldChangeTextInRange_replacementText(this, r, replacement);
                                 });
    if (!allowed) return false;
    // The delegate may have changed the text while it was asked; uxReplaceTextRange clamps r
    // again, against the text as it is now.
    _text = uxReplaceTextRange(_text, r, replacement);
    // The caret lands after the inserted text: four units put in place of {2, 3} give {6, 0}.
    _selection = uxClampTextRange({r.location + uxTextLength(replacement), 0}, _text);
    setNeedsLayout();
    // Text and caret are both updated by now, so the delegate and the observers read the new
    // state.
    uxTellDelegate(_textDelegate, OB_SEL("textViewDidChange:"), [&](UXTextViewDelegate* d) { d->textViewDidChange(this); });
    OBNotificationCenter::defaultCenter()->postNotificationName_object(UXTextViewTextDidChangeNotification, this);
    return true;
}

void UXTextView::scrollRangeToVisible(OBRange range) {
    // Pending layout is settled first, so the scroll works from the current content size.
    layoutIfNeeded();
    OBRange r = uxClampTextRange(range, _text);
    // The line of the range's start: the height of the text before it.
    GFSize before = UXTextLayout::make(uxTextSubstring(_text, {0, r.location}), _font.get(), nullptr, textWidth(), 0,
                                       UXLineBreakByWordWrapping)->size();
    GFFloat line = _font->lineHeight();
    // The measured height ends with the line holding the start, so one line is taken off to reach
    // its top: three lines of 15 with an inset of 8 give 8 + 45 - 15 = 38. A start of 0 measures
    // as one line and gives the inset itself.
    scrollRectToVisible_animated({{0, _containerInset.top + before.height - line}, {1, line}}, false);
}

bool UXTextView::impl_becomeFirstResponder() {
    if (isFirstResponder()) return true;
    Ref<UXTextView> keep(this);
    if (_editable) {
        bool agrees = uxAskDelegate(_textDelegate, OB_SEL("textViewShouldBeginEditing:"), true,
                                    [&](UXTextViewDelegate* d) { return d->textViewShouldBeginEditing(this); });
        if (!agrees) return false;
    }
    if (!obSendSuper<bool>(this, obClassOf<UXScrollView>(), OB_SEL("becomeFirstResponder"))) return false;
    // A view that is only selectable becomes first responder without an editing session: no
    // delegate message, notification or keyboard.
    if (!_editable) return true;
    // Set once super has agreed and before anyone is told, because replaceRange_withText refuses
    // changes without it.
    _editing = true;
    uxTellDelegate(_textDelegate, OB_SEL("textViewDidBeginEditing:"), [&](UXTextViewDelegate* d) { d->textViewDidBeginEditing(this); });
    OBNotificationCenter::defaultCenter()->postNotificationName_object(UXTextViewTextDidBeginEditingNotification, this);
    UXKeyboard::sharedKeyboard()->inputDidBecomeFirstResponder(this);
    return true;
}

bool UXTextView::impl_resignFirstResponder() {
    // With no session open there is nobody to ask or tell, so super decides alone.
    if (!isFirstResponder() || !_editing) return obSendSuper<bool>(this, obClassOf<UXScrollView>(), OB_SEL("resignFirstResponder"));
    Ref<UXTextView> keep(this);
    bool agrees = uxAskDelegate(_textDelegate, OB_SEL("textViewShouldEndEditing:"), true,
                                [&](UXTextViewDelegate* d) { return d->textViewShouldEndEditing(this); });
    // The delegate is asked before super gives up the status; a refusal by either leaves _editing
    // set and the session running.
    if (!agrees || !obSendSuper<bool>(this, obClassOf<UXScrollView>(), OB_SEL("resignFirstResponder"))) return false;
    _editing = false;
    uxTellDelegate(_textDelegate, OB_SEL("textViewDidEndEditing:"), [&](UXTextViewDelegate* d) { d->textViewDidEndEditing(this); });
    OBNotificationCenter::defaultCenter()->postNotificationName_object(UXTextViewTextDidEndEditingNotification, this);
    UXKeyboard::sharedKeyboard()->inputDidResignFirstResponder(this);
    return true;
}

bool UXTextView::impl_canPerformAction(OBSel action, OBObject* sender) {
    if (uxIsTextEditAction(action)) return uxCanPerformTextEditAction(*this, action, _editable);
    return obSendSuper<bool>(this, obClassOf<UXScrollView>(), OB_SEL("canPerformAction:withSender:"), action, sender);
}

void UXTextView::impl_touchesEnded(const UXTouchSet&, UXEvent*) {
    if (!isFirstResponder()) becomeFirstResponder();
}

std::string UXTextView::description() const {
    std::string d = UXScrollView::description();
    // Goes in before the last character of the inherited description, which therefore must not be
    // empty. Secure entry keeps the text out.
    if (!_traits.secureTextEntry) d.insert(d.size() - 1, "; text = '" + _text + "'");
    return d;
}

void UXTextView::obRegister(OBRegistry& r) {
    // The standard edit actions go on the class as runtime methods, next to its own.
    uxRegisterTextEditActions(r.def<UXTextView, UXScrollView>("UXTextView")
        .property("text", &UXTextView::text, &UXTextView::setText)
        .property("font", &UXTextView::font, &UXTextView::setFont)
        .property("textColor", &UXTextView::textColor, &UXTextView::setTextColor)
        .property("editable", &UXTextView::isEditable, &UXTextView::setEditable)
        .property("textContainerInset", &UXTextView::textContainerInset, &UXTextView::setTextContainerInset)
        .exposed("selectedRange", &UXTextView::selectedRange)
        .exposed("setSelectedRange:", &UXTextView::setSelectedRange)
        .exposed("scrollRangeToVisible:", &UXTextView::scrollRangeToVisible)
        .dispatched("initWithFrame:", &UXTextView::impl_initWithFrame)
        .dispatched("layoutSubviews", &UXTextView::impl_layoutSubviews)
        .dispatched("setDelegate:", &UXTextView::impl_setDelegate)
        .dispatched("canBecomeFirstResponder", &UXTextView::impl_canBecomeFirstResponder)
        .dispatched("becomeFirstResponder", &UXTextView::impl_becomeFirstResponder)
        .dispatched("resignFirstResponder", &UXTextView::impl_resignFirstResponder)
        .dispatched("canPerformAction:withSender:", &UXTextView::impl_canPerformAction)
        .dispatched("touchesEnded:withEvent:", &UXTextView::impl_touchesEnded));
}
