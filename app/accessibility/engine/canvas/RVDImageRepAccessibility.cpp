// An image rep: one element with the image trait, named by its author's
// description or its readable file name.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/canvas/RVDCanvasAccessibilitySupport.h"
#include "platform/ui/accessibility/UXAccessibilityConstants.h"

namespace {

// Set by the last statement of the registration and read by accessibilityTraits, whose call to
// super needs to know from which category to go up.
OBClass* category = nullptr;

// Serves both accessibilityLabel and rvaxLabel, so the two cannot drift apart. The locked label
// comes first, then the description; without image info the second part is an empty string.
std::string label(OBObject* self, OBSel) {
    Ref<OBObject> info = rvaxReadAs(self, "imageInfo", "RVDImageInfoAccessibility");
    return rvaxJoined({obSend<std::string>(self, obSel("rvaxLockedLabel")),
                       info ? obSend<std::string>(info.get(), obSel("rvaxDescription")) : std::string()});
}

}  // namespace

OB_REGISTERS_FN(obRegisterRVDImageRepAccessibility);

void obRegisterRVDImageRepAccessibility(OBRegistry& r) {
    // The base rep category is registered first, since the definition below names
    // RVDRepAccessibility as its parent.
    obRegisterRVDRepAccessibility(r);
    RVAccessibilitySafeCategoryDefinition d("RVDImageRepAccessibility", "RVDImageRep", "RVDRepAccessibility");
    d.method("isAccessibilityElement", +[](OBObject*, OBSel) { return true; })
        // The image trait every image rep carries, whenever it was made.
        .method("accessibilityTraits",
                +[](OBObject* self, OBSel sel) { return RVAccessibilitySuper<uint64_t>(category, self, sel) | UXAccessibilityTraitImage; })
        .method("accessibilityLabel", &label)
        .method("rvaxLabel", &label)
        .method("rvaxKnobLabel", +[](OBObject*, OBSel) { return RVAccessibilityLocalizedString("image"); })
        .method("_rvaxImageInfo", +[](OBObject* self, OBSel) { return rvaxReadAs(self, "imageInfo", "RVDImageInfoAccessibility"); });
    // Has to be stored before the first request for traits, which passes it to
    // RVAccessibilitySuper.
    category = d.categoryClass();
}
