// The cover screen of one book: its back button says what it does.
#include "app/accessibility/app/FLAccessibilityUtilities.h"
#include "app/accessibility/app/VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/library/FLAXLibraryElements.h"
#include "platform/core/OBRuntime.h"

namespace {

OBClass* category = nullptr;

// Serves two methods: sel carries the one that was called, so the super call goes on to that same
// one. Super runs first, so the label is put on after the screen's own loading and is not
// overwritten by it.
void superThenApply(OBObject* self, OBSel sel) {
    VXAccessibilitySuper(category, self, sel);
    obSend<void>(self, obSel("_flaxApplyAccessibilityInfo"));
}

Ref<OBObject> backButton(OBObject* self, OBSel) { return FLAXCastValueForKey(self, "backButton", "UXButton"); }

// The button is fetched anew through its selector each time, so a button replaced between two
// loads still gets its label.
void applyAccessibilityInfo(OBObject* self, OBSel) {
    FLAXSetLabel(obSend<Ref<OBObject>>(self, obSel("_flaxBackButton")).get(), FLAXLocString("back.button"));
}

}  // namespace

OB_REGISTERS_FN(obRegisterFLLibraryBookCoverViewControllerAccessibility);

// The _flax names are also sent as selectors above; the strings have to stay the same in both
// places.
void obRegisterFLLibraryBookCoverViewControllerAccessibility(OBRegistry&) {
    VXAccessibilitySafeCategoryDefinition d("FLLibraryBookCoverViewControllerAccessibility", "FLLibraryBookCoverViewController");
    d.method("viewDidLoad", &superThenApply)
        .method("_accessibilityLoadAccessibilityInformation", &superThenApply)
        .method("_flaxBackButton", &backButton)
        .method("_flaxApplyAccessibilityInfo", &applyAccessibilityInfo);
    category = d.categoryClass();
}
