/*
 * Shapes the whole string once into pieces in text order and sums the advances per UTF-16 unit, so
 * the width of a range is a subtraction. The break methods only compare such widths, and
 * createLine copies the glyphs of a range out of the pieces into runs. Advances live in two
 * places, the pieces' glyphs for drawing and the sums for measuring, and a change has to reach
 * both or lines will not be as wide as they were measured. shapeRuns must come first, since the
 * queries index its arrays directly.
 */
#include "GFTypesetter.h"

#include "GFFont.h"
#include "GFLine.h"
#include "GFRun.h"
#include "platform/core/OBRuntime.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <algorithm>

OB_REGISTERS(GFTypesetter);

namespace {

constexpr GFFloat kDefaultFontSize = 12;

// The glyphs [first, last) of the piece that may hold the range's clusters: found by bisection when the
// clusters are ordered, so a line of a long run costs its own glyphs, not the run's.
using ClusterOrder = GFTypesetter::ClusterOrder;

// Descending example: clusters 6, 5, 4, 3 with the range 4 to 6 (end excluded) skip the 6, then
// stop before the 3, giving glyphs 1 to 3. An unordered piece returns every glyph, so callers must
// still test each cluster.
std::pair<size_t, size_t> glyphSpan(const std::vector<int64_t>& clusters, GFRange range, ClusterOrder order) {
    if (order == ClusterOrder::Ascending) {
        auto first = std::lower_bound(clusters.begin(), clusters.end(), range.location);
        auto last = std::lower_bound(first, clusters.end(), range.end());
        return {size_t(first - clusters.begin()), size_t(last - clusters.begin())};
    }
    if (order == ClusterOrder::Descending) {
        auto first = std::partition_point(clusters.begin(), clusters.end(), [&](int64_t c) { return c >= range.end(); });
        auto last = std::partition_point(first, clusters.end(), [&](int64_t c) { return c >= range.location; });
        return {size_t(first - clusters.begin()), size_t(last - clusters.begin())};
    }
    return {0, clusters.size()};
}

// The glyphs of the piece whose characters lie in the range, less the break characters (they draw nothing).
GFShapedGlyphs slice(const GFShapedGlyphs& shaped, ClusterOrder order, GFRange range, const std::u16string& text, GFFloat rise) {
    GFShapedGlyphs out;
    out.font = shaped.font;
    out.drawing = shaped.drawing;
    out.rightToLeft = shaped.rightToLeft;
    out.location = std::max(shaped.location, range.location);
    out.length = std::min(shaped.location + shaped.length, range.end()) - out.location;
    const auto [from, to] = glyphSpan(shaped.clusters, range, order);
    for (size_t g = from; g < to; ++g) {
        int64_t c = shaped.clusters[g];
        if (c < range.location || c >= range.end() || GFTypesetter::isBreakCharacter(text[size_t(c)])) continue;
        out.glyphs.push_back(shaped.glyphs[g]);
        out.advances.push_back(shaped.advances[g]);
        // The baseline offset is folded into the glyph offsets here, so the run made from them
        // needs no separate rise.
        out.offsets.push_back({shaped.offsets[g].x, shaped.offsets[g].y + rise});
        out.clusters.push_back(c);
    }
    return out;
}

}  // namespace

GFTypesetter::~GFTypesetter() = default;

bool GFTypesetter::isBreakCharacter(char16_t c) noexcept {
    return c == 10 || c == 13 || c == 8232 || c == 12 || c == 5;
}

Ref<GFTypesetter> GFTypesetter::makeWithAttributedString(const GFAttributedString& string) {
    Ref<GFTypesetter> t = adopt(new GFTypesetter());
    t->_string = string.copy();
    t->shapeRuns();
    t->_breaks = obLineBreakOpportunities(std::u16string_view(t->_string->utf16()));
    return t;
}

