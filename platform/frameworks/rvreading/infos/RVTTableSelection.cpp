/*
 * Builds selections from a cell or a range, cut to the table, and walks the cells they cover. The
 * cell factory widens to a merge and then goes through the range factory, so both refuse what lies
 * outside the table. The runtime initialiser reuses the cell factory and copies its result. The
 * walk reads merges and values from the model it is given, so it follows the table's present
 * state.
 */
#include "RVTTableSelection.h"

#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/infos/RVTTableModel.h"

OB_REGISTERS(RVTTableSelection);

Ref<RVTTableSelection> RVTTableSelection::makeWithTableModel_andCellID(RVTTableModel* model, RVTCellID cell) {
    if (!model || !RVTCellIDIsValid(cell)) return nullptr;
    RVTCellRange range = model->mergedRangeContainingCellID(cell);
    if (range.isEmpty()) range = {cell, {1, 1}};
    Ref<RVTTableSelection> selection = makeWithTableModel_range_type(model, range, Cells);
    // The range factory anchors at the range's first cell, which is wrong for a merge entered
    // elsewhere. With a 2 by 2 merge from row 1, column 1, asking for row 2, column 2 selects all
    // four cells but anchors at row 2, column 2.
    if (selection) selection->_anchor = {cell.row, cell.column, 0};
    return selection;
}

Ref<RVTTableSelection> RVTTableSelection::makeWithTableModel_range_type(RVTTableModel* model, RVTCellRange range, Type type) {
    if (!model) return nullptr;
    const RVTCellRange inside = model->rangeIntersectingTable(range);
    if (inside.isEmpty()) return nullptr;
    Ref<RVTTableSelection> selection = adopt(new RVTTableSelection());
    selection->_region = RVTCellRegion::regionFromRange(inside);
    selection->_anchor = inside.origin;
    selection->_type = type;
    return selection;
}

// Fills an object that already exists from a freshly made one. On failure it returns null and
// leaves the fields as they were; a model of another class casts to null and fails the same way.
Ref<OBObject> RVTTableSelection::impl_initWithTableModel_andCellID(OBObject* model, RVTCellID cell) {
    Ref<RVTTableSelection> made = makeWithTableModel_andCellID(dynamic_cast<RVTTableModel*>(model), cell);
    if (!made) return nullptr;
    _region = made->_region;
    _anchor = made->_anchor;
    _type = made->_type;
    return Ref<OBObject>(this);
}

void RVTTableSelection::enumerateSelectedCellsInTable_withFlags_usingBlock(
    RVTTableModel* model, uint64_t flags, const std::function<void(RVTCellID, bool*)>& block) const {
    if (!model || !block || !_region) return;
    // Kept outside the callback so that a stop ends both loops and is passed on to the region's
    // walk.
    bool stop = false;
    _region->enumerateCellRangesUsingBlock([&](RVTCellRange range, bool* outerStop) {
        // Cut again here, because the table may have shrunk since the selection was made.
        const RVTCellRange r = model->rangeIntersectingTable(range);
        // The counters are 32 bits wide: an 8-bit column would wrap at 256 and never reach an end
        // there.
        for (uint32_t row = r.origin.row; !stop && row < uint32_t(r.origin.row) + r.size.numberOfRows; ++row)
            for (uint32_t column = r.origin.column; !stop && column < uint32_t(r.origin.column) + r.size.numberOfColumns; ++column) {
                const RVTCellID cell{uint16_t(row), uint8_t(column), 0};
                const RVTCellRange merge = model->mergedRangeContainingCellID(cell);
                const bool hidden = !merge.isEmpty() && !(merge.origin.row == row && merge.origin.column == column);
                if (hidden && !(flags & kIncludeHiddenCells)) continue;
                const RVTCell* value = model->cellAtCellID(RVUColumnRowCoordinate::fromCellID(cell));
                const bool empty = !value || value->valueType == RVTCell::kValueTypeEmpty;
                // The two flags are tested separately, so a covered cell without a value is
                // visited only with both: 0x20 | 0x80 = 0xA0.
                if (empty && !(flags & kIncludeEmptyCells)) continue;
                block(cell, &stop);
            }
        *outerStop = stop;
    });
}

void RVTTableSelection::impl_enumerate(OBObject* model, uint64_t flags, const std::function<void(RVTCellID, bool*)>& block) const {
    enumerateSelectedCellsInTable_withFlags_usingBlock(dynamic_cast<RVTTableModel*>(model), flags, block);
}

void RVTTableSelection::obRegister(OBRegistry& r) {
    // The factory gives the runtime a selection with an empty region and an invalid anchor, for
    // the initialiser to fill.
    r.def<RVTTableSelection, OBObject>("RVTTableSelection")
        .factory([] { return Ref<OBObject>(adopt(new RVTTableSelection())); })
        .exposed("initWithTableModel:andCellID:", &RVTTableSelection::impl_initWithTableModel_andCellID)
        .exposed("anchorCellID", &RVTTableSelection::anchorCellID)
        .exposed("cellRegion", &RVTTableSelection::cellRegion)
        .exposed("selectionType", &RVTTableSelection::selectionType)
        .exposed("enumerateSelectedCellsInTable:withFlags:usingBlock:",
                 &RVTTableSelection::impl_enumerate);
}
