/*
 * Lays out and draws a text over several lines, with an optional run-in put before it in a font of
 * its own. Setters store a value and, where it bears on the text or its layout, drop the cached
 * typesetter; the next layout builds it again from the run-in, text, fonts, colour and scale.
 * Counting, measuring, resizing and drawing go through one line walk that hands placed lines to a
 * callback, so for the same width they agree on where lines break. Shadow settings stay out of the
 * typesetter and are applied at drawing time.
 */
#include "HXMultiLineLabel.h"

#include "platform/draw/GFShadow.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFAttributedString.h"
#include "platform/draw/GFColor.h"
#include "platform/draw/GFContext.h"
#include "platform/draw/GFLine.h"
#include "platform/draw/GFTypesetter.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"
#include "platform/frameworks/rvutility/RVUColor.h"
#include "platform/frameworks/rvutility/RVUFont.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXFont.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

OB_REGISTERS(HXMultiLineLabel);

namespace {

enum : int32_t { kLeft = 0, kCentre = 1, kRight = 2, kJustified = 3, kNatural = 4 };

// The platform's nearest whole point in single precision, halves away from zero.
double wholePoint(double v) { return double(std::round(float(v))); }

// Attribute ranges count UTF-16 units, not the bytes of the std::string: an "é" held as two UTF-8
// bytes is one unit.
int64_t utf16Length(const std::string& s) { return GFAttributedString::make(s)->length(); }

// The font must not be null, so callers test it first. A 12 point font at scale 1.5 comes back at
// 18.
Ref<GFFont> scaledFont(const RVUFont* font, double scale) {
    return font->uxFont()->gfFont()->copyWithSize(GFFloat(font->pointSize() * scale));
}

// A missing font counts as 0, which lets the other font win when linePitch() takes the larger
// height.
double lineHeightOf(const RVUFont* font) { return font ? double(font->uxFont()->lineHeight()) : 0; }

bool isSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == 0x2028 || c == 0x2029; }

// A line widened to the width by spreading the room left over the spaces between its words;
// a line of one word, or one that fills the width already, stays as it is.
Ref<GFLine> justifiedLine(const GFTypesetter& typesetter, GFRange range, double width) {
    const std::u16string& units = typesetter.attributedString().utf16();
    // Spaces at the line's end are left out of the gaps and of the measured width; counted in,
    // they would take a share of the room and the last word would stop short of the edge.
    int64_t end = range.end();
    while (end > range.location && isSpace(units[size_t(end - 1)])) --end;
    int64_t gaps = 0;
    for (int64_t i = range.location; i < end; ++i) gaps += units[size_t(i)] == u' ';
    const double room = width - double(typesetter.widthOfRange({range.location, end - range.location}));
    // Without a gap the division below would be by zero, and without room the kern would be zero
    // or negative and squeeze the words.
    if (gaps == 0 || room <= 0) return typesetter.createLine(range);
    Ref<GFAttributedString> piece = typesetter.attributedString().attributedSubstring(range);
    // With a width of 300, words measuring 280 and four spaces, each space gets 5 points of extra
    // kern.
    const OBValue kern(room / double(gaps));
    // Positions in the piece start at 0 while i runs over the full text, hence the subtraction of
    // the range's start.
    for (int64_t i = range.location; i < end; ++i)
        if (units[size_t(i)] == u' ') piece->addAttribute(GFKernAttributeName, kern, {i - range.location, 1});
    return GFLine::makeWithAttributedString(*piece);
}

