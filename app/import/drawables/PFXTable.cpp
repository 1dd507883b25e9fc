/*
 * Builds a table info while the markup of a table is read and gives it to the entry as its result.
 * The start makes a table of one row and one column; columns, rows and cells reported during the
 * read then enlarge the span grid first, and the model is grown after it. The end settles strokes,
 * gives unsized rows and columns a size, shrinks the rows and only then computes the geometry,
 * each step using what the one before it wrote. The model belongs to the table info, so the
 * methods that size tracks or place cells need a start that succeeded and an end that has not yet
 * run.
 */
#include "PFXTable.h"

#include "app/import/css/PFSPropertySet.h"
#include "app/import/drawables/QCTableStrokeFlattener.h"
#include "app/import/reader/PFXBlock.h"
#include "app/import/reader/PFXCharacterRun.h"
#include "app/import/reader/PFXHtmlDocMediaState.h"
#include "app/import/reader/PFXHtmlReaderState.h"
#include "app/import/reader/PFXHtmlStackEntry.h"
#include "app/import/styles/PFXGraphicStyle.h"
#include "app/import/styles/PFXStyleUtilities.h"
#include "app/textbook/model/HXTableInfo.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/infos/RVTTableStyleNetwork.h"
#include "platform/frameworks/rvreading/styles/RVSPropertyMap.h"
#include "platform/frameworks/rvreading/styles/RVSStylesheet.h"
#include "platform/frameworks/rvreading/styles/RVTTableStyle.h"
#include "platform/frameworks/rvreading/values/RVDFill.h"
#include "platform/frameworks/rvreading/values/RVDReflection.h"
#include "platform/frameworks/rvreading/values/RVDShadow.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"

#include <algorithm>
#include <cmath>
#include <numeric>

OB_REGISTERS(PFXTable);

namespace {

constexpr int32_t kFillProperty = 516, kOpacityProperty = 518, kReflectionProperty = 519, kShadowProperty = 520;

// A table as wide as its block when the block says nothing.
constexpr double kFallbackWidth = 600;

// Percentages come from the book and may be NaN, which lastNumberOfProperty answers for a missing
// value; one NaN width would spoil every sum made from the widths.
double finiteOr(double value, double fallback) { return std::isfinite(value) ? value : fallback; }

// A stroke that counts toward the table's size: present, drawing something, and not dashed.
double countedWidth(const RVDStroke* stroke) {
    if (!stroke || stroke->isNullStroke()) return 0;
    if (stroke->pattern() && stroke->pattern()->patternType() == kRVDStrokePatternDash) return 0;
    return stroke->width();
}

}  // namespace

// The grid gets the engine's own limits, so a cell it agrees to place also fits the model that is
// grown to match it.
PFXTable::PFXTable() : _grid(RVTWPTableInfo::kMaxRows, RVTWPTableInfo::kMaxColumns) {}

PFXTable::~PFXTable() = default;

PFXTable* PFXTable::tableReaderForState(PFXHtmlReaderState* state) {
    if (!state) return nullptr;
    // The state's current table reader wins; the search by element name runs only when that is
    // none or a reader of another class.
    if (auto* table = dynamic_cast<PFXTable*>(state->currentTableReader())) return table;
    // A table read by this reader directly (not yet through a drawable reader) is found by its entry.
    const PFXXmlStackEntry* entry = state->ancestorEntryWithElementName("table");
    return entry ? dynamic_cast<PFXTable*>(state->readerForCurrentMediaStateWithStackEntry(entry)) : nullptr;
}

// Each step may come up empty, so callers have to expect null for an entry without media state or
// without computed properties.
const PFSPropertySet* PFXTable::propertySetOfEntry(const PFXHtmlStackEntry* entry) {
    if (!entry) return nullptr;
    entry->loadPropertiesIfNecessary();
    PFXHtmlEntryMediaState* media = entry->currentEntryMediaState();
    return media ? dynamic_cast<const PFSPropertySet*>(media->propertySet().get()) : nullptr;
}

std::string PFXTable::lastTextOfProperty(const PFXHtmlStackEntry* entry, const char* property) {
    const PFSPropertySet* set = propertySetOfEntry(entry);
    const PFSValueListRef* values = set ? set->valueForProperty(property) : nullptr;
    // Both the pointer and the reference it points to may be null, and a list may be empty, in
    // which case back() would be undefined.
    if (!values || !*values || (*values)->empty()) return {};
    const std::string* text = (*values)->back()->stringValue();
    return text ? *text : std::string();
}

