#pragma once
// One cell of a table as the screen reader meets it: its shown value (or the
// control's state), its headers, whether it is selected or being edited; it
// selects the cell when activated, and starts editing when activated again.
// The table rep's caches own it; it keeps the rep weakly.
#include "app/accessibility/engine/canvas/RVDCanvasHostedAccessibilityElement.h"
#include "app/accessibility/engine/tables/RVTTableAccessibilitySupport.h"

class RVTTableCellAccessibilityElement : public RVDCanvasHostedAccessibilityElement {
public:
    // "initWithAccessibilityParent:", then the rep and the cell.
    static Ref<RVTTableCellAccessibilityElement> makeWithAccessibilityParent(OBObject* parent);

    Ref<OBObject> tableRep() const { return _reference.tableRep(); }       // "tableRep"
    void setTableRep(OBObject* rep) { _reference.setTableRep(rep); }      // "setTableRep:"
    RVTCellID cellID() const noexcept { return _reference.cellID(); }     // "cellID"
    void setCellID(RVTCellID cell) noexcept { _reference.setCellID(cell); }  // "setCellID:"
    // The shown text, or the control's state in words; none for a detached element.
    std::string value();                                                  // "value"
    bool isSelected();
    bool select();                                                        // "rvaxSelect"
    void activate();                                                      // "activate"
    bool isEqual(const OBObject* other) const override;
    size_t hash() const override;
    std::string description() const override;

    static void obRegister(OBRegistry&);

protected:
    RVTTableCellAccessibilityElement() = default;

private:
    RVTTableChildReference _reference;
};