// The same glyphs in one colour, for the shadow below the text.
Ref<GFLine> recolouredLine(const GFLine& line, GFRange range, const GFColor* colour) {
    const GFAttributedString& source = line.attributedString();
    // The range is in the full text's positions, so cutting it from a justified line's own short
    // string would miss. If a plain line covers the entire text the lengths match too, and the
    // copy is the same piece.
    const bool whole = source.length() == range.length;  // a justified line holds only its own text
    // Either way this is a separate string, so recolouring leaves the real line alone, and it
    // carries over the justified line's kerns so that shadow and text line up.
    Ref<GFAttributedString> piece = whole ? source.copy() : source.attributedSubstring(range);
    piece->addAttribute(GFForegroundColorAttributeName, OBValue(Ref<GFColor>(const_cast<GFColor*>(colour))), {0, piece->length()});
    return GFLine::makeWithAttributedString(*piece);
}

}  // namespace

Ref<HXMultiLineLabel> HXMultiLineLabel::makeWithFrame(GFRect frame) {
    Ref<HXMultiLineLabel> label = adopt(new HXMultiLineLabel());
    label->setFrame(frame);
    label->setBackgroundColor(GFColor::clear());
    label->setOpaque(false);
    return label;
}

HXMultiLineLabel::~HXMultiLineLabel() = default;

// Each setter that changes what typesetter() or the line walk reads ends here; a stale typesetter
// would go on giving the old text or fonts.
void HXMultiLineLabel::textChanged() {
    _typesetter = nullptr;
    setNeedsDisplay();
}

void HXMultiLineLabel::setRunIn(std::string runIn) {
    _runIn = std::move(runIn);
    textChanged();
}

void HXMultiLineLabel::setText(std::string text) {
    _text = std::move(text);
    textChanged();
}

// Zero means the height is taken from the fonts. The value is unscaled, as linePitch() applies the
// scale.
void HXMultiLineLabel::setLineHeight(double lineHeight) {
    _lineHeight = lineHeight;
    textChanged();
}

void HXMultiLineLabel::setFont(RVUFont* font) {
    _font = Ref<RVUFont>(font);
    textChanged();
}

void HXMultiLineLabel::setRunInFont(RVUFont* font) {
    _runInFont = Ref<RVUFont>(font);
    textChanged();
}

void HXMultiLineLabel::setTextColor(RVUColor* color) {
    _textColor = Ref<RVUColor>(color);
    textChanged();
}

// The flush factor is the share of a line's spare width that goes before it: 0 left, 0.5 centred,
// 1 right.
void HXMultiLineLabel::setAlignment(int32_t alignment) {
    _alignment = alignment;
    switch (alignment) {
        case kLeft: case kJustified: _flushFactor = 0; break;
        case kCentre: _flushFactor = 0.5; break;
        case kRight: _flushFactor = 1; break;
        case kNatural:
            // The reading direction is looked up once, here; a later change of direction shows
            // only after the alignment is set again.
            _flushFactor = UXApplication::preferredLayoutDirection() == UXUserInterfaceLayoutDirectionRightToLeft ? 1 : 0;
            break;
        default:
            RVU_ASSERT_FAILURE("-[HXMultiLineLabel setAlignment:]", "unrecognized alignment type");
            _flushFactor = 0;
    }
    textChanged();
}

// Scales the fonts and the line pitch, but neither the width to wrap at nor the shadow's offset
// and blur.
void HXMultiLineLabel::setScale(double scale) {
    _scale = scale;
    textChanged();
}

// The shadow is no part of the typeset string, so a redraw is enough and the typesetter stays.
void HXMultiLineLabel::setTextShadowColor(RVUColor* color) {
    _textShadowColor = Ref<RVUColor>(color);
    setNeedsDisplay();
}

void HXMultiLineLabel::setTextShadowOffset(GFSize offset) {
    _textShadowOffset = offset;
    setNeedsDisplay();
}

void HXMultiLineLabel::setTextShadowBlur(double blur) {
    _textShadowBlur = blur;
    setNeedsDisplay();
}

