/*
 * Runs a segmented controller as the root of a visible window, with three plain children, and
 * checks the selection, the parent links and the transition queue. The queue is inspected right
 * after a selection and before the pump runs, because a finished transition leaves it.
 */
#include "app/mediacore/controllers/VXSegmentedViewController.h"

#include "app/mediacore/controllers/VXSlideTransition.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXWindow.h"

class VXSegmentedViewControllerTest : public UXToolkitTest {
protected:
    void SetUp() override {
        window = makeVisibleWindow({320, 480});
        segmented = VXSegmentedViewController::make();
        for (int i = 0; i < 3; ++i) children.push_back(UXViewController::make());
        window->setRootViewController(segmented.get());
        commit();
    }
    void TearDown() override {
        // Lets queued transitions finish before the base class tears the toolkit down.
        OBTestPump::runFor(5);
        UXToolkitTest::TearDown();
    }
    // Loading is checked first, so a child that was never shown is not asked for its view.
    bool onScreen(UXViewController* c) const { return c->isViewLoaded() && c->view()->window() == window.get(); }

    Ref<UXWindow> window;
    Ref<VXSegmentedViewController> segmented;
    VXSegmentedViewController::Controllers children;
};

TEST_F(VXSegmentedViewControllerTest, SettingControllersShowsTheFirstAtOnce) {
    // The same value as noSelection.
    EXPECT_EQ(segmented->selectedIndex(), INT64_MAX);
    segmented->setViewControllers(children);
    EXPECT_EQ(segmented->selectedIndex(), 0);
    EXPECT_EQ(segmented->selectedViewController(), children[0].get());
    EXPECT_EQ(children[0]->view()->superview(), segmented->contentView());
    // The selection was cleared before index 0 was chosen, so there was no outgoing child and
    // nothing to queue.
    EXPECT_TRUE(segmented->pendingTransitions().empty());
    for (const auto& c : children) EXPECT_EQ(c->parentViewController(), segmented.get());

    // Those that leave are let go; an empty list selects nothing.
    segmented->setViewControllers({children[2]});
    EXPECT_EQ(children[0]->parentViewController(), nullptr);
    EXPECT_EQ(children[2]->parentViewController(), segmented.get());
    segmented->setViewControllers({});
    EXPECT_EQ(segmented->selectedIndex(), INT64_MAX);
    EXPECT_EQ(segmented->selectedViewController(), nullptr);
}

TEST_F(VXSegmentedViewControllerTest, IndexesOutsideTheListDoNothing) {
    segmented->setViewControllers(children);
    EXPECT_EQ(segmented->viewControllerAtIndex(2), children[2].get());
    EXPECT_EQ(segmented->viewControllerAtIndex(3), nullptr);
    EXPECT_EQ(segmented->viewControllerAtIndex(-1), nullptr);
    EXPECT_EQ(segmented->viewControllerAtIndex(INT64_MAX), nullptr);
    // One past the end, one below zero, the noSelection value itself and the lowest integer: none
    // may move the selection off 0 or queue a transition.
    for (int64_t index : {int64_t(3), int64_t(-1), INT64_MAX, INT64_MIN}) {
        segmented->setSelectedIndex_animated(index, true);
        EXPECT_EQ(segmented->selectedIndex(), 0) << index;
    }
    EXPECT_TRUE(segmented->pendingTransitions().empty());
}

TEST_F(VXSegmentedViewControllerTest, AnimatedSelectionSlidesByDirection) {
    Ref<VXSlideTransition> slide = VXSlideTransition::make();
    segmented->setDefaultTransition(slide.get());
    segmented->setViewControllers(children);
    segmented->setSelectedIndex_animated(2, true);
    ASSERT_EQ(segmented->pendingTransitions().size(), 1u);
    // 0 to 2 goes up the list, so the slide runs forward; the later step from 2 to 1 goes down and
    // is reversed.
    EXPECT_FALSE(segmented->pendingTransitions().front()->reverse());
    // The same index again queues nothing, even with a transition.
    segmented->setSelectedIndex_withTransition(2, slide.get());
    EXPECT_EQ(segmented->pendingTransitions().size(), 1u);
    OBTestPump::runFor(0.3);
    EXPECT_TRUE(onScreen(children[2].get()));
    EXPECT_FALSE(onScreen(children[0].get()));
    segmented->setSelectedIndex_animated(1, true);
    ASSERT_EQ(segmented->pendingTransitions().size(), 1u);
    EXPECT_TRUE(segmented->pendingTransitions().front()->reverse());
    OBTestPump::runFor(0.3);
    EXPECT_TRUE(onScreen(children[1].get()));

    // Without a default transition an animated selection swaps at once.
    segmented->setDefaultTransition(nullptr);
    // The animated flag only picks the default transition. With none set the swap takes no time,
    // so draining the pump is enough and no duration has to pass.
    segmented->setSelectedIndex_animated(0, true);
    OBTestPump::drain();
    EXPECT_TRUE(onScreen(children[0].get()));
    EXPECT_FALSE(onScreen(children[1].get()));
}

TEST_F(VXSegmentedViewControllerTest, EditingGoesToTheSelectedControllerOnly) {
    segmented->setViewControllers(children);
    segmented->setEditing_animated(true, false);
    EXPECT_TRUE(children[0]->isEditing());
    EXPECT_FALSE(children[1]->isEditing());
    // The container forwards the call to its selected child without taking on the editing state
    // itself.
    EXPECT_FALSE(segmented->isEditing());
    EXPECT_EQ(segmented->supportedInterfaceOrientations() & ~uint64_t(30), 0u);
}