void GFTypesetter::shapeRuns() {
    const std::u16string& text = _string->utf16();
    const size_t n = text.size();
    std::vector<GFFloat> advance(n, 0);
    _clusterStart.assign(n + 1, 0);
    // The end of the text counts as a boundary, which lets the cluster loops finish on it.
    _clusterStart[n] = 1;
    _string->enumerateAttributes({0, int64_t(n)}, [&](const OBDictionary& attributes, GFRange run) {
        Ref<GFFont> font = attributes[GFFontAttributeName].objectAs<GFFont>();
        if (!font) font = GFFont::systemFont(kDefaultFontSize);
        const GFFloat kern = attributes[GFKernAttributeName].doubleValue();
        for (GFShapedGlyphs& shaped : font->engine().shape(*font, text, run.location, run.length, false)) {
            for (size_t g = 0; g < shaped.glyphs.size(); ++g) {
                const auto c = size_t(shaped.clusters[g]);
                _clusterStart[c] = 1;
                // All glyphs of a cluster add to the unit it starts at, and its other units stay
                // 0. Kern counts once per glyph, as GFRun adds it: two glyphs of 5 with a kern of
                // 1 make 12.
                if (!isBreakCharacter(text[c])) advance[c] += shaped.advances[g] + kern;
            }
            // Must be worked out before the move below empties shaped. Equal neighbours count as
            // ordered, so several glyphs of one cluster still allow bisection.
            const ClusterOrder order =
                std::is_sorted(shaped.clusters.begin(), shaped.clusters.end())                        ? ClusterOrder::Ascending
                : std::is_sorted(shaped.clusters.begin(), shaped.clusters.end(), std::greater<int64_t>()) ? ClusterOrder::Descending
                                                                                                         : ClusterOrder::Unordered;
            _pieces.push_back({std::move(shaped), attributes, kern, attributes[GFBaselineOffsetAttributeName].doubleValue(), order});
        }
    });
    // An engine may give each half of a surrogate pair its own glyph; clearing the second half's
    // mark keeps a break from falling between them.
    for (size_t i = 1; i < n; ++i)
        if (U16_IS_TRAIL(text[i]) && U16_IS_LEAD(text[i - 1])) _clusterStart[i] = 0;  // one character
    _prefix.assign(n + 1, 0);
    // Advances 5, 5, 0, 5 give 0, 5, 10, 10, 15, so units 1 to 3 measure 10 - 5 = 5.
    for (size_t i = 0; i < n; ++i) _prefix[i + 1] = _prefix[i] + advance[i];
}

size_t GFTypesetter::firstPieceEndingAfter(int64_t index) const {
    return size_t(std::partition_point(_pieces.begin(), _pieces.end(),
                                       [&](const Piece& p) { return p.shaped.location + p.shaped.length <= index; }) -
                  _pieces.begin());
}

GFFloat GFTypesetter::adjustmentBefore(int64_t index) const {
    GFFloat sum = 0;
    // Each step clears the lowest set bit: index 6 adds node 6 (units 4 and 5) and node 4 (units 0
    // to 3). Valid only once the tree has been sized.
    for (size_t i = size_t(index); i > 0; i &= i - 1) sum += _adjustments[i];
    return sum;
}

void GFTypesetter::setAdvanceOfClusterAtIndex(int64_t index, GFFloat advance) {
    // An index inside a cluster or at the end of the text is ignored.
    if (!isClusterBoundary(index) || index >= length()) return;
    bool first = true;
    for (size_t p = firstPieceEndingAfter(index); p < _pieces.size() && _pieces[p].shaped.location <= index; ++p) {
        Piece& piece = _pieces[p];
        const auto [from, to] = glyphSpan(piece.shaped.clusters, {index, 1}, piece.order);
        for (size_t g = from; g < to; ++g) {
            if (piece.shaped.clusters[g] != index) continue;
            // GFRun adds the kern to every glyph, so it is taken off each one here: an advance of
            // 40 with a kern of 1 over two glyphs stores 39 and -1, which come out as 40 and 0.
            piece.shaped.advances[g] = first ? advance - piece.kern : -piece.kern;  // the kern still comes after
            first = false;
        }
    }
    // Taken against the current width, earlier changes included, so setting again replaces: 5 to
    // 40 adds 35, then 40 to 7 adds -33, leaving 2 over the shaped 5.
    const GFFloat delta = advance - widthOfRange({index, 1});
    if (delta == 0) return;
    // The tree is made on the first real change; until then widthOfRange skips it.
    if (!_adjusted) _adjustments.assign(_prefix.size(), 0);
    _adjusted = true;
    // The unit is stored one place up because node 0 is unused. Adding the lowest set bit visits
    // every node whose span holds the unit: index 4 updates 5, 6, 8, 16 and so on.
    for (size_t i = size_t(index) + 1; i < _adjustments.size(); i += i & (~i + 1)) _adjustments[i] += delta;
}

GFRange GFTypesetter::clipped(GFRange range) const {
    const int64_t n = length();
    // A range of -2 to 3 becomes 0 to 3, and one wholly past the end becomes empty at the end, so
    // the results can index the arrays.
    int64_t start = std::clamp<int64_t>(range.location, 0, n);
    int64_t end = std::clamp<int64_t>(range.end(), start, n);
    return {start, end - start};
}

