#pragma once
// A table of text cells: rows of column widths and heights, each cell a text
// storage (or none for an empty cell). Row and column counts are bounded, since
// they come from books.

#include "platform/frameworks/rvreading/infos/RVTTableInfo.h"

#include <vector>

#include "platform/frameworks/rvreading/infos/RVTTableModel.h"
#include "platform/frameworks/rvreading/infos/RVTTableStyleNetwork.h"
#include "platform/frameworks/rvreading/storage/RVWPStorage.h"

class RVTWPTableInfo : public RVTTableInfo {
public:
    static constexpr uint16_t kMaxRows = 1000;
    static constexpr uint16_t kMaxColumns = 255;

    // "initWithContext:geometry:rowHeights:columnWidths:": null when a count is 0 or past the
    // bounds, or a size is negative or not finite.
    static Ref<RVTWPTableInfo> makeWithContext_geometry_rowHeights_columnWidths(RVPObjectContext* context,
                                                                               Ref<RVDInfoGeometry> geometry,
                                                                               std::vector<double> rowHeights,
                                                                               std::vector<double> columnWidths);
    // "initWithContext:geometry:rows:columns:styles:": rows and columns of size 0 on the table style network
    // (none: a table without styles of its own); null when a count is 0 or past the bounds.
    static Ref<RVTWPTableInfo> makeWithContext_geometry_rows_columns_styles(RVPObjectContext* context,
                                                                           Ref<RVDInfoGeometry> geometry, uint16_t rows,
                                                                           uint16_t columns,
                                                                           Ref<RVTTableStyleNetwork> styles);

    // The styles the table was made on; none for a table made without.
    const Ref<RVTTableStyleNetwork>& tableStyleNetwork() const noexcept { return _styles; }  // "tableStyleNetwork"
    // The network's table style; none without a network.
    RVSStyle* tableStyle() const noexcept { return _styles ? _styles->tableStyle().get() : nullptr; }  // "tableStyle"

    uint16_t numberOfRows() const noexcept { return uint16_t(_rowHeights.size()); }       // "numberOfRows"
    uint16_t numberOfColumns() const noexcept { return uint16_t(_columnWidths.size()); }  // "numberOfColumns"
    const std::vector<double>& rowHeights() const noexcept { return _rowHeights; }
    const std::vector<double>& columnWidths() const noexcept { return _columnWidths; }
    // "cellStorageAtRow:column:": none outside the table or for an empty cell.
    RVWPStorage* cellStorageAtRow_column(uint16_t row, uint16_t column) const;
    // "setCellStorage:atRow:column:": false outside the table.
    bool setCellStorage_atRow_column(Ref<RVWPStorage> storage, uint16_t row, uint16_t column);
    // Every cell's storage, row by row.
    std::vector<Ref<RVWPStorage>> allWPStorages() const;  // "allWPStorages"
    const std::string& tableName() const noexcept { return _name; }  // "tableName"
    void setTableName(std::string name) { _name = std::move(name); }  // "setTableName:"
    RVTTableModel* tableModel();                          // "tableModel": made on first use
    // Growing at the end within the bounds (new rows and columns have size 0); false past them.
    bool insertRowsAtEnd(uint16_t count);
    bool insertColumnsAtEnd(uint16_t count);
    // Shrinking at the end, the table keeping at least one row and one column; false (nothing changed) past that.
    bool removeRowsAtEnd(uint16_t count);
    bool removeColumnsAtEnd(uint16_t count);
    // Sizes that are negative or not finite count as 0; indexes outside the table change nothing.
    void setHeight_ofRow(double height, uint16_t row);
    void setWidth_ofColumn(double width, uint16_t column);

    static void obRegister(OBRegistry&);
    // Whether the counts are within the bounds and every size is finite and not negative.
    static bool hasUsableSizes(const std::vector<double>& rowHeights, const std::vector<double>& columnWidths);

protected:
    RVTWPTableInfo(RVPObjectContext* context, Ref<RVDInfoGeometry> geometry, std::vector<double> rows,
                   std::vector<double> columns, Ref<RVTTableStyleNetwork> styles = nullptr);
    // Whether counts of rows and columns are within the bounds (and not 0).
    static bool hasUsableCounts(uint16_t rows, uint16_t columns) {
        return rows > 0 && rows <= kMaxRows && columns > 0 && columns <= kMaxColumns;
    }

private:
    OBClass* impl_layoutClass() { return classNamed("RVTTableLayout"); }
    OBClass* impl_repClass() { return classNamed("RVTTableRep"); }

    std::vector<double> _rowHeights, _columnWidths;
    std::vector<Ref<RVWPStorage>> _cells;  // row by row
    std::string _name;
    Ref<RVTTableModel> _model;
    Ref<RVTTableStyleNetwork> _styles;
};
