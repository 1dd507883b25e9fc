/*
 * Declares the header-band element of a row, which reads and writes its row through the inherited
 * cell ID and reports the row direction.
 */
#pragma once
// The header-band element of one row ("row 1"): selecting it selects the
// whole row.
#include "app/accessibility/engine/tables/RVTTableColumnOrRowIndexAccessibilityElement.h"

class RVTTableRowIndexAccessibilityElement : public RVTTableColumnOrRowIndexAccessibilityElement {
public:
    static Ref<RVTTableRowIndexAccessibilityElement> makeWithAccessibilityParent(OBObject* parent);
    uint16_t rowIndex() const noexcept { return cellID().row; }  // "rowIndex"
    // Overwrites the full cell ID with column 0xFF, so rowIndex() reads back the index while any
    // earlier column is dropped.
    void setRowIndex(uint16_t index) noexcept { _setCellID(RVTCellID{index, 0xFF, 0}); }  // "setRowIndex:"

    static void obRegister(OBRegistry&);

protected:
    RVTTableRowIndexAccessibilityElement() = default;

private:
    int64_t impl_direction() { return RVTTableDirectionRow; }
    GFRect impl_frameInCanvasWithTableRep(OBObject* rep, OBObject* hostingLayer, GFRect firstGoodCellFrame);
};
