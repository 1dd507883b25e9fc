/*
 * Builds the label's text as one attributed string and draws it. The whole string first takes the
 * plain font and colour; then each run between spaces is offered to the delegate, and the accepted
 * runs get the highlighted attributes on top. Nothing is cached: every draw rebuilds the string
 * from the current text, fonts, colours and delegate.
 */
#include "app/textbook/search/HXLabelWithWordHighlights.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"
#include "platform/draw/GFAttributedString.h"
#include "platform/draw/GFContext.h"
#include "platform/draw/GFLine.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXFont.h"
#include "platform/ui/UXGraphics.h"

#include <cmath>

OB_REGISTERS(HXLabelWithWordHighlights);

namespace {

// White space and line ends, as the platform's white-space-and-newline set has them.
bool isBreak(char16_t c) { return c == u' ' || c == u'\t' || (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029; }

// A null font or colour leaves its key out instead of storing an empty value.
OBDictionary attributesOf(UXFont* font, UXColor* color) {
    OBDictionary a;
    if (font) a.set(GFFontAttributeName, OBValue(font->gfFont()));
    if (color) a.set(GFForegroundColorAttributeName, OBValue(color->gfColor()));
    return a;
}

}  // namespace

void HXLabelWithWordHighlights::impl_initWithFrame(GFRect frame) {
    obSendSuper<void>(this, obClassOf<UXView>(), OB_SEL("initWithFrame:"), frame);
    _textColor = UXColor::blackColor();
    _highlightedTextColor = UXColor::blackColor();
    _textFont = UXFont::systemFontOfSize(15);
    _highlightedTextFont = UXFont::boldSystemFontOfSize(15);
    // Drawing paints glyphs and no background, so the view must not claim to cover what lies
    // behind it.
    setOpaque(false);
}

void HXLabelWithWordHighlights::setText(const std::string& text) {
    if (text == _text) return;
    _text = text;
    setNeedsDisplay();
}

Ref<GFAttributedString> HXLabelWithWordHighlights::attributedLine() const {
    if (_text.empty()) return nullptr;
    // Each white-space or line-end character becomes one space; the pieces keep their places.
    std::u16string joined = obUTF16String(_text);
    // Replacing one UTF-16 unit by one keeps the length, so positions found in the joined text are
    // also valid in the attributed string.
    for (char16_t& c : joined)
        if (isBreak(c)) c = u' ';
    Ref<GFAttributedString> line = GFAttributedString::makeWithUTF16(joined, attributesOf(_textFont.get(), _textColor.get()));
    auto delegate = _delegate.lock();
    if (!delegate) return line;
    const OBDictionary highlighted = attributesOf(_highlightedTextFont.get(), _highlightedTextColor.get());
    // For "cell  wall" the pieces are 0 to 4, an empty one at 5, and 6 to 10; the empty one is
    // skipped and "wall" gets the range {6, 4}. Then start becomes 11, past the size of 10, and
    // the loop ends.
    for (size_t start = 0; start <= joined.size();) {
        size_t end = joined.find(u' ', start);
        if (end == std::u16string::npos) end = joined.size();
        // The delegate sees the word in UTF-8 while the range counts UTF-16 units. Only spaces
        // split words, so punctuation stays attached: "wall," is offered with its comma.
        if (end > start && delegate->shouldHighlightWord(obUTF8String(joined.substr(start, end - start))))
            line->addAttributes(highlighted, {int64_t(start), int64_t(end - start)});
        start = end + 1;
    }
    return line;
}

void HXLabelWithWordHighlights::impl_drawRect(GFRect) {
    GFContext* c = UXGraphicsGetCurrentContext();
    Ref<GFAttributedString> string = attributedLine();
    if (!c || !string) return;
    Ref<GFLine> line = GFLine::makeWithAttributedString(*string);
    if (!line) return;
    const GFFloat height = frame().size.height;
    // With a height of 30 and capitals 11 high, half the spare space is 9.5, floored to 9, and the
    // baseline lands at 21. Without a font the capitals count as 0 high, which puts the baseline
    // at mid-height.
    const GFFloat cap = _textFont ? _textFont->capHeight() : 0;
    // The baseline so far above the bottom that capitals sit centred; the context's y grows downwards.
    const GFFloat baseline = height - std::floor((height - cap) * 0.5f);
    c->saveGState();
    // Flips the glyphs upright; in a context whose y grows downwards they would otherwise stand on
    // their heads.
    c->setTextMatrix(GFAffineTransformMakeScale(1, -1));
    c->setTextPosition(0, baseline);
    line->draw(*c);
    c->restoreGState();
}

void HXLabelWithWordHighlights::obRegister(OBRegistry& r) {
    using C = HXLabelWithWordHighlights;
    r.def<C, UXView>("HXLabelWithWordHighlights")
        .ivar("_text", &C::_text)
        // The name the screen reader's category reads the text by.
        .ivar("mText", &C::_text)
        .property("text", &C::text, &C::setText)
        .property("textFont", &C::textFont, &C::setTextFont)
        .property("textColor", &C::textColor, &C::setTextColor)
        .property("highlightedTextFont", &C::highlightedTextFont, &C::setHighlightedTextFont)
        .property("highlightedTextColor", &C::highlightedTextColor, &C::setHighlightedTextColor)
        .property("delegate", &C::delegate, &C::setDelegate)
        .dispatched("initWithFrame:", &C::impl_initWithFrame)
        .dispatched("drawRect:", &C::impl_drawRect);
}
