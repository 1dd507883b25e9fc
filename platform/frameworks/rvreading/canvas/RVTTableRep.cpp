#include "RVTTableRep.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFContext.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVDShapeRep.h"
#include "platform/frameworks/rvreading/infos/RVTTableStrokeDefaults.h"
#include "platform/frameworks/rvreading/infos/RVTWPTableInfo.h"
#include "platform/frameworks/rvreading/layout/RVTTableLayout.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

OB_REGISTERS(RVTTableRep);

RVTTableLayout* RVTTableRep::tableLayout() const { return dynamic_cast<RVTTableLayout*>(layout()); }

GFRect RVTTableRep::deviceBoundsForCellAtRow_column(uint16_t row, uint16_t column) const {
    RVTTableLayout* table = tableLayout();
    const GFRect cell = table ? table->frameOfCellAtRow_column(row, column) : GFRectNull;
    if (GFRectIsNull(cell)) return GFRectNull;
    RVDCanvas* c = canvas();
    const GFRect unscaled = convertNaturalRectToUnscaledCanvas(cell);
    return c ? c->convertUnscaledToBoundsRect(unscaled) : unscaled;
}

RVTTableModel* RVTTableRep::tableModel() const {
    RVTTableLayout* table = tableLayout();
    RVTWPTableInfo* info = table ? table->tableInfo() : nullptr;
    return info ? info->tableModel() : nullptr;
}

GFRect RVTTableRep::deviceBoundsForCellRange(RVTCellRange range) const {
    RVTTableModel* model = tableModel();
    if (!model) return GFRectNull;
    const RVTCellRange inside = model->rangeIntersectingTable(range);
    if (inside.isEmpty()) return GFRectNull;
    // The corner cells bound the rest.
    const uint16_t lastRow = uint16_t(inside.origin.row + inside.size.numberOfRows - 1);
    const uint16_t lastColumn = uint16_t(inside.origin.column + inside.size.numberOfColumns - 1);
    return GFRectUnion(deviceBoundsForCellAtRow_column(inside.origin.row, inside.origin.column),
                       deviceBoundsForCellAtRow_column(lastRow, lastColumn));
}

namespace {

// The strokes of a table's grid lines as drawn: per line, one per segment.
struct SegmentStrokes {
    std::vector<std::vector<RVDStroke*>> horizontal;  // [line r][column c]
    std::vector<std::vector<RVDStroke*>> vertical;    // [line c][row r]
};

std::vector<std::vector<RVDStroke*>> lineDefaults(const RVTTableStrokeDefaults* defaults, uint32_t lines,
                                                  uint32_t length, bool horizontal) {
    std::vector<std::vector<RVDStroke*>> out(lines, std::vector<RVDStroke*>(length, nullptr));
    for (uint32_t line = 0; line < lines; ++line) {
        const RVTStrokeRunArray* runs = horizontal ? RVTTableStrokeDefaultsForRow(defaults, line)
                                                   : RVTTableStrokeDefaultsForColumn(defaults, line);
        RVTStrokeRunArrayReadLock(runs);
        for (const RVTStrokeRun& run : runs ? runs->runs() : std::vector<RVTStrokeRun>())
            std::fill(out[line].begin() + std::min(run.start, length), out[line].begin() + std::min(run.end, length),
                      run.stroke.get());
        RVTStrokeRunArrayUnlock(runs);
    }
    return out;
}

// What the cells say wins over the line defaults; of two cells on one edge, the one below or to the right.
SegmentStrokes segmentStrokes(RVTTableModel* model) {
    const uint32_t rows = model->numberOfRows(), columns = model->numberOfColumns();
    RVTTableStrokeDefaults* defaults =
        RVTTableStrokeDefaultsCreate(model, columns, rows, model->numberOfHeaderColumns(), model->numberOfHeaderRows(),
                                     model->numberOfFooterRows());
    SegmentStrokes out{lineDefaults(defaults, rows + 1, columns, true), lineDefaults(defaults, columns + 1, rows, false)};
    RVTTableStrokeDefaultsRelease(defaults);
    auto take = [](RVDStroke*& segment, const RVTCellStroke& said) {
        if (said.isSaid) segment = said.stroke.get();
    };
    for (uint32_t r = 0; r < rows; ++r)
        for (uint32_t c = 0; c < columns; ++c) {
            const RVTCell* cell = model->cellAtCellID(RVUColumnRowCoordinate::make(uint16_t(r), uint8_t(c)));
            if (!cell) continue;
            take(out.horizontal[r + 1][c], cell->style.strokes[RVTCellEdgeBottom]);
            take(out.vertical[c + 1][r], cell->style.strokes[RVTCellEdgeRight]);
            take(out.horizontal[r][c], cell->style.strokes[RVTCellEdgeTop]);
            take(out.vertical[c][r], cell->style.strokes[RVTCellEdgeLeft]);
        }
    return out;
}

void fillRect(GFContext* context, GFRect rect, OBObject* fill) {
    if (!fill || GFRectIsNull(rect)) return;
    context->saveGState();
    context->beginPath();
    context->addRect(rect);
    RVDShapeRep::fillCurrentPath(context, rect, fill);
    context->restoreGState();
}

void strokeSegment(GFContext* context, RVDStroke* stroke, GFPoint from, GFPoint to) {
    if (!stroke || stroke->isNullStroke()) return;
    context->beginPath();
    context->moveToPoint(from.x, from.y);
    context->addLineToPoint(to.x, to.y);
    RVDShapeRep::strokeCurrentPath(context, *stroke);
}

}  // namespace

