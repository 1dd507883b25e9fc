// A 3-D scene is one element that takes the user's gestures directly (to turn the model); its frame keeps the
// insets its rep sets, clear of the expanded view's panels.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/textbook/HXAccessibility.h"
#include "platform/core/OBRuntime.h"

namespace {

// Makes HXWSceneView one accessibility element and shrinks the frame it reports by four insets
// kept on the view object itself. Callers store the insets through the registered setters, and
// frame reads them anew whenever it is asked, so a changed inset needs no further call here.
// Registration fills in category last, which frame then uses for its super call.
OBClass* category = nullptr;
// Only the addresses count: each of the four is the key of one associated value. They must stay
// separate objects, though all hold 0, or two sides would share one inset.
const char kTop = 0, kLeft = 0, kBottom = 0, kRight = 0;

template <const char* Key>
double inset(OBObject* self, OBSel) { return __RVAccessibilityGetAssociatedGFFloat(self, Key); }
template <const char* Key>
void setInset(OBObject* self, OBSel, double value) { __RVAccessibilitySetAssociatedGFFloat(self, Key, value); }

GFRect frame(OBObject* self, OBSel sel) {
    GFRect f = RVAccessibilitySuperOr<GFRect>(GFRectZero, category, self, sel);
    const double top = inset<&kTop>(self, {}), left = inset<&kLeft>(self, {});
    f.origin.x += left;
    f.origin.y += top;
    // The origin has already moved by left, so the width gives up both sides: x 0 and width 400
    // with left 30 and right 50 become x 30 and width 320. Nothing is clamped here, so the insets
    // have to fit within the frame.
    f.size.width -= left + inset<&kRight>(self, {});
    f.size.height -= top + inset<&kBottom>(self, {});
    return f;
}

}  // namespace

OB_REGISTERS_FN(obRegisterHXWSceneViewAccessibility);

void obRegisterHXWSceneViewAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition d("HXWSceneViewAccessibility", "HXWSceneView");
    d.method("hxaxAccessibilityFrameTopInset", &inset<&kTop>)
        .method("hxaxSetAccessibilityFrameTopInset:", &setInset<&kTop>)
        .method("hxaxAccessibilityFrameLeftInset", &inset<&kLeft>)
        .method("hxaxSetAccessibilityFrameLeftInset:", &setInset<&kLeft>)
        .method("hxaxAccessibilityFrameRightInset", &inset<&kRight>)
        .method("hxaxSetAccessibilityFrameRightInset:", &setInset<&kRight>)
        .method("hxaxAccessibilityFrameBottomInset", &inset<&kBottom>)
        .method("hxaxSetAccessibilityFrameBottomInset:", &setInset<&kBottom>)
        .method("isAccessibilityElement", +[](OBObject*, OBSel) { return true; })
        .method("accessibilityLabel", +[](OBObject*, OBSel) { return HXAccessibilityLocalizedString("3d.model"); })
        .method("accessibilityTraits", +[](OBObject*, OBSel) { return RVAccessibilityTraitAllowsDirectInteraction; })
        .method("accessibilityFrame", &frame);
    category = d.categoryClass();
}
