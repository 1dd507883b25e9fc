/*
 * Typesets an attributed string into measured glyph runs. ICU splits the text by direction,
 * attributes and requested breaks split it further, and each piece is shaped by its font and
 * placed at a running x. Measuring, caret lookup, hit testing and drawing then only read the
 * stored runs. Truncation never trims runs: it searches for the amount of text to keep, typesets a
 * new string for each try, and maps the new runs' indices back to the full string.
 */
#include "GFLine.h"

#include "GFFont.h"
#include "GFParagraphStyle.h"
#include "GFRun.h"
#include "platform/core/OBRuntime.h"

#include <unicode/ubidi.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <cmath>
#include <memory>

OB_REGISTERS(GFLine);

namespace {

constexpr GFFloat kDefaultFontSize = 12;

// The font of text without one.
Ref<GFFont> defaultFont() {
    // Made anew on each call under test metrics, so the static below never holds a font made in
    // that mode.
    if (GFFont::usesTestMetrics()) return GFFont::systemFont(kDefaultFontSize);
    static GFFont* font = GFFont::systemFont(kDefaultFontSize).leak();
    return font;
}

struct BidiDeleter {
    void operator()(UBiDi* bidi) const { ubidi_close(bidi); }
};

// The ranges of the text cut at every break inside it.
std::vector<GFRange> cutAt(GFRange range, const std::vector<int64_t>& breaks) {
    // The breaks must ascend, as start only moves forward. Range {2, 6} with breaks 4, 4, 9 gives
    // {2, 2} and {4, 4}: the repeated 4 adds no empty piece and 9 lies past the end.
    std::vector<GFRange> out;
    int64_t start = range.location;
    for (int64_t b : breaks)
        if (b > start && b < range.end()) {
            out.push_back({start, b - start});
            start = b;
        }
    out.push_back({start, range.end() - start});
    return out;
}

// Reads the style of the first character alone and lets it speak for the whole line. -1 leaves the
// choice to the text.
int paragraphLevelOf(const GFAttributedString& string) {
    if (string.length() == 0) return -1;
    auto style = string.attributeAtIndex(GFParagraphStyleAttributeName, 0).objectAs<GFParagraphStyle>();
    if (!style || style->baseWritingDirection() == GFWritingDirection::Natural) return -1;
    return style->baseWritingDirection() == GFWritingDirection::RightToLeft ? 1 : 0;
}

}  // namespace

GFLine::~GFLine() = default;

Ref<GFLine> GFLine::makeWithAttributedString(const GFAttributedString& string) {
    return typeset(string, paragraphLevelOf(string), {});
}

Ref<GFLine> GFLine::typeset(const GFAttributedString& string, int paragraphLevel, const std::vector<int64_t>& breaks) {
    Ref<GFLine> line = adopt(new GFLine());
    line->_string = string.copy();
    line->_range = {0, string.length()};
    // Stands only if the text is empty or ICU fails; otherwise the resolved level replaces it.
    // Such a line has no runs and zero width, but its string is set, so the other methods still
    // work on it.
    line->_rightToLeft = paragraphLevel == 1;
    const std::u16string& text = string.utf16();
    if (text.empty()) return line;

    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UBiDi, BidiDeleter> bidi(ubidi_openSized(int32_t(text.size()), 0, &status));
    UBiDiLevel level = paragraphLevel < 0 ? UBIDI_DEFAULT_LTR : UBiDiLevel(paragraphLevel);
    ubidi_setPara(bidi.get(), reinterpret_cast<const UChar*>(text.data()), int32_t(text.size()), level, nullptr, &status);
    if (U_FAILURE(status)) return line;
    // Odd embedding levels are right to left.
    line->_rightToLeft = ubidi_getParaLevel(bidi.get()) & 1;
    int32_t count = ubidi_countRuns(bidi.get(), &status);

    GFFloat x = 0;
    for (int32_t i = 0; i < count; ++i) {
        int32_t start = 0, length = 0;
        // Runs come in visual order, leftmost first, which is why x can simply grow. The start is
        // still an index into the text.
        bool rtl = ubidi_getVisualRun(bidi.get(), i, &start, &length) == UBIDI_RTL;
        std::vector<GFRange> pieces;
        string.enumerateAttributes({start, length}, [&](const OBDictionary&, GFRange r) {
            for (GFRange piece : cutAt(r, breaks)) pieces.push_back(piece);
        });
        // Pieces were collected in text order; in a right-to-left run the last of them stands
        // leftmost.
        if (rtl) std::reverse(pieces.begin(), pieces.end());
        for (GFRange piece : pieces) {
            OBDictionary attributes = string.attributesAtIndex(piece.location);
            Ref<GFFont> font = attributes[GFFontAttributeName].objectAs<GFFont>();
            if (!font) font = defaultFont();
            GFFloat kern = attributes[GFKernAttributeName].doubleValue();
            for (GFShapedGlyphs& shaped : font->engine().shape(*font, text, piece.location, piece.length, rtl)) {
                Ref<GFRun> run = GFRun::make(std::move(shaped), attributes, x, kern);
                x += run->width();
                // Asks the run's font, not the requested one: shaping may have fallen back to
                // another font, whose taller glyphs must count.
                line->_ascent = std::max(line->_ascent, run->font()->ascent());
                line->_descent = std::max(line->_descent, run->font()->descent());
                line->_leading = std::max(line->_leading, run->font()->leading());
                line->_runs.push_back(std::move(run));
            }
        }
    }
    line->_width = x;
    return line;
}

