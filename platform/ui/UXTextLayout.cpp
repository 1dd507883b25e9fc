/*
 * Breaks plain text into lines for one font, colour and width, and draws them. Making a layout
 * does all the measuring: the text is split at line feeds, paragraphs are wrapped to the width,
 * pieces beyond the line limit are dropped, and a line that is too wide may be shortened with an
 * ellipsis. Drawing only places the stored lines, so it does not wrap again for another rectangle.
 * Indices count UTF-16 units.
 */
#include "platform/ui/UXTextLayout.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"
#include "platform/draw/GFAttributedString.h"
#include "platform/draw/GFColor.h"
#include "platform/draw/GFContext.h"
#include "platform/draw/GFFont.h"
#include "platform/draw/GFLine.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXFont.h"

#include <cmath>

OB_REGISTERS(UXTextLayout);

namespace {

bool isSpace(char16_t c) { return c == u' ' || c == u'\t'; }

// The positions where a line may start: after white space, at any unit when cutting characters.
bool mayBreakAt(const std::u16string& text, size_t i, UXLineBreakMode mode) {
    if (i == 0 || i >= text.size()) return true;
    // A low surrogate cannot start a line, as that would split a character: in "a" plus an emoji,
    // index 1 is allowed and index 2 is not.
    if (mode == UXLineBreakByCharWrapping) return !(text[i] >= 0xDC00 && text[i] <= 0xDFFF);
    // White space stays with the line before it: inside "ab  cd" the only break is at 4.
    return isSpace(text[i - 1]) && !isSpace(text[i]);
}

// Relies on the truncating modes being neighbours in the enum, with head first and middle last.
bool truncates(UXLineBreakMode mode) { return mode >= UXLineBreakByTruncatingHead && mode <= UXLineBreakByTruncatingMiddle; }

}  // namespace

Ref<UXTextLayout> UXTextLayout::make(std::string_view text, const UXFont* font, const UXColor* color, GFFloat width,
                                     int64_t numberOfLines, UXLineBreakMode mode) {
    Ref<UXTextLayout> layout = adopt(new UXTextLayout());
    Ref<GFFont> f = font ? font->gfFont() : GFFont::systemFont(17);
    layout->_font = f;
    layout->_color = color ? color->gfColor() : GFColor::black();
    layout->_lineHeight = f->lineHeight();
    layout->_ascent = f->ascent();
    // An infinite or NaN width becomes 0, which means no wrapping; a negative line count becomes
    // 0, which means no limit.
    layout->build(obUTF16String(text), std::isfinite(width) ? width : 0, std::max<int64_t>(0, numberOfLines), mode);
    return layout;
}

Ref<GFLine> UXTextLayout::lineOf(const std::u16string& text) const {
    OBDictionary attributes{{std::string(GFFontAttributeName), OBValue(_font)},
                            {std::string(GFForegroundColorAttributeName), OBValue(_color)}};
    // Measuring and drawing both get their lines here, so they agree on font and attributes.
    return GFLine::makeWithAttributedString(*GFAttributedString::makeWithUTF16(text, attributes));
}

void UXTextLayout::addLine(Ref<GFLine> line) {
    // Trailing white space does not count, just as it does not when wrapping and aligning.
    _size.width = std::max(_size.width, line->width() - line->trailingWhitespaceWidth());
    _lines.push_back(std::move(line));
}

