/*
 * Draws a table's fills and grid lines, maps cells to view rectangles and points back to cells,
 * and turns taps into selections or an editing cell. Layout, info and model are looked up afresh
 * on each call, through the layout, rather than kept. A tap is resolved to a cell ID, made into a
 * selection and stored by p_setSelection_mode_atPoint, which also tells the layout master and asks
 * for a redraw. What the rep keeps itself is the selection, the header bands and a small store of
 * decoded fill pictures.
 */
#include "RVTTableRep.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFContext.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVDShapeRep.h"
#include "platform/frameworks/rvreading/infos/RVTTableStrokeDefaults.h"
#include "platform/frameworks/rvreading/infos/RVTWPTableInfo.h"
#include "platform/frameworks/rvreading/canvas/RVTTableChrome.h"
#include "platform/frameworks/rvreading/infos/RVTTableSelection.h"
#include "platform/frameworks/rvreading/layout/RVTTableLayout.h"
#include "platform/frameworks/rvreading/persistence/RVPData.h"
#include "platform/frameworks/rvreading/values/RVDImageFill.h"
#include "platform/draw/GFImage.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

OB_REGISTERS(RVTTableRep);

// Null when the rep has no layout or one of another type; the lookups of info and model below pass
// that null on.
RVTTableLayout* RVTTableRep::tableLayout() const { return dynamic_cast<RVTTableLayout*>(layout()); }

