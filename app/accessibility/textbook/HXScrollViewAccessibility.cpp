// The textbook's scroll view reports the scrolling the app asked for (a hit test that toggles scrolling
// does not change it), and in flow mode keeps the reading position in view below the top margin.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "platform/core/OBRegistry.h"
#include "platform/draw/geometry/GFGeometry.h"
#include "platform/ui/UXEvent.h"
#include "platform/ui/UXScrollView.h"

namespace {

OBClass* category = nullptr;
const char kScrollingEnabled = 0, kIgnoreChanges = 0;
constexpr double kReadingTopMargin = 20;

void recordWhenEnabled(OBObject* self) {
    if (rvaxBoolValueForKey(self, "scrollEnabled")) __RVAccessibilitySetAssociatedBool(self, &kScrollingEnabled, true);
}

void initWithFrame(OBObject* self, OBSel sel, GFRect frame) {
    RVAccessibilitySuper(category, self, sel, frame);
    recordWhenEnabled(self);
}

void loadInformation(OBObject* self, OBSel sel) {
    if (RVAccessibilitySuperResponds(category, sel)) RVAccessibilitySuper(category, self, sel);
    recordWhenEnabled(self);
}

void setScrollEnabled(OBObject* self, OBSel sel, bool enabled) {
    RVAccessibilitySuper(category, self, sel, enabled);
    if (!__RVAccessibilityGetAssociatedBool(self, &kIgnoreChanges)) __RVAccessibilitySetAssociatedBool(self, &kScrollingEnabled, enabled);
}

// Typed as the view's own hit test: a send checks the call's shape against the method's.
UXView* hitTest(OBObject* self, OBSel sel, GFPoint point, UXEvent* event) {
    const bool ignoring = __RVAccessibilityGetAssociatedBool(self, &kIgnoreChanges);
    __RVAccessibilitySetAssociatedBool(self, &kIgnoreChanges, true);
    UXView* hit = RVAccessibilitySuper<UXView*>(category, self, sel, point, event);
    __RVAccessibilitySetAssociatedBool(self, &kIgnoreChanges, ignoring);
    return hit;
}

// The frame in the scroll view's coordinates: as given for the scroll view itself, another view's whole
// bounds, or from the window's coordinates when no view is given.
GFRect targetRect(UXScrollView* scroll, GFRect frame, UXView* view) {
    if (view == scroll) return frame;
    if (view) return view->convertRect_toView(view->bounds(), scroll);
    return scroll->convertRect_fromView(frame, nullptr);
}

bool scrollsInFlow(OBObject* self) {
    Ref<OBObject> document = obSend<Ref<OBObject>>(self, obSel("hxaxDocumentViewController"));
    if (!document) return false;
    return rvaxValueForKey(document.get(), "canvasScrollView").object().get() == self && rvaxBoolValueForKey(document.get(), "inFlowMode");
}

// In flow mode the answer is YES: the frame is in view, moved or not.
bool scrollToFrame(OBObject* self, OBSel sel, GFRect frame, OBObject* forView) {
    if (!scrollsInFlow(self)) return RVAccessibilitySuperOr(false, category, self, sel, frame, forView);
    auto* scroll = static_cast<UXScrollView*>(self);
    const GFRect t = targetRect(scroll, frame, dynamic_cast<UXView*>(forView));
    GFRect r = rvaxGFRectValueForKey(self, "visibleBounds");
    r.origin.y += kReadingTopMargin;
    r.size.height -= kReadingTopMargin;
    // Already in the reading region.
    if (!(GFRectGetMinX(t) < GFRectGetMinX(r)) && !(GFRectGetMaxY(t) < GFRectGetMinY(r)) && !(GFRectGetMaxX(t) > GFRectGetMaxX(r)) &&
        !(GFRectGetMaxY(t) > GFRectGetMaxY(r)))
        return true;
    const GFRect b = scroll->bounds();
    if (GFRectContainsRect(b, t)) return true;
    GFPoint offset = b.origin;
    if (GFRectGetMinX(t) >= GFRectGetMaxX(b)) offset.x = GFRectGetMaxX(t) - b.size.width;
    else if (GFRectGetMinX(t) < GFRectGetMinX(b)) offset.x = GFRectGetMinX(t);
    if (GFRectGetMinY(t) < GFRectGetMinY(b)) offset.y = GFRectGetMinY(t);
    else if (GFRectGetMaxY(t) > GFRectGetMaxY(b)) offset.y = t.size.height < b.size.height ? GFRectGetMaxY(t) - b.size.height : GFRectGetMinY(t);
    scroll->setContentOffset_animated(offset, false);
    (void)rvaxValueForKey(self, "_adjustContentOffsetIfNecessary");
    return true;
}

}  // namespace

OB_REGISTERS_FN(obRegisterHXScrollViewAccessibility);

void obRegisterHXScrollViewAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition d("HXScrollViewAccessibility", "HXScrollView");
    d.method("_hxaxIsScrollingEnabled", +[](OBObject* self, OBSel) { return __RVAccessibilityGetAssociatedBool(self, &kScrollingEnabled); })
        .method("_hxaxSetScrollingEnabled:",
                +[](OBObject* self, OBSel, bool on) { __RVAccessibilitySetAssociatedBool(self, &kScrollingEnabled, on); })
        .method("_hxaxIgnoresScrollingEnabledChanges", +[](OBObject* self, OBSel) { return __RVAccessibilityGetAssociatedBool(self, &kIgnoreChanges); })
        .method("_accessibilityScrollingEnabled",
                +[](OBObject* self, OBSel) { return __RVAccessibilityGetAssociatedBool(self, &kScrollingEnabled); })
        .method("initWithFrame:", &initWithFrame)
        .method("rvaxLoadAccessibilityInformation", &loadInformation)
        .method("setScrollEnabled:", &setScrollEnabled)
        .method("hitTest:withEvent:", &hitTest)
        .method("_accessibilityScrollToFrame:forView:", &scrollToFrame);
    category = d.categoryClass();
}
