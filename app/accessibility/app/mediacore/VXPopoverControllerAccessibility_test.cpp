/*
 * Shows the kit's real popover and pop-up controllers in a window and checks what the screen
 * reader is told when they appear, close or change children. Time is simulated: present() only
 * drains work that is already due, and wait() moves the clock, so each delay can be checked on
 * both sides of its limit. The current popover is shared by the whole process, which is why every
 * test ends by closing and clearing it. The child transition test borrows the same fixture.
 */
#include "app/accessibility/app/VXAccessibility.h"
#include "app/accessibility/app/VXAccessibilityRelease.h"
#include "app/accessibility/app/mediacore/VXMediaCoreAccessibilityTesting.h"
#include "app/mediacore/controllers/VXPopoverController.h"
#include "app/mediacore/controllers/VXPopupController.h"
#include "app/mediacore/controllers/VXViewController.h"
#include "app/mediacore/views/VXPopoverView.h"
#include "platform/ui/UXViewController.h"

// The popover and pop-up categories over the kit's real controllers, shown in a headless window.
class VXPopoverControllerAccessibility : public VXMediaCoreAccessibilityTest {
protected:
    void SetUp() override {
        VXMediaCoreAccessibilityTest::SetUp();
        window = makeVisibleWindow({768, 1024});
        root = UXViewController::make();
        window->setRootViewController(root.get());
        anchor = UXView::make({{100, 100}, {40, 40}});
        root->view()->addSubview(anchor.get());
    }
    // The order matters: the popover is dismissed first, then two seconds are run so that the
    // one-second focus move, which holds its controller, is used up inside this test. Only then is
    // the shared current popover cleared, so the next test starts with none.
    void TearDown() override {
        if (VXPopoverController* current = VXPopoverController::currentPopover()) current->dismissPopoverAnimated(false);
        OBTestPump::runFor(2);
        VXPopoverController::setCurrentPopover(nullptr);
        VXMediaCoreAccessibilityTest::TearDown();
    }
    Ref<VXPopoverController> popover() {
        Ref<VXViewController> content = VXViewController::make();
        content->setPreferredContentSize({200, 150});
        return VXPopoverController::makeWithContentViewController(content.get());
    }
    // Unanimated, and drained without moving the clock: the immediate posts have arrived on
    // return, but the delayed focus move is still waiting.
    void present(VXPopoverController* p) {
        p->presentPopoverFromRect_inView_permittedArrowDirections_animated(anchor->bounds(), anchor.get(),
                                                                          UXPopoverArrowDirectionAny, false);
        OBTestPump::drain();
    }
    Ref<UXWindow> window;
    Ref<UXViewController> root;
    Ref<UXView> anchor;
};

TEST_F(VXPopoverControllerAccessibility, PresentingReadsTheScreenAgainThenMovesIntoThePanel) {
    Ref<VXPopoverController> p = popover();
    p->setInternalPadding(4);  // the panel is made on first use
    ASSERT_TRUE(p->popoverView() && p->backgroundButton());
    // The background button lost its element status when the view was loaded, before anything was
    // presented.
    EXPECT_FALSE(UXAccessibility::isElement(p->backgroundButton()));
    Ref<UXLabel> title = label("Sort by", {{0, 0}, {100, 20}});
    // The title is the only content, so it is the element the later focus move must find.
    p->popoverView()->setContentView(title);
    record();
    present(p.get());
    // The background button is the popover view's superview, which is where the modal mark goes.
    EXPECT_TRUE(UXAccessibility::viewIsModal(p->backgroundButton()));
    EXPECT_EQ(numbers(), (std::vector<UXAccessibilityNotifications>{UXAccessibilityScreenChangedNotification}));
    // The move is due at 1.0: at 0.9 only the screen change has been heard, and 0.2 more brings
    // the clock to 1.1 and the second post.
    wait(0.9);
    EXPECT_EQ(numbers().size(), 1u);
    wait(0.2);
    ASSERT_EQ(numbers().size(), 2u);
    EXPECT_EQ(heard[1].number, VXAccessibilityMoveToElementNotification);
    EXPECT_EQ(heard[1].argument.object().get(), title.get());
}