// NaN rather than 0 marks a missing value, so a caller can tell a property that says 0 from one
// that is not there.
double PFXTable::lastNumberOfProperty(const PFXHtmlStackEntry* entry, const char* property) {
    const std::string text = lastTextOfProperty(entry, property);
    return text.empty() ? std::nan("") : PFXStyleUtilities::doubleValue(text);
}

RVTTableModel* PFXTable::tableModel() const { return _info ? _info->tableModel() : nullptr; }

bool PFXTable::mapStartElementWithState(PFXXmlStreamReaderState* state) {
    auto* html = dynamic_cast<PFXHtmlReaderState*>(state);
    PFXHtmlStackEntry* entry = html ? html->currentHtmlStackEntry() : nullptr;
    PFXHtmlEntryMediaState* media = entry ? entry->currentEntryMediaState() : nullptr;
    PFXHtmlDocMediaState* document = html ? html->currentHtmlDocMediaState() : nullptr;
    // Nothing has been changed up to here, so a refused table leaves the state as it was.
    if (!media || !document || !media->storage()) return false;
    html->setInTable(true);
    // The base class start goes first, since the placement it works with is read right below for
    // the box and the mode.
    PFXDrawable::mapStartElementWithState(html);
    // Without a box of its own the table is as wide as its block; its rows take what they need.
    const GFSize box = mPlacement ? mPlacement->bounds().size : GFSize{};
    // A box 0 wide in a block 480 wide gives 480, and 600 if the block has no width either. The
    // height has no such fallback: it stays 0, row percentages then also come to 0, and
    // sizeUnsizedTracks gives those rows a line.
    _width = box.width > 0 && std::isfinite(box.width) ? box.width : (media->blockWidth() > 0 ? media->blockWidth() : kFallbackWidth);
    _height = box.height > 0 && std::isfinite(box.height) ? box.height : 0;
    Ref<RVTTableStyleNetwork> network = RVTTableStyleNetwork::networkFromStylesheet_presetIndex(document->stylesheet(), 0);
    if (!network) RVU_ASSERT_FAILURE("-[PFXTable mapStartElementWithState:]", "invalid nil value for '%s'", "styles");
    else varyTableStyle(network.get(), propertySetOfEntry(entry), html, document->stylesheet());
    // The model starts at 1 by 1 and the grid is brought to the same size below; from then on the
    // model only follows the grid.
    _info = HXTableInfo::makeWithContext_geometry_rows_columns_styles(
        document->objectContext(), RVDInfoGeometry::makeWithPosition_size_angle({0, 0}, {_width, _height}), 1, 1, network);
    if (!_info) return false;
    if (network) tableModel()->setDefaultStroke(network->defaultStroke());
    html->setUniqueIdForInfo_fromStackEntry(Ref<OBObject>(_info), entry);
    _grid.ensureSize(1, 1);
    // Only an inline table stands in the flow of text and needs a break before it;
    // mapEndElementWithState makes the matching test.
    if (mPlacement && mPlacement->mode() == PFXDrawablePlacement::kModeInline) separateLikeABlock(html, entry);
    return true;
}

// A null style gives an empty map. A null set still turns header rows and banding off, as those
// two do not depend on the CSS.
Ref<RVSPropertyMap> PFXTable::tableStylePropertyMap(const RVSStyle* style, const PFSPropertySet* set,
                                                   PFXHtmlReaderState* state) {
    using G = PFXGraphicStyle;
    Ref<RVSPropertyMap> map = RVSPropertyMap::make();
    if (!style) return map;
    auto listed = [&](int32_t property) { return style->listsProperty(property); };
    if (set && listed(kShadowProperty))
        if (Ref<RVDShadow> shadow = G::mapShadowFromStyleProperties_contentState(set, state); shadow && shadow->isEnabled())
            map->setObject_forProperty(OBValue(Ref<OBObject>(shadow)), kShadowProperty);
    if (set && listed(kFillProperty)) G::mapFillFromStyleProperties_contentState(set, state).writeToPropertyMap(map.get(), kFillProperty);
    if (set && listed(kReflectionProperty))
        if (Ref<RVDReflection> reflection = G::mapReflectionFromStyleProperties(set))
            map->setObject_forProperty(OBValue(Ref<OBObject>(reflection)), kReflectionProperty);
    // The opacity comes back as a plain number that cannot say it is missing, so the CSS text is
    // tested first; otherwise a table without an opacity would have one written.
    if (set && listed(kOpacityProperty) && !G::mapOpacityFromStyleProperties(set).empty())
        map->setFloatValue_forProperty(G::opacityFromStyleProperties(set), kOpacityProperty);
    // A book's table says its header and rows through its cells: the engine's own header and banding are off.
    for (int32_t property : {RVTTableStyle::kBandedRowsProperty, RVTTableStyle::kHeaderRowCountProperty})
        if (listed(property)) map->setIntValue_forProperty(0, property);
    // Taking out what the style already holds comes last, so that it covers the entries written
    // above and the variation carries just the differences.
    map->minusPropertyMap(style->fullPropertyMap().get());
    return map;
}

