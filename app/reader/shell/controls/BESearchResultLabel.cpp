/*
 * Draws a label's text with one range in bold and, if a colour is set, in that colour. The range
 * is stored as given and cut to the text only when it is read, so text and range may be set in
 * either order. Drawing runs from impl_drawTextInRect through attributedText to
 * effectiveBoldRange, while the setters just store a value and ask for a redraw.
 */
#include "app/reader/shell/controls/BESearchResultLabel.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"
#include "platform/draw/GFAttributedString.h"
#include "platform/ui/GFAttributedString+UXStringDrawing.h"

#include <algorithm>

OB_REGISTERS(BESearchResultLabel);

void BESearchResultLabel::setBoldRange(OBRange range) {
    if (range == _boldRange) return;
    _boldRange = range;
    setNeedsDisplay();
}

void BESearchResultLabel::setBoldColor(Ref<UXColor> color) {
    _boldColor = std::move(color);
    setNeedsDisplay();
}

OBRange BESearchResultLabel::effectiveBoldRange() const {
    const uint64_t length = obUTF16Length(text());
    // A range that starts at or past the end becomes an empty one at the end: {40, 2} on 17 units
    // gives {17, 0}. Returning here also keeps the unsigned subtraction below from wrapping.
    if (_boldRange.isNotFound() || _boldRange.location >= length) return {std::min(_boldRange.location, length), 0};
    // Comparing with what is left of the text avoids adding location and length, which could
    // overflow. For {10, 100} on 17 units, 7 are left, so the result is {10, 7}.
    return {_boldRange.location, std::min(_boldRange.length, length - _boldRange.location)};
}

Ref<GFAttributedString> BESearchResultLabel::attributedText() const {
    Ref<UXColor> colour = textColor() ? textColor() : UXColor::blackColor();
    Ref<UXFont> regular = font() ? font() : UXFont::systemFontOfSize(17);
    OBDictionary attributes;
    attributes.set(std::string(GFFontAttributeName), OBValue(regular->gfFont()));
    attributes.set(std::string(GFForegroundColorAttributeName), OBValue(colour->gfColor()));
    Ref<GFAttributedString> s = GFAttributedString::make(text(), attributes);
    OBRange bold = effectiveBoldRange();
    if (bold.length == 0) return s;
    const GFRange range{int64_t(bold.location), int64_t(bold.length)};
    // The bold font takes the regular one's point size, so only the weight changes within the
    // range.
    s->addAttribute(GFFontAttributeName, OBValue(UXFont::boldSystemFontOfSize(regular->pointSize())->gfFont()), range);
    if (_boldColor) s->addAttribute(GFForegroundColorAttributeName, OBValue(_boldColor->gfColor()), range);
    return s;
}

void BESearchResultLabel::impl_drawTextInRect(GFRect rect) {
    // Wrapped lines, as many as fit whole in the label: the rectangle holds the whole excerpt, which may run
    // past the label's foot, and a line there would show cut through.
    constexpr int64_t kLineFragments = 1;
    const GFRect b = bounds();
    // The height is cut to what lies between the top of the rectangle and the label's foot. In a
    // label 39 points high, a rectangle from 0 that is 51 high becomes 39; a shorter one is left
    // as it is.
    rect.size.height = std::min(rect.size.height, b.origin.y + b.size.height - rect.origin.y);
    UXDrawWithRect(*attributedText(), rect, kLineFragments);
}

void BESearchResultLabel::obRegister(OBRegistry& r) {
    using C = BESearchResultLabel;
    r.def<C, UXLabel>("BESearchResultLabel")
        .ivar("_boldRange", &C::_boldRange)
        .ivar("_boldColor", &C::_boldColor)
        .property("boldRange", &C::boldRange, &C::setBoldRange)
        .property("boldColor", &C::boldColor, &C::setBoldColor)
        .dispatched("drawTextInRect:", &C::impl_drawTextInRect);
}
