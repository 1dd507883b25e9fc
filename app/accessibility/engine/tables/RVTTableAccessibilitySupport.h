#pragma once
// What the table categories and elements share, in plain C++: cell IDs and
// ranges, the addressable part of a table, column letters and row numbers,
// the selection phrase, and the back reference an element keeps to its rep.
#include "platform/core/OBObject.h"
#include "platform/frameworks/rvreading/infos/RVTCellRegion.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The direction argument of the column and row operations.
inline constexpr int64_t RVTTableDirectionRow = 0;
inline constexpr int64_t RVTTableDirectionColumn = 1;
// The element kinds of the column and row caches.
inline constexpr int64_t RVTTableElementKindIndex = 0;
inline constexpr int64_t RVTTableElementKindColumnOrRow = 1;

// A cell ID names rows 0 to 0xFFFE and columns 0 to 0xFE (all ones means "none"): a larger table gets elements
// for that part only, never an ID that wrapped round to name another cell.
inline constexpr uint32_t RVTAddressableRows = 0xFFFF;
inline constexpr uint32_t RVTAddressableColumns = 0xFF;
inline uint32_t rvaxAddressableRows(uint64_t rows) { return rows < RVTAddressableRows ? uint32_t(rows) : RVTAddressableRows; }
inline uint32_t rvaxAddressableColumns(uint64_t columns) {
    return columns < RVTAddressableColumns ? uint32_t(columns) : RVTAddressableColumns;
}

// Row and column equal (the reserved byte is carried, not compared).
inline bool rvaxSameCell(RVTCellID a, RVTCellID b) { return a.row == b.row && a.column == b.column; }
// A range that is a real merge: a valid origin and both counts above 0.
inline bool rvaxIsRealMerge(RVTCellRange r) {
    return RVTCellIDIsValid(r.origin) && r.size.numberOfColumns > 0 && r.size.numberOfRows > 0;
}
inline RVTCellRange rvaxOneCellRange(RVTCellID cell) { return {{cell.row, cell.column, 0}, {1, 1}}; }

// "A" … "Z", "AA" … "AZ", "BA" … for columns 0, 25, 26, 51, 52 …; "1" … for a row.
std::string rvaxColumnLetters(uint8_t column);
std::string rvaxIndexDescription(RVTCellID cell, int64_t direction);
// "column.index" or "row.index" filled with the index description.
std::string rvaxFullIndexDescription(RVTCellID cell, int64_t direction);
// The header name with the index description by components: 1 the name then the full index description, 0 the
// name or else the full index description, any other value the name alone. The name is bounded for speech.
std::string rvaxColumnOrRowName(const std::string& headerName, RVTCellID cell, int64_t direction, int64_t components);

// The spoken summary of selected ranges ("selected rows 1 through 2, column 3, , and row 4, column 1"); empty
// for none.
std::string rvaxSelectionSummary(const std::vector<RVTCellRange>& ranges);
// "add.row.singular" … "remove.column.plural" filled with the spoken count; empty for another direction.
std::string rvaxCountChangeSummary(int64_t direction, int64_t count);

// An element's link to the table rep whose caches own it: weak, so an element the screen reader still holds
// after its table went answers nothing.
class RVTTableChildReference {
public:
    // The rep as its table category's target (reported otherwise); none once detached or freed.
    Ref<OBObject> tableRep() const;
    void setTableRep(OBObject* rep) { _rep = Weak<OBObject>(rep); }
    RVTCellID cellID() const noexcept { return _cell; }
    void setCellID(RVTCellID cell) noexcept { _cell = cell; }

private:
    Weak<OBObject> _rep;
    RVTCellID _cell = RVTInvalidCellID;
};

// Runs the block with the object's associated flag (at the key) set, keeping the object alive; a nested call only
// runs the block.
void rvaxPerformWithAssociatedFlag(OBObject* object, const void* key, const std::function<void()>& block);

// Registers the element protocols once (the element classes adopt them).
void rvaxRegisterTableElementProtocols(OBRegistry& r);
