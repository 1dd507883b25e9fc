// The library screen of one series: its title button is the screen's heading, not a button.
#include "app/accessibility/app/FLAccessibilityUtilities.h"
#include "app/accessibility/app/VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/library/FLAXLibraryElements.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/accessibility/UXAccessibilityConstants.h"

namespace {

OBClass* category = nullptr;

// The wrapped call runs the library screen's labelling, which names this same button
// "collection.button" and sets the toolbar priorities. The series label must come after it, or it
// would be overwritten.
void applyAccessibilityInfo(OBObject* self, OBSel sel) {
    VXAccessibilitySuper(category, self, sel);
    Ref<OBObject> title = obSend<Ref<OBObject>>(self, obSel("flaxCollectionsBarButton"));
    if (!title) return;
    FLAXSetLabel(title.get(), FLAXLocString("series.button"));
    // Traits are one bit mask, so it is read, changed and written back: the button bit goes,
    // static text and header are added, and other bits survive.
    uint64_t traits = obSend<uint64_t>(title.get(), obSel("accessibilityTraits"));
    traits &= ~UXAccessibilityTraitButton;
    traits |= UXAccessibilityTraitStaticText | UXAccessibilityTraitHeader;
    obSend<void>(title.get(), obSel("setAccessibilityTraits:"), traits);
}

}  // namespace

OB_REGISTERS_FN(obRegisterFLSeriesLibraryViewControllerAccessibility);

void obRegisterFLSeriesLibraryViewControllerAccessibility(OBRegistry&) {
    // The third argument names the library screen's category as the one this builds on, which is
    // how its labels still apply here.
    VXAccessibilitySafeCategoryDefinition d("FLSeriesLibraryViewControllerAccessibility", "FLSeriesLibraryViewController",
                                            "FLLibraryViewControllerAccessibility");
    d.method("flaxApplyAccessibilityInfo", &applyAccessibilityInfo);
    category = d.categoryClass();
}
