/*
 * Runs the canvas view's category on a real view: one test reads its label, traits and children
 * after layout, the other frees a view while a reload is pending. Time is moved by hand through
 * the shared clock, and the pump then runs what has come due.
 */
#include "app/accessibility/engine/canvas/RVDCanvasAccessibilityTesting.h"
#include "app/accessibility/engine/canvas/RVDRepContainerAccessibilityElement.h"
#include "app/accessibility/engine/RVAccessibility.h"

namespace {

class RVDCanvasViewAccessibility : public RVDCanvasAccessibilityTest {};

TEST_F(RVDCanvasViewAccessibility, TheCanvasViewIsATouchContainerOfOneContainerPerTopLevelRepInReadingOrder) {
    // The lower shape is passed first, so the order expected below can come only from sorting by
    // position.
    Ref<RVDShapeInfo> lower = shape({{50, 300}, {100, 50}}), upper = shape({{50, 50}, {100, 50}});
    show({lower, upper});
    RVDCanvasView* view = icc->canvasView();
    EXPECT_FALSE(UXAccessibility::isElement(view));
    EXPECT_EQ(UXAccessibility::label(view), "Document canvas");
    EXPECT_EQ(UXAccessibility::traits(view), RVAccessibilityTraitTouchContainer);
    const std::vector<Ref<OBObject>> children = rvaxChildren(view);
    ASSERT_EQ(children.size(), 2u);
    auto* first = dynamic_cast<RVDRepContainerAccessibilityElement*>(children[0].get());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->rep().get(), repOf(upper.get()));  // top to bottom
    EXPECT_EQ(UXAccessibility::container(children[0].get()).get(), view);
}

TEST_F(RVDCanvasViewAccessibility, ACanvasViewFreedWithinTheCoalescingDelayPostsNothing) {
    std::vector<OBValue> posted;
    Ref<RVDInteractiveCanvasController> other = RVDInteractiveCanvasController::make();
    show({shape({{0, 0}, {10, 10}})});
    // Lets the work left by show run out before the observer is added, so a notification from the
    // fixture's own canvas is not counted.
    OBClock::shared().advance(1);
    OBTestPump::drain();
    const int token = UXAccessibility::addObserver([&](UXAccessibilityNotifications n, const OBValue& argument) {
        if (n == UXAccessibilityLayoutChangedNotification) posted.push_back(argument);
    });
    Weak<RVDCanvasView> weak(other->canvasView());
    // Loading the children first gives the view something to invalidate.
    rvaxChildren(other->canvasView());
    rvaxInvalidateChildrenEventually(other->canvasView());
    other->teardown();
    other = nullptr;
    // The pending reload must not keep the view alive.
    EXPECT_FALSE(weak.lock());
    OBClock::shared().advance(0.6);
    OBTestPump::drain();
    EXPECT_TRUE(posted.empty());
    // The observer holds a reference to the local posted, so it has to go before the test returns.
    UXAccessibility::removeObserver(token);
}

}  // namespace
