#include "HXNavigationController.h"

#include "HXBookViewControllerAnimatedTransitionCoordinator.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXTesting.h"

class HXNavigationControllerTest : public UXToolkitTest {};

TEST_F(HXNavigationControllerTest, TheTopScreenChoosesTheStatusBarStyle) {
    Ref<UXViewController> first = UXViewController::make(), second = UXViewController::make();
    Ref<HXNavigationController> nav = HXNavigationController::makeWithRootViewController(first.get());
    EXPECT_EQ(nav->childViewControllerForStatusBarStyle(), first.get());
    nav->pushViewController_animated(second.get(), false);
    EXPECT_EQ(nav->childViewControllerForStatusBarStyle(), second.get());
}

TEST(HXBookViewControllerAnimatedTransitionCoordinator, ReportsItselfAnimatedAndStillRunsBlocksAtOnce) {
    Ref<HXBookViewControllerAnimatedTransitionCoordinator> c = HXBookViewControllerAnimatedTransitionCoordinator::make();
    EXPECT_TRUE(obSend<bool>(c.get(), obSel("isAnimated")));
    EXPECT_EQ(c->transitionDuration(), 0);
    int runs = 0;
    c->animateAlongsideTransition_completion([&](UXViewControllerTransitionCoordinatorContext*) { ++runs; }, [&](UXViewControllerTransitionCoordinatorContext*) { ++runs; });
    c->_runAlongsideAnimations();
    c->_runAlongsideCompletionsAfterCommit();
    EXPECT_EQ(runs, 2);
}
