/*
 * Declares the row element, which keeps its row index inside the inherited cell ID instead of in a
 * field of its own.
 */
#pragma once
// The element of a whole row: where its cells lie.
#include "app/accessibility/engine/tables/RVTTableColumnOrRowAccessibilityElement.h"

class RVTTableRowAccessibilityElement : public RVTTableColumnOrRowAccessibilityElement {
public:
    static Ref<RVTTableRowAccessibilityElement> makeWithAccessibilityParent(OBObject* parent);
    uint16_t rowIndex() const noexcept { return cellID().row; }  // "rowIndex"
    // Replaces the whole cell ID: the column becomes 0xFF, so any column held before is lost.
    void setRowIndex(uint16_t index) noexcept { _setCellID(RVTCellID{index, 0xFF, 0}); }  // "setRowIndex:"

    static void obRegister(OBRegistry&);

protected:
    RVTTableRowAccessibilityElement() = default;

private:
    int64_t impl_direction() { return RVTTableDirectionRow; }
    GFRect impl_frameInCanvasWithTableRep(OBObject* rep);
};
