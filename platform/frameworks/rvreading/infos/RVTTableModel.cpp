/*
 * Keeps a table's cells in a map by packed address and its merged ranges in a list, while the row
 * and column counts, sizes and rich-text storages live in the table info it refers to weakly. Each
 * address is checked against the info's current counts, so a shrink has to drop the cells and
 * merges left outside. The free functions at the end of the lookups wrap the same reads for
 * callers that may have no model.
 */
#include "RVTTableModel.h"

#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/infos/RVTWPTableInfo.h"

#include <algorithm>
#include <cstdio>

OB_REGISTERS(RVTTableModel);

// The reference to the info is weak: once the info is gone both counts read 0, so all addresses
// count as outside and lookups come back empty.
Ref<RVTTableModel> RVTTableModel::makeWithTableInfo(RVTWPTableInfo* info) {
    Ref<RVTTableModel> model = adopt(new RVTTableModel());
    model->_info = Weak<OBObject>(info);
    return model;
}

RVTWPTableInfo* RVTTableModel::tableInfo() const { return dynamic_cast<RVTWPTableInfo*>(_info.lock().get()); }
uint16_t RVTTableModel::numberOfRows() const { return tableInfo() ? tableInfo()->numberOfRows() : 0; }
uint16_t RVTTableModel::numberOfColumns() const { return tableInfo() ? tableInfo()->numberOfColumns() : 0; }
// A range is written with its origin row first but its size columns first; swapping the two turns
// a 3 by 2 table into a 2 by 3 one.
RVTCellRange RVTTableModel::range() const { return {{0, 0, 0}, {numberOfColumns(), numberOfRows()}}; }
std::string RVTTableModel::tableName() const { return tableInfo() ? tableInfo()->tableName() : std::string(); }

// The sums are done in 32 bits, so an origin and size near 65535 cannot wrap back into the table.
// In a table of 3 rows and 2 columns, a 9 by 9 range from row 1, column 0 ends at row min(3, 10) =
// 3 and column min(2, 9) = 2, which leaves 2 columns and 2 rows.
RVTCellRange RVTTableModel::rangeIntersectingTable(RVTCellRange r) const {
    const uint32_t rows = numberOfRows(), columns = numberOfColumns();
    const uint32_t top = r.origin.row, left = r.origin.column;
    const uint32_t bottom = std::min<uint32_t>(rows, top + r.size.numberOfRows);
    const uint32_t right = std::min<uint32_t>(columns, left + r.size.numberOfColumns);
    if (top >= bottom || left >= right) return {};
    return {{uint16_t(top), uint8_t(left), 0}, {uint16_t(right - left), uint16_t(bottom - top)}};
}

bool RVTTableModel::insertRowsAtEnd(uint16_t count) { return tableInfo() && tableInfo()->insertRowsAtEnd(count); }
bool RVTTableModel::insertColumnsAtEnd(uint16_t count) { return tableInfo() && tableInfo()->insertColumnsAtEnd(count); }

bool RVTTableModel::removeRowsAtEnd(uint16_t count) {
    if (!tableInfo() || !tableInfo()->removeRowsAtEnd(count)) return false;
    // Has to follow the info's own shrink, because the clean-up compares with the counts as they
    // are now.
    forgetOutside();
    return true;
}

bool RVTTableModel::removeColumnsAtEnd(uint16_t count) {
    if (!tableInfo() || !tableInfo()->removeColumnsAtEnd(count)) return false;
    forgetOutside();
    return true;
}

// A merge that is only partly cut off is dropped whole, not trimmed: one over rows 1 and 2 goes
// when row 2 does, and its cells in row 1 become single cells again. Cells are erased so that
// growing the table later does not bring old values back.
void RVTTableModel::forgetOutside() {
    std::erase_if(_cells, [&](const auto& entry) { return !contains(RVUColumnRowCoordinate{entry.first}); });
    std::erase_if(_merges, [&](const RVTCellRange& m) { return !(rangeIntersectingTable(m) == m); });
}

void RVTTableModel::setHeight_ofRow(double height, uint16_t row) {
    if (RVTWPTableInfo* info = tableInfo()) info->setHeight_ofRow(height, row);
}

void RVTTableModel::setWidth_ofColumn(double width, uint16_t column) {
    if (RVTWPTableInfo* info = tableInfo()) info->setWidth_ofColumn(width, column);
}

