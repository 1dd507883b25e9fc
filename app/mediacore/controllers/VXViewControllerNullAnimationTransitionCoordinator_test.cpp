#include "app/mediacore/controllers/VXViewControllerNullAnimationTransitionCoordinator.h"

#include "app/mediacore/controllers/VXSplitViewController.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXView.h"

#include <string>
#include <vector>

class VXNullTransitionCoordinatorTest : public UXToolkitTest {};

TEST_F(VXNullTransitionCoordinatorTest, RunsAlongsideBlocksAtOnceInOrder) {
    Ref<VXViewControllerNullAnimationTransitionCoordinator> coordinator =
        VXViewControllerNullAnimationTransitionCoordinator::make();
    std::vector<std::string> ran;
    auto record = [&](std::string name) {
        return [&ran, name, c = coordinator.get()](UXViewControllerTransitionCoordinatorContext* context) {
            ran.push_back(name + (context == c ? "" : " (other context)"));
        };
    };
    EXPECT_TRUE(coordinator->animateAlongsideTransition_completion(
        [&](UXViewControllerTransitionCoordinatorContext* context) {
            ran.push_back("first");
            // A second generation runs in the second pass; a third is dropped.
            coordinator->animateAlongsideTransition_completion(
                [&](UXViewControllerTransitionCoordinatorContext*) {
                    ran.push_back("second");
                    coordinator->animateAlongsideTransition_completion(
                        [&](UXViewControllerTransitionCoordinatorContext*) { ran.push_back("third"); }, nullptr);
                },
                nullptr);
            (void)context;
        },
        record("done one")));
    EXPECT_TRUE(coordinator->animateAlongsideTransition_completion(nullptr, record("done two")));
    coordinator->_runAlongsideAnimations();
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
    // Too late for an animation, but its completion is kept.
    EXPECT_FALSE(coordinator->animateAlongsideTransition_completion(record("late"), record("done three")));
    coordinator->_runAlongsideCompletionsAfterCommit();
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second", "done one", "done two", "done three"}));
    coordinator->_runAlongsideCompletionsAfterCommit();
    EXPECT_EQ(ran.size(), 5u);
    EXPECT_FALSE(coordinator->isAnimated());
    EXPECT_TRUE(coordinator->initiallyInteractive());
    EXPECT_EQ(coordinator->presentationStyle(), -1);
    EXPECT_EQ(coordinator->completionVelocity(), 1);
}

TEST_F(VXNullTransitionCoordinatorTest, DrivesASizeChangeWithoutAnimation) {
    // As callers use it: the size change, the new frame, then the blocks.
    Ref<VXSplitViewController> split = VXSplitViewController::make();
    split->setRightViewController(UXViewController::make().get());
    Ref<UXView> host = UXView::make({{0, 0}, {1024, 768}});
    split->view()->setFrame(host->bounds());
    host->addSubview(split->view());
    Ref<VXViewControllerNullAnimationTransitionCoordinator> coordinator =
        VXViewControllerNullAnimationTransitionCoordinator::make();
    coordinator->setContainerView(host.get());
    split->viewWillTransitionToSize_withTransitionCoordinator({1024, 700}, coordinator.get());
    EXPECT_TRUE(split->dividerView()->isHidden());
    EXPECT_FALSE(split->isRotating());
    split->view()->setFrame({{0, 0}, {1024, 700}});
    coordinator->_runAlongsideAnimations();
    coordinator->_runAlongsideCompletionsAfterCommit();
    EXPECT_FALSE(split->dividerView()->isHidden());
    // Portrait: the right pane lies below the band and the divider.
    EXPECT_EQ(split->rightView()->frame().size.height, 700 - 216 - 1);
}
