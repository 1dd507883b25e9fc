// An overlay covers its host with its content and tells once that it went.
#include "platform/frameworks/storeui/VUOverlayViewController.h"

#include "platform/core/OBNotificationCenter.h"
#include "platform/frameworks/storeui/VUNotifications.h"
#include "platform/frameworks/storeui/VUOverlayBackgroundViewController.h"
#include "platform/ui/UXView.h"

#include <gtest/gtest.h>

TEST(VUOverlayViewController, CoversItsHostAndPostsItsDismissalOnce) {
    EXPECT_FALSE(VUOverlayViewController::initWithContentViewController(nullptr));
    auto host = UXViewController::make();
    host->view()->setFrame({{0, 0}, {320, 480}});
    auto content = UXViewController::make();
    auto overlay = VUOverlayViewController::initWithContentViewController(content.get());
    EXPECT_FALSE(overlay->showInViewController(nullptr));
    ASSERT_TRUE(overlay->showInViewController(host.get()));
    EXPECT_FALSE(overlay->showInViewController(host.get())) << "shown once";
    EXPECT_EQ(overlay->parentViewController(), host.get());
    EXPECT_EQ(content->parentViewController(), overlay.get());
    EXPECT_EQ(overlay->view()->frame().size.height, 480);
    int dismissals = 0;
    auto token = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        VUOverlayDidDismissNotification, overlay.get(), nullptr, [&](OBNotification*) { ++dismissals; });
    overlay->dismissOverlayAnimated(false);
    overlay->dismissOverlayAnimated(false);
    OBNotificationCenter::defaultCenter()->removeObserver(token.get());
    EXPECT_EQ(dismissals, 1);
    EXPECT_FALSE(overlay->parentViewController());
    EXPECT_FALSE(overlay->view()->superview());
}

// Overlays over a store controller share one background: it keeps them in order with the last shown
// selected, selects the one before when the selected goes, and goes itself with the last.
TEST(VUOverlayBackgroundViewController, HoldsAHostsOverlaysAndTheSelectedOne) {
    auto host = VUViewController::initWithSection(nullptr);
    host->view()->setFrame({{0, 0}, {320, 480}});
    EXPECT_FALSE(host->overlayBackgroundViewController());
    EXPECT_FALSE(host->presentOverlayViewController(nullptr));
    Ref<VUOverlayViewController> overlays[3];
    for (auto& overlay : overlays) {
        overlay = VUOverlayViewController::initWithContentViewController(UXViewController::make().get());
        ASSERT_TRUE(host->presentOverlayViewController(overlay.get()));
    }
    Ref<VUOverlayBackgroundViewController> background(host->overlayBackgroundViewController());
    ASSERT_TRUE(background);
    EXPECT_EQ(background->parentViewController(), host.get());
    EXPECT_EQ(background->view()->frame().size.height, 480) << "it covers the host";
    EXPECT_FALSE(host->presentOverlayViewController(overlays[1].get())) << "shown already";
    ASSERT_EQ(background->viewControllers().size(), 3u);
    EXPECT_EQ(background->selectedViewController(), overlays[2].get());
    EXPECT_FALSE(background->setSelectedViewController(VUOverlayViewController::initWithContentViewController(UXViewController::make().get()).get()));

    ASSERT_TRUE(background->setSelectedViewController(overlays[0].get()));
    overlays[1]->dismissOverlay_animated(overlays[0].get(), false);
    EXPECT_TRUE(overlays[1]->isShowing()) << "asked to take down another overlay";
    overlays[1]->dismissOverlay_animated(overlays[1]->contentViewController(), false);
    EXPECT_FALSE(overlays[1]->isShowing()) << "its content names it too";
    EXPECT_EQ(background->selectedViewController(), overlays[0].get());
    overlays[0]->dismissOverlay_animated(nullptr, false);
    EXPECT_EQ(background->selectedViewController(), overlays[2].get()) << "the one left";
    overlays[2]->dismissOverlayAnimated(false);
    EXPECT_TRUE(background->viewControllers().empty());
    EXPECT_FALSE(background->selectedViewController());
    EXPECT_FALSE(background->parentViewController()) << "it went with the last";
    EXPECT_FALSE(host->overlayBackgroundViewController());

    ASSERT_TRUE(host->presentOverlayViewController(overlays[0].get())) << "a new background for the next";
    EXPECT_NE(host->overlayBackgroundViewController(), background.get());
}
