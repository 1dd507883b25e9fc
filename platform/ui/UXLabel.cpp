/*
 * Measures and draws a label's text. The setters store a value and go through changed(), which
 * asks for a redraw and tells subclasses. Drawing takes the bounds, asks the dispatched text
 * rectangle for the height, centres that vertically and hands the place to the dispatched
 * drawTextInRect:, so a subclass can step in at either point. Sizing uses the same text rectangle,
 * whose last measurement is kept in _measured. Measuring and drawing both pick their font through
 * fontForWidth, so shrunken text is measured at the size it draws in.
 */
#include "platform/ui/UXLabel.h"

#include "platform/core/OBKeyValueObservation.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFContext.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXFont.h"
#include "platform/ui/UXGraphics.h"

#include <cmath>

OB_REGISTERS(UXLabel);

// The redraw is requested before the hook runs, so a subclass that overrides labelContentDidChange
// need not ask for it itself.
void UXLabel::changed() {
    setNeedsDisplay();
    labelContentDidChange();
}

void UXLabel::setText(std::string text) {
    // Setting the same text again sends no observer messages and causes no redraw.
    if (text == _text) return;
    // Observable from C++ callers too (a panel sizing itself to its label listens).
    obWillChangeValueForKey(this, "text");
    // The store has to sit between the two notifications, so that observers can tell the old value
    // from the new.
    _text = std::move(text);
    obDidChangeValueForKey(this, "text");
    changed();
}

void UXLabel::setFont(Ref<UXFont> font) {
    _font = std::move(font);
    changed();
}

void UXLabel::setTextColor(Ref<UXColor> color) {
    _textColor = std::move(color);
    changed();
}

void UXLabel::setHighlightedTextColor(Ref<UXColor> color) {
    _highlightedTextColor = std::move(color);
    changed();
}

void UXLabel::setHighlighted(bool on) {
    _highlighted = on;
    changed();
}

void UXLabel::setEnabled(bool on) {
    _enabled = on;
    changed();
}

void UXLabel::setTextAlignment(UXTextAlignment alignment) {
    _alignment = alignment;
    changed();
}

void UXLabel::setLineBreakMode(UXLineBreakMode mode) {
    _lineBreakMode = mode;
    changed();
}

void UXLabel::setNumberOfLines(int64_t lines) {
    // Negative counts become 0, which stands for no limit on the lines.
    _numberOfLines = std::max<int64_t>(0, lines);
    changed();
}

void UXLabel::setShadowColor(Ref<UXColor> color) {
    _shadowColor = std::move(color);
    changed();
}

void UXLabel::setShadowOffset(GFSize offset) {
    _shadowOffset = offset;
    changed();
}

void UXLabel::setAdjustsFontSizeToFitWidth(bool on) {
    _adjustsFontSize = on;
    changed();
}

void UXLabel::setMinimumScaleFactor(GFFloat scale) {
    // NaN and infinities become 0, and 0 turns shrinking off in fontForWidth. Other values are
    // held between 0 and 1, so a label can shrink but not grow.
    _minimumScaleFactor = std::isfinite(scale) ? std::clamp<GFFloat>(scale, 0, 1) : 0;
    changed();
}

// The highlighted colour wins outright, even on a disabled label, and is not dimmed. Otherwise the
// text colour, or black when none is set, is used, at an alpha of 0.5 when the label is disabled.
Ref<UXColor> UXLabel::currentTextColor() const {
    if (_highlighted && _highlightedTextColor) return _highlightedTextColor;
    Ref<UXColor> c = _textColor ? _textColor : UXColor::blackColor();
    return _enabled ? c : c->colorWithAlphaComponent(0.5);
}