// Builds on first use and returns the cached object after that; null for an empty string. The
// label owns the result, and the next textChanged() releases it.
GFTypesetter* HXMultiLineLabel::typesetter() {
    if (_typesetter) return _typesetter.get();
    Ref<GFAttributedString> string = GFAttributedString::make(_runIn + _text);
    if (string->length() == 0) return nullptr;
    const GFRange whole{0, string->length()};
    if (_font) string->addAttribute(GFFontAttributeName, OBValue(scaledFont(_font.get(), _scale)), whole);
    if (_textColor) string->addAttribute(GFForegroundColorAttributeName, OBValue(_textColor->gfColor()), whole);
    // Must follow the base font, which covers the whole string: set the other way round, the
    // run-in's font would be overwritten. A run-in of "Note: " takes units 0 to 5.
    if (!_runIn.empty() && _runInFont)
        string->addAttribute(GFFontAttributeName, OBValue(scaledFont(_runInFont.get(), _scale)), {0, utf16Length(_runIn)});
    _typesetter = GFTypesetter::makeWithAttributedString(*string);
    return _typesetter.get();
}

// Fonts 14 and 17 high at scale 2 give a pitch of 34; a set line height of 20 gives 40 whatever
// the fonts.
double HXMultiLineLabel::linePitch() const {
    const double height = _lineHeight != 0 ? _lineHeight : std::max(lineHeightOf(_font.get()), lineHeightOf(_runInFont.get()));
    return height * _scale;
}

// Walks the lines from the top and passes each to the step, which returns false to stop early.
// With an empty text there are no lines, even if a run-in is set.
void HXMultiLineLabel::layOutLines(double width, const std::function<bool(const PlacedLine&)>& step) {
    if (_text.empty()) return;
    GFTypesetter* setter = typesetter();
    if (!setter) return;
    const double pitch = linePitch();
    // Spreading a line over an unlimited width means nothing: the tight fit lays out plain lines.
    const bool justify = _alignment == kJustified && width < double(FLT_MAX);
    int64_t start = 0;
    for (int64_t number = 1; start < setter->length(); ++number) {
        const int64_t count = setter->suggestLineBreak(start, GFFloat(width));
        // A break that takes no characters would leave start where it is and the loop would never
        // end.
        if (count <= 0) break;
        const GFRange range{start, count};
        Ref<GFLine> line = justify ? justifiedLine(*setter, range, width) : setter->createLine(range);
        const double x = wholePoint(double(line->penOffsetForFlush(GFFloat(_flushFactor), GFFloat(width))));
        // The baseline sits one descent above the bottom of the line's slot, which is why
        // numbering starts at 1: pitch 20 and descent 4 give 16, 36, 56.
        const double y = wholePoint(pitch * double(number) - double(line->descent()));
        if (!step({*line, x, y, range})) return;
        start += count;
    }
}

int64_t HXMultiLineLabel::lineCount() { return lineCountForWidth(bounds().size.width); }

int64_t HXMultiLineLabel::lineCountForWidth(double width) {
    int64_t count = 0;
    layOutLines(width, [&](const PlacedLine&) { return ++count, true; });
    return count;
}

double HXMultiLineLabel::firstLineAscent() {
    double ascent = 0;
    // Returning false ends the walk after the first line; with no lines the ascent stays 0.
    layOutLines(bounds().size.width, [&](const PlacedLine& placed) {
        ascent = double(placed.line.ascent());
        return false;
    });
    return ascent;
}

void HXMultiLineLabel::resizeToFitCurrentWidth() {
    double height = 0;
    layOutLines(bounds().size.width, [&](const PlacedLine& placed) {
        // Overwritten by each line, so the last one decides. Three lines at pitch 20 with descent
        // 4 end at 56 + 4 = 60; an empty text collapses the height to 0.
        height = placed.y + double(placed.line.descent());
        return true;
    });
    GFRect b = bounds();
    b.size.height = height;
    setBounds(b);
}

void HXMultiLineLabel::resizeToFitTightly() {
    // Hard breaks make several lines even unwrapped: the box holds the widest of them.
    double width = 0, height = 0;
    // The unlimited width also switches justifying off. The step ignores x, since a centred or
    // right-aligned offset in such a width has no use here.
    layOutLines(DBL_MAX, [&](const PlacedLine& placed) {
        width = std::max(width, double(placed.line.width()));
        height = placed.y + double(placed.line.descent());
        return true;
    });
    GFRect b = bounds();
    b.size = {width, height};
    setBounds(b);
}

