// The page-layer host view is no part of the reader's tree.
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "platform/core/OBRuntime.h"

#include <vector>

OB_REGISTERS_FN(obRegisterHXPageLayerAndSubviewNoHitViewAccessibility);

void obRegisterHXPageLayerAndSubviewNoHitViewAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition d("HXPageLayerAndSubviewNoHitViewAccessibility", "HXPageLayerAndSubviewNoHitView",
                                            "RVAccessibilitySafeCategory");
    // The three answers work together: the view is not an element, lists no elements, and shows no
    // subviews to the reader. With the first alone, what the view hosts could still be reached
    // through the other two.
    d.method("isAccessibilityElement", +[](OBObject*, OBSel) { return false; })
        .method("accessibilityElements", +[](OBObject*, OBSel) { return std::vector<Ref<OBObject>>(); })
        .method("_accessibilitySubviews", +[](OBObject*, OBSel) { return std::vector<Ref<OBObject>>(); });
}