void UXTextLayout::build(const std::u16string& text, GFFloat width, int64_t numberOfLines, UXLineBreakMode mode) {
    // Each piece is a line's [start, end) in the text; paragraphs end at line feeds.
    std::vector<std::pair<size_t, size_t>> pieces;
    size_t paragraph = 0;
    // The end itself is a valid start, so an empty text gives one empty line and "a\n" gives the
    // pieces [0,1) and [2,2).
    while (paragraph <= text.size()) {
        size_t end = text.find(u'\n', paragraph);
        if (end == std::u16string::npos) end = text.size();
        std::u16string para = text.substr(paragraph, end - paragraph);
        if (width <= 0 || mode == UXLineBreakByClipping || (numberOfLines == 1 && truncates(mode))) {
            pieces.emplace_back(paragraph, end);
        } else {
            Ref<GFLine> whole = lineOf(para);
            // Offsets are measured once for the whole paragraph; the width of a candidate line is
            // then a subtraction.
            std::vector<GFFloat> xs(para.size() + 1);
            for (size_t i = 0; i <= para.size(); ++i) xs[i] = whole->offsetForStringIndex(int64_t(i));
            size_t start = 0;
            // The second condition lets an empty paragraph in once, so that it still gets its
            // line.
            while (start < para.size() || (start == 0 && para.empty())) {
                // The last allowed break that fits, and the last index that fits at all; 0 means
                // none was found.
                size_t best = 0, anyFit = 0;
                for (size_t i = start + 1; i <= para.size(); ++i) {
                    size_t visible = i;
                    while (visible > start + 1 && isSpace(para[visible - 1])) --visible;
                    // Spaces at the end may hang over. If seven units fit, "one two three" still
                    // breaks at 8, after the space. The small margin absorbs rounding.
                    if (xs[visible] - xs[start] > width + 1e-9) break;
                    anyFit = i;
                    if (mayBreakAt(para, i, mode)) best = i;
                }
                // A word wider than the line is cut where it stops fitting. Taking at least one
                // unit keeps the loop moving when nothing fits.
                if (best == 0) best = std::max(anyFit, start + 1);
                // The step above would give 1, past the end of an empty paragraph.
                if (para.empty()) best = 0;
                pieces.emplace_back(paragraph + start, paragraph + best);
                if (para.empty()) break;
                start = best;
            }
        }
        paragraph = end + 1;
    }
    size_t keep = numberOfLines > 0 ? std::min<size_t>(pieces.size(), size_t(numberOfLines)) : pieces.size();
    // True whenever pieces are dropped, even in a mode that adds no ellipsis.
    _truncated = keep < pieces.size();
    for (size_t i = 0; i < keep; ++i) {
        bool last = i + 1 == keep;
        // The last line kept takes the rest of the text when it truncates.
        size_t end = last && _truncated && truncates(mode) ? text.size() : pieces[i].second;
        std::u16string piece = text.substr(pieces[i].first, end - pieces[i].first);
        // The rest may hold later paragraphs, which now share one line: with one line kept, "a\nb"
        // becomes "a b".
        if (last && _truncated && truncates(mode))
            for (auto& c : piece)
                if (c == u'\n') c = u' ';
        Ref<GFLine> line = lineOf(piece);
        // Also catches a single unwrapped line, where no piece was dropped but the text is still
        // too wide.
        if (width > 0 && truncates(mode) && line->width() - line->trailingWhitespaceWidth() > width + 1e-9) {
            _truncated = true;
            line = lineOf(truncated(piece, width, mode));
        }
        addLine(line);
    }
    _size.height = _lineHeight * GFFloat(std::max<size_t>(1, _lines.size()));
}

std::vector<std::string> UXTextLayout::lineTexts() const {
    std::vector<std::string> out;
    // These are the texts as drawn, with any ellipsis included.
    for (const auto& line : _lines) out.push_back(line->attributedString().string());
    return out;
}

std::u16string UXTextLayout::truncated(const std::u16string& piece, GFFloat width, UXLineBreakMode mode) const {
    const std::u16string ellipsis = u"\u2026";
    GFFloat room = width - lineOf(ellipsis)->width();
    Ref<GFLine> whole = lineOf(piece);
    auto x = [&](size_t i) { return whole->offsetForStringIndex(int64_t(i)); };
    size_t n = piece.size();
    // When the ellipsis alone fills the width, no text is kept beside it.
    if (room <= 0) return ellipsis;
    if (mode == UXLineBreakByTruncatingHead) {
        size_t from = n;
        while (from > 0 && x(n) - x(from - 1) <= room + 1e-9) --from;
        return ellipsis + piece.substr(from);
    }
    if (mode == UXLineBreakByTruncatingMiddle) {
        // Grows the two ends in turn, front first, until the next unit does not fit or they would
        // meet. With room for three equal units, "abcdef" keeps "ab" and "f" around the ellipsis.
        size_t head = 0, tail = n;
        bool front = true;
        for (;;) {
            size_t h = front ? head + 1 : head, t = front ? tail : tail - 1;
            if (h > t || (x(h) - x(0)) + (x(n) - x(t)) > room + 1e-9) break;
            head = h;
            tail = t;
            front = !front;
        }
        return piece.substr(0, head) + ellipsis + piece.substr(tail);
    }
    size_t keep = 0;
    while (keep < n && x(keep + 1) - x(0) <= room + 1e-9) ++keep;
    return piece.substr(0, keep) + ellipsis;
}

void UXTextLayout::drawInRect(GFContext& context, GFRect rect, UXTextAlignment alignment) const {
    for (size_t i = 0; i < _lines.size(); ++i) {
        const GFLine& line = *_lines[i];
        GFFloat w = line.width() - line.trailingWhitespaceWidth();
        GFFloat x = rect.origin.x;
        if (alignment == UXTextAlignmentCenter) x += (rect.size.width - w) / 2;
        else if (alignment == UXTextAlignmentRight) x += rect.size.width - w;
        // With a line height of 20 and an ascent of 15, the second baseline lies 35 below the top.
        GFFloat baseline = rect.origin.y + _lineHeight * GFFloat(i) + _ascent;
        // Lines are stacked with y growing downwards, so the glyphs' upward axis is flipped to
        // keep them upright.
        context.setTextMatrix(GFAffineTransformMake(1, 0, 0, -1, x, baseline));
        line.draw(context);
    }
}

void UXTextLayout::obRegister(OBRegistry& r) { r.def<UXTextLayout, OBObject>("UXTextLayout"); }
