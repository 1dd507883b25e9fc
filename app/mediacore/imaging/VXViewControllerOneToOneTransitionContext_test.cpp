/*
 * Checks that a one-to-one transition context hands back the container, controllers and frames it
 * was given, and reports completion once. The single test fills the context with plain
 * controllers, reads it back, then completes it twice.
 */
#include "app/mediacore/imaging/VXViewControllerOneToOneTransitionContext.h"

#include "platform/ui/UXTesting.h"
#include "platform/ui/UXViewController.h"
#include "platform/ui/UXViewControllerTransitionCoordinator.h"

class VXViewControllerOneToOneTransitionContextTest : public UXToolkitTest {};

TEST_F(VXViewControllerOneToOneTransitionContextTest, AnswersItsTwoControllersAndCompletesOnce) {
    Ref<UXView> container = UXView::make({{0, 0}, {320, 480}});
    Ref<UXViewController> from = UXViewController::make(), to = UXViewController::make();
    // The from view sits 20 points down, so its frame (0, 20, 320, 460) differs from the
    // container's bounds (0, 0, 320, 480) and a mix-up of the two would fail.
    from->view()->setFrame({{0, 20}, {320, 460}});
    Ref<VXViewControllerOneToOneTransitionContext> context = VXViewControllerOneToOneTransitionContext::make();
    context->setContainerView(container.get());
    context->setFromViewController(from.get());
    context->setToViewController(to.get());
    context->setAnimated(true);
    std::vector<bool> heard;
    context->setCompletionHandler([&](bool completed) { heard.push_back(completed); });

    EXPECT_EQ(context->containerView(), container.get());
    EXPECT_EQ(context->viewControllerForKey(UXTransitionContextFromViewControllerKey), from.get());
    EXPECT_EQ(context->viewControllerForKey(UXTransitionContextToViewControllerKey), to.get());
    EXPECT_EQ(context->viewForKey(UXTransitionContextToViewKey), to->view());
    EXPECT_EQ(context->viewForKey("elsewhere"), nullptr);
    EXPECT_TRUE(GFRectEqualToRect(context->initialFrameForViewController(from.get()), from->view()->frame()));
    EXPECT_TRUE(GFRectEqualToRect(context->finalFrameForViewController(to.get()), container->bounds()));
    EXPECT_TRUE(GFRectEqualToRect(context->finalFrameForViewController(from.get()), GFRectZero));
    EXPECT_TRUE(context->isAnimated());
    EXPECT_FALSE(context->isInteractive());

    context->completeTransition(true);
    // The second call carries the opposite value, so the list shows both that the handler ran once
    // and that the first answer stood.
    context->completeTransition(false);
    EXPECT_EQ(heard, std::vector<bool>{true});
    EXPECT_TRUE(context->isComplete());
}