void RVTTableRep::impl_drawInContext(GFContext* context) {
    RVTTableLayout* table = tableLayout();
    RVTWPTableInfo* info = table ? table->tableInfo() : nullptr;
    RVTTableModel* model = info ? info->tableModel() : nullptr;
    if (!model) return;
    const SegmentStrokes strokes = segmentStrokes(model);
    context->saveGState();
    drawFills(context, table, info, model);
    for (uint16_t r = 0; r < model->numberOfRows(); ++r)
        for (uint16_t c = 0; c < model->numberOfColumns(); ++c) {
            const GFRect cell = table->frameOfCellAtRow_column(r, c);
            const GFPoint topLeft = cell.origin, bottomRight = {GFRectGetMaxX(cell), GFRectGetMaxY(cell)};
            strokeSegment(context, strokes.horizontal[r][c], topLeft, {bottomRight.x, topLeft.y});
            strokeSegment(context, strokes.vertical[c][r], topLeft, {topLeft.x, bottomRight.y});
            if (r + 1 == model->numberOfRows())
                strokeSegment(context, strokes.horizontal[r + 1][c], {topLeft.x, bottomRight.y}, bottomRight);
            if (c + 1 == model->numberOfColumns())
                strokeSegment(context, strokes.vertical[c + 1][r], {bottomRight.x, topLeft.y}, bottomRight);
        }
    context->restoreGState();
}

void RVTTableRep::drawFills(GFContext* context, RVTTableLayout* table, RVTWPTableInfo* info, RVTTableModel* model) {
    const uint16_t rows = model->numberOfRows(), columns = model->numberOfColumns();
    if (RVSStyle* style = info->tableStyle()) {
        const GFRect first = table->frameOfCellAtRow_column(0, 0);
        const GFRect last = table->frameOfCellAtRow_column(uint16_t(rows - 1), uint16_t(columns - 1));
        fillRect(context, GFRectUnion(first, last), style->valueForProperty(kTableFillProperty).objectPointer());
    }
    // A merge's first cell fills the whole merge.
    std::unordered_map<uint32_t, RVTCellSize> merges;
    for (const RVTCellRange& merge : model->mergedRanges()) merges[uint32_t(merge.origin.row) << 8 | merge.origin.column] = merge.size;
    for (uint16_t r = 0; r < rows; ++r)
        for (uint16_t c = 0; c < columns; ++c) {
            const RVTCell* cell = model->cellAtCellID(RVUColumnRowCoordinate::make(r, uint8_t(c)));
            if (!cell || !cell->style.fill) continue;
            auto merge = merges.find(uint32_t(r) << 8 | c);
            const RVTCellSize size = merge == merges.end() ? RVTCellSize{1, 1} : merge->second;
            const GFRect lastCell = table->frameOfCellAtRow_column(uint16_t(r + size.numberOfRows - 1),
                                                                   uint16_t(c + size.numberOfColumns - 1));
            fillRect(context, GFRectUnion(table->frameOfCellAtRow_column(r, c), lastCell), cell->style.fill.get());
        }
}

void RVTTableRep::obRegister(OBRegistry& r) {
    r.def<RVTTableRep, RVDContainerRep>("RVTTableRep")
        .factory([] { return Ref<OBObject>(adopt(new RVTTableRep())); })
        .exposed("tableLayout", &RVTTableRep::tableLayout)
        .exposed("tableModel", &RVTTableRep::tableModel)
        .exposed("deviceBoundsForCellRange:", &RVTTableRep::deviceBoundsForCellRange)
        .exposed("viewScrollDidChange", &RVTTableRep::viewScrollDidChange)
        .exposed("didEndScrollingOperation", &RVTTableRep::didEndScrollingOperation)
        .dispatched("drawInContext:", &RVTTableRep::impl_drawInContext)
        .dispatched("hitTestOptions", &RVTTableRep::impl_hitTestOptions);
}
