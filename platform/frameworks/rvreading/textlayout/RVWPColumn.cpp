/*
 * Turns a column's stored line fragments into carets, selection rectangles, hit tests and drawing.
 * A line's glyph runs are flattened into stops, caretXInLine looks an index up among them, and
 * selection, line metrics and hit testing build on that x. Index lookup is a binary search and hit
 * testing takes the first line reaching below the point, so lines must be added in storage order
 * and run top to bottom. Glyph indices count from the paragraph and are shifted by paragraphStart;
 * the other indices here are the storage's. The static queries walk an array of columns and skip
 * null entries.
 */
#include "RVWPColumn.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFContext.h"
#include "platform/draw/GFFont.h"
#include "platform/draw/GFLine.h"
#include "platform/draw/GFRun.h"

#include <unicode/utf16.h>

#include <algorithm>
#include <cmath>

OB_REGISTERS(RVWPColumn);

namespace {

// Where each cluster of a line starts (storage index), its x and its advance, left to right.
struct Stop {
    uint64_t index;
    double x, advance;
};

// Stops come out in run order, and the searches over them need ascending indices. Glyph index 4 in
// a paragraph that starts at 100 becomes a stop at 104.
std::vector<Stop> stopsOf(const RVWPLineFragment& line) {
    std::vector<Stop> stops;
    for (const RVWPLineRun& run : line.runs) {
        for (const Ref<GFRun>& glyphs : run.line->glyphRuns()) {
            double pen = run.x + glyphs->x();
            for (size_t g = 0; g < glyphs->stringIndices().size(); ++g) {
                const uint64_t index = line.paragraphStart + uint64_t(glyphs->stringIndices()[g]);
                const double advance = glyphs->advances()[g];
                // Neighbouring glyphs of one cluster share an index and become one stop, with the
                // first glyph's x and the summed advance: 7 and 2 at index 104 give a single stop
                // 9 wide. Otherwise one index would have two carets.
                if (!stops.empty() && stops.back().index == index)
                    stops.back().advance += advance;
                else
                    stops.push_back({index, pen, advance});
                // The pen moves for merged glyphs too, or the stops after them would miss that
                // advance.
                pen += advance;
            }
        }
    }
    return stops;
}

bool finite(GFPoint p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// The second half of a surrogate pair: no caret stands there.
bool isTrailingHalf(const RVWPLineFragment& line, uint64_t index) {
    // The paragraph's first character has nothing before it; returning here also keeps text[at -
    // 1] in bounds.
    if (line.runs.empty() || index <= line.paragraphStart) return false;
    const std::u16string& text = line.runs.front().line->attributedString().utf16();
    const uint64_t at = index - line.paragraphStart;
    return at < text.size() && U16_IS_TRAIL(text[at]) && U16_IS_LEAD(text[at - 1]);
}

// The index at the end of such a line is not handed back to it by eol, and hit testing leaves it
// out unless a place past the break is allowed.
bool endsWithBreak(const RVWPLineFragment& line) { return line.endsParagraph || line.truncated; }

}  // namespace

Ref<RVWPColumn> RVWPColumn::makeWithFrame(GFRect frameBounds) { return adopt(new RVWPColumn(frameBounds)); }

RVWPColumn::~RVWPColumn() = default;

// Built from the line boxes, so line spacing counts, while trailing white space does not because
// width leaves it out.
GFRect RVWPColumn::typographicBounds() const {
    GFRect bounds = GFRectNull;
    for (const RVWPLineFragment& line : _lines)
        bounds = GFRectUnion(bounds, GFRectMake(line.origin.x, line.top, line.width, line.height));
    return bounds;
}

// The pointer goes into _lines, so adding or trimming lines can invalidate it.
const RVWPLineFragment* RVWPColumn::lineFragmentAtIndex(uint64_t index) const {
    return index < _lines.size() ? &_lines[index] : nullptr;
}

// Neither extends _range nor checks the order: the caller sets the range itself and adds lines by
// ascending location.
void RVWPColumn::addLineFragment(RVWPLineFragment fragment) { _lines.push_back(std::move(fragment)); }

// Runs, leaders and labels store no absolute y; drawing takes it from origin.y, so they follow by
// themselves. Segments and attachments hold rectangles in target coordinates and must be shifted
// here. The column's frame stays where it is.
void RVWPColumn::moveLinesBy(double dy) {
    for (RVWPLineFragment& line : _lines) {
        line.origin.y += dy;
        line.top += dy;
        for (GFRect& segment : line.segments) segment.origin.y += dy;
        for (RVWPLineAttachment& attachment : line.attachments) attachment.frame.origin.y += dy;
    }
}

OBRange RVWPColumn::rangeOfLineFragmentAtIndex(uint64_t index) const {
    return index < _lines.size() ? _lines[index].range : OBInvalidRange;
}

GFRect RVWPColumn::boundsOfLineFragmentAtIndex(uint64_t index) const {
    if (index >= _lines.size()) return GFRectNull;
    const RVWPLineFragment& line = _lines[index];
    return GFRectMake(line.origin.x, line.top, line.width, line.height);
}

uint64_t RVWPColumn::lineIndexForCharIndex_eol(uint64_t index, bool eol) const {
    auto after = std::upper_bound(_lines.begin(), _lines.end(), index,
                                  [](uint64_t i, const RVWPLineFragment& l) { return i < l.range.location; });
    // Either there are no lines or the index lies before the first one; std::prev would step out
    // of the vector.
    if (after == _lines.begin()) return OBNotFound;
    auto line = std::prev(after);
    const uint64_t n = uint64_t(line - _lines.begin());
    // At a soft wrap the same index is both the end of one line and the start of the next, and eol
    // picks the former. After a break the caret stands only on the next line.
    if (eol && index == line->range.location && n > 0 && !endsWithBreak(_lines[n - 1])) return n - 1;
    if (line->range.contains(index)) return n;
    // The column's very end: the caret after its last character.
    if (index == line->range.end() && after == _lines.end()) return n;
    return OBNotFound;
}

// For a ligature at index 10 with x 50 and advance 12, followed by a stop at 13, index 11 answers
// 50 + 12 * 1 / 3 = 54. Trailing white space has stops as well, so the result can lie to the right
// of origin.x + width.
double RVWPColumn::caretXInLine(const RVWPLineFragment& line, uint64_t index) {
    const std::vector<Stop> stops = stopsOf(line);
    if (stops.empty() || index <= stops.front().index) return stops.empty() ? line.origin.x : stops.front().x;
    auto after = std::upper_bound(stops.begin(), stops.end(), index, [](uint64_t i, const Stop& s) { return i < s.index; });
    const Stop& stop = *std::prev(after);
    if (index == stop.index) return stop.x;
    // The last cluster has no following stop to divide by. Here next is at most one past its
    // start, so any later index takes the cluster's right edge on the line below.
    const uint64_t next = after != stops.end() ? after->index : std::min(line.range.end(), stop.index + 1);
    if (index >= next) return stop.x + stop.advance;
    // Inside a cluster (a ligature): in proportion to the units.
    return stop.x + stop.advance * double(index - stop.index) / double(next - stop.index);
}

GFRect RVWPColumn::caretRect(const RVWPLineFragment& line, uint64_t index) const {
    return GFRectMake(caretXInLine(line, index), line.top, 0, line.height);
}

// A miss returns default metrics with the null rect, so callers must look at found before using
// the numbers.
RVWPLineMetrics RVWPColumn::lineMetricsAtCharIndex_allowEndOfLine(uint64_t index, bool allowEndOfLine) const {
    RVWPLineMetrics metrics;
    const uint64_t n = lineIndexForCharIndex_eol(index, allowEndOfLine);
    if (n == OBNotFound) return metrics;
    const RVWPLineFragment& line = _lines[n];
    metrics.selectionRect = caretRect(line, index);
    metrics.baseline = line.origin.y;
    metrics.ascent = line.ascent;
    metrics.descent = line.descent;
    metrics.xHeight = line.xHeight;
    metrics.found = true;
    return metrics;
}

// A line the range only touches gives no rectangle, and an empty range gives none at all.
std::vector<GFRect> RVWPColumn::rectsForSelectionRange_selectionType(OBRange range, int32_t type) const {
    std::vector<GFRect> rects;
    for (const RVWPLineFragment& line : _lines) {
        const uint64_t start = std::max(range.location, line.range.location);
        const uint64_t end = std::min(range.end(), line.range.end());
        if (start >= end) continue;
        double x0 = caretXInLine(line, start);
        // A range that reaches the line's end stops at the line's width, which leaves trailing
        // white space unselected.
        double x1 = range.end() >= line.range.end() ? line.origin.x + line.width : caretXInLine(line, end);
        if (type == 1) x0 = _frame.origin.x, x1 = GFRectGetMaxX(_frame);
        // A selection that starts inside trailing white space has x0 beyond x1; the clamp turns
        // the negative width into zero.
        rects.push_back(GFRectMake(x0, line.top, std::max(0.0, x1 - x0), line.height));
    }
    return rects;
}

// Clips as the selection rectangles do: {3, 4} over lines {0, 5} and {5, 5} gives {3, 2} and {5,
// 2}.
std::vector<OBRange> RVWPColumn::lineSelectionsForSelection(OBRange range) const {
    std::vector<OBRange> out;
    for (const RVWPLineFragment& line : _lines) {
        const uint64_t start = std::max(range.location, line.range.location);
        const uint64_t end = std::min(range.end(), line.range.end());
        if (start < end) out.push_back({start, end - start});
    }
    return out;
}

std::vector<GFRect> RVWPColumn::rectsForSelectionRange_selectionType_forParagraphMode_includeRuby(OBRange range,
                                                                                                  int32_t type,
                                                                                                  bool paragraphMode,
                                                                                                  bool) const {
    return rectsForSelectionRange_selectionType(range, paragraphMode ? 1 : type);
}

// A column also accepts the index just past its last line, so on the border between two columns
// the order of the array decides.
RVWPColumn* RVWPColumn::columnForCharIndex_eol_withColumns(uint64_t index, bool eol,
                                                           const std::vector<Ref<RVWPColumn>>& columns) {
    for (const Ref<RVWPColumn>& column : columns)
        if (column && column->lineIndexForCharIndex_eol(index, eol) != OBNotFound) return column.get();
    return nullptr;
}

GFRect RVWPColumn::columnRectForRange(OBRange range) const {
    GFRect out = GFRectNull;
    for (GFRect r : rectsForSelectionRange_selectionType(range, 0)) out = GFRectUnion(out, r);
    return out;
}

// The boxes run from ascent to descent around the baseline, without line spacing. Both edges are
// carets, so unlike the selection rectangles they include selected trailing white space.
GFRect RVWPColumn::glyphRectForRange_includingLabel(OBRange range, bool includingLabel) const {
    GFRect out = GFRectNull;
    for (const RVWPLineFragment& line : _lines) {
        const uint64_t start = std::max(range.location, line.range.location);
        const uint64_t end = std::min(range.end(), line.range.end());
        if (start >= end) continue;
        const double x0 = caretXInLine(line, start), x1 = caretXInLine(line, end);
        out = GFRectUnion(out, GFRectMake(x0, line.origin.y - line.ascent, x1 - x0, line.ascent + line.descent));
        // After clipping, start equals the line's start whenever the range begins there or
        // earlier, so a range over several list items takes in each of their labels.
        if (includingLabel && line.label && start == line.range.location)
            out = GFRectUnion(out, GFRectMake(line.labelX, line.origin.y - line.ascent, line.label->width(),
                                              line.ascent + line.descent));
    }
    return out;
}

GFRect RVWPColumn::rectForSelection_withColumns(OBRange selection, const std::vector<Ref<RVWPColumn>>& columns) {
    if (selection.location == OBNotFound) return GFRectNull;
    GFRect out = GFRectNull;
    for (const Ref<RVWPColumn>& column : columns) {
        if (!column) continue;
        // An empty range has no rectangles to unite; the first column that can place the caret
        // answers, and at a soft wrap the caret stands at the end of the upper line.
        if (selection.length == 0) {
            const RVWPLineMetrics metrics = column->lineMetricsAtCharIndex_allowEndOfLine(selection.location, true);
            if (metrics.found) return metrics.selectionRect;
            continue;
        }
        out = GFRectUnion(out, column->columnRectForRange(selection));
    }
    return out;
}

// Picks the caret nearest to x among the line's characters. The comparison is strict, so a tie
// keeps the earlier index: with carets at 0 and 10, x = 5 answers the first. An empty line answers
// its start, which is also its end.
uint64_t RVWPColumn::charIndexForPointInLine(const RVWPLineFragment& line, double x, bool allowPastBreak,
                                             bool* atEnd) const {
    const bool lastLine = &line == &_lines.back();
    uint64_t end = line.range.end();
    // The caret after a break is the next line's, unless asked for.
    const bool includeEnd = !endsWithBreak(line) || allowPastBreak || (lastLine && line.range.length == 0);
    uint64_t best = line.range.location;
    double bestDistance = INFINITY;
    const std::vector<Stop> stops = stopsOf(line);
    auto consider = [&](uint64_t index, double caret) {
        const double distance = std::fabs(caret - x);
        if (distance < bestDistance) best = index, bestDistance = distance;
    };
    size_t next = 0;
    // Both the characters and the stops ascend, so next only moves forward and a character without
    // its own stop is recognised as lying inside a cluster.
    for (uint64_t i = line.range.location; i < end; ++i) {
        while (next < stops.size() && stops[next].index < i) ++next;
        if (next < stops.size() && stops[next].index == i)
            consider(i, stops[next].x);
        else if (!isTrailingHalf(line, i))  // inside a cluster: a ligature's later characters
            consider(i, caretXInLine(line, i));
    }
    // The end caret stands at the trimmed width. After one trailing space it shares the space's x,
    // and the tie keeps the space's index.
    if (includeEnd && end > line.range.location) consider(end, line.origin.x + line.width);
    if (atEnd) *atEnd = best == end;
    return best;
}

uint64_t RVWPColumn::charIndexForPoint_inColumnsArray_allowPastBreak_allowNotFound_isAtEndOfLine_leadingEdge(
    GFPoint point, const std::vector<Ref<RVWPColumn>>& columns, bool allowPastBreak, bool allowNotFound,
    bool* isAtEndOfLine, bool* leadingEdge) {
    if (isAtEndOfLine) *isAtEndOfLine = false;
    if (leadingEdge) *leadingEdge = true;
    if (!finite(point)) return OBNotFound;
    // The column under the point, else the nearest across.
    const RVWPColumn* chosen = nullptr;
    // Only the horizontal distance counts, and it is 0 inside a frame. With frames at 0 to 100 and
    // 120 to 220, x = 108 is 8 from the first and 12 from the second, so the first is chosen.
    // Columns without lines are passed over.
    double distance = INFINITY;
    for (const Ref<RVWPColumn>& column : columns) {
        if (!column || column->_lines.empty()) continue;
        const GFRect f = column->_frame;
        const double d = point.x < f.origin.x ? f.origin.x - point.x : std::max(0.0, point.x - GFRectGetMaxX(f));
        if (d < distance) chosen = column.get(), distance = d;
    }
    if (!chosen) return OBNotFound;
    // Without allowNotFound a point outside the frame is drawn to the nearest column and line
    // instead.
    if (allowNotFound && (distance > 0 || point.y < chosen->_frame.origin.y || point.y >= GFRectGetMaxY(chosen->_frame)))
        return OBNotFound;
    const auto& lines = chosen->_lines;
    // A point above the first line, or in a gap between two, falls to the line below it.
    auto line = std::find_if(lines.begin(), lines.end(), [&](const RVWPLineFragment& l) { return point.y < l.top + l.height; });
    // Below the last line the last one answers; it exists because empty columns were skipped
    // above.
    if (line == lines.end()) line = std::prev(lines.end());
    bool atEnd = false;
    uint64_t index = chosen->charIndexForPointInLine(*line, point.x, allowPastBreak, &atEnd);
    if (isAtEndOfLine) *isAtEndOfLine = atEnd;
    // False when the point lies to the right of the chosen caret, as with x = 53 and the nearest
    // caret at 50.
    if (leadingEdge) *leadingEdge = point.x <= caretXInLine(*line, index);
    return index;
}

// Lines ending at or before the index stay. Trimming lines {0, 5}, {5, 4} and {9, 5} to 9 drops
// the third, leaves a range of length 9 and sets the widow index to 9. An index outside the range
// changes nothing.
void RVWPColumn::trimToCharIndex_inTarget_removeAutoNumberFootnoteCount(uint64_t index, RVWPLayoutTarget*, uint64_t) {
    if (index < _range.location || index > _range.end()) {
        OB_REPORT("-[RVWPColumn trimToCharIndex:inTarget:removeAutoNumberFootnoteCount:]", "Bad charIndex");
        return;
    }
    while (!_lines.empty() && _lines.back().range.end() > index) {
        if (_lines.back().range.location < index)
            OB_REPORT("-[RVWPColumn trimToCharIndex:inTarget:removeAutoNumberFootnoteCount:]", "Bad charIndex");
        _lines.pop_back();
    }
    _range.length = index - _range.location;
    _nextWidow = index;
}

// Lines are drawn one by one in their own saved state, so the shift and flip of one do not add to
// the next.
void RVWPColumn::drawInContext(GFContext& context) const {
    auto drawAt = [&](const GFLine& line, double x, double baseline) {
        context.saveGState();
        // The shift must come before the flip, while y still runs down; a positive baselineOffset
        // therefore lowers a run.
        context.translateCTM(x, baseline);
        context.scaleCTM(1, -1);  // glyphs stand upright in a y-up space
        context.setTextPosition(0, 0);
        line.draw(context);
        context.restoreGState();
    };
    for (const RVWPLineFragment& line : _lines) {
        for (const RVWPLineRun& run : line.runs) drawAt(*run.line, run.x, line.origin.y + run.baselineOffset);
        for (const RVWPLineRun& leader : line.leaders) drawAt(*leader.line, leader.x, line.origin.y);
        if (line.label) drawAt(*line.label, line.labelX, line.origin.y);
    }
}

// Each exposed name has one colon per argument, so a changed signature needs its name changed
// along with it.
void RVWPColumn::obRegister(OBRegistry& r) {
    r.def<RVWPColumn, OBObject>("RVWPColumn")
        .factory({})
        .adopts("RVWPOffscreenColumn")
        .exposed("range", &RVWPColumn::range)
        .exposed("countLines", &RVWPColumn::countLines)
        .exposed("rangeOfLineFragmentAtIndex:", &RVWPColumn::rangeOfLineFragmentAtIndex)
        .exposed("boundsOfLineFragmentAtIndex:", &RVWPColumn::boundsOfLineFragmentAtIndex)
        .exposed("lineIndexForCharIndex:eol:", &RVWPColumn::lineIndexForCharIndex_eol)
        .exposed("rectsForSelectionRange:selectionType:forParagraphMode:includeRuby:",
                 &RVWPColumn::rectsForSelectionRange_selectionType_forParagraphMode_includeRuby)
        .exposed("columnRectForRange:", &RVWPColumn::columnRectForRange)
        .exposed("glyphRectForRange:includingLabel:", &RVWPColumn::glyphRectForRange_includingLabel)
        .exposed("styleProvider", &RVWPColumn::styleProvider)
        .exposed("startCharIndex", &RVWPColumn::startCharIndex)
        .exposed("nextWidowPullsDownFromCharIndex", &RVWPColumn::nextWidowPullsDownFromCharIndex);
}
