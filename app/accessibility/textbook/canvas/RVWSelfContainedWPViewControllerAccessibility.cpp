// A self-contained text view's text rep is set up once its first layout shows something: it then stops
// speaking its parent shape's words (the view is the text).
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/text/RVWPTextAccessibilitySupport.h"
#include "platform/core/OBRuntime.h"

namespace {

// Set at registration; the methods below need it to call the implementation they extend.
OBClass* category = nullptr;
// Only the address matters, as the key of the flag on each controller.
const char kNeedsRepSetUp = 0;

// Without a canvas controller the result is an empty value, which is not an array and so never
// counts as an empty list.
OBValue infosToDisplay(OBObject* self) {
    Ref<OBObject> icc = rvaxValueForKey(self, "icc").object();
    return icc ? rvaxValueForKey(icc.get(), "infosToDisplay") : OBValue();
}

// Compares the displayed infos before and after the original layout. Going from none to one sets
// the flag, while going from one to two does not.
void layoutWithFrame(OBObject* self, OBSel sel, GFRect frame) {
    const OBValue before = infosToDisplay(self);
    if (RVAccessibilitySuperResponds(category, sel)) RVAccessibilitySuper(category, self, sel, frame);
    const OBValue after = infosToDisplay(self);
    if (before.isArray() && before.array().empty() && after.isArray() && !after.array().empty())
        __RVAccessibilitySetAssociatedBool(self, &kNeedsRepSetUp, true);
}

void didLayout(OBObject* self, OBSel sel, OBObject* icc) {
    if (RVAccessibilitySuperResponds(category, sel)) RVAccessibilitySuper(category, self, sel, icc);
    // Layouts that did not follow a first display end here, so the set-up is not repeated on every
    // pass.
    if (!__RVAccessibilityGetAssociatedBool(self, &kNeedsRepSetUp)) return;
    Ref<OBObject> storage = rvaxValueForKey(self, "storage").object();
    if (storage && icc)
        rvaxTextGuarded([&] {
            Ref<OBObject> rep = obSend<Ref<OBObject>>(icc, obSel("rvaxRepForInfo:"), storage.get());
            // The class is looked up by name, and a rep of another kind is left alone.
            OBClass* text = obClassNamed("RVWPRep");
            if (rep && text && obIsKindOfClass(rep.get(), text)) obSend<void>(rep.get(), obSel("rvaxSetShouldIgnoreParentShape:"), true);
        });
    // Cleared even if no rep was found, so another attempt needs a new change from empty to
    // filled.
    __RVAccessibilitySetAssociatedBool(self, &kNeedsRepSetUp, false);
}

}  // namespace

OB_REGISTERS_FN(obRegisterRVWSelfContainedWPViewControllerAccessibility);

void obRegisterRVWSelfContainedWPViewControllerAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition d("RVWSelfContainedWPViewControllerAccessibility", "RVWSelfContainedWPViewController",
                                            "RVAccessibilitySafeCategory");
    d.method("layoutWithFrame:", &layoutWithFrame).method("interactiveCanvasControllerDidLayout:", &didLayout);
    category = d.categoryClass();
}