void HXMultiLineLabel::impl_drawInContext(GFContext* context) {
    if (!context) return;
    context->saveGState();
    // The text's y grows downwards from the layer's top, as the layer's drawing does.
    context->setTextMatrix(GFAffineTransformMakeScale(1, -1));
    const GFColor* shadow = _textShadowColor ? _textShadowColor->gfColor().get() : nullptr;
    const GFSize offset = _textShadowOffset;
    // A blurred shadow is the text drawn offscreen and softened, under the lines; a sharp one is the text once
    // more in its colour at its offset.
    const bool blurred = shadow && _textShadowBlur > 0 &&
                         GFShadow::drawShadow(*context, bounds(), offset, GFFloat(_textShadowBlur), *shadow, [&](GFContext& o) {
                             // The offscreen context needs the flip as well, because the one above
                             // was set on the layer's context only.
                             o.setTextMatrix(GFAffineTransformMakeScale(1, -1));
                             o.setShouldAntialias(true);
                             layOutLines(bounds().size.width, [&](const PlacedLine& placed) {
                                 o.setTextPosition(GFFloat(placed.x), GFFloat(placed.y));
                                 placed.line.draw(o);
                                 return true;
                             });
                         });
    layOutLines(bounds().size.width, [&](const PlacedLine& placed) {
        context->setShouldAntialias(true);
        // Also taken when a blur was asked for but drawShadow returned false, so the text then
        // gets a sharp shadow instead of none.
        if (shadow && !blurred) {
            // Drawn before the line itself, so the line's text lies over its own shadow.
            context->setTextPosition(GFFloat(placed.x + offset.width), GFFloat(placed.y + offset.height));
            recolouredLine(placed.line, placed.range, shadow)->draw(*context);
        }
        context->setTextPosition(GFFloat(placed.x), GFFloat(placed.y));
        placed.line.draw(*context);
        return true;
    });
    context->restoreGState();
}

// The strings are the names used for lookup at run time and must stay as they are when a C++
// member is renamed. Properties are bound to the setters above, so a value set by name also drops
// the typesetter or asks for a redraw.
void HXMultiLineLabel::obRegister(OBRegistry& r) {
    using C = HXMultiLineLabel;
    r.def<C, RVDNoDefaultImplicitActionLayer>("HXMultiLineLabel")
        .factory([] { return Ref<OBObject>(C::make()); })
        .classMethod("defaultActionForKey:", &C::defaultActionForKey)
        .dispatched("drawInContext:", &C::impl_drawInContext)
        .property("runIn", &C::runIn, &C::setRunIn)
        .property("text", &C::text, &C::setText)
        .property("lineHeight", &C::lineHeight, &C::setLineHeight)
        .property("font", &C::font, &C::setFont)
        .property("runInFont", &C::runInFont, &C::setRunInFont)
        .property("textColor", &C::textColor, &C::setTextColor)
        .property("alignment", &C::alignment, &C::setAlignment)
        .property("textShadowColor", &C::textShadowColor, &C::setTextShadowColor)
        .property("textShadowOffset", &C::textShadowOffset, &C::setTextShadowOffset)
        .property("textShadowBlur", &C::textShadowBlur, &C::setTextShadowBlur)
        .property("scale", &C::scale, &C::setScale)
        .exposed("flushFactor", &C::flushFactor)
        .exposed("lineCount", &C::lineCount)
        .exposed("lineCountForWidth:", &C::lineCountForWidth)
        .exposed("firstLineAscent", &C::firstLineAscent)
        .exposed("resizeToFitCurrentWidth", &C::resizeToFitCurrentWidth)
        .exposed("resizeToFitTightly", &C::resizeToFitTightly);
}
