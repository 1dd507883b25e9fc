// The store tab bar controller with a product page over its tabs: the page is what shows, and its
// overlay, unless its view is hidden; the overlay shows its top page.
#include "app/shell/root/VKUITabBarController+FLAdditions.h"

#include "app/mediacore/imaging/UXViewController+VXAdditions.h"
#include "app/shell/root/VKUIOverlayContainerViewController_FLAdditions.h"
#include "platform/frameworks/storeui/scriptkit/VKUIOverlayContainerViewController.h"
#include "platform/frameworks/storeui/scriptkit/VKUITabBarController.h"
#include "platform/ui/UXNavigationController.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXWindow.h"

#include <gtest/gtest.h>

namespace {

using Children = std::vector<Ref<UXViewController>>;

class VKUITabBarControllerFLAdditionsTest : public UXToolkitTest {};

TEST_F(VKUITabBarControllerFLAdditionsTest, TheProductOverlayIsWhatShowsUnlessHidden) {
    Ref<VKUITabBarController> tabs = VKUITabBarController::make();
    // The library comes first in the list, and it is the tab expected as selected below, since the
    // test never selects one.
    Ref<UXViewController> library = UXViewController::make(), store = UXViewController::make();
    tabs->setViewControllers({library, store});
    Ref<UXWindow> window = makeVisibleWindow({375, 667});
    window->setRootViewController(tabs.get());
    window->layoutIfNeeded();
    // Without an overlay the search ends in null, and the visible children come from the plain tab
    // bar controller.
    EXPECT_EQ(_productOverlayViewController(tabs.get()), nullptr);
    EXPECT_EQ(vx_overlayContainerViewController(tabs.get()), nullptr);
    EXPECT_EQ(vx_visibleChildViewControllers(tabs.get()), Children{library}) << "the selected tab";

    Ref<UXViewController> page = UXViewController::make();
    Ref<VKUIOverlayContainerViewController> overlay = VKUIOverlayContainerViewController::initWithContentViewController(page.get());
    tabs->showOverlayViewController(overlay.get());
    // The direct function and the registered method must name the same object, as both rest on the
    // same search.
    EXPECT_EQ(_productOverlayViewController(tabs.get()), overlay.get());
    EXPECT_EQ(vx_overlayContainerViewController(tabs.get()), overlay.get());
    EXPECT_EQ(vx_visibleChildViewControllers(tabs.get()), Children{overlay});

    // Calling view() makes sure there is a loaded view to hide. The visible-children code reads
    // viewIfLoaded(), and would count an overlay without a view as showing.
    overlay->view()->setHidden(true);
    EXPECT_EQ(vx_visibleChildViewControllers(tabs.get()), Children{library}) << "a hidden overlay does not count";
    // Hiding changes only what is visible: the overlay is still among the tab bar's controllers,
    // so the search still finds it.
    EXPECT_EQ(vx_overlayContainerViewController(tabs.get()), overlay.get());
    // Takes the tabs off the window, so it no longer has them as its root when the test's
    // references go.
    window->setRootViewController(nullptr);
}

TEST_F(VKUITabBarControllerFLAdditionsTest, TheOverlayShowsItsLastChildOrWhatAPlainControllerShows) {
    Ref<UXViewController> first = UXViewController::make(), second = UXViewController::make();
    Ref<VKUIOverlayContainerViewController> overlay = VKUIOverlayContainerViewController::initWithContentViewController(first.get());
    // The content controller is already a child, so the children are now {first, second} and the
    // last of them is the expected answer.
    overlay->addChildViewController(second.get());
    EXPECT_EQ(vx_visibleChildViewControllers(overlay.get()), Children{second});
    // The same question without a message send. If this passes and the line above fails, the
    // method was not installed on the overlay class.
    EXPECT_EQ(VKUIOverlayContainerViewController_FLAdditions::visibleChildViewControllers(overlay.get()), Children{second});
    second->removeFromParentViewController();
    // Both have to go: with only the second removed, the answer would be {first} and the fallback
    // would not be reached.
    first->removeFromParentViewController();
    Ref<UXViewController> plain = UXViewController::make();
    // Compares with a plain controller to show that the fallback is its answer. The next check
    // pins that answer to an empty list, so the two cannot agree on something else.
    EXPECT_EQ(vx_visibleChildViewControllers(overlay.get()), vx_visibleChildViewControllers(plain.get()));
    EXPECT_TRUE(vx_visibleChildViewControllers(overlay.get()).empty());
}

}  // namespace