TEST_F(VXPopoverControllerAccessibility, BeforeTheLaterReleasesThePanelIsNotMadeModal) {
    // The release is asked for at presentation, so the override has to be in force before
    // present() is called.
    VXAccessibilityReleaseScope early(VXAccessibilityRelease::P);
    Ref<VXPopoverController> p = popover();
    p->setInternalPadding(4);
    present(p.get());
    EXPECT_FALSE(UXAccessibility::viewIsModal(p->backgroundButton()));
}

TEST_F(VXPopoverControllerAccessibility, AnEscapeOnAPopoverViewDismissesEveryPopupAndPopover) {
    Ref<VXPopoverController> p = popover();
    present(p.get());
    ASSERT_EQ(VXPopoverController::currentPopover(), p.get());
    // A pop-up is shown beside the popover, so that one escape has two different kinds of
    // controller to close.
    Ref<VXPopupController> popup = VXPopupController::make();
    Ref<UXViewController> shown = UXViewController::make();
    shown->view()->setFrame({{0, 0}, {100, 100}});
    popup->presentPopupViewController_parent_dimmedView_animated(shown.get(), root.get(), root->view(), false);
    ASSERT_TRUE(popup->mask());
    EXPECT_FALSE(UXAccessibility::isElement(popup->mask()));
    ASSERT_EQ(popup->popup(), shown.get());

    // This view belongs to neither controller. The escape still closes both, because it is
    // broadcast with no sender attached and does not look for its own popover.
    Ref<VXPopoverView> frame = UXView::makeWithFrame<VXPopoverView>({{0, 0}, {200, 100}});
    EXPECT_TRUE(UXAccessibility::viewIsModal(frame.get()));
    record();
    EXPECT_TRUE(obSend<bool>(frame.get(), obSel("accessibilityPerformEscape")));
    // Gives both dismissals time to finish before their state is read.
    OBTestPump::runFor(2);
    EXPECT_EQ(VXPopoverController::currentPopover(), nullptr);
    EXPECT_EQ(popup->popup(), nullptr);
    // A lower bound, so further screen changes during closing do not fail the test.
    EXPECT_GE(count(UXAccessibilityScreenChangedNotification), 2);

    // The older name of the escape reaches the same answer.
    EXPECT_TRUE(obSend<bool>(frame.get(), obSel("_accessibilityEscape")));
}

// Listening for the escape must neither keep a pop-up alive nor outlast it: the weak reference is
// empty once the block ends, and the broadcast after that must not reach the freed controller.
TEST_F(VXPopoverControllerAccessibility, AFreedControllerNoLongerHearsTheEscape) {
    Weak<VXPopupController> gone;
    {
        Ref<VXPopupController> popup = VXPopupController::make();
        gone = Weak<VXPopupController>(popup.get());
    }
    EXPECT_FALSE(gone.lock());
    Ref<VXPopoverView> frame = UXView::makeWithFrame<VXPopoverView>({{0, 0}, {200, 100}});
    // The answer is true even with nobody listening, since the view reports the escape as handled
    // once it is broadcast.
    EXPECT_TRUE(obSend<bool>(frame.get(), obSel("accessibilityPerformEscape")));
}

class VXViewControllerAccessibility : public VXPopoverControllerAccessibility {};

TEST_F(VXViewControllerAccessibility, AChildTransitionReadsTheScreenAgainAQuarterSecondLater) {
    Ref<VXViewController> container = VXViewController::make();
    Ref<VXViewController> a = VXViewController::make(), b = VXViewController::make();
    record();
    // Neither child is on screen and no transition object is given; the wrapped call alone is
    // enough to start the delayed post.
    Ref<VXViewControllerTransition> queued =
        container->transitionFromViewController_toViewController_transition_reverse(a.get(), b.get(), nullptr, false);
    EXPECT_TRUE(queued);
    const auto changed = [this] { return count(UXAccessibilityScreenChangedNotification); };
    // Counted after the call, so only posts made during the waits are measured: none by 0.2
    // seconds, exactly one by 0.3.
    const auto before = changed();
    wait(0.2);
    EXPECT_EQ(changed(), before);
    wait(0.1);
    EXPECT_EQ(changed(), before + 1);
}
