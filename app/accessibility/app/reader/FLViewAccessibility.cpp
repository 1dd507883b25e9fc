// Views this layer marks: the switcher's parts order their descendants as one
// group each, and the reader's top labels and the switcher's switch answer a
// frame grown upwards and downwards, easier to touch.
#include "app/accessibility/app/OBObject+VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/OBObject+VXAccessibilityUtilities.h"
#include "app/accessibility/app/VXAccessibilitySafeCategory.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXTraitCollection.h"
#include "platform/ui/UXView.h"

namespace {

OBClass* category = nullptr;

bool servesAsContainingParent(OBObject* self, OBSel sel) {
    const std::string mark = vxaxIdentification(self);
    if (mark == "ContainerParent" || mark == "TableSwitchSegment" || mark == "SwitcherToolbar" || mark == "SwitchContentView")
        return true;
    return VXAccessibilitySuperOr<bool>(false, category, self, sel);
}

// Twice as much on a tablet held upright, where the labels sit farther apart.
GFFloat growth(UXView* view) {
    const bool tablet = view->traitCollection()->userInterfaceIdiom() == UXUserInterfaceIdiomPad;
    const UXInterfaceOrientation orientation = UXScreen::mainScreen()->interfaceOrientation();
    const bool upright = orientation == UXInterfaceOrientationPortrait || orientation == UXInterfaceOrientationPortraitUpsideDown;
    return tablet && upright ? 20 : 10;
}

GFRect frame(OBObject* self, OBSel sel) {
    const std::string mark = vxaxIdentification(self);
    auto* view = dynamic_cast<UXView*>(self);
    if (!view || (mark != "BookTopLabel" && mark != "TableSwitchSegment")) return VXAccessibilitySuper<GFRect>(category, self, sel);
    return vxaxFrameFromBounds(view, GFRectInset(view->bounds(), 0, -growth(view)));
}

}  // namespace

OB_REGISTERS_FN(obRegisterFLViewAccessibility);

void obRegisterFLViewAccessibility(OBRegistry&) {
    VXAccessibilitySafeCategoryDefinition d("FLViewAccessibility", "UXView");
    d.method("_accessibilityServesAsContainingParentForOrdering", &servesAsContainingParent).method("accessibilityFrame", &frame);
    category = d.categoryClass();
}
