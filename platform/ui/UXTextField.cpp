/*
 * Holds a field's text, selection and style, and shows them through one inner label. Setters that
 * affect the look store a value and ask for layout; impl_layoutSubviews then copies the state to
 * the label and layer. Typed changes go through replaceRange_withText, which works only between a
 * successful impl_becomeFirstResponder and impl_resignFirstResponder, the pair that switches
 * _editing. Steps that need consent ask the delegate before changing state, and the events and
 * notifications follow the change.
 */
#include "platform/ui/UXTextField.h"

#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"
#include "platform/ui/UXDelegateMessage.h"
#include "platform/ui/UXEvent.h"
#include "platform/ui/UXKeyboard.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXTouch.h"

OB_REGISTERS(UXTextField);

// The superclass sets up the view before the label is added to it. The label takes no touches, so
// they land on the field, whose tracking starts editing. The null font makes setFont choose the 17
// point system font.
void UXTextField::impl_initWithFrame(GFRect frame) {
    obSendSuper<void>(this, obClassOf<UXControl>(), OB_SEL("initWithFrame:"), frame);
    _label = UXLabel::make();
    _label->setUserInteractionEnabled(false);
    _label->setLineBreakMode(UXLineBreakByClipping);
    addSubview(_label.get());
    setFont(nullptr);
}

std::string UXTextField::shownText() const {
    // The placeholder is shown as it is even in a secure field, since it is not what the user
    // typed.
    if (_text.empty()) return _placeholder;
    if (!_traits.secureTextEntry) return _text;
    std::string bullets;
    // Counts UTF-16 units rather than the bytes of the UTF-8 string: an "é" stored as two bytes
    // adds one bullet.
    for (uint64_t i = 0, n = obUTF16String(_text).size(); i < n; ++i) bullets += "\u2022";
    return bullets;
}

void UXTextField::impl_layoutSubviews() {
    _label->setText(shownText());
    _label->setFont(_font);
    // Tests _text, as shownText does, so the placeholder's colour goes with the placeholder's
    // words.
    if (_text.empty()) _label->setTextColor(_placeholderColor ? _placeholderColor : UXColor::colorWithWhite_alpha(0.7, 1));
    else _label->setTextColor(_textColor ? _textColor : UXColor::blackColor());
    _label->setTextAlignment(_alignment);
    _label->setFrame(GFRectInset(bounds(), sideInset, 0));
    // Line, bezel and rounded styles share the one point border; the rounded one differs by its
    // corners.
    layer()->setBorderWidth(_borderStyle == UXTextBorderStyleNone ? 0 : 1);
    layer()->setBorderColor(UXColor::colorWithWhite_alpha(0.8, 1)->gfColor());
    layer()->setCornerRadius(_borderStyle == UXTextBorderStyleRoundedRect ? 5 : 0);
}

GFSize UXTextField::impl_sizeThatFits(GFSize size) {
    // With neither text nor placeholder, "W" stands in so that an empty field still gets the
    // height of a line. The width grows but does not shrink: text 60 wide needs 60 + 2 * 7 = 74,
    // so an offered 50 gives 74 and an offered 100 stays 100.
    GFSize text = UXTextLayout::make(shownText().empty() ? "W" : shownText(), _font.get(), nullptr, 0, 1, UXLineBreakByClipping)->size();
    return {std::max(size.width, text.width + 2 * sideInset), text.height + 8};
}

// Skips textChanged, so a change from code sends no editing event or notification. The text is
// stored first because the caret is placed by the new length.
void UXTextField::setText(std::string text) {
    _text = std::move(text);
    _selection = {uxTextLength(_text), 0};
    setNeedsLayout();
}

void UXTextField::setPlaceholderColor(Ref<UXColor> color) {
    _placeholderColor = std::move(color);
    setNeedsLayout();
}

void UXTextField::setPlaceholder(std::string placeholder) {
    _placeholder = std::move(placeholder);
    setNeedsLayout();
}

void UXTextField::setFont(Ref<UXFont> font) {
    _font = font ? font : UXFont::systemFontOfSize(17);
    setNeedsLayout();
}

void UXTextField::setTextColor(Ref<UXColor> color) {
    _textColor = std::move(color);
    setNeedsLayout();
}

void UXTextField::setTextAlignment(UXTextAlignment alignment) {
    _alignment = alignment;
    setNeedsLayout();
}

