// The transport controller names its one button control, the play button, and after a play moves that
// button's element to its new frame.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/textbook/HXAccessibility.h"
#include "app/accessibility/textbook/HXAccessibilitySafeCalls.h"
#include "platform/core/OBRuntime.h"

namespace {

// Assigned by registration; play needs it to reach the original method.
OBClass* category = nullptr;

Ref<OBObject> playButtonRep(OBObject* self, OBSel) {
    return hxaxCategoryForKey(self, "playButtonRep", "HXWButtonControlRepAccessibility", "HXWButtonControlRep");
}

void play(OBObject* self, OBSel sel) {
    // Playback starts first, so the frame is invalidated after whatever the original play changes.
    RVAccessibilitySuper(category, self, sel);
    Ref<OBObject> button = playButtonRep(self, {});
    // The layout is read through the button's rep, and a missing button leaves it null instead of
    // reading a key from nothing.
    Ref<OBObject> layout = button ? rvaxValueForKey(button.get(), "layout").object() : nullptr;
    (void)hxaxSafeSend(layout.get(), "invalidateFrame");
}

}  // namespace

OB_REGISTERS_FN(obRegisterHXWAVTransportControllerAccessibility);

void obRegisterHXWAVTransportControllerAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition d("HXWAVTransportControllerAccessibility", "HXWAVTransportController");
    // The rep passed in is ignored and every caller gets the same label, which fits only while the
    // controller has a single button control.
    d.method("hxaxLabelForButtonControlRep:", +[](OBObject*, OBSel, OBObject*) { return HXAccessibilityLocalizedString("av.play.description"); })
        .method("hxaxPlayButtonRep", &playButtonRep)
        .method("play", &play)
        .adopts("HXWButtonControlRepAccessibilityDelegate");
    category = d.categoryClass();
}
