/*
 * Runs a reader controller in a visible window, presents plain controllers from a toolbar item and
 * from a view, and checks what is on screen after each step. Presentations and dismissals are
 * animated, so the tests run the pump for a second or two before looking at the result. Covered
 * are replacing one overlay with another, the timing of the dismissal block, releasing the views,
 * and the layout direction.
 */
#include "app/reader/shell/base/FLViewController.h"

#include "platform/core/OBKeyValueCoding.h"
#include "platform/ui/UXBarButtonItem.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXPopoverPresentationController.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXToolbar.h"

namespace {

class FLViewControllerTest : public UXToolkitTest {
protected:
    // The item and the anchor view both have to be inside the window's hierarchy before a popover
    // can point at them, so the toolbar is filled, added and laid out here, and pending work is
    // drained before the test starts.
    void SetUp() override {
        window = makeVisibleWindow({768, 1024});
        reader = FLViewController::make();
        window->setRootViewController(reader.get());
        toolbar = UXToolbar::make({{0, 20}, {768, 44}});
        button = UXButton::buttonWithType(UXButtonTypeCustom);
        button->setFrame({{0, 0}, {44, 44}});
        item = reader->barButtonItemForButton(button.get());
        toolbar->setItems({item});
        reader->view()->addSubview(toolbar.get());
        toolbar->layoutIfNeeded();
        anchor = UXView::make({{300, 500}, {40, 40}});
        reader->view()->addSubview(anchor.get());
        OBTestPump::drain();
    }
    // Makes a new controller per call, so a test can tell the first overlay from the second by
    // pointer.
    Ref<UXViewController> overlay() {
        Ref<UXViewController> c = UXViewController::make();
        c->setPreferredContentSize({200, 200});
        return c;
    }
    Ref<UXWindow> window;
    Ref<FLViewController> reader;
    Ref<UXToolbar> toolbar;
    Ref<UXButton> button;
    Ref<UXBarButtonItem> item;
    Ref<UXView> anchor;
};

TEST_F(FLViewControllerTest, ShowsAPopoverFromAnItemOrAView) {
    EXPECT_EQ(item->customView(), button.get());
    Ref<UXViewController> first = overlay(), second = overlay();
    reader->showOverlayViewController_fromItem_popoverOnPhone_passthroughViews_popoverBackgroundColor(
        first.get(), item.get(), false, {anchor}, UXColor::redColor().get());
    OBTestPump::runFor(1);
    ASSERT_EQ(reader->presentedViewController(), first.get());
    UXPopoverPresentationController* popover = first->popoverPresentationController();
    ASSERT_NE(popover, nullptr);
    EXPECT_EQ(popover->barButtonItem(), item.get());
    EXPECT_EQ(popover->passthroughViews().size(), 1u);
    EXPECT_TRUE(popover->backgroundColor()->isEqual(UXColor::redColor().get()));
    EXPECT_TRUE(reader->isShowingOverlay());

    // A second overlay takes the first one's place.
    reader->showOverlayViewController_fromView_popoverOnPhone_popoverBackgroundColor(second.get(), anchor.get(), false, nullptr);
    // Two animations run one after the other here, the first overlay leaving and then the second
    // arriving, hence the longer wait.
    OBTestPump::runFor(2);
    EXPECT_EQ(first->presentingViewController(), nullptr);
    ASSERT_EQ(reader->presentedViewController(), second.get());
    EXPECT_EQ(second->popoverPresentationController()->sourceView(), anchor.get());
    // The source rectangle is the anchor's bounds and not its frame, so its origin is (0, 0) and
    // not (300, 500).
    EXPECT_EQ(second->popoverPresentationController()->sourceRect(), anchor->bounds());

    reader->hideOverlayViewController(nullptr);
    OBTestPump::runFor(1);
    EXPECT_EQ(reader->presentedViewController(), nullptr);
    EXPECT_FALSE(reader->isShowingOverlay());
}

TEST_F(FLViewControllerTest, DismissalRunsTheBlockOnceAndAtOnceWithNoneShown) {
    int ran = 0;
    // Nothing is showing, so the block has already run when the call returns, with no pumping.
    reader->dismissCurrentPopoverWithCompletion([&] { ++ran; });
    EXPECT_EQ(ran, 1);

    // The temporary reference ends with this statement and the reader keeps only a weak one, so
    // the overlay lives on because it is presented.
    reader->showStandardOverlayViewController_fromBarButtonItem_popoverBackgroundColor(overlay().get(), item.get(), nullptr);
    OBTestPump::runFor(1);
    ASSERT_NE(reader->presentedViewController(), nullptr);
    EXPECT_TRUE(reader->presentedViewController()->popoverPresentationController()->passthroughViews().empty());
    reader->dismissCurrentPopoverWithCompletion([&] { ++ran; });
    EXPECT_EQ(ran, 1);  // not before it has gone
    OBTestPump::runFor(1);
    EXPECT_EQ(ran, 2);
    EXPECT_EQ(reader->presentedViewController(), nullptr);
    // A further second gives a repeated call of the block time to show up; the count must stay at
    // 2.
    OBTestPump::runFor(1);
    EXPECT_EQ(ran, 2);
}

TEST_F(FLViewControllerTest, ReleasingViewsDismissesTheOverlay) {
    reader->showStandardOverlayViewController_fromBarButtonItem_popoverBackgroundColor(overlay().get(), item.get(), nullptr);
    OBTestPump::runFor(1);
    ASSERT_NE(reader->presentedViewController(), nullptr);
    // Goes through the public releaseViews, which reaches the override that dismisses the overlay.
    reader->releaseViews();
    OBTestPump::runFor(1);
    EXPECT_EQ(reader->presentedViewController(), nullptr);
}

TEST_F(FLViewControllerTest, KeepsItsLayoutDirection) {
    EXPECT_EQ(reader->layoutDirection(), 0);
    EXPECT_FALSE(reader->isRightToLeft());
    // Set by key, which exercises the registered property as well as the setter behind it.
    obSetValueForKey(reader.get(), OBValue(int64_t(1)), "layoutDirection");
    EXPECT_EQ(reader->layoutDirection(), 1);
    EXPECT_TRUE(reader->isRightToLeft());
}

}  // namespace