void UXTextField::setBorderStyle(UXTextBorderStyle style) {
    _borderStyle = style;
    setNeedsLayout();
}

void UXTextField::setSecureTextEntry(bool on) {
    _traits.secureTextEntry = on;
    setNeedsLayout();
}

// Needs no layout, because the label does not show the selection.
void UXTextField::setSelectedRange(OBRange range) { _selection = uxClampTextRange(range, _text); }

void UXTextField::post(std::string_view name) { OBNotificationCenter::defaultCenter()->postNotificationName_object(name, this); }

bool UXTextField::replaceRange_withText(OBRange range, const std::string& replacement) {
    // Outside editing the change is refused without asking the delegate; setText is the way to
    // change the text then.
    if (!_editing) return false;
    // Holds a reference through the delegate and listener calls, which may release the last one
    // held elsewhere.
    Ref<UXTextField> keep(this);
    // Clamped before asking, so the delegate judges the same range that is replaced below.
    OBRange r = uxClampTextRange(range, _text);
    bool allowed = uxAskDelegate(_delegate, OB_SEL("textField:shouldChangeCharactersInRange:replacementString:"), true,
                                 [&](UXTextFieldDelegate* d) {
                                     return d->textField_shouldChangeCharactersInRange_replacementString(this, r, replacement);
                                 });
    if (!allowed) return false;
    _text = uxReplaceTextRange(_text, r, replacement);
    // The caret lands after the inserted text: replacing {1, 3} of "hello" with "a" gives "hao"
    // and a caret at 2. It is set before textChanged so that listeners see the text and caret in
    // step.
    _selection = uxClampTextRange({r.location + uxTextLength(replacement), 0}, _text);
    textChanged();
    return true;
}

void UXTextField::textChanged() {
    setNeedsLayout();
    sendActionsForControlEvents(UXControlEventEditingChanged);
    post(UXTextFieldTextDidChangeNotification);
}

// The delegate is asked even when the field is empty, but an empty field then sends no change
// event.
void UXTextField::clearText() {
    bool allowed = uxAskDelegate(_delegate, OB_SEL("textFieldShouldClear:"), true,
                                 [&](UXTextFieldDelegate* d) { return d->textFieldShouldClear(this); });
    if (!allowed || _text.empty()) return;
    _text.clear();
    _selection = {0, 0};
    textChanged();
}

void UXTextField::returnKeyPressed() {
    Ref<UXTextField> keep(this);
    bool agrees = uxAskDelegate(_delegate, OB_SEL("textFieldShouldReturn:"), true,
                                [&](UXTextFieldDelegate* d) { return d->textFieldShouldReturn(this); });
    if (!agrees) return;
    // Read before sending, since an action may add or remove targets. Return ends editing here
    // only when something listens for this event; otherwise the field stays first responder unless
    // a callback resigns it.
    bool listened = allControlEvents() & UXControlEventEditingDidEndOnExit;
    sendActionsForControlEvents(UXControlEventEditingDidEndOnExit);
    if (listened) resignFirstResponder();
}

bool UXTextField::impl_becomeFirstResponder() {
    // A repeated call succeeds without asking the delegate, clearing the text or announcing the
    // start again.
    if (isFirstResponder()) return true;
    Ref<UXTextField> keep(this);
    bool agrees = uxAskDelegate(_delegate, OB_SEL("textFieldShouldBeginEditing:"), true,
                                [&](UXTextFieldDelegate* d) { return d->textFieldShouldBeginEditing(this); });
    // The superclass is not messaged when the delegate refuses, and a refusal from either leaves
    // the text and _editing as they were.
    if (!agrees || !obSendSuper<bool>(this, obClassOf<UXControl>(), OB_SEL("becomeFirstResponder"))) return false;
    // Set before the callbacks below, so a delegate or listener can already edit through
    // replaceRange_withText.
    _editing = true;
    // Cleared directly: observers hear that editing began, not that the text changed. The caret is
    // worked out afterwards, so it becomes 0 here.
    if (_clearsOnBegin) _text.clear();
    _selection = {uxTextLength(_text), 0};
    setNeedsLayout();
    uxTellDelegate(_delegate, OB_SEL("textFieldDidBeginEditing:"), [&](UXTextFieldDelegate* d) { d->textFieldDidBeginEditing(this); });
    sendActionsForControlEvents(UXControlEventEditingDidBegin);
    post(UXTextFieldTextDidBeginEditingNotification);
    UXKeyboard::sharedKeyboard()->inputDidBecomeFirstResponder(this);
    return true;
}

