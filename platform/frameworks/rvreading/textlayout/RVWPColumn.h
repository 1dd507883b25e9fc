#pragma once
// One laid-out column of a target: its range of the storage, its frame, and its
// line fragments, from which every geometric question is answered (carets,
// selection rectangles, the character under a point). Coordinates are the
// target's, y down. A column is its target's offscreen column for its neighbours.

#include "platform/core/OBObject.h"
#include "platform/core/OBRange.h"
#include "platform/draw/GFGeometry.h"
#include "platform/draw/GFLine.h"
#include "platform/frameworks/rvreading/textlayout/RVWPOffscreenColumn.h"

#include <cstdint>
#include <vector>

class GFContext;
class OBRegistry;
class RVWPStyleProvider;

// A piece of a line set at x (its pen's start); a line has one, or one per wrap segment or justified word.
struct RVWPLineRun {
    Ref<GFLine> line;
    double x = 0;
    double baselineOffset = 0;  // below the line's baseline (a drop cap's lines)
};

// An inline attachment's box on its line, or an anchored one's place.
struct RVWPLineAttachment {
    uint64_t charIndex = 0;
    GFRect frame;
    bool anchored = false;
};

// Our record of one line.
struct RVWPLineFragment {
    OBRange range;                        // the storage's characters, a break ending it included
    uint64_t paragraphStart = 0;          // where the runs' indices count from
    GFPoint origin;                       // where the first run's baseline starts
    double width = 0;                     // from the first run's start to the last run's end, less trailing white space
    double ascent = 0, descent = 0, leading = 0, xHeight = 0;
    double top = 0, height = 0;           // the line's box, spacing included
    std::vector<RVWPLineRun> runs;
    std::vector<RVWPLineRun> leaders;     // tab leaders across their tabs' room: drawn, never hit
    std::vector<GFRect> segments;         // the free parts of the line the wrapper gave (one when nothing floats)
    bool floatingCausedWrap = false;
    Ref<GFLine> label;                    // a list item's label, at labelX on the baseline
    double labelX = 0;
    std::vector<RVWPLineAttachment> attachments;
    bool endsParagraph = false;
    bool truncated = false;
};

// What a caret at a character stands on.
struct RVWPLineMetrics {
    GFRect selectionRect = GFRectNull;    // the caret: zero width, the line's height
    double baseline = 0, ascent = 0, descent = 0, xHeight = 0;
    bool found = false;
};

class RVWPColumn : public OBObject, public RVWPOffscreenColumn {
public:
    static Ref<RVWPColumn> makeWithFrame(GFRect frameBounds);
    ~RVWPColumn() override;

    OBRange range() override { return _range; }
    void setRange(OBRange range) { _range = range; }
    GFRect frameBounds() const noexcept { return _frame; }
    void setFrameBounds(GFRect frame) { _frame = frame; }
    // The union of the lines' boxes; the null rect without lines.
    GFRect typographicBounds() const;
    OBObject* styleProvider() const noexcept { return _styleProvider.get(); }
    void setStyleProvider(OBObject* provider) { _styleProvider = Ref<OBObject>(provider); }

    uint64_t countLines() const noexcept { return _lines.size(); }
    // Null past the end.
    const RVWPLineFragment* lineFragmentAtIndex(uint64_t index) const;
    const std::vector<RVWPLineFragment>& lineFragments() const noexcept { return _lines; }
    void addLineFragment(RVWPLineFragment fragment);
    void moveLinesBy(double dy);
    // "rangeOfLineFragmentAtIndex:"; the invalid range past the end.
    OBRange rangeOfLineFragmentAtIndex(uint64_t index) const;
    // "boundsOfLineFragmentAtIndex:"; the null rect past the end.
    GFRect boundsOfLineFragmentAtIndex(uint64_t index) const;
    // "lineIndexForCharIndex:eol:": the line holding the index; with eol, an index at a line's end
    // (not after a break) belongs to that line. Not found outside the column.
    uint64_t lineIndexForCharIndex_eol(uint64_t index, bool eol) const;

