// A view that lets touches through to the canvas is never itself what the screen reader finds; outside
// flow mode its elements are the canvas view's.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "platform/core/OBRegistry.h"
#include "platform/ui/UXView.h"

#include <algorithm>

namespace {

// Set at the end of registration and then only read. The handlers pass it with each super call, to
// name the category whose underlying implementation is wanted.
OBClass* category = nullptr;

Ref<OBObject> hitTest(OBObject* self, OBSel sel, GFPoint point, OBObject* event) {
    Ref<OBObject> hit = RVAccessibilitySuperOr<Ref<OBObject>>(nullptr, category, self, sel, point, event);
    // Only an exact match with the view is dropped; a hit on something inside it goes through
    // unchanged. With a child over the touched point the child is returned, without one null.
    return hit.get() == self ? nullptr : hit;
}

OBValue elementsInDirection(OBObject* self, OBSel sel, int64_t direction, int64_t count, OBObject* original) {
    // Only a search that starts at this view and has a direction is answered here. One that starts
    // at another element, or has direction 0, goes to the underlying implementation with its
    // arguments unchanged.
    if (original != self || direction == 0) return RVAccessibilitySuperOr(OBValue(OBArray{}), category, self, sel, direction, count, original);
    const OBValue subviews = rvaxValueForKey(self, "_accessibleSubviews");
    std::vector<Ref<OBObject>> sorted;
    // A value that is not an array, or entries that hold no object, add nothing, so the answer can
    // be an empty array but never holds a null element.
    if (subviews.isArray())
        for (const OBValue& v : subviews.array())
            if (v.object()) sorted.push_back(v.object());
    static const OBSel compare = obSel("accessibilityCompareGeometry:");
    // A negative comparison puts a before b. Elements that compare as equal keep their order among
    // the subviews, because the sort is stable.
    std::stable_sort(sorted.begin(), sorted.end(), [](const Ref<OBObject>& a, const Ref<OBObject>& b) {
        return obSend<int64_t>(a.get(), compare, b.get()) < 0;
    });
    // The cut has to follow the sort, so that the first elements in geometric order survive: of
    // five elements with count 2, the first two stay. A negative count sets no limit, and 0 gives
    // an empty array.
    if (count >= 0 && sorted.size() > size_t(count)) sorted.resize(size_t(count));
    OBArray out;
    for (Ref<OBObject>& element : sorted) out.push_back(OBValue(std::move(element)));
    return OBValue(std::move(out));
}

OBValue elementsIncludingContainers(OBObject* self, OBSel sel, bool includingContainers) {
    auto* view = static_cast<UXView*>(self);
    OBClass* canvasView = obClassNamed("RVDCanvasView");
    UXView* superview = view->superview();
    Ref<OBObject> document = obSend<Ref<OBObject>>(self, obSel("hxaxDocumentViewController"));
    // Without a document view controller, which is the default answer for every object, the view
    // counts as outside flow mode.
    const bool inFlow = document && rvaxBoolValueForKey(document.get(), "inFlowMode");
    // The canvas view is asked only when it is the direct superview and answers the same selector.
    // If one condition fails, the view's own underlying implementation answers, also for every
    // call that leaves containers out.
    if (includingContainers && !inFlow && canvasView && superview && obIsKindOfClass(superview, canvasView) &&
        obRespondsToSelector(superview, sel))
        return obSendBoxed(superview, sel, {OBValue(true)});
    return RVAccessibilitySuperOr(OBValue(OBArray{}), category, self, sel, includingContainers);
}

}  // namespace

OB_REGISTERS_FN(obRegisterRVWPassThroughViewAccessibility);

void obRegisterRVWPassThroughViewAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition d("RVWPassThroughViewAccessibility", "RVWPassThroughView");
    d.method("_accessibilityHitTest:withEvent:", &hitTest)
        .method("_accessibilityElementsInDirection:withCount:originalElement:", &elementsInDirection)
        .method("_accessibilityElementsInContainerIncludingContainers:", &elementsIncludingContainers);
    category = d.categoryClass();
}