Ref<UXFont> UXLabel::fontForWidth(GFFloat width) const {
    Ref<UXFont> font = _font ? _font : UXFont::systemFontOfSize(UXFont::labelFontSize());
    // Shrinking applies to a label of exactly one line, with a positive minimum scale and a known
    // width; a width of 0 or less means unbounded, so there is nothing to fit.
    if (!_adjustsFontSize || _minimumScaleFactor <= 0 || _numberOfLines != 1 || width <= 0) return font;
    // The text is laid out at full size on one line with no width limit, which gives the width it
    // would like to have.
    GFFloat natural = UXTextLayout::make(_text, font.get(), nullptr, 0, 1, _lineBreakMode)->size().width;
    if (natural <= width) return font;
    // Advances scale with the size, so the scale that fits is the ratio of the widths.
    GFFloat scale = std::max(_minimumScaleFactor, width / natural);
    // Text 50 wide at size 10 in a width of 40 gets the scale 0.8 and so size 8. In a width of 10
    // the ratio is 0.2, and a minimum of 0.5 holds it at size 5; the break mode then cuts what
    // still does not fit.
    return font->fontWithSize(font->pointSize() * scale);
}

Ref<UXTextLayout> UXLabel::layoutForBounds(GFRect bounds, int64_t lines) const {
    // The line limit is the caller's and can differ from the label's own numberOfLines.
    return UXTextLayout::make(_text, fontForWidth(bounds.size.width).get(), currentTextColor().get(), bounds.size.width,
                              lines, _lineBreakMode);
}

GFRect UXLabel::textRectForBounds_limitedToNumberOfLines(GFRect bounds, int64_t lines) {
    static const OBSel sel = obSel("textRectForBounds:limitedToNumberOfLines:");
    return obSend<GFRect>(this, sel, bounds, lines);
}

GFRect UXLabel::impl_textRect(GFRect bounds, int64_t lines) {
    Ref<UXFont> font = fontForWidth(bounds.size.width);
    const Measured* m = _measured ? &*_measured : nullptr;
    // The kept measurement counts only if everything that affects the size is the same. Colour is
    // not compared because measuring passes none. A new setting that changes the layout has to
    // join this test, or a stale size would be returned.
    if (!m || m->text != _text || m->font != font || m->width != bounds.size.width || m->lines != lines || m->mode != _lineBreakMode) {
        GFSize measured = UXTextLayout::make(_text, font.get(), nullptr, bounds.size.width, lines, _lineBreakMode)->size();
        _measured = Measured{_text, font, bounds.size.width, lines, _lineBreakMode, measured};
    }
    GFSize s = _measured->size;
    // Wider text is reported at the width on offer; with no width given the natural width stands.
    if (bounds.size.width > 0) s.width = std::min(s.width, bounds.size.width);
    return {bounds.origin, s};
}

void UXLabel::drawTextInRect(GFRect rect) {
    static const OBSel sel = obSel("drawTextInRect:");
    obSend<void>(this, sel, rect);
}

void UXLabel::impl_drawTextInRect(GFRect rect) {
    GFContext* c = UXGraphicsGetCurrentContext();
    // Without a current context there is nowhere to draw, and empty text needs no layout.
    if (!c || _text.empty()) return;
    Ref<UXFont> font = fontForWidth(rect.size.width);
    // The shadow goes first so that the text covers it. It shares the text's font, width and line
    // limit, so its lines break in the same places.
    if (_shadowColor) {
        Ref<UXTextLayout> shadow = UXTextLayout::make(_text, font.get(), _shadowColor.get(), rect.size.width,
                                                      _numberOfLines, _lineBreakMode);
        shadow->drawInRect(*c, GFRectOffset(rect, _shadowOffset.width, _shadowOffset.height), _alignment);
    }
    UXTextLayout::make(_text, font.get(), currentTextColor().get(), rect.size.width, _numberOfLines, _lineBreakMode)
        ->drawInRect(*c, rect, _alignment);
}