void PFXTable::varyTableStyle(RVTTableStyleNetwork* network, const PFSPropertySet* set, PFXHtmlReaderState* state,
                              RVSStylesheet* sheet) {
    RVSStyle* style = network->tableStyle().get();
    if (!style || !sheet) return;
    Ref<RVSPropertyMap> map = tableStylePropertyMap(style, set, state);
    network->setTableStyle(sheet->variationOfStyle_propertyMap(style, map.get()));
}

// The in-table flag is lowered while the break is added, because the break belongs to the text
// around the table, and raised again for the rows that follow. A request other than a paragraph
// break is used only if canAddColumnBreak allows it. In this class it answers false, so the result
// is a paragraph break whatever the CSS asks for.
void PFXTable::separateLikeABlock(PFXHtmlReaderState* state, PFXHtmlStackEntry* entry) {
    entry->currentEntryMediaState()->setCurrentBreakStateSameAsParent();
    state->setInTable(false);
    const char16_t request = PFXBlock::breakRequestForEntry(entry);
    const bool ownBreak = request != 0 && request != PFXCharacterRun::kParagraphBreak && canAddColumnBreak(state);
    PFXBlock::addBreakIfApplicableToEntry(entry, ownBreak ? request : PFXCharacterRun::kParagraphBreak);
    state->setInTable(true);
}

// One message is logged per table, with the reason of its first cut, so a table with thousands of
// excess cells cannot flood the log.
void PFXTable::noteCut(const char* what) {
    if (_cutLogged) return;
    _cutLogged = true;
    importLog()->error("A table is cut at %u rows and %u columns: %s", unsigned(RVTWPTableInfo::kMaxRows),
                       unsigned(RVTWPTableInfo::kMaxColumns), what);
}

// The model is only ever grown: with 3 rows in the grid and 1 in the model, 2 are inserted at the
// end, and rows that already hold cells keep their index. Call it after each change to the grid's
// size, before a new row or column is addressed in the model.
void PFXTable::syncModelToGrid() {
    RVTTableModel* model = tableModel();
    if (!model) return;
    if (_grid.numberOfRows() > model->numberOfRows()) model->insertRowsAtEnd(uint16_t(_grid.numberOfRows() - model->numberOfRows()));
    if (_grid.numberOfColumns() > model->numberOfColumns())
        model->insertColumnsAtEnd(uint16_t(_grid.numberOfColumns() - model->numberOfColumns()));
}

std::optional<PFXTableSpanGrid::Placed> PFXTable::addCellWithSize(uint32_t columns, uint32_t rows) {
    // The grid chooses the place, past cells that span down from earlier rows, and may grow in
    // doing so; the model has to catch up before the caller writes the cell.
    std::optional<PFXTableSpanGrid::Placed> placed = _grid.addCellWithSize(columns, rows);
    if (!placed) noteCut("a cell past the bounds is left out");
    else if (placed->shortened) noteCut("a span is shortened");
    syncModelToGrid();
    return placed;
}

// The third call sizes the column with index 2. In a table 600 wide, 25 percent gives 150. A
// percentage that is not finite gives 0, which sizeUnsizedTracks later reads as a column nobody
// sized.
void PFXTable::addColumnWithWidthPercent(double percent) {
    if (_declaredColumns >= RVTWPTableInfo::kMaxColumns) {
        noteCut("a column past the bounds is left out");
        return;
    }
    ++_declaredColumns;
    _grid.ensureSize(_grid.numberOfRows(), _declaredColumns);
    syncModelToGrid();
    tableModel()->setWidth_ofColumn(finiteOr(percent, 0) / 100 * _width, uint16_t(_declaredColumns - 1));
}

