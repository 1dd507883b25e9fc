#include "app/accessibility/textbook/navigation/HXChapterBrowserAccessibilityTesting.h"

#include "app/textbook/documentview/HXDocumentViewController.h"
#include "platform/dispatch/OBClock.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

class HXTOCViewControllerAccessibility : public HXChapterBrowserAccessibilityTest {
protected:
    void TearDown() override {
        OBClock::shared().useRealTime();
        HXChapterBrowserAccessibilityTest::TearDown();
    }
    void hideToolbar() {
        HXDocumentViewController* pages = bvc->documentViewController();
        obSend<void>(pages, obSel("hxaxPerformActionAllowingToolbarHideRequestsWithBlock:"),
                     std::function<void()>([pages] { pages->hideToolbarAnimated(false); }));
    }
};

}  // namespace

// Coming on screen twice within a second sets the toolbar once; the screen reader off, the toolbar is left alone.
TEST_F(HXTOCViewControllerAccessibility, TheToolbarIsSetOnceForTwoAppearancesWithinASecond) {
    ASSERT_TRUE(openBrowser({1, 1}));
    // The pages' screen tells the book view about its toolbar, as the book view's own pages do.
    bvc->documentViewController()->setToolbarDelegate(bvc.get());
    OBClock::shared().useManualTime();
    running(true, false);
    OBClock::shared().advance(2);
    hideToolbar();
    ASSERT_TRUE(bvc->isToolbarHidden());
    browser->viewDidAppear(false);
    EXPECT_FALSE(bvc->isToolbarHidden()) << "the reader gets the toolbar back";
    hideToolbar();
    OBClock::shared().advance(0.5);
    browser->viewDidAppear(false);
    EXPECT_TRUE(bvc->isToolbarHidden()) << "within the second: the block runs, the toolbar is left";
    OBClock::shared().advance(1);
    browser->viewDidAppear(false);
    EXPECT_FALSE(bvc->isToolbarHidden());

    running(false, false);
    hideToolbar();
    OBClock::shared().advance(2);
    browser->viewDidAppear(false);
    EXPECT_TRUE(bvc->isToolbarHidden()) << "without the screen reader nothing is shown";
}

// The contents' view hides its elements while the pages are in front.
TEST_F(HXTOCViewControllerAccessibility, TheContentsViewIsHiddenWhileThePagesAreInFront) {
    ASSERT_TRUE(openBrowser({1, 1}));
    ASSERT_EQ(obClassNameOf(browser->view()), "HXTOCView");
    ASSERT_TRUE(bvc->isTOCVisible());
    EXPECT_FALSE(obSend<bool>(browser->view(), obSel("accessibilityElementsHidden")));
    obSend<void>(bvc.get(), obSel("p_showDVC"));
    ASSERT_FALSE(bvc->isTOCVisible());
    EXPECT_TRUE(obSend<bool>(browser->view(), obSel("accessibilityElementsHidden")));
}