int64_t GFLine::glyphCount() const {
    int64_t n = 0;
    for (const Ref<GFRun>& run : _runs) n += run->glyphCount();
    return n;
}

GFFloat GFLine::typographicBounds(GFFloat* ascent, GFFloat* descent, GFFloat* leading) const {
    if (ascent) *ascent = _ascent;
    if (descent) *descent = _descent;
    if (leading) *leading = _leading;
    return _width;
}

GFFloat GFLine::trailingWhitespaceWidth() const {
    // Finds the end of the visible text in string order, then adds up the glyphs that belong at or
    // after it, wherever they stand. Text of whitespace alone gives the whole width.
    const std::u16string& text = _string->utf16();
    int64_t end = int64_t(text.size());
    while (end > 0 && u_isUWhiteSpace(text[size_t(end - 1)])) --end;
    GFFloat width = 0;
    for (const Ref<GFRun>& run : _runs)
        for (size_t g = 0; g < run->glyphs().size(); ++g)
            if (run->stringIndices()[g] >= end) width += run->advances()[g];
    return width;
}

GFFloat GFLine::offsetForStringIndex(int64_t index) const {
    for (const Ref<GFRun>& run : _runs) {
        if (!run->stringRange().contains(index)) continue;
        const auto& clusters = run->stringIndices();
        const auto& advances = run->advances();
        if (!run->isRightToLeft()) {
            GFFloat pen = run->x();
            for (size_t g = 0; g < clusters.size(); ++g) {
                // An index inside a cluster has no glyph of its own and takes the next cluster's
                // edge: with clusters 0 and 2, index 1 lands after the first glyph.
                if (clusters[g] >= index) return pen;
                pen += advances[g];
            }
            return pen;
        }
        // Right to left: a character's caret is on its right edge.
        GFFloat pen = run->x() + run->width();
        // Glyphs are stored left to right, so text order runs from the last glyph back. With x 32,
        // width 24, clusters 6, 5, 4 and 8 points each, index 6 steps from 56 to 48 to 40.
        for (size_t g = clusters.size(); g-- > 0;) {
            if (clusters[g] >= index) return pen;
            pen -= advances[g];
        }
        return pen;
    }
    return _rightToLeft ? 0 : _width;
}

int64_t GFLine::stringIndexForPosition(GFPoint position) const {
    int64_t best = _range.location;
    GFFloat bestDistance = INFINITY;
    // Includes the end of the range so the caret after the last character can win. On a tie the
    // lower index stays, as only a smaller distance replaces it.
    for (int64_t i = _range.location; i <= _range.end(); ++i) {
        GFFloat distance = std::fabs(offsetForStringIndex(i) - position.x);
        if (distance < bestDistance) best = i, bestDistance = distance;
    }
    return best;
}

GFFloat GFLine::penOffsetForFlush(GFFloat flushFactor, GFFloat flushWidth) const {
    GFFloat factor = std::clamp(flushFactor, GFFloat(0), GFFloat(1));
    // Trailing whitespace doesn't count towards the width being aligned, and text wider than the
    // space starts at 0 instead of a negative offset.
    return std::max(GFFloat(0), (flushWidth - (_width - trailingWhitespaceWidth())) * factor);
}