bool RVTTableModel::setCell_atCellID(RVTCell cell, RVUColumnRowCoordinate at) {
    // Passing this check also means the info is alive, since without it the counts are 0; the
    // unguarded call below relies on that.
    if (!contains(at)) return false;
    // The storage is handed over before the cell is moved into the map, as the move would leave
    // nothing in its rich text to pass on. Cells of other types pass null.
    tableInfo()->setCellStorage_atRow_column(cell.valueType == RVTCell::kValueTypeRichText ? cell.richText : nullptr,
                                             at.row(), at.column());
    _cells[at.packed] = std::move(cell);
    return true;
}

const RVTCell* RVTTableModel::cellAtCellID(RVUColumnRowCoordinate at) const {
    if (!contains(at)) return nullptr;
    auto found = _cells.find(at.packed);
    return found == _cells.end() ? nullptr : &found->second;
}

bool RVTTableModel::mergeRange(RVTCellRange range) {
    // One factor is widened first, so even 65535 by 65535 fits in the 32-bit product. A range
    // without rows or columns gives 0 and is refused along with the single cell.
    if (range.size.numberOfColumns * uint32_t(range.size.numberOfRows) < 2) return false;
    if (!(rangeIntersectingTable(range) == range)) return false;
    _merges.push_back(range);
    return true;
}

namespace {
// Fifteen significant digits hide binary rounding: 0.1 + 0.2 shows as 0.3, and 2.5 as 2.5. The
// longest result, with sign, point and a three-digit exponent, fits easily in the buffer.
std::string shownNumber(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.15g", value);
    return text;
}
// Both ends are exclusive: a merge from row 1 with 2 rows holds rows 1 and 2, not 3.
bool rangeHolds(const RVTCellRange& m, uint32_t row, uint32_t column) {
    return row >= m.origin.row && row < uint32_t(m.origin.row) + m.size.numberOfRows && column >= m.origin.column &&
           column < uint32_t(m.origin.column) + m.size.numberOfColumns;
}
}  // namespace

// Merges are searched in the order they were added, and the first that holds the cell answers.
RVTCellRange RVTTableModel::mergedRangeContainingCellID(RVTCellID cell) const {
    for (const RVTCellRange& m : _merges)
        if (rangeHolds(m, cell.row, cell.column)) return m;
    return {};
}

bool RVTTableModel::isHorizontalEdgeInsideMerge(uint16_t row, uint16_t column) const {
    // The strict comparison leaves out the merge's own top edge, and the exclusive end leaves out
    // its bottom one. For a merge over rows 1 and 2, only the edge above row 2 is inside; those
    // above rows 1 and 3 are its border.
    for (const RVTCellRange& m : _merges)
        if (row > m.origin.row && rangeHolds(m, row, column)) return true;
    return false;
}

bool RVTTableModel::isVerticalEdgeInsideMerge(uint16_t column, uint16_t row) const {
    for (const RVTCellRange& m : _merges)
        if (column > m.origin.column && rangeHolds(m, row, column)) return true;
    return false;
}

// The bands are stored as given, without a check against the table's size; the name lookups limit
// them when they read.
void RVTTableModel::setHeaderBands(uint16_t headerRows, uint16_t headerColumns, uint16_t footerRows) {
    _headerRows = headerRows;
    _headerColumns = headerColumns;
    _footerRows = footerRows;
}

int RVTCellAtCellID(const RVTTableModel* model, RVUColumnRowCoordinate at, RVTCell* cell) {
    const RVTCell* found = model ? model->cellAtCellID(at) : nullptr;
    if (!found) return 1;
    // The output is written only when a cell was found, so it keeps its old content on a result of
    // 1. A null output just asks whether there is a cell.
    if (cell) *cell = *found;
    return 0;
}

int RVTCellAtCellIDHoldingReadLock(const RVTTableModel* model, RVUColumnRowCoordinate at, RVTCell* cell, OBObject*) {
    return RVTCellAtCellID(model, at, cell);
}

RVTCellRange RVTTableMergeRangeAtCellID(const RVTTableModel* model, RVTCellID cell) {
    // The model answers "no merge" with an empty range; callers of this function get the invalid
    // range for it instead.
    const RVTCellRange merge = model ? model->mergedRangeContainingCellID(cell) : RVTCellRange{};
    return merge.isEmpty() ? RVTInvalidCellRange : merge;
}

