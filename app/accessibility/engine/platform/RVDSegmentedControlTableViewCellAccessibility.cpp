// Inspector rows holding segmented controls hand them out as the segmented
// control category, so the inspectors label their segments.
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/platform/RVKKitAccessibilitySupport.h"

namespace {

// The key is a template parameter because the registered method receives just the object and the
// selector; each key gives a function of its own.
template <const char* Key>
Ref<OBObject> control(OBObject* self, OBSel) {
    return rvaxKitValueAsCategory(self, Key, "RVKSegmentedControlAccessibility");
}

// Named arrays, since a string literal cannot itself be a template argument of pointer type.
constexpr char kSingle[] = "segmentedControl", kLeft[] = "leftSegmentedControl", kRight[] = "rightSegmentedControl";

}  // namespace

OB_REGISTERS_FN(obRegisterRVDSegmentedControlTableViewCellAccessibility);

void obRegisterRVDSegmentedControlTableViewCellAccessibility(OBRegistry&) {
    // No category class is kept for either definition, as these methods make no super call.
    RVAccessibilitySafeCategoryDefinition("RVDSegmentedControlTableViewCellAccessibility", "RVDSegmentedControlTableViewCell")
        .method("rvaxSegmentedControl", &control<kSingle>);
    RVAccessibilitySafeCategoryDefinition("RVDDoubleSegmentedControlTableViewCellAccessibility", "RVDDoubleSegmentedControlTableViewCell")
        .method("rvaxLeftSegmentedControl", &control<kLeft>)
        .method("rvaxRightSegmentedControl", &control<kRight>);
}
