/*
 * Declares the column form of the band element, which keeps its column index inside the base's
 * cell ID.
 */
#pragma once
// The header-band element of one column ("column A"): selecting it selects the
// whole column.
#include "app/accessibility/engine/tables/RVTTableColumnOrRowIndexAccessibilityElement.h"

class RVTTableColumnIndexAccessibilityElement : public RVTTableColumnOrRowIndexAccessibilityElement {
public:
    static Ref<RVTTableColumnIndexAccessibilityElement> makeWithAccessibilityParent(OBObject* parent);
    uint8_t columnIndex() const noexcept { return cellID().column; }  // "columnIndex"
    // The index has no field of its own: 2 is stored as {0xFFFF, 2, 0}, a cell ID that names no
    // single row, and columnIndex reads the 2 back.
    void setColumnIndex(uint8_t index) noexcept { _setCellID(RVTCellID{0xFFFF, index, 0}); }  // "setColumnIndex:"

    static void obRegister(OBRegistry&);

protected:
    RVTTableColumnIndexAccessibilityElement() = default;

private:
    int64_t impl_direction() { return RVTTableDirectionColumn; }
    GFRect impl_frameInCanvasWithTableRep(OBObject* rep, OBObject* hostingLayer, GFRect firstGoodCellFrame);
};
