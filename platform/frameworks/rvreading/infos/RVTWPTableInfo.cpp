/*
 * Stores a text table as two lists of sizes and one flat list of cell storages, row after row. The
 * lengths of the size lists are the row and column counts, so every change of shape must keep the
 * cell list at rows times columns. Changes of shape check their bounds first, then call
 * willModify, change the lists and finally tell the master layout how many rows or columns came or
 * went. A refused change returns false before anything is touched. The table model is made on
 * demand and kept by the table.
 */
#include "RVTWPTableInfo.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/storage/RVWPStorage.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(RVTWPTableInfo);

namespace {
// A size of 0 passes, since tables made from counts alone start that way; an empty list, a
// negative value, an infinity or a NaN fails.
bool validSizes(const std::vector<double>& sizes, size_t limit) {
    return !sizes.empty() && sizes.size() <= limit &&
           std::all_of(sizes.begin(), sizes.end(), [](double v) { return std::isfinite(v) && v >= 0; });
}
}  // namespace

bool RVTWPTableInfo::hasUsableSizes(const std::vector<double>& rowHeights, const std::vector<double>& columnWidths) {
    return validSizes(rowHeights, kMaxRows) && validSizes(columnWidths, kMaxColumns);
}

// The cell count is computed from the members, because the parameters have been moved from by
// then. This relies on both size lists being declared before the cells in the class; moving the
// declarations would change the order of initialization.
RVTWPTableInfo::RVTWPTableInfo(RVPObjectContext* context, Ref<RVDInfoGeometry> geometry, std::vector<double> rows,
                               std::vector<double> columns, Ref<RVTTableStyleNetwork> styles)
    : RVTTableInfo(context, std::move(geometry)), _rowHeights(std::move(rows)), _columnWidths(std::move(columns)),
      _cells(_rowHeights.size() * _columnWidths.size()), _styles(std::move(styles)) {}

Ref<RVTWPTableInfo> RVTWPTableInfo::makeWithContext_geometry_rowHeights_columnWidths(RVPObjectContext* context,
                                                                                     Ref<RVDInfoGeometry> geometry,
                                                                                     std::vector<double> rowHeights,
                                                                                     std::vector<double> columnWidths) {
    // The check has to come before construction, as the constructor multiplies the counts and
    // allocates without testing them.
    if (!hasUsableSizes(rowHeights, columnWidths)) return nullptr;
    return adopt(new RVTWPTableInfo(context, std::move(geometry), std::move(rowHeights), std::move(columnWidths)));
}

Ref<RVTWPTableInfo> RVTWPTableInfo::makeWithContext_geometry_rows_columns_styles(RVPObjectContext* context,
                                                                                 Ref<RVDInfoGeometry> geometry,
                                                                                 uint16_t rows, uint16_t columns,
                                                                                 Ref<RVTTableStyleNetwork> styles) {
    if (!hasUsableCounts(rows, columns)) return nullptr;
    return adopt(new RVTWPTableInfo(context, std::move(geometry), std::vector<double>(rows, 0.0),
                                    std::vector<double>(columns, 0.0), std::move(styles)));
}

RVWPStorage* RVTWPTableInfo::cellStorageAtRow_column(uint16_t row, uint16_t column) const {
    if (row >= numberOfRows() || column >= numberOfColumns()) return nullptr;
    // With 3 columns, row 2 and column 1 give index 7. The bounds test above also matters for the
    // column alone: one that is too large would otherwise land in the next row.
    return _cells[size_t(row) * numberOfColumns() + column].get();
}

// A null storage is accepted and empties the cell. The bounds are tested before willModify, so a
// refused call does not mark the table as changed.
bool RVTWPTableInfo::setCellStorage_atRow_column(Ref<RVWPStorage> storage, uint16_t row, uint16_t column) {
    if (row >= numberOfRows() || column >= numberOfColumns()) return false;
    willModify();
    _cells[size_t(row) * numberOfColumns() + column] = std::move(storage);
    return true;
}

// Empty cells are skipped, so a position in the result does not tell the row and column. The
// references keep the storages alive even if the table drops them later.
std::vector<Ref<RVWPStorage>> RVTWPTableInfo::allWPStorages() const {
    std::vector<Ref<RVWPStorage>> out;
    for (const Ref<RVWPStorage>& cell : _cells)
        if (cell) out.push_back(cell);
    return out;
}

RVTTableModel* RVTWPTableInfo::tableModel() {
    // The table holds the reference and callers get a borrowed pointer, the same one on each call.
    if (!_model) _model = RVTTableModel::makeWithTableInfo(this);
    return _model.get();
}

