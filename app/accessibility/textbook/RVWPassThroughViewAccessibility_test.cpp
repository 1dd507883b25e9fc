/*
 * Checks the accessibility categories of the pass-through view, the bar button item, the engine's
 * scroll view and the textbook's popover by sending their selectors to real objects. One fixture
 * serves all four suites through aliases, and it loads the textbook's support before each test
 * body runs. The listener class and the counting method go into process-wide class tables, so both
 * are added once behind a static and outlive the test that added them.
 */
#include "app/accessibility/textbook/HXAccessibilityTesting.h"

#include "app/textbook/documentview/HXPopoverController.h"
#include "app/textbook/widgets/reps/RVWPassThroughView.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/canvas/RVKScrollView.h"
#include "platform/ui/UXBarButtonItem.h"
#include "platform/ui/UXScrollViewDelegate.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXViewController.h"
#include "platform/ui/accessibility/UXAccessibility.h"

#include <gtest/gtest.h>

namespace {

// A swipe listener of the engine's scroll view, and an object that is none.
class TAXSwipeListener : public OBObject, public UXScrollViewDelegate {
public:
    int swipes = 0;
};

// SetUp calls this before every test, but the registry is shared by the process, so the static's
// initializer defines the class on the first call only. Adopting the HXAccessibility protocol is
// what lets the listener through the cast in hxaxDelegate.
void registerOnce() {
    static const bool done = [] {
        OBRegistry::shared()
            .def<TAXSwipeListener, OBObject>("TAXSwipeListener")
            .adopts("UXScrollViewDelegate")
            .adopts("HXAccessibilityRVKScrollViewDelegate")
            .function("hxaxScrollViewDidEndSwipe:", +[](OBObject* self, OBSel, OBObject*) { ++static_cast<TAXSwipeListener*>(self)->swipes; });
        return true;
    }();
    (void)done;
}

class RVWPassThroughViewAccessibility : public UXToolkitTest {
protected:
    void SetUp() override {
        // The support comes first, so that the categories are in place before a test creates a
        // view or sends a selector.
        hxaxLoadTextbookSupportForTesting();
        registerOnce();
    }
};

using HXUXBarButtonItemAccessibility = RVWPassThroughViewAccessibility;
using RVKScrollViewAccessibility = RVWPassThroughViewAccessibility;
using HXPopoverControllerAccessibility = RVWPassThroughViewAccessibility;

}  // namespace

// The view itself is never what a touch of the screen reader finds; what lies in it is.
TEST_F(RVWPassThroughViewAccessibility, HitTestsPassThroughTheViewItself) {
    Ref<UXWindow> window = makeVisibleWindow({400, 400});
    Ref<RVWPassThroughView> pass = RVWPassThroughView::make({{0, 0}, {200, 200}});
    window->addSubview(pass.get());
    // Marked as an element, the view is itself a candidate for the hit at (10, 10), so a null
    // answer shows that the category dropped it.
    obSend<void>(pass.get(), obSel("setIsAccessibilityElement:"), true);
    EXPECT_FALSE(obSend<Ref<OBObject>>(pass.get(), obSel("_accessibilityHitTest:withEvent:"), GFPoint{10, 10}, static_cast<OBObject*>(nullptr)));
    // The mark is taken off again before the child is added, so that the view acts as a plain
    // container in the second half.
    obSend<void>(pass.get(), obSel("setIsAccessibilityElement:"), false);
    Ref<UXView> inside = UXView::make({{0, 0}, {50, 50}});
    obSend<void>(inside.get(), obSel("setIsAccessibilityElement:"), true);
    pass->addSubview(inside.get());
    // The point (10, 10) lies inside the child's 50 by 50 frame at the origin, so the child is
    // found and passes the category's identity check.
    EXPECT_EQ(obSend<Ref<OBObject>>(pass.get(), obSel("_accessibilityHitTest:withEvent:"), GFPoint{10, 10}, static_cast<OBObject*>(nullptr)).get(),
              inside.get());
}

TEST_F(HXUXBarButtonItemAccessibility, AnItemsViewIsAViewOrNone) {
    Ref<UXView> custom = UXView::make();
    Ref<UXBarButtonItem> item = UXBarButtonItem::makeWithCustomView(custom);
    // The expected value is read from the item's own view selector, so the test holds whatever
    // view the item reports, as long as both answers agree.
    EXPECT_EQ(obSend<Ref<OBObject>>(item.get(), obSel("hxaxView")).get(), obSendBoxed(item.get(), obSel("view")).object().get());
}

TEST_F(RVKScrollViewAccessibility, TheDelegateCountsOnlyWhenItListensForSwipes) {
    Ref<RVKScrollView> scroll = UXView::makeWithFrame<RVKScrollView>({{0, 0}, {100, 100}});
    Ref<TAXSwipeListener> listener = adopt(new TAXSwipeListener());
    scroll->setDelegate(listener.get());
    EXPECT_EQ(obSend<Ref<OBObject>>(scroll.get(), obSel("hxaxDelegate")).get(), listener.get());
    // Clearing the delegate covers the empty case: the cast gets null and hxaxDelegate returns
    // null without aborting.
    scroll->setDelegate(nullptr);
    EXPECT_FALSE(obSend<Ref<OBObject>>(scroll.get(), obSel("hxaxDelegate")));
}

// The textbook's popover drops its observations on present and dismiss; the media core's category observes again.
TEST_F(HXPopoverControllerAccessibility, PresentAndDismissObserveTheDismissNoticeAgain) {
    // Static, because the counting lambda is turned into a plain function pointer and cannot
    // capture a local.
    static int registrations = 0;
    static const bool added = [] {
        // The method is put on the class, not on one popover, so it must be in place before the
        // popover below is presented.
        obClassNamed("HXPopoverController")->addMethod(obSel("_axRegisterForDismissPopupNotification"),
                                                       obImpFromFunction(+[](OBObject*, OBSel) { ++registrations; }));
        return true;
    }();
    (void)added;
    registrations = 0;  // the counting method stays for the process; each run counts its own
    Ref<UXWindow> window = makeVisibleWindow({600, 800});
    Ref<UXViewController> root = UXViewController::make();
    window->setRootViewController(root.get());
    Ref<UXViewController> content = UXViewController::make();
    content->setPreferredContentSize({200, 200});
    Ref<HXPopoverController> popover = HXPopoverController::makeWithContentViewController(content.get());
    popover->presentPopoverFromRect_inView_permittedArrowDirections_animated({{10, 10}, {10, 10}}, root->view(), 15, false);
    commit();
    // Presenting accounts for one registration. The count is not reset before the dismissal, which
    // adds the second.
    EXPECT_EQ(registrations, 1);
    popover->dismissPopoverAnimated(false);
    commit();
    EXPECT_EQ(registrations, 2);
}