void PFXTable::setHeightPercentOfOpenedRow(double percent) {
    // Without an opened row the index below would wrap around from 0 to 65535.
    if (_grid.numberOfOpenedRows() == 0) return;
    tableModel()->setHeight_ofRow(finiteOr(percent, 0) / 100 * _height, uint16_t(_grid.numberOfOpenedRows() - 1));
}

void PFXTable::ensureMinimumNumberOfRows(uint32_t rows) {
    if (rows > RVTWPTableInfo::kMaxRows) noteCut("rows past the bounds are left out");
    // Passing the present column count leaves the columns alone. Rows beyond the limit are logged
    // here, while the grid holds the bound it was constructed with.
    _grid.ensureSize(rows, _grid.numberOfColumns());
    syncModelToGrid();
}

void PFXTable::finalizeStrokes() {
    // The grid has to be finalized before its edges are read, as this is where marks that continue
    // another segment are resolved.
    _grid.finalize();
    RVTTableModel* model = tableModel();
    using Mark = PFXTableSpanGrid::Mark;
    for (uint32_t r = 0; r < model->numberOfRows(); ++r)
        for (uint32_t c = 0; c < model->numberOfColumns(); ++c) {
            // A cell is covered when the line on its left or above it runs inside a spanning cell.
            // For a span of two columns starting at column 0, column 1 is covered through its left
            // line, while column 0 is not and keeps the strokes set when it was placed. Note the
            // argument order: vertical edges take column then row, horizontal ones row then
            // column.
            const bool covered = _grid.verticalEdge(c, r).mark == Mark::InsideCell ||
                                 _grid.horizontalEdge(r, c).mark == Mark::InsideCell;
            if (!covered) continue;
            const RVUColumnRowCoordinate at = RVUColumnRowCoordinate::make(uint16_t(r), uint8_t(c));
            RVTCell cell;
            // The cell is read back, given its four strokes and written again, so whatever else it
            // holds stays.
            RVTCellAtCellID(model, at, &cell);
            auto edge = [](const PFXTableSpanGrid::Edge& e) {
                // An edge that carries no stroke of its own, such as one inside the span, stays
                // unsaid instead of being said as empty.
                return e.mark == Mark::Stroke ? RVTCellStroke::said(e.stroke) : RVTCellStroke();
            };
            cell.style.strokes[RVTCellEdgeLeft] = edge(_grid.verticalEdge(c, r));
            cell.style.strokes[RVTCellEdgeTop] = edge(_grid.horizontalEdge(r, c));
            cell.style.strokes[RVTCellEdgeRight] = edge(_grid.verticalEdge(c + 1, r));
            cell.style.strokes[RVTCellEdgeBottom] = edge(_grid.horizontalEdge(r + 1, c));
            model->setCell_atCellID(cell, at);
        }
}

GFPoint PFXTable::compensateForStrokeThickness() {
    RVTTableModel* model = tableModel();
    Ref<QCTableStrokeFlattener> flattener = QCTableStrokeFlattener::makeWithTableInfo(_info.get());
    if (!model || !flattener) return {};
    const uint32_t rows = model->numberOfRows(), columns = model->numberOfColumns();
    // There is one more line than there are rows: row r lies between lines r and r + 1. Each line
    // counts with its widest segment.
    std::vector<double> widest(rows + 1, 0.0);
    for (uint32_t r = 0; r <= rows; ++r)
        for (uint32_t c = 0; c < columns; ++c)
            widest[r] = std::max(widest[r], countedWidth(flattener->horizontalStrokeStartingAtColumn_row(c, r)));
    double left = 0;
    for (uint32_t r = 0; r < rows; ++r) left = std::max(left, countedWidth(flattener->verticalStrokeStartingAtColumn_row(0, r)));
    for (uint32_t r = 0; r < rows; ++r) {
        const double mean = (widest[r] + widest[r + 1]) / 2;
        // A mean above 1 is reduced by 1 and a smaller one is taken whole: strokes of 4 above and
        // 2 below have a mean of 3, so the row loses 2.
        const double shrink = mean > 1 ? mean - 1 : mean;
        model->setHeight_ofRow(_info->rowHeights()[r] - shrink, uint16_t(r));
    }
    // Only the outer left and top lines move the origin. With 4 on the left and 2 on top the table
    // shifts by -2 and -1.
    return {GFFloat(-left / 2), GFFloat(-widest[0] / 2)};
}

