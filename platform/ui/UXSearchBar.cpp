/*
 * Builds a search bar out of a background, a text field and a Cancel button, and passes what
 * happens in them on to a weakly held delegate. The bar is the field's delegate, so questions and
 * editing messages arrive as method calls, while text edits and Cancel taps arrive as control
 * events sent to registered selectors. Setters mostly store a value and ask for layout; the layout
 * pass then turns that state into frames, visibility, alignment and colours. The subviews are
 * created by the initWithFrame: implementation, which has to run before any accessor that reads
 * the field.
 */
#include "platform/ui/UXSearchBar.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXDelegateMessage.h"
#include "platform/ui/UXEvent.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXTouch.h"

OB_REGISTERS(UXSearchBar);

namespace {
// Used at both ends of the bar and again as the gap between the field and Cancel.
constexpr GFFloat margin = 8;
constexpr GFFloat fieldHeight = 28;
}

void UXSearchBar::impl_initWithFrame(GFRect frame) {
    obSendSuper<void>(this, obClassOf<UXView>(), OB_SEL("initWithFrame:"), frame);
    // Added before the field and the button so that it lies behind them.
    _background = UXBarBackground::make();
    addSubview(_background.get());
    _field = UXTextField::make();
    _field->setBorderStyle(UXTextBorderStyleRoundedRect);
    _field->setBackgroundColor(UXColor::colorWithWhite_alpha(0.9, 1));
    _field->setReturnKeyType(UXReturnKeySearch);
    _field->setFont(UXFont::systemFontOfSize(14));
    _field->setDelegate(this);
    // Edits come through this control event, not through a delegate message. The selector string
    // must match the one registered in obRegister, as must the one for Cancel below.
    _field->addTarget_action_forControlEvents(this, obSel("_fieldChanged:"), UXControlEventEditingChanged);
    addSubview(_field.get());
    _cancel = UXButton::buttonWithType(UXButtonTypeSystem);
    _cancel->setTitle_forState("Cancel", UXControlStateNormal);
    _cancel->addTarget_action_forControlEvents(this, obSel("_cancelTapped:"), UXControlEventTouchUpInside);
    _cancel->setHidden(true);
    addSubview(_cancel.get());
}

// A change made in code is reported to the delegate just like typing. The text is read back from
// the field because the argument has been moved from by then.
void UXSearchBar::setText(std::string text) {
    _field->setText(std::move(text));
    if (_centersPlaceholder) setNeedsLayout();
    uxTellDelegate(_delegate, OB_SEL("searchBar:textDidChange:"),
                   [&](UXSearchBarDelegate* d) { d->searchBar_textDidChange(this, _field->text()); });
}

void UXSearchBar::setShowsCancelButton_animated(bool on, bool) {
    _showsCancel = on;
    setNeedsLayout();
}

void UXSearchBar::setBarStyle(UXBarStyle style) {
    _barStyle = style;
    setNeedsLayout();
}

void UXSearchBar::setSearchBarStyle(UXSearchBarStyle style) {
    _searchBarStyle = style;
    setNeedsLayout();
}

void UXSearchBar::setCentersPlaceholder(bool on) {
    // Turning it on twice must stop here: a second pass could save the centred alignment set by
    // layout as the field's own.
    if (on == _centersPlaceholder) return;
    if (on) _fieldAlignment = _field->textAlignment();
    _centersPlaceholder = on;
    // Layout leaves the alignment alone once centring is off, so the saved one has to be put back
    // here.
    if (!on) _field->setTextAlignment(_fieldAlignment);
    setNeedsLayout();
}

void UXSearchBar::setBarTintColor(Ref<UXColor> color) {
    _barTint = std::move(color);
    setNeedsLayout();
}

void UXSearchBar::setEnabled(bool on) {
    _field->setEnabled(on);
    // The placeholder colour depends on the enabled state and is chosen during layout.
    setNeedsLayout();
}

// Sends the selector instead of calling impl_glyphAndTextColor directly, so that an override of
// the hook is the one that answers.
Ref<UXColor> UXSearchBar::_glyphAndTextColor(bool disabled) {
    static const OBSel sel = obSel("_glyphAndTextColor:");
    return obSend<Ref<UXColor>>(this, sel, disabled);
}

Ref<UXColor> UXSearchBar::impl_glyphAndTextColor(bool disabled) { return UXColor::colorWithWhite_alpha(0.56, disabled ? 0.5 : 1); }

void UXSearchBar::impl_layoutSubviews() {
    GFRect b = bounds();
    _background->setFrame(b);
    // Reapplied on each pass, which is why the style and tint setters need only store their value
    // and request layout.
    _background->setLook(_barStyle, _barTint, true);
    _background->setHidden(_searchBarStyle == UXSearchBarStyleMinimal);
    // Centred only while the field is empty and not being edited; otherwise the saved alignment
    // returns. Whatever changes either condition must therefore request layout.
    if (_centersPlaceholder)
        _field->setTextAlignment(_field->text().empty() && !_field->isEditing() ? UXTextAlignmentCenter : _fieldAlignment);
    // The right edge still free for content. With a width of 320 and a Cancel 50 wide, it starts
    // at 312, Cancel takes 262 to 312, the edge moves to 254, and the field spans 8 to 254.
    GFFloat right = b.size.width - margin;
    _cancel->setHidden(!_showsCancel);
    if (_showsCancel) {
        GFFloat w = _cancel->sizeThatFits({0, 0}).width;
        _cancel->setFrame({{right - w, 0}, {w, b.size.height}});
        right -= w + margin;
    }
    // At the standard height of 44 the field sits at y = 8. The clamp keeps the width from going
    // negative in a very narrow bar: a width of 10 would give 2 - 8 = -6, so 0 is used.
    _field->setFrame({{margin, (b.size.height - fieldHeight) / 2}, {std::max<GFFloat>(0, right - margin), fieldHeight}});
    // The hook's colour is the glyph's and the placeholder's; what the user types keeps the field's own colour.
    _field->setPlaceholderColor(_glyphAndTextColor(!_field->isEnabled()));
}

