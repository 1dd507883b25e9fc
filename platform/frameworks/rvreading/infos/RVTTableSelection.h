#pragma once
// What is selected in a table: a region of cells, the cell the selection grew
// from, and whether whole rows or whole columns are meant.

#include "platform/core/OBObject.h"
#include "platform/frameworks/rvreading/infos/RVTCellRegion.h"

#include <functional>

class OBRegistry;
class RVTTableModel;

class RVTTableSelection : public OBObject {
public:
    enum Type : int32_t { Cells = 0, Rows = 1, Columns = 2 };
    // What "enumerateSelectedCellsInTable:withFlags:usingBlock:" also visits.
    static constexpr uint64_t kIncludeHiddenCells = 0x20;  // cells covered by a merge, not its first
    static constexpr uint64_t kIncludeEmptyCells = 0x80;

    // "initWithTableModel:andCellID:": the one cell (the whole merge holding it); none outside the table.
    static Ref<RVTTableSelection> makeWithTableModel_andCellID(RVTTableModel* model, RVTCellID cell);
    // The range cut to the table, as cells, whole rows or whole columns; none when nothing of it is inside.
    static Ref<RVTTableSelection> makeWithTableModel_range_type(RVTTableModel* model, RVTCellRange range, Type type);

    RVTCellID anchorCellID() const noexcept { return _anchor; }  // "anchorCellID"
    RVTCellRegion* cellRegion() const noexcept { return _region.get(); }  // "cellRegion"
    int32_t selectionType() const noexcept { return _type; }  // "selectionType"
    bool containsCellID(RVTCellID cell) const { return _region && _region->containsCellID(cell); }
    // Row by row over each rectangle; empty and hidden cells only when the flags say so.
    void enumerateSelectedCellsInTable_withFlags_usingBlock(RVTTableModel* model, uint64_t flags,
                                                            const std::function<void(RVTCellID, bool*)>& block) const;

    static void obRegister(OBRegistry&);

private:
    RVTTableSelection() = default;
    Ref<OBObject> impl_initWithTableModel_andCellID(OBObject* model, RVTCellID cell);
    void impl_enumerate(OBObject* model, uint64_t flags, const std::function<void(RVTCellID, bool*)>& block) const;
    Ref<RVTCellRegion> _region = RVTCellRegion::regionFromRanges({});
    RVTCellID _anchor = RVTInvalidCellID;
    int32_t _type = Cells;
};
