/*
 * Drives a real web-content preview in a window and checks what the screen reader hears from it.
 * The fixture records notifications, and the tests switch the screen reader's running state and
 * move the shared clock by hand, so the delayed focus needs no real wait.
 */
#include "app/accessibility/app/VXAccessibility.h"
#include "app/accessibility/app/plugins/FLPluginsAccessibilityTesting.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXWindow.h"
#include "platform/ui/accessibility/UXAccessibilityStatus.h"
#include "platform/ui/accessibility/UXAccessibilityTesting.h"

#include <gtest/gtest.h>

namespace {

// A real web-content preview shown in a window.
class FLPreviewControllerAccessibility : public UXAccessibilityTest {
protected:
    Ref<UXWindow> window = UXWindow::make({{0, 0}, {320, 480}});
    Ref<FLWebContentPreviewController> preview =
        FLWebContentPreviewController::makeWithURL(OBURL::URLWithString("about:blank").get(), nullptr);
    // Read when the fixture is constructed, before a test changes it, so TearDown can put it back.
    bool wasRunning = UXAccessibilityStatus::isScreenReaderRunning();

    void SetUp() override {
        UXAccessibilityTest::SetUp();
        flaxInstallPluginsCategories();
        window->makeKeyAndVisible();
        window->setRootViewController(preview.get());
        window->layoutIfNeeded();
        // Recording starts last, after the window and preview are up.
        record();
    }
    void TearDown() override {
        window->setRootViewController(nullptr);
        // The running state is shared beyond this fixture and would otherwise carry over into
        // later tests.
        UXAccessibilityStatus::setScreenReaderRunning(wasRunning);
        UXAccessibilityTest::TearDown();
    }
    // Both sides are compared as plain numbers, since the move-to-element notification is not one
    // of the platform's own values.
    bool heardNumber(uint32_t number) const {
        for (const Heard& h : heard)
            if (uint32_t(h.number) == number) return true;
        return false;
    }
};

}  // namespace

// Each pass shows the toolbar first, so the hide request has something to hide: it stays visible
// with the reader running and goes without it.
TEST_F(FLPreviewControllerAccessibility, TheToolbarStaysUpOnlyWhileTheScreenReaderRuns) {
    for (bool running : {true, false}) {
        UXAccessibilityStatus::setScreenReaderRunning(running);
        preview->setToolbarVisible_animated(true, false);
        preview->setToolbarVisible_animated(false, false);
        EXPECT_EQ(preview->isToolbarVisible(), running) << running;
    }
}

TEST_F(FLPreviewControllerAccessibility, ItsContentIsAnnouncedThenFocusedAndClosingChangesTheScreen) {
    Ref<UXLabel> caption = label("A lighthouse at dusk", {{10, 60}, {200, 20}});
    preview->contentView()->addSubview(caption.get());
    preview->stopActivityIndicator(nullptr);
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.front().number, UXAccessibilityAnnouncementNotification);
    EXPECT_EQ(heard.front().argument.stringValue(), "Preview shown");
    // A second later the focus moves into the content.
    EXPECT_FALSE(heardNumber(VXAccessibilityMoveToElementNotification));
    // Advancing the clock makes the delayed block due; pumping then lets it run on the main
    // thread.
    OBClock::shared().advance(FLAXPreviewFocusDelay);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return heardNumber(VXAccessibilityMoveToElementNotification); }));
    for (const Heard& h : heard)
        if (uint32_t(h.number) == VXAccessibilityMoveToElementNotification) {
            EXPECT_EQ(h.argument.object().get(), caption.get());
        }
    // Cleared so the last check hears only what closing posts.
    heard.clear();
    preview->close(nullptr);
    EXPECT_TRUE(heardNumber(UXAccessibilityScreenChangedNotification));
}

// The root view is the contrast: it belongs to the same preview, yet answers no.
TEST_F(FLPreviewControllerAccessibility, TheWebPreviewsContentIsReadWholeOnFocusAndOtherViewsAreNot) {
    UXView* content = preview->contentView();
    ASSERT_NE(content, nullptr);
    EXPECT_TRUE(obSend<bool>(content, obSel("_accessibilityReadAllOnFocus")));
    EXPECT_FALSE(obSend<bool>(preview->view(), obSel("_accessibilityReadAllOnFocus")));
}