GFRect RVTTableRep::deviceBoundsForCellAtRow_column(uint16_t row, uint16_t column) const {
    RVTTableLayout* table = tableLayout();
    const GFRect cell = table ? table->frameOfCellAtRow_column(row, column) : GFRectNull;
    if (GFRectIsNull(cell)) return GFRectNull;
    RVDCanvas* c = canvas();
    // The layout answers in the table's natural coordinates, so the rectangle goes first to the
    // unscaled canvas and then, through the canvas, to the view's bounds. Without a canvas the
    // unscaled rectangle is returned.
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
    // The range is clipped first and tested for emptiness before the last row and column are
    // worked out, because the subtraction of 1 needs at least one row and column. Rows starting at
    // 1 and numbering 3 end at row 1 + 3 - 1 = 3.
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
    // Segments start as null, which draws nothing, and each run then writes its stroke over a
    // half-open stretch. Both ends are cut to the line's length: with length 4, a run from 2 to 9
    // fills segments 2 and 3. Where runs overlap, the later one stays.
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
    // A grid has one more line than it has bands: 3 rows and 2 columns make 4 horizontal lines of
    // 2 segments and 3 vertical lines of 3 segments.
    SegmentStrokes out{lineDefaults(defaults, rows + 1, columns, true), lineDefaults(defaults, columns + 1, rows, false)};
    RVTTableStrokeDefaultsRelease(defaults);
    // A stroke that is said but null still replaces the default, which is how a cell can remove a
    // line. An unsaid one leaves the segment as it was.
    auto take = [](RVDStroke*& segment, const RVTCellStroke& said) {
        if (said.isSaid) segment = said.stroke.get();
    };
    // The walking order decides who wins a shared edge. Cell (0, 0) writes its bottom stroke to
    // horizontal[1][0], and cell (1, 0), visited later, writes its top stroke over it. If the
    // lower cell says nothing, the upper cell's stroke remains. Left and right neighbours work the
    // same way within a row.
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

void fillRect(GFContext* context, GFRect rect, OBObject* fill, GFImage* picture) {
    if (!fill || GFRectIsNull(rect)) return;
    // The saved state keeps whatever the fill sets on the context from reaching the next rectangle
    // or the strokes.
    context->saveGState();
    context->beginPath();
    context->addRect(rect);
    RVDShapeRep::fillCurrentPath(context, rect, fill, picture);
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
    // The strokes are settled for the whole grid before drawing, since a segment's winner may be
    // the neighbouring cell. Fills go down first so that they do not cover the lines.
    const SegmentStrokes strokes = segmentStrokes(model);
    context->saveGState();
    drawFills(context, table, info, model);
    for (uint16_t r = 0; r < model->numberOfRows(); ++r)
        for (uint16_t c = 0; c < model->numberOfColumns(); ++c) {
            const GFRect cell = table->frameOfCellAtRow_column(r, c);
            const GFPoint topLeft = cell.origin, bottomRight = {GFRectGetMaxX(cell), GFRectGetMaxY(cell)};
            // Each cell draws only its top and left segments; the last row adds the bottom and the
            // last column the right. A shared edge is thus stroked once, which matters for
            // translucent strokes, as drawing twice would darken them.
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
    // The style's fill is painted once over the union of the first and last cells, so a gradient
    // or picture spans the whole table instead of starting again in each cell. Cell fills then go
    // over it.
    if (RVSStyle* style = info->tableStyle()) {
        const GFRect first = table->frameOfCellAtRow_column(0, 0);
        const GFRect last = table->frameOfCellAtRow_column(uint16_t(rows - 1), uint16_t(columns - 1));
        const OBValue fillValue = style->valueForProperty(kTableFillProperty);
        OBObject* fill = fillValue.objectPointer();
        fillRect(context, GFRectUnion(first, last), fill, fillImage(fill));
    }
    // A merge's first cell fills the whole merge.
    std::unordered_map<uint32_t, RVTCellSize> merges;
    // The key holds the row above the eight bits of the column: row 2, column 3 gives 2 * 256 + 3
    // = 515. The lookup below must build it the same way, and columns must stay under 256 for keys
    // to be distinct.
    for (const RVTCellRange& merge : model->mergedRanges()) merges[uint32_t(merge.origin.row) << 8 | merge.origin.column] = merge.size;
    for (uint16_t r = 0; r < rows; ++r)
        for (uint16_t c = 0; c < columns; ++c) {
            const RVTCell* cell = model->cellAtCellID(RVUColumnRowCoordinate::make(r, uint8_t(c)));
            if (!cell || !cell->style.fill) continue;
            auto merge = merges.find(uint32_t(r) << 8 | c);
            const RVTCellSize size = merge == merges.end() ? RVTCellSize{1, 1} : merge->second;
            // A merge starting at (1, 1) with 2 rows and 3 columns ends at cell (2, 3). An
            // unmerged cell has size 1 by 1 and ends at itself.
            const GFRect lastCell = table->frameOfCellAtRow_column(uint16_t(r + size.numberOfRows - 1),
                                                                   uint16_t(c + size.numberOfColumns - 1));
            fillRect(context, GFRectUnion(table->frameOfCellAtRow_column(r, c), lastCell), cell->style.fill.get(),
                     fillImage(cell->style.fill.get()));
        }
}

GFImage* RVTTableRep::fillImage(OBObject* fill) {
    auto* image = dynamic_cast<RVDImageFill*>(fill);
    Ref<RVPData> data = image ? image->imageData() : nullptr;
    if (!data) return nullptr;
    // Pictures are matched by the identity of their data, not its bytes. The store holds a
    // reference to the data, so its address cannot be taken over by another picture while the
    // entry lasts.
    for (const auto& [held, decoded] : _fillImages)
        if (held.get() == data.get()) return decoded.get();
    // Decoded once per picture, no larger than a shape's, and only so many pictures kept for one table.
    if (_fillImages.size() >= kMaxFillImages) _fillImages.erase(_fillImages.begin());
    // A picture that fails to decode is stored as null too, so it is not tried again at every
    // drawing. The returned pointer belongs to the store, and adding further pictures can drop its
    // entry.
    _fillImages.emplace_back(data, GFImage::makeThumbnail(data->data(), RVDShapeRep::kMaxDecodedPixels));
    return _fillImages.back().second.get();
}

RVTTableInfo* RVTTableRep::tableInfo() const {
    RVTTableLayout* table = tableLayout();
    return table ? table->tableInfo() : nullptr;
}

RVTMasterLayout* RVTTableRep::masterLayout() const { return tableInfo() ? tableInfo()->masterLayout() : nullptr; }

OBObject* RVTTableRep::canvasView() const {
    RVDCanvas* c = canvas();
    OBObject* controller = c ? c->canvasController() : nullptr;
    // The controller is asked by selector, so one that does not answer gives null.
    return controller && obRespondsToSelector(controller, OB_SEL("canvasView"))
               ? obSend<Ref<OBObject>>(controller, OB_SEL("canvasView")).get()
               : nullptr;
}

GFRect RVTTableRep::tableFrameInBounds() const {
    RVTTableModel* model = tableModel();
    return model ? deviceBoundsForCellRange(model->range()) : GFRectNull;
}

// The bands are made on first request and kept while hidden. Their frames are refreshed on each
// call, so a caller should ask again after a scroll or zoom instead of relying on old frames. A
// null table frame leaves them where they were.
RVTTableChrome* RVTTableRep::tableChrome() {
    if (!RVTLayoutGetTabsVisible(tableLayout())) return nullptr;
    if (!_chrome) _chrome = RVTTableChrome::make();
    const GFRect frame = tableFrameInBounds();
    if (!GFRectIsNull(frame)) _chrome->updateForTableFrame(frame);
    return _chrome.get();
}

RVTCellRegion* RVTTableRep::selectionRegion() const { return _selection ? _selection->cellRegion() : nullptr; }

void RVTTableRep::p_setSelection_mode_atPoint(RVTTableSelection* selection, int32_t, GFPoint) {
    // The selection is stored first because selectionRegion reads it; the master would otherwise
    // be given the previous region. A null selection hands the master a null region. The mode and
    // the point have no effect here.
    _selection = Ref<RVTTableSelection>(selection);
    if (RVTMasterLayout* master = masterLayout()) master->updateDynamicSelectionRegion(selectionRegion());
    setNeedsDisplay();
}

bool RVTTableRep::beginTextEditingAtCellID(RVTCellID cell) {
    RVTTableModel* model = tableModel();
    // Building the selection first means a cell that yields none returns false before the editing
    // cell or the selection is touched.
    Ref<RVTTableSelection> selection = RVTTableSelection::makeWithTableModel_andCellID(model, cell);
    if (!selection) return false;
    tableInfo()->setEditingCellID({cell.row, cell.column, 0});
    p_setSelection_mode_atPoint(selection.get(), 6, {});
    return true;
}

void RVTTableRep::endEditingCell() {
    if (RVTTableInfo* info = tableInfo()) info->setEditingCellID(RVTInvalidCellID);
}

namespace {
// The index of the band holding the offset along sizes; -1 before it, sizes.size() past it.
long bandAt(const std::vector<double>& sizes, double offset) {
    if (offset < 0) return -1;
    double edge = 0;
    for (size_t i = 0; i < sizes.size(); ++i) {
        edge += sizes[i];
        // The comparison is strict, so an edge belongs to the band after it and a band of no size
        // is never hit. With sizes 10 and 20, offset 9 gives 0, offset 10 gives 1 and offset 30
        // gives 2, one past the end.
        if (offset < edge) return long(i);
    }
    return long(sizes.size());
}
}  // namespace

RVTCellID RVTTableRep::cellIDForCanvasPoint(GFPoint point, bool closest) const {
    RVTTableLayout* table = tableLayout();
    RVTWPTableInfo* info = table ? table->tableInfo() : nullptr;
    if (!info) return RVTInvalidCellID;
    const GFPoint natural = convertNaturalPointFromUnscaledCanvas(point);
    const long rows = info->numberOfRows(), columns = info->numberOfColumns();
    long row = bandAt(info->rowHeights(), natural.y), column = bandAt(info->columnWidths(), natural.x);
    // Clamping turns -1 into the first band and a point past the end into the last, so header
    // bands play no part in a closest match.
    if (closest) return {uint16_t(std::clamp(row, 0L, rows - 1)), uint8_t(std::clamp(column, 0L, columns - 1)), 0};
    const bool rowInside = row >= 0 && row < rows, columnInside = column >= 0 && column < columns;
    if (rowInside && columnInside) return {uint16_t(row), uint8_t(column), 0};
    if (!RVTLayoutGetTabsVisible(table)) return RVTInvalidCellID;
    RVDCanvas* c = canvas();
    // The bands keep their thickness on screen at any zoom, so it is divided by the view scale to
    // compare with natural coordinates: at scale 2, 20 points reach only 10 units out from the
    // table.
    const double band = RVTTableChrome::kBandThickness / (c ? c->viewScale() : 1);
    // The other axis has to lie inside the table, so the corner where the two bands would meet
    // names nothing.
    if (rowInside && column == -1 && natural.x >= -band) return {uint16_t(row), 0xFF, 0};
    if (columnInside && row == -1 && natural.y >= -band) return {0xFFFF, uint8_t(column), 0};
    return RVTInvalidCellID;
}

RVTCellID RVTTableRepGetCellIDForCanvasPoint(const RVTTableRep* rep, GFPoint point) {
    return rep ? rep->cellIDForCanvasPoint(point, false) : RVTInvalidCellID;
}

RVTCellID RVTTableRepGetClosestCellIDForCanvasPoint(const RVTTableRep* rep, GFPoint point) {
    return rep ? rep->cellIDForCanvasPoint(point, true) : RVTInvalidCellID;
}

bool RVTTableRep::impl_handleSingleTapAtPoint(GFPoint natural) {
    RVTTableModel* model = tableModel();
    // The tap arrives in natural coordinates, while the lookup takes unscaled canvas points, as
    // its outside callers do, and converts back itself.
    const RVTCellID hit = cellIDForCanvasPoint(convertNaturalPointToUnscaledCanvas(natural), false);
    if (!model || hit == RVTInvalidCellID) return false;
    // Cell sizes are given as columns, then rows: tapping the header of row 4 in a table of 5
    // columns selects from (4, 0) with size {5, 1}.
    Ref<RVTTableSelection> selection;
    if (hit.column == 0xFF)  // a row's header
        selection = RVTTableSelection::makeWithTableModel_range_type(model, {{hit.row, 0, 0}, {model->numberOfColumns(), 1}},
                                                                     RVTTableSelection::Rows);
    else if (hit.row == 0xFFFF)  // a column's header
        selection = RVTTableSelection::makeWithTableModel_range_type(model, {{0, hit.column, 0}, {1, model->numberOfRows()}},
                                                                     RVTTableSelection::Columns);
    else
        selection = RVTTableSelection::makeWithTableModel_andCellID(model, hit);
    if (!selection) return false;
    // Editing ends only once there is a new selection, so a tap that hits no cell or band leaves
    // the edit going and returns false.
    endEditingCell();
    p_setSelection_mode_atPoint(selection.get(), 3, natural);
    return true;
}

bool RVTTableRep::impl_handleDoubleTapAtPoint(GFPoint natural) {
    const RVTCellID hit = cellIDForCanvasPoint(convertNaturalPointToUnscaledCanvas(natural), false);
    return RVTCellIDIsValid(hit) && beginTextEditingAtCellID(hit);
}

// Goes through the runtime so that an override registered under this selector is the one that
// runs; this class's own does nothing.
void RVTTableRep::updateChildrenFromLayout() { obSend<void>(this, OB_SEL("updateChildrenFromLayout")); }

// The selection setter is exposed through impl_setSelection, which takes a plain object and casts
// it, so an object of another class arrives as null and clears the selection.
void RVTTableRep::obRegister(OBRegistry& r) {
    r.def<RVTTableRep, RVDContainerRep>("RVTTableRep")
        .factory([] { return Ref<OBObject>(adopt(new RVTTableRep())); })
        .exposed("tableLayout", &RVTTableRep::tableLayout)
        .exposed("tableModel", &RVTTableRep::tableModel)
        .exposed("deviceBoundsForCellRange:", &RVTTableRep::deviceBoundsForCellRange)
        .exposed("viewScrollDidChange", &RVTTableRep::viewScrollDidChange)
        .exposed("didEndScrollingOperation", &RVTTableRep::didEndScrollingOperation)
        .dispatched("drawInContext:", &RVTTableRep::impl_drawInContext)
        .dispatched("hitTestOptions", &RVTTableRep::impl_hitTestOptions)
        // Cells, selection and header bands.
        .exposed("tableInfo", &RVTTableRep::tableInfo)
        .exposed("masterLayout", &RVTTableRep::masterLayout)
        .exposed("tableChrome", &RVTTableRep::tableChrome)
        .exposed("canvasView", &RVTTableRep::canvasView)
        .exposed("editorSelection", &RVTTableRep::editorSelection)
        .exposed("selectionRegion", &RVTTableRep::selectionRegion)
        .exposed("p_setSelection:mode:atPoint:", &RVTTableRep::impl_setSelection)
        .exposed("beginTextEditingAtCellID:", &RVTTableRep::beginTextEditingAtCellID)
        .exposed("endEditingCell", &RVTTableRep::endEditingCell)
        .dispatched("handleSingleTapAtPoint:", &RVTTableRep::impl_handleSingleTapAtPoint)
        .dispatched("handleDoubleTapAtPoint:", &RVTTableRep::impl_handleDoubleTapAtPoint)
        .dispatched("updateChildrenFromLayout", &RVTTableRep::impl_updateChildrenFromLayout);
}
