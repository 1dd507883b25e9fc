// A presented popover takes the screen reader's focus: its first accessible
// subview in reading order becomes the first element of the screen change,
// unless another process draws it, and the screen change is posted always.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "platform/core/OBComparisonResult.h"
#include "platform/ui/UXRemoteView.h"
#include "platform/ui/accessibility/UXAccessibility.h"

#include <algorithm>

namespace {

// Null until registration stores the category's class here; transitionDidEnd passes it on to
// RVAccessibilitySuper.
OBClass* category = nullptr;

// Answers null when nothing is presented, when the presented view is not in a window, or when it
// lists no subviews; the caller then leaves the controller's held element as it was.
Ref<OBObject> firstAccessibleSubview(OBObject* presentation) {
    Ref<OBObject> presented = rvaxValueForKey(presentation, "presentedViewController").object();
    Ref<OBObject> view = presented ? rvaxValueForKey(presented.get(), "view").object() : nullptr;
    if (!view || !rvaxValueForKey(view.get(), "window").object()) return nullptr;
    const OBValue listed = rvaxValueForKey(view.get(), "_accessibleSubviews");
    std::vector<Ref<OBObject>> subviews;
    if (listed.isArray())
        for (const OBValue& each : listed.array())
            if (Ref<OBObject> subview = each.object()) subviews.push_back(std::move(subview));
    if (subviews.empty()) return nullptr;
    static const OBSel compare = obSel("accessibilityCompareGeometry:");
    // Ascending means that a is read before b: with tops at 200 and 20, the view at 20 moves to
    // the front. Elements that compare as equal keep their listed order, because the sort is
    // stable.
    std::stable_sort(subviews.begin(), subviews.end(), [](const Ref<OBObject>& a, const Ref<OBObject>& b) {
        return obRespondsToSelector(a.get(), compare) && obSend<int64_t>(a.get(), compare, b.get()) == OBOrderedAscending;
    });
    return subviews.front();
}

void transitionDidEnd(OBObject* self, OBSel sel, bool completed) {
    RVAccessibilitySuper(category, self, sel, completed);
    // The lookup comes after the platform's own handling of the transition, and the element is
    // stored before the notification below, so that it is already in place when the screen change
    // is announced.
    Ref<OBObject> first = firstAccessibleSubview(self);
    if (first && !obIsKindOfClass(first.get(), obClassOf<UXRemoteView>()))
        if (RVAccessibility* controller = RVAccessibility::sharedInstance())
            controller->setFirstElementForUpcomingScreenChange(first.get());
    UXAccessibility::postNotification(UXAccessibilityScreenChangedNotification);
}

}  // namespace

OB_REGISTERS_FN(obRegisterRVUXPopoverPresentationControllerAccessibility);

void obRegisterRVUXPopoverPresentationControllerAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition d("RVUXPopoverPresentationControllerAccessibility", "UXPopoverPresentationController");
    d.method("presentationTransitionDidEnd:", &transitionDidEnd);
    category = d.categoryClass();
}
