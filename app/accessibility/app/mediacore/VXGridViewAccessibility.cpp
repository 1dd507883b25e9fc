// The library grid: grabbing a book to move it and each swap on the way are announced, the swap with
// the reorder sound and the book's new row and column.
#include "app/accessibility/app/OBNumberFormatter+VXAccessibility.h"
#include "app/accessibility/app/OBObject+VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/VXAccessibility.h"
#include "app/accessibility/app/VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/mediacore/OBObject+VXAXControls.h"
#include "app/accessibility/app/mediacore/VXGridViewAccessibility.h"
#include "app/library/gridview/VXGridViewCell.h"
#include "platform/core/OBIvar.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBTypeEncoding.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/ui/UXView.h"
#include "platform/ui/accessibility/UXAccessibility.h"

namespace {

OBClass* category = nullptr;

// The grid holds its grabbed cell weakly, which a read by key cannot box: the field is read in place,
// only when it is of that type.
Ref<VXGridViewCell> grabbedCell(const OBObject* grid) {
    const OBIvar* ivar = grid ? grid->obClass()->ivarNamed("_grabbedCell") : nullptr;
    if (!ivar || ivar->encoding() != obIvarEncoding<Weak<VXGridViewCell>>()) return nullptr;
    return static_cast<const Weak<VXGridViewCell>*>(ivar->address(const_cast<OBObject*>(grid)))->lock();
}

void setGrabbedCell(OBObject* self, OBSel sel, VXGridViewCell* cell) {
    Ref<VXGridViewCell> before = grabbedCell(self);
    VXAccessibilitySuper(category, self, sel, cell);
    if (!cell || cell == before.get()) return;
    vxaxAnnounce(obStringWithFormat(VXAXLocString("started.moving.book"),
                                    VXAccessibilityBoundedSpokenPart(UXAccessibility::label(cell))));
}

void swapGrabbedCell(OBObject* self, OBSel sel, VXGridViewCell* grabbed, VXGridViewCell* other) {
    VXAccessibilitySuper(category, self, sel, grabbed, other);
    Ref<VXGridViewCell> cell = grabbedCell(self);
    if (!cell) cell = Ref<VXGridViewCell>(grabbed);
    const VXGridPosition at = VXAccessibilityGridPosition(vxaxIntegerValueForKey(cell.get(), "tag"),
                                                          vxaxIntegerValueForKey(self, "numberOfColumns"));
    vxaxAnnounce(std::string(VXAccessibilityReorderSoundAnnouncement));
    vxaxAnnounce(obStringWithFormat(VXAXLocString("finished.moving.book"), vxaxLocalizedNumber(OBValue(at.row)),
                                    vxaxLocalizedNumber(OBValue(at.column))));
}

}  // namespace

VXGridPosition VXAccessibilityGridPosition(int64_t tag, int64_t columns) {
    const int64_t index = tag - VXAccessibilityGridCellTagOffset;
    if (columns == 0) return {1, index + 1};
    return {index / columns + 1, index % columns + 1};
}

OB_REGISTERS_FN(obRegisterVXGridViewAccessibility);

void obRegisterVXGridViewAccessibility(OBRegistry&) {
    VXAccessibilitySafeCategoryDefinition d("VXGridViewAccessibility", "VXGridView");
    d.method("setGrabbedCell:", &setGrabbedCell).method("_swapGrabbedCell:withOtherCell:", &swapGrabbedCell);
    category = d.categoryClass();
}