bool RVTWPTableInfo::insertRowsAtEnd(uint16_t count) {
    // The bound is inclusive: 999 rows can grow by 1 but not by 2. A count of 0 passes and still
    // runs the steps below.
    if (size_t(numberOfRows()) + count > kMaxRows) return false;
    willModify();
    _rowHeights.resize(_rowHeights.size() + count, 0.0);
    // Rows are added behind the last one, so existing cells keep their index and the list only
    // needs extending. The row heights must be resized first, because the new length is derived
    // from them.
    _cells.resize(_rowHeights.size() * _columnWidths.size());
    // The first argument tells rows, 0, from columns, 1; the count is positive for growth and
    // negative for removal.
    masterLayout()->updateDynamicChangeRowOrColumnCount_count_newlyAddedElementSize(0, count, 0);
    return true;
}

bool RVTWPTableInfo::insertColumnsAtEnd(uint16_t count) {
    if (size_t(numberOfColumns()) + count > kMaxColumns) return false;
    willModify();
    const size_t oldColumns = _columnWidths.size(), columns = oldColumns + count;
    // A new column count changes the index of cells in every row after the first, so the list is
    // rebuilt instead of extended. Going from 2 to 3 columns moves cell (1,0) from index 2 to
    // index 3, and index 2 becomes the new empty cell (0,2).
    std::vector<Ref<RVWPStorage>> cells(_rowHeights.size() * columns);
    for (size_t r = 0; r < _rowHeights.size(); ++r)
        for (size_t c = 0; c < oldColumns; ++c) cells[r * columns + c] = std::move(_cells[r * oldColumns + c]);
    _cells = std::move(cells);
    _columnWidths.resize(columns, 0.0);
    masterLayout()->updateDynamicChangeRowOrColumnCount_count_newlyAddedElementSize(1, count, 0);
    return true;
}

bool RVTWPTableInfo::removeRowsAtEnd(uint16_t count) {
    // Taking away as many rows as there are is refused, so at least one remains. Unlike insertion,
    // a count of 0 is refused too.
    if (count == 0 || count >= numberOfRows()) return false;
    willModify();
    _rowHeights.resize(_rowHeights.size() - count);
    // Cutting the tail drops the table's references to the storages of the removed rows.
    _cells.resize(_rowHeights.size() * _columnWidths.size());
    masterLayout()->updateDynamicChangeRowOrColumnCount_count_newlyAddedElementSize(0, -int32_t(count), 0);
    return true;
}

bool RVTWPTableInfo::removeColumnsAtEnd(uint16_t count) {
    if (count == 0 || count >= numberOfColumns()) return false;
    willModify();
    const size_t oldColumns = _columnWidths.size(), columns = oldColumns - count;
    // Only the columns that stay are moved over. Going from 3 to 2 columns, cell (1,0) moves from
    // index 3 to index 2, while the storages of the last column stay behind and are released when
    // the old list is replaced.
    std::vector<Ref<RVWPStorage>> cells(_rowHeights.size() * columns);
    for (size_t r = 0; r < _rowHeights.size(); ++r)
        for (size_t c = 0; c < columns; ++c) cells[r * columns + c] = std::move(_cells[r * oldColumns + c]);
    _cells = std::move(cells);
    _columnWidths.resize(columns);
    masterLayout()->updateDynamicChangeRowOrColumnCount_count_newlyAddedElementSize(1, -int32_t(count), 0);
    return true;
}

namespace {
// The setters turn a bad size into 0, so -5 or NaN becomes 0, whereas the factory taking explicit
// sizes refuses the whole table for such a value.
double usableSize(double size) { return std::isfinite(size) && size > 0 ? size : 0; }
}  // namespace

void RVTWPTableInfo::setHeight_ofRow(double height, uint16_t row) {
    if (row >= numberOfRows()) return;
    willModify();
    _rowHeights[row] = usableSize(height);
}

void RVTWPTableInfo::setWidth_ofColumn(double width, uint16_t column) {
    if (column >= numberOfColumns()) return;
    willModify();
    _columnWidths[column] = usableSize(width);
}

// Makes the reading methods, the table name and the two class choices reachable by selector. The
// methods that change the table's shape, sizes or cells are not registered here.
void RVTWPTableInfo::obRegister(OBRegistry& r) {
    r.def<RVTWPTableInfo, RVTTableInfo>("RVTWPTableInfo")
        .exposed("numberOfRows", &RVTWPTableInfo::numberOfRows)
        .exposed("numberOfColumns", &RVTWPTableInfo::numberOfColumns)
        .exposed("cellStorageAtRow:column:", &RVTWPTableInfo::cellStorageAtRow_column)
        .exposed("allWPStorages", &RVTWPTableInfo::allWPStorages)
        .exposed("tableName", &RVTWPTableInfo::tableName)
        .exposed("setTableName:", &RVTWPTableInfo::setTableName)
        .exposed("tableModel", &RVTWPTableInfo::tableModel)
        .exposed("tableStyleNetwork", &RVTWPTableInfo::tableStyleNetwork)
        .exposed("tableStyle", &RVTWPTableInfo::tableStyle)
        .dispatched("layoutClass", &RVTWPTableInfo::impl_layoutClass)
        .dispatched("repClass", &RVTWPTableInfo::impl_repClass);
}