void UXLabel::impl_drawRect(GFRect) {
    // The whole bounds are used, whatever part was asked to be redrawn, because the text's place
    // depends on the full height. In a height of 40, text 11.25 high starts at 14.375; text taller
    // than the label starts at the top.
    GFRect b = bounds();
    GFRect text = textRectForBounds_limitedToNumberOfLines(b, _numberOfLines);
    // The text sits centred vertically, across the whole width so the alignment places it.
    GFRect place{{b.origin.x, b.origin.y + std::max<GFFloat>(0, (b.size.height - text.size.height) / 2)},
                 {b.size.width, text.size.height}};
    drawTextInRect(place);
}

GFSize UXLabel::impl_sizeThatFits(GFSize size) {
    // The offered height is ignored. A width that is infinite, NaN, zero or negative becomes 0,
    // which measures the text unbounded.
    GFFloat width = std::isfinite(size.width) && size.width > 0 ? size.width : 0;
    return textRectForBounds_limitedToNumberOfLines({{0, 0}, {width, 0}}, _numberOfLines).size;
}

// A preferred width of 0, the initial value, gives the unwrapped size.
GFSize UXLabel::impl_intrinsicContentSize() { return sizeThatFits({_preferredMaxLayoutWidth, 0}); }

std::string UXLabel::description() const {
    std::string d = UXView::description();
    // The text goes in before the last character of the view's description, which must not be
    // empty, since size() - 1 would wrap around.
    d.insert(d.size() - 1, "; text = '" + _text + "'");
    return d;
}

void UXLabel::impl_initWithFrame(GFRect frame) {
    obSendSuper<void>(this, obClassOf<UXView>(), OB_SEL("initWithFrame:"), frame);
    setUserInteractionEnabled(false);
}

// The dispatched entries name the impl_ methods that obSend reaches from the public ones, so their
// selectors must match the strings used in those sends.
void UXLabel::obRegister(OBRegistry& r) {
    r.def<UXLabel, UXView>("UXLabel")
        .dispatched("initWithFrame:", &UXLabel::impl_initWithFrame)
        .exposed("text", &UXLabel::text)
        .exposed("setText:", &UXLabel::setText)
        .property("font", &UXLabel::font, &UXLabel::setFont)
        .property("textColor", &UXLabel::textColor, &UXLabel::setTextColor)
        .property("highlightedTextColor", &UXLabel::highlightedTextColor, &UXLabel::setHighlightedTextColor)
        .property("textAlignment", &UXLabel::textAlignment, &UXLabel::setTextAlignment)
        .property("lineBreakMode", &UXLabel::lineBreakMode, &UXLabel::setLineBreakMode)
        .property("numberOfLines", &UXLabel::numberOfLines, &UXLabel::setNumberOfLines)
        .property("shadowColor", &UXLabel::shadowColor, &UXLabel::setShadowColor)
        .property("shadowOffset", &UXLabel::shadowOffset, &UXLabel::setShadowOffset)
        .property("minimumScaleFactor", &UXLabel::minimumScaleFactor, &UXLabel::setMinimumScaleFactor)
        .exposed("isHighlighted", &UXLabel::isHighlighted)
        .exposed("setHighlighted:", &UXLabel::setHighlighted)
        .exposed("isEnabled", &UXLabel::isEnabled)
        .exposed("setEnabled:", &UXLabel::setEnabled)
        .exposed("adjustsFontSizeToFitWidth", &UXLabel::adjustsFontSizeToFitWidth)
        .exposed("setAdjustsFontSizeToFitWidth:", &UXLabel::setAdjustsFontSizeToFitWidth)
        .dispatched("textRectForBounds:limitedToNumberOfLines:", &UXLabel::impl_textRect)
        .dispatched("drawTextInRect:", &UXLabel::impl_drawTextInRect)
        .dispatched("drawRect:", &UXLabel::impl_drawRect)
        .dispatched("sizeThatFits:", &UXLabel::impl_sizeThatFits)
        .dispatched("intrinsicContentSize", &UXLabel::impl_intrinsicContentSize);
}