bool UXTextField::impl_resignFirstResponder() {
    // With no editing to end, the superclass answers alone and neither the delegate nor the
    // keyboard hears of it.
    if (!isFirstResponder()) return obSendSuper<bool>(this, obClassOf<UXControl>(), OB_SEL("resignFirstResponder"));
    Ref<UXTextField> keep(this);
    bool agrees = uxAskDelegate(_delegate, OB_SEL("textFieldShouldEndEditing:"), true,
                                [&](UXTextFieldDelegate* d) { return d->textFieldShouldEndEditing(this); });
    if (!agrees || !obSendSuper<bool>(this, obClassOf<UXControl>(), OB_SEL("resignFirstResponder"))) return false;
    // Cleared before the callbacks, so replaceRange_withText is refused from here on, while
    // setText still works in them.
    _editing = false;
    uxTellDelegate(_delegate, OB_SEL("textFieldDidEndEditing:"), [&](UXTextFieldDelegate* d) { d->textFieldDidEndEditing(this); });
    sendActionsForControlEvents(UXControlEventEditingDidEnd);
    post(UXTextFieldTextDidEndEditingNotification);
    UXKeyboard::sharedKeyboard()->inputDidResignFirstResponder(this);
    return true;
}

// Edit actions are judged by the selection, the text and the pasteboard, with the field taken as
// editable; other actions go to the superclass.
bool UXTextField::impl_canPerformAction(OBSel action, OBObject* sender) {
    if (uxIsTextEditAction(action)) return uxCanPerformTextEditAction(*this, action, true);
    return obSendSuper<bool>(this, obClassOf<UXControl>(), OB_SEL("canPerformAction:withSender:"), action, sender);
}

void UXTextField::impl_endTracking(UXTouch*, UXEvent*) {
    // A touch that is dragged out and lifted there does not start editing.
    if (isTouchInside() && !isFirstResponder()) becomeFirstResponder();
}

std::string UXTextField::description() const {
    std::string d = UXControl::description();
    // Inserts before the last character of the superclass's description, which must therefore not
    // be empty. A secure field reports the trait in place of its text.
    d.insert(d.size() - 1, _traits.secureTextEntry ? std::string("; secureTextEntry = YES") : "; text = '" + _text + "'");
    return d;
}

// The builder chain is evaluated first, so the field's own properties and methods are defined
// before the edit actions are added to the same class. The dispatched entries tie selectors such
// as "becomeFirstResponder" to the private impl_ methods.
void UXTextField::obRegister(OBRegistry& r) {
    // The standard edit actions go on the class as runtime methods, next to its own.
    uxRegisterTextEditActions(r.def<UXTextField, UXControl>("UXTextField")
        .property("text", &UXTextField::text, &UXTextField::setText)
        .property("placeholder", &UXTextField::placeholder, &UXTextField::setPlaceholder)
        .property("font", &UXTextField::font, &UXTextField::setFont)
        .property("textColor", &UXTextField::textColor, &UXTextField::setTextColor)
        .property("textAlignment", &UXTextField::textAlignment, &UXTextField::setTextAlignment)
        .property("borderStyle", &UXTextField::borderStyle, &UXTextField::setBorderStyle)
        .property("secureTextEntry", &UXTextField::isSecureTextEntry, &UXTextField::setSecureTextEntry)
        .property("keyboardType", &UXTextField::keyboardType, &UXTextField::setKeyboardType)
        .property("returnKeyType", &UXTextField::returnKeyType, &UXTextField::setReturnKeyType)
        .exposed("isEditing", &UXTextField::isEditing)
        .exposed("setDelegate:", &UXTextField::setDelegate)
        .dispatched("initWithFrame:", &UXTextField::impl_initWithFrame)
        .dispatched("layoutSubviews", &UXTextField::impl_layoutSubviews)
        .dispatched("sizeThatFits:", &UXTextField::impl_sizeThatFits)
        .dispatched("canBecomeFirstResponder", &UXTextField::impl_canBecomeFirstResponder)
        .dispatched("becomeFirstResponder", &UXTextField::impl_becomeFirstResponder)
        .dispatched("resignFirstResponder", &UXTextField::impl_resignFirstResponder)
        .dispatched("canPerformAction:withSender:", &UXTextField::impl_canPerformAction)
        .dispatched("endTrackingWithTouch:withEvent:", &UXTextField::impl_endTracking));
}