void PFXTable::sizeUnsizedTracks(double fontSize) {
    // Columns no `col` sized share what the sized ones leave; rows no `tr` sized take a line.
    const std::vector<double>& widths = _info->columnWidths();
    const double used = std::accumulate(widths.begin(), widths.end(), 0.0);
    const auto unsized = size_t(std::count(widths.begin(), widths.end(), 0.0));
    // The share is fixed before any width is written. In a table 600 wide with widths 200, 0 and
    // 0, each unsized column gets 200. If the sized ones already use 600 or more, nothing is left,
    // and an unsized column gets an even part of the whole width, here again 200.
    const double share = unsized ? (used < _width ? (_width - used) / double(unsized) : _width / double(widths.size())) : 0;
    for (size_t c = 0; c < widths.size(); ++c)
        if (widths[c] == 0) tableModel()->setWidth_ofColumn(share, uint16_t(c));
    const double line = (fontSize > 0 ? fontSize : 12) * 1.5;
    for (size_t r = 0; r < _info->rowHeights().size(); ++r)
        if (_info->rowHeights()[r] == 0) tableModel()->setHeight_ofRow(line, uint16_t(r));
}

void PFXTable::mapEndElementWithState(PFXXmlStreamReaderState* state) {
    auto* html = dynamic_cast<PFXHtmlReaderState*>(state);
    PFXHtmlStackEntry* entry = html ? html->currentHtmlStackEntry() : nullptr;
    PFXHtmlEntryMediaState* media = entry ? entry->currentEntryMediaState() : nullptr;
    // The flag is lowered before the early return, so text after a table that came to nothing is
    // not taken for table content.
    if (html) html->setInTable(false);
    if (!media || !_info) return;
    finalizeStrokes();
    // This has to come before the strokes are compensated: a row still at 0 would have the stroke
    // thickness taken from nothing and would no longer be recognised as unsized.
    sizeUnsizedTracks(media->fontSize());
    const GFPoint offset = compensateForStrokeThickness();
    const std::vector<double>& widths = _info->columnWidths();
    const std::vector<double>& heights = _info->rowHeights();
    // The size is summed from the tracks and not taken from the box, since rows have just shrunk
    // and declared percentages need not add up to 100.
    const GFSize size{GFFloat(std::accumulate(widths.begin(), widths.end(), 0.0)),
                      GFFloat(std::accumulate(heights.begin(), heights.end(), 0.0))};
    const Ref<RVDInfoGeometry>& placed = mPlacement ? mPlacement->infoGeometry() : nullptr;
    const GFPoint origin = placed ? placed->position() : GFPoint{};
    _info->setGeometry(RVDInfoGeometry::makeWithPosition_size_angle({origin.x + offset.x, origin.y + offset.y}, size,
                                                                    placed ? placed->angle() : 0));
    // The result is set before the base class end runs, so the finished table is already on the
    // entry by then.
    media->setResult(Ref<OBObject>(_info));
    PFXDrawable::mapEndElementWithState(html);
    if (mPlacement && mPlacement->mode() == PFXDrawablePlacement::kModeInline) {
        addLineHintAfterInlineTable(html);
        // The start took the parent's break state over for this entry; here it goes back, so the
        // text that follows knows how the table ended.
        media->setParentBreakStateSameAsCurrent();
    }
    // From here on tableModel answers null, and the table lives on through the result.
    _info = nullptr;
}

void PFXTable::obRegister(OBRegistry& r) {
    r.def<PFXTable, PFXDrawable>("PFXTable")
        .factory([] { return Ref<OBObject>(make()); })
        .exposed("tableInfo", &PFXTable::tableInfo)
        .exposed("tableModel", &PFXTable::tableModel)
        .exposed("width", &PFXTable::width)
        .exposed("height", &PFXTable::height)
        .exposed("numberOfRows", &PFXTable::numberOfRows)
        .exposed("numberOfColumns", &PFXTable::numberOfColumns)
        .exposed("startRow", &PFXTable::startRow)
        .exposed("endRow", &PFXTable::endRow);
}
