/*
 * Builds, for a table of given counts, one array of stroke runs per grid line, and hands out
 * single lines from it. Creation walks the horizontal lines and then the vertical ones, picks one
 * stroke for the whole line, and asks the model segment by segment which parts lie inside a merge.
 * The result is a plain heap object owned by the caller. The run arrays returned by the two
 * lookups point into it and end with its release.
 */
#include "RVTTableStrokeDefaults.h"

#include "platform/frameworks/rvreading/infos/RVTTableModel.h"

namespace {

// The stroke of a line that closes a header or footer band, else the default.
Ref<RVDStroke> lineStroke(RVTTableModel* model, uint32_t line, uint32_t header, uint32_t lastLine, uint32_t footer) {
    const bool closesHeader = header > 0 && line == header;
    const bool opensFooter = footer > 0 && footer < lastLine && line == lastLine - footer;
    return (closesHeader || opensFooter) && model->headerStroke() ? model->headerStroke() : model->defaultStroke();
}

// The runs of one line; `inside(i)` says whether segment i lies inside a merged range.
template <class Inside>
void fillLine(RVTStrokeRunArray& runs, uint32_t length, const Ref<RVDStroke>& stroke, Inside inside) {
    // Without a stroke the line keeps an empty run array, which is different from the null a
    // lookup gives for a line that does not exist.
    if (!stroke) return;
    // Each segment is appended as its own half-open run. For a length of 4 with segment 2 inside a
    // merge, the calls are 0 to 1, 1 to 2 and 3 to 4, which leaves a gap at 2.
    for (uint32_t i = 0; i < length; ++i)
        if (!inside(i)) runs.appendRun(i, i + 1, stroke);
}

}  // namespace

RVTTableStrokeDefaults* RVTTableStrokeDefaultsCreate(RVTTableModel* model, uint32_t columns, uint32_t rows,
                                                     uint32_t headerColumns, uint32_t headerRows, uint32_t footerRows) {
    if (!model) return nullptr;
    // A table of n rows has n + 1 horizontal lines, counting both outer edges, which is why the
    // loops below include the count itself.
    auto* defaults = new RVTTableStrokeDefaults(size_t(rows) + 1, size_t(columns) + 1);
    for (uint32_t r = 0; r <= rows; ++r)
        fillLine(defaults->rows[r], columns, lineStroke(model, r, headerRows, rows, footerRows),
                 [&](uint32_t c) { return model->isHorizontalEdgeInsideMerge(uint16_t(r), uint16_t(c)); });
    // Columns have no footer, so 0 is passed and only the line that closes the header columns can
    // differ from the default.
    for (uint32_t c = 0; c <= columns; ++c)
        fillLine(defaults->columns[c], rows, lineStroke(model, c, headerColumns, columns, 0),
                 [&](uint32_t r) { return model->isVerticalEdgeInsideMerge(uint16_t(c), uint16_t(r)); });
    return defaults;
}

const RVTStrokeRunArray* RVTTableStrokeDefaultsForRow(const RVTTableStrokeDefaults* defaults, uint32_t line) {
    return defaults && line < defaults->rows.size() ? &defaults->rows[line] : nullptr;
}

const RVTStrokeRunArray* RVTTableStrokeDefaultsForColumn(const RVTTableStrokeDefaults* defaults, uint32_t line) {
    return defaults && line < defaults->columns.size() ? &defaults->columns[line] : nullptr;
}

void RVTTableStrokeDefaultsRelease(RVTTableStrokeDefaults* defaults) { delete defaults; }