std::string RVTTableStringForCellAtCellID(const RVTTableModel* model, RVTCellID cell, OBObject*) {
    return model ? model->stringForCellID(cell) : std::string();
}

std::string RVTTableModel::stringForCellID(RVTCellID cell) const {
    const RVUColumnRowCoordinate at = RVUColumnRowCoordinate::fromCellID(cell);
    // Also guards the use of the info below, which is there whenever an address lies inside the
    // table.
    if (!contains(at)) return {};
    if (const RVTCell* value = cellAtCellID(at); value && value->carriesNumber()) return shownNumber(value->number);
    RVWPStorage* storage = tableInfo()->cellStorageAtRow_column(at.row(), at.column());
    return storage ? storage->string() : std::string();
}

std::string RVTTableModel::columnNameForCellID_cellRangeContainingName_restrictToBodyRange(RVTCellID cell, RVTCellRange* nameRange,
                                                                                           bool) const {
    // Reset before any early return, so a caller never keeps the range of an earlier lookup.
    if (nameRange) *nameRange = RVTInvalidCellRange;
    if (_headerRows == 0 || cell.column >= numberOfColumns()) return {};
    // The last header row is used, limited to the rows there are: 2 header rows in a 3-row table
    // give row min(2, 3) - 1 = 1. The check for 0 header rows above keeps the subtraction from
    // going below zero.
    const RVTCellID name{uint16_t(std::min(_headerRows, numberOfRows()) - 1), cell.column, 0};
    if (nameRange) *nameRange = {name, {1, 1}};
    return stringForCellID(name);
}

std::string RVTTableModel::rowNameForCellID_cellRangeContainingName_restrictToBodyRange(RVTCellID cell, RVTCellRange* nameRange,
                                                                                        bool) const {
    if (nameRange) *nameRange = RVTInvalidCellRange;
    if (_headerColumns == 0 || cell.row >= numberOfRows()) return {};
    const RVTCellID name{cell.row, uint8_t(std::min(_headerColumns, numberOfColumns()) - 1), 0};
    if (nameRange) *nameRange = {name, {1, 1}};
    return stringForCellID(name);
}

void RVTTableGetStrokesForCellID(const RVTTableModel* model, RVUColumnRowCoordinate at, RVTCellStroke* top,
                                 RVTCellStroke* left, RVTCellStroke* bottom, RVTCellStroke* right, const RVTCell* cell) {
    // A cell passed in takes precedence over the one stored at the address; with neither, the
    // strokes of a default style are given.
    const RVTCell* source = cell ? cell : model ? model->cellAtCellID(at) : nullptr;
    const RVTCellStyle style = source ? source->style : RVTCellStyle();
    // This order has to match the order of the style's stroke array, as the same index reads one
    // and writes the other. Edges the caller passes as null are skipped.
    RVTCellStroke* out[4] = {top, left, bottom, right};
    for (int edge = 0; edge < 4; ++edge)
        if (out[edge]) *out[edge] = style.strokes[size_t(edge)];
}

void RVTTableModel::obRegister(OBRegistry& r) {
    r.def<RVTTableModel, OBObject>("RVTTableModel")
        .exposed("tableInfo", &RVTTableModel::tableInfo)
        .exposed("numberOfRows", &RVTTableModel::numberOfRows)
        .exposed("numberOfColumns", &RVTTableModel::numberOfColumns)
        .exposed("range", &RVTTableModel::range)
        .exposed("tableName", &RVTTableModel::tableName)
        .exposed("numberOfHeaderRows", &RVTTableModel::numberOfHeaderRows)
        .exposed("numberOfHeaderColumns", &RVTTableModel::numberOfHeaderColumns)
        .exposed("numberOfFooterRows", &RVTTableModel::numberOfFooterRows)
        .exposed("stringForCellID:", &RVTTableModel::stringForCellID)
        .exposed("columnNameForCellID:cellRangeContainingName:restrictToBodyRange:",
                 &RVTTableModel::columnNameForCellID_cellRangeContainingName_restrictToBodyRange)
        .exposed("rowNameForCellID:cellRangeContainingName:restrictToBodyRange:",
                 &RVTTableModel::rowNameForCellID_cellRangeContainingName_restrictToBodyRange);
}
