#pragma once
// What a table is: its size in rows and columns (kept by its table info, which
// it does not hold), its cells with their values and styles, its merged ranges,
// its header and footer bands and the strokes its grid lines default to.

#include "platform/core/OBObject.h"
#include "platform/frameworks/rvreading/infos/RVTCell.h"
#include "platform/frameworks/rvreading/infos/RVTCellRange.h"
#include "platform/frameworks/rvreading/infos/RVUColumnRowCoordinate.h"

#include <string>
#include <unordered_map>
#include <vector>

class OBRegistry;
class RVTWPTableInfo;

class RVTTableModel : public OBObject {
public:
    static Ref<RVTTableModel> makeWithTableInfo(RVTWPTableInfo* info);

    RVTWPTableInfo* tableInfo() const;              // "tableInfo"
    uint16_t numberOfRows() const;                  // "numberOfRows"
    uint16_t numberOfColumns() const;               // "numberOfColumns"
    RVTCellRange range() const;                     // "range": every cell
    std::string tableName() const;                  // "tableName"
    // The range cut to the table; empty when nothing of it is inside.
    RVTCellRange rangeIntersectingTable(RVTCellRange range) const;


    // Growing the table at its end, within the info's bounds; false (nothing changed) past them.
    bool insertRowsAtEnd(uint16_t count);
    bool insertColumnsAtEnd(uint16_t count);
    // Shrinking at the end: the cells and merges that no longer fit go. False (nothing changed) past one row or column.
    bool removeRowsAtEnd(uint16_t count);
    bool removeColumnsAtEnd(uint16_t count);
    void setHeight_ofRow(double height, uint16_t row);
    void setWidth_ofColumn(double width, uint16_t column);

    // Cells by address. Setting a rich-text cell gives the info the cell's storage; false outside the table.
    bool setCell_atCellID(RVTCell cell, RVUColumnRowCoordinate at);
    const RVTCell* cellAtCellID(RVUColumnRowCoordinate at) const;
    // Every cell of a range but its first is covered by it. Ranges outside the table or of one cell are refused.
    bool mergeRange(RVTCellRange range);
    const std::vector<RVTCellRange>& mergedRanges() const noexcept { return _merges; }
    // The merged range holding the cell, or an empty range.
    RVTCellRange mergedRangeContainingCellID(RVTCellID cell) const;
    // Whether the edge above `row` in `column` (left of `column` in `row`) lies inside a merged range.
    bool isHorizontalEdgeInsideMerge(uint16_t row, uint16_t column) const;
    bool isVerticalEdgeInsideMerge(uint16_t column, uint16_t row) const;

    // "columnNameForCellID:cellRangeContainingName:restrictToBodyRange:": the text of the column's last header
    // row cell (the row band nearest the body); empty without header rows. `nameRange` gets that cell's range.
    std::string columnNameForCellID_cellRangeContainingName_restrictToBodyRange(RVTCellID cell, RVTCellRange* nameRange,
                                                                                 bool restrictToBody) const;
    // "rowNameForCellID:cellRangeContainingName:restrictToBodyRange:": the same from the header columns.
    std::string rowNameForCellID_cellRangeContainingName_restrictToBodyRange(RVTCellID cell, RVTCellRange* nameRange,
                                                                              bool restrictToBody) const;
    // The text a cell shows: its rich text, its number, or nothing.
    std::string stringForCellID(RVTCellID cell) const;

    uint16_t numberOfHeaderRows() const noexcept { return _headerRows; }        // "numberOfHeaderRows"
    uint16_t numberOfHeaderColumns() const noexcept { return _headerColumns; }  // "numberOfHeaderColumns"
    uint16_t numberOfFooterRows() const noexcept { return _footerRows; }        // "numberOfFooterRows"
    void setHeaderBands(uint16_t headerRows, uint16_t headerColumns, uint16_t footerRows);
    // The stroke of every grid line no cell speaks for, and of the lines closing the header bands; none for no rule.
    const Ref<RVDStroke>& defaultStroke() const noexcept { return _defaultStroke; }
    void setDefaultStroke(Ref<RVDStroke> stroke) { _defaultStroke = std::move(stroke); }
    const Ref<RVDStroke>& headerStroke() const noexcept { return _headerStroke; }
    void setHeaderStroke(Ref<RVDStroke> stroke) { _headerStroke = std::move(stroke); }

    static void obRegister(OBRegistry&);

private:
    RVTTableModel() = default;
    void forgetOutside();
    bool contains(RVUColumnRowCoordinate at) const noexcept {
        return at.row() < numberOfRows() && at.column() < numberOfColumns();
    }
    Weak<OBObject> _info;
    std::unordered_map<uint32_t, RVTCell> _cells;
    std::vector<RVTCellRange> _merges;
    Ref<RVDStroke> _defaultStroke, _headerStroke;
    uint16_t _headerRows = 0, _headerColumns = 0, _footerRows = 0;
};

// "RVTCellAtCellID": copies the cell at the address into `cell`; 0 when there is one, 1 when not.
int RVTCellAtCellID(const RVTTableModel* model, RVUColumnRowCoordinate at, RVTCell* cell);
// "RVTCellAtCellIDHoldingReadLock": the same read; the access controller is the document's, whose reads never
// wait here (one thread edits and reads).
int RVTCellAtCellIDHoldingReadLock(const RVTTableModel* model, RVUColumnRowCoordinate at, RVTCell* cell,
                                   OBObject* accessController);
// "RVTTableMergeRangeAtCellID": the merge covering the cell; the invalid range when none does.
RVTCellRange RVTTableMergeRangeAtCellID(const RVTTableModel* model, RVTCellID cell);
// "RVTTableStringForCellAtCellID": the cell's shown text (the second argument, a formatter, is unused here).
std::string RVTTableStringForCellAtCellID(const RVTTableModel* model, RVTCellID cell, OBObject* formatter);
// "RVTTableGetStrokesForCellID": the four edge strokes the cell's style says (unsaid edges stay unsaid).
void RVTTableGetStrokesForCellID(const RVTTableModel* model, RVUColumnRowCoordinate at, RVTCellStroke* top,
                                 RVTCellStroke* left, RVTCellStroke* bottom, RVTCellStroke* right, const RVTCell* cell);