GFFloat GFTypesetter::widthOfRange(GFRange range) const {
    GFRange r = clipped(range);
    const GFFloat shaped = _prefix[size_t(r.end())] - _prefix[size_t(r.location)];
    return _adjusted ? shaped + adjustmentBefore(r.end()) - adjustmentBefore(r.location) : shaped;
}

int64_t GFTypesetter::lastWhitespaceStart(GFRange range) const {
    const std::u16string& text = _string->utf16();
    int64_t end = range.end();
    // A range of nothing but white space is trailing as a whole, and the result is then its start.
    while (end > range.location && (u_isUWhiteSpace(text[size_t(end - 1)]) || isBreakCharacter(text[size_t(end - 1)])))
        --end;
    return end;
}

GFFloat GFTypesetter::trailingWhitespaceWidth(GFRange range) const {
    GFRange r = clipped(range);
    return widthOfRange({lastWhitespaceStart(r), r.end() - lastWhitespaceStart(r)});
}

bool GFTypesetter::isClusterBoundary(int64_t index) const {
    return index >= 0 && index <= length() && _clusterStart[size_t(index)];
}

int64_t GFTypesetter::suggestClusterBreak(int64_t start, GFFloat width) const {
    const int64_t n = length();
    if (start < 0 || start >= n) return 0;
    int64_t end = start + 1;
    while (end < n && !_clusterStart[size_t(end)]) ++end;  // the first cluster always goes
    // Tries one more cluster at a time: with 5-point units and a width of 23, four fit at 20 and
    // the fifth would make 25.
    for (int64_t next = end + 1; next <= n; ++next) {
        if (!_clusterStart[size_t(next)]) continue;
        if (widthOfRange({start, next - start}) > width) break;
        end = next;
    }
    return end - start;
}

int64_t GFTypesetter::suggestLineBreak(int64_t start, GFFloat width) const {
    const int64_t n = length();
    if (start < 0 || start >= n) return 0;
    // Skips opportunities at or before start, so the line found always has at least one unit.
    auto it = std::upper_bound(_breaks.begin(), _breaks.end(), uint64_t(start),
                               [](uint64_t at, const OBLineBreakOpportunity& o) { return at < o.offset; });
    int64_t best = -1;
    for (; it != _breaks.end(); ++it) {
        const auto end = int64_t(it->offset);
        const GFRange line{start, end - start};
        // For "aaa bbb ccc" at 5 points a unit and a width of 34, the end at 4 measures 20 - 5 =
        // 15 and fits; the end at 8 measures 40 - 5 = 35 and stops the search, giving 4.
        if (widthOfRange(line) - trailingWhitespaceWidth(line) > width) break;
        best = end;
        if (it->mandatory) break;
    }
    // Still -1 when even the first opportunity is too wide, as with a long word, which is then cut
    // between clusters.
    if (best > start) return best - start;
    return suggestClusterBreak(start, width);
}

Ref<GFLine> GFTypesetter::createLine(GFRange range) const {
    const GFRange r = clipped(range);
    Ref<GFLine> line = adopt(new GFLine());
    line->_string = _string;
    line->_range = r;
    GFFloat x = 0;
    for (size_t p = firstPieceEndingAfter(r.location); p < _pieces.size() && _pieces[p].shaped.location < r.end(); ++p) {
        const Piece& piece = _pieces[p];
        const GFRange shaped{piece.shaped.location, piece.shaped.length};
        if (shaped.end() <= r.location || shaped.location >= r.end()) continue;
        GFShapedGlyphs glyphs = slice(piece.shaped, piece.order, r, _string->utf16(), piece.baselineOffset);
        // Held separately because glyphs may be moved into the run before the font's measures are
        // read.
        Ref<GFFont> font = glyphs.font;
        if (!glyphs.glyphs.empty()) {
            Ref<GFRun> run = GFRun::make(std::move(glyphs), piece.attributes, x, piece.kern);
            x += run->width();
            line->_runs.push_back(std::move(run));
        }
        // Outside the test for glyphs, so a line holding only a break character has no runs but
        // keeps its font's height. An offset of 3 turns an ascent of 7.5 into 10.5 and a descent
        // of 2.5 into -0.5.
        line->_ascent = std::max(line->_ascent, font->ascent() + piece.baselineOffset);
        line->_descent = std::max(line->_descent, font->descent() - piece.baselineOffset);
        line->_leading = std::max(line->_leading, font->leading());
    }
    line->_width = x;
    return line;
}

void GFTypesetter::obRegister(OBRegistry& r) { r.def<GFTypesetter, OBObject>("GFTypesetter").factory({}); }
