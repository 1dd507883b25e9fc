/*
 * Stores the column index in the cell ID inherited from the base, so the two cannot disagree, and
 * adds the direction and frame for columns.
 */
#pragma once
// The element of a whole column: where its cells lie.
#include "app/accessibility/engine/tables/RVTTableColumnOrRowAccessibilityElement.h"

class RVTTableColumnAccessibilityElement : public RVTTableColumnOrRowAccessibilityElement {
public:
    static Ref<RVTTableColumnAccessibilityElement> makeWithAccessibilityParent(OBObject* parent);
    uint8_t columnIndex() const noexcept { return cellID().column; }  // "columnIndex"
    // Row 0xFFFF means no row, which marks the ID as a whole column and not a cell.
    void setColumnIndex(uint8_t index) noexcept { _setCellID(RVTCellID{0xFFFF, index, 0}); }  // "setColumnIndex:"

    static void obRegister(OBRegistry&);

protected:
    RVTTableColumnAccessibilityElement() = default;

private:
    int64_t impl_direction() { return RVTTableDirectionColumn; }
    GFRect impl_frameInCanvasWithTableRep(OBObject* rep);
};