void GFLine::draw(GFContext& context) const {
    for (const Ref<GFRun>& run : _runs) run->draw(context);
}

std::vector<int64_t> GFLine::clusterBoundaries() const {
    // 0 and the length are put in so that rounding an index down or up always finds a boundary.
    std::vector<int64_t> cuts{0, _string->length()};
    for (const Ref<GFRun>& run : _runs) cuts.insert(cuts.end(), run->stringIndices().begin(), run->stringIndices().end());
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    return cuts;
}

// The text before prefixEnd, the token, then the text from suffixStart, typeset
// in this line's direction, with string indices back in this line's terms.
Ref<GFLine> GFLine::assemble(int64_t prefixEnd, int64_t suffixStart, const GFLine* token) const {
    Ref<GFAttributedString> combined = _string->attributedSubstring({0, prefixEnd});
    int64_t tokenLength = token ? token->attributedString().length() : 0;
    if (token) combined->appendAttributedString(token->attributedString());
    combined->appendAttributedString(*_string->attributedSubstring({suffixStart, _string->length() - suffixStart}));
    // The breaks put each run wholly inside prefix, token or suffix, which the mapping below
    // relies on. Passing the resolved direction keeps a cut from changing it.
    Ref<GFLine> line = typeset(*combined, _rightToLeft ? 1 : 0, {prefixEnd, prefixEnd + tokenLength});
    for (Ref<GFRun>& run : line->_runs) {
        int64_t at = run->stringRange().location;
        // Cutting "Hello world" to a one-unit token and "world" has prefixEnd 0 and suffixStart 6:
        // the suffix run at 1 shifts by 5 to 6, and the token's run takes {0, 6}.
        if (at >= prefixEnd + tokenLength)
            run = run->copyWithStringIndices(suffixStart - (prefixEnd + tokenLength));
        else if (at >= prefixEnd && tokenLength > 0)
            run = run->copyWithStringRange({prefixEnd, suffixStart - prefixEnd});
    }
    line->_string = _string;
    line->_range = _range;
    return line;
}

Ref<GFLine> GFLine::truncatedLine(GFFloat width, GFLineTruncationType type, const GFLine* token) const {
    if (_width <= width) return Ref<GFLine>(const_cast<GFLine*>(this));
    if (token && token->width() > width) return nullptr;
    const std::vector<int64_t> cuts = clusterBoundaries();
    const int64_t n = _string->length();
    // The line keeping `kept` characters' worth of text, cut at character boundaries.
    auto keeping = [&](int64_t kept) {
        auto atOrBelow = [&](int64_t i) { return *std::prev(std::upper_bound(cuts.begin(), cuts.end(), i)); };
        auto atOrAbove = [&](int64_t i) { return *std::lower_bound(cuts.begin(), cuts.end(), i); };
        switch (type) {
            case GFLineTruncationType::End: return assemble(atOrBelow(kept), n, token);
            case GFLineTruncationType::Start: return assemble(0, atOrAbove(n - kept), token);
            case GFLineTruncationType::Middle: {
                // An odd character goes to the head: 5 kept characters split into 3 and 2.
                int64_t head = atOrBelow((kept + 1) / 2);
                return assemble(head, std::max(head, atOrAbove(n - kept / 2)), token);
            }
        }
        return assemble(0, n, token);
    };
    // The most text that still fits with the token.
    int64_t low = 0, high = n - 1;
    Ref<GFLine> best = keeping(0);
    while (low < high) {
        // Rounds up, or low 4 and high 5 would try 4 forever. For 11 units of 8 points, an 8-point
        // token and width 50, it tries 5 (48, fits), 8 (72) and 6 (56), and settles on 5.
        int64_t mid = (low + high + 1) / 2;
        Ref<GFLine> candidate = keeping(mid);
        if (candidate->width() <= width) {
            low = mid;
            best = candidate;
        } else {
            high = mid - 1;
        }
    }
    return best;
}

void GFLine::obRegister(OBRegistry& r) {
    r.def<GFLine, OBObject>("GFLine").exposed("width", &GFLine::width).exposed("glyphCount", &GFLine::glyphCount);
}
