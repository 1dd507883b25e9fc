// The text loupe shows a picture of the text under the finger: the screen
// reader sees no subviews in it, so nothing of it is read twice.
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "platform/ui/UXView.h"

OB_REGISTERS_FN(obRegisterRVWPTextMagnifierRendererAccessibility);

void obRegisterRVWPTextMagnifierRendererAccessibility(OBRegistry&) {
    auto none = +[](OBObject*, OBSel) { return std::vector<Ref<UXView>>(); };
    RVAccessibilitySafeCategoryDefinition("RVWPTextMagnifierRendererAccessibility", "RVWPTextMagnifierRenderer")
        .method("_accessibilitySubviews", none)
        // The toolkit's walk asks this name for the same question.
        .method("_accessibleSubviews", none);
}
