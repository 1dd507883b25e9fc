// The EPUB reader's scroll view: the screen reader still reaches the views
// beside it that it overlaps.
#include "app/accessibility/app/VXAccessibilitySafeCategory.h"
#include "platform/core/OBRuntime.h"

namespace {

bool allowsSiblingsWhenOvergrown(OBObject*, OBSel) { return true; }

}  // namespace

OB_REGISTERS_FN(obRegisterFLTappyScrollViewAccessibility);

void obRegisterFLTappyScrollViewAccessibility(OBRegistry&) {
    VXAccessibilitySafeCategoryDefinition d("FLTappyScrollViewAccessibility", "FLTappyScrollView");
    d.method("_accessibilityAllowsSiblingsWhenOvergrown", &allowsSiblingsWhenOvergrown);
    (void)d.categoryClass();
}