    // The caret's x on the line; inside a cluster, in proportion.
    static double caretXInLine(const RVWPLineFragment& line, uint64_t index);
    // "lineMetricsAtCharIndex:allowEndOfLine:"
    RVWPLineMetrics lineMetricsAtCharIndex_allowEndOfLine(uint64_t index, bool allowEndOfLine) const;
    // "rectsForSelectionRange:selectionType:": one rectangle per line the range meets (type 0 text;
    // 1 whole lines, to the column's edges).
    std::vector<GFRect> rectsForSelectionRange_selectionType(OBRange range, int32_t type) const;
    // "rectsForSelectionRange:selectionType:forParagraphMode:includeRuby:": as above; in paragraph mode each
    // line the range meets answers its whole box, from the column's left edge to its right. The layout sets
    // no ruby, so there is nothing the ruby flag could add.
    std::vector<GFRect> rectsForSelectionRange_selectionType_forParagraphMode_includeRuby(OBRange range, int32_t type,
                                                                                          bool paragraphMode,
                                                                                          bool includeRuby) const;
    // "lineSelectionsForSelection:": the range cut into its lines.
    std::vector<OBRange> lineSelectionsForSelection(OBRange range) const;
    // "columnForCharIndex:eol:withColumns:": the first column with a line holding the index (see
    // lineIndexForCharIndex:eol:); null when none does.
    static RVWPColumn* columnForCharIndex_eol_withColumns(uint64_t index, bool eol,
                                                          const std::vector<Ref<RVWPColumn>>& columns);
    // "columnRectForRange:": the union of the range's rectangles.
    GFRect columnRectForRange(OBRange range) const;
    // "glyphRectForRange:includingLabel:": the glyphs' boxes, with the list label of a line the range starts.
    GFRect glyphRectForRange_includingLabel(OBRange range, bool includingLabel) const;

    // "rectForSelection:withColumns:": the union over the columns; an empty range answers its caret.
    // The null rect when no column holds it.
    static GFRect rectForSelection_withColumns(OBRange selection, const std::vector<Ref<RVWPColumn>>& columns);
    // "charIndexForPoint:inColumnsArray:allowPastBreak:allowNotFound:isAtEndOfLine:leadingEdge:"
    static uint64_t charIndexForPoint_inColumnsArray_allowPastBreak_allowNotFound_isAtEndOfLine_leadingEdge(
        GFPoint point, const std::vector<Ref<RVWPColumn>>& columns, bool allowPastBreak, bool allowNotFound,
        bool* isAtEndOfLine, bool* leadingEdge);

    // Offscreen-column answers.
    uint64_t startCharIndex() override { return _range.location; }
    uint64_t startAnchoredCharIndex() override { return _range.location; }
    OBRange anchoredRange() override { return _range; }
    uint64_t nextWidowPullsDownFromCharIndex() override { return _nextWidow; }
    void setNextWidowPullsDownFromCharIndex(uint64_t index) { _nextWidow = index; }
    // Drops the lines from the index on; the index must be a line's start inside the column.
    void trimToCharIndex_inTarget_removeAutoNumberFootnoteCount(uint64_t index, RVWPLayoutTarget* target,
                                                                uint64_t footnoteCount) override;

    // Draws the lines and labels (y down: the context is flipped by the caller when it is not).
    void drawInContext(GFContext& context) const;

    static void obRegister(OBRegistry&);

private:
    explicit RVWPColumn(GFRect frame) : _frame(frame) {}
    uint64_t charIndexForPointInLine(const RVWPLineFragment& line, double x, bool allowPastBreak, bool* atEnd) const;
    GFRect caretRect(const RVWPLineFragment& line, uint64_t index) const;

    OBRange _range{0, 0};
    GFRect _frame;
    Ref<OBObject> _styleProvider;
    std::vector<RVWPLineFragment> _lines;
    uint64_t _nextWidow = 0;
};
