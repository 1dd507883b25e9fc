// An overlay covers its host with its content and tells once that it went.
#include "platform/frameworks/storeui/VUOverlayViewController.h"

#include "platform/core/OBNotificationCenter.h"
#include "platform/frameworks/storeui/VUNotifications.h"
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