bool UXSearchBar::textFieldShouldBeginEditing(UXTextField*) {
    return uxAskDelegate(_delegate, OB_SEL("searchBarShouldBeginEditing:"), true,
                         [&](UXSearchBarDelegate* d) { return d->searchBarShouldBeginEditing(this); });
}

void UXSearchBar::textFieldDidBeginEditing(UXTextField*) {
    // Beginning to edit ends the centring even though the text is still empty.
    if (_centersPlaceholder) setNeedsLayout();
    uxTellDelegate(_delegate, OB_SEL("searchBarTextDidBeginEditing:"),
                   [&](UXSearchBarDelegate* d) { d->searchBarTextDidBeginEditing(this); });
}

bool UXSearchBar::textFieldShouldEndEditing(UXTextField*) {
    return uxAskDelegate(_delegate, OB_SEL("searchBarShouldEndEditing:"), true,
                         [&](UXSearchBarDelegate* d) { return d->searchBarShouldEndEditing(this); });
}

void UXSearchBar::textFieldDidEndEditing(UXTextField*) {
    if (_centersPlaceholder) setNeedsLayout();
    uxTellDelegate(_delegate, OB_SEL("searchBarTextDidEndEditing:"),
                   [&](UXSearchBarDelegate* d) { d->searchBarTextDidEndEditing(this); });
}

bool UXSearchBar::textField_shouldChangeCharactersInRange_replacementString(UXTextField*, OBRange range, const std::string& text) {
    return uxAskDelegate(_delegate, OB_SEL("searchBar:shouldChangeTextInRange:replacementText:"), true,
                         [&](UXSearchBarDelegate* d) { return d->searchBar_shouldChangeTextInRange_replacementText(this, range, text); });
}

bool UXSearchBar::textFieldShouldReturn(UXTextField*) {
    uxTellDelegate(_delegate, OB_SEL("searchBarSearchButtonClicked:"),
                   [&](UXSearchBarDelegate* d) { d->searchBarSearchButtonClicked(this); });
    // The field gets the same answer whatever the delegate did with the search message.
    return false;
}

// Typing the first character or deleting the last one flips the empty test in layout, hence the
// request before the delegate is told.
void UXSearchBar::fieldChanged(UXTextField*) {
    if (_centersPlaceholder) setNeedsLayout();
    uxTellDelegate(_delegate, OB_SEL("searchBar:textDidChange:"),
                   [&](UXSearchBarDelegate* d) { d->searchBar_textDidChange(this, _field->text()); });
}

// Only reports the tap; the text, the editing state and the button's visibility are left for the
// delegate to change.
void UXSearchBar::cancelTapped(UXButton*) {
    uxTellDelegate(_delegate, OB_SEL("searchBarCancelButtonClicked:"),
                   [&](UXSearchBarDelegate* d) { d->searchBarCancelButtonClicked(this); });
}

// The dispatched entries can be replaced by an override and are reached by selector. The names
// with a leading underscore map to methods without one, and have to stay equal to the strings used
// in impl_initWithFrame and _glyphAndTextColor.
void UXSearchBar::obRegister(OBRegistry& r) {
    r.def<UXSearchBar, UXView>("UXSearchBar")
        .adopts("UXTextFieldDelegate")
        .property("text", &UXSearchBar::text, &UXSearchBar::setText)
        .property("placeholder", &UXSearchBar::placeholder, &UXSearchBar::setPlaceholder)
        .property("showsCancelButton", &UXSearchBar::showsCancelButton, &UXSearchBar::setShowsCancelButton)
        .property("searchBarStyle", &UXSearchBar::searchBarStyle, &UXSearchBar::setSearchBarStyle)
        .property("centersPlaceholder", &UXSearchBar::centersPlaceholder, &UXSearchBar::setCentersPlaceholder)
        .exposed("searchField", &UXSearchBar::searchField)
        .exposed("textFieldShouldBeginEditing:", &UXSearchBar::textFieldShouldBeginEditing)
        .exposed("textFieldDidBeginEditing:", &UXSearchBar::textFieldDidBeginEditing)
        .exposed("textFieldShouldEndEditing:", &UXSearchBar::textFieldShouldEndEditing)
        .exposed("textFieldDidEndEditing:", &UXSearchBar::textFieldDidEndEditing)
        .exposed("textField:shouldChangeCharactersInRange:replacementString:",
                 &UXSearchBar::textField_shouldChangeCharactersInRange_replacementString)
        .exposed("textFieldShouldReturn:", &UXSearchBar::textFieldShouldReturn)
        .exposed("_fieldChanged:", &UXSearchBar::fieldChanged)
        .exposed("_cancelTapped:", &UXSearchBar::cancelTapped)
        .dispatched("_glyphAndTextColor:", &UXSearchBar::impl_glyphAndTextColor)
        .dispatched("initWithFrame:", &UXSearchBar::impl_initWithFrame)
        .dispatched("layoutSubviews", &UXSearchBar::impl_layoutSubviews)
        .dispatched("sizeThatFits:", &UXSearchBar::impl_sizeThatFits);
}
