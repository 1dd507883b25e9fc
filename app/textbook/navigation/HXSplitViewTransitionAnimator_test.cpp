/*
 * Runs the animator inside a transition context and a visible window, and checks the frames, the
 * stacking order and the moment of completion. The animator is made by its class name through the
 * runtime, so the registration is exercised too. The touch driver moves time on, and the value in
 * mid-flight is read from the presentation layer.
 */
#include "app/textbook/navigation/HXSplitViewTransitionAnimator.h"

#include "platform/core/OBClass.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTouchDriver.h"
#include "platform/ui/UXTransitionContext.h"
#include "platform/ui/UXViewController.h"

#include <gtest/gtest.h>

class HXSplitViewTransitionAnimatorTest : public UXToolkitTest {};

// The glossary's dismissal: it slides down off the screen in 0.3 seconds over the screen below.
TEST_F(HXSplitViewTransitionAnimatorTest, TheGlossarySlidesDownOffTheScreen) {
    Ref<UXWindow> window = makeVisibleWindow({320, 480});
    Ref<UXView> container = UXView::make(window->bounds());
    window->addSubview(container.get());
    Ref<UXViewController> glossary = UXViewController::makeController<UXViewController>();
    Ref<UXViewController> book = UXViewController::makeController<UXViewController>();
    glossary->view()->setFrame({{0, 0}, {320, 480}});
    // Half size about the centre of a 320 by 480 view: it shows at (80, 120) with size 160 by 240.
    glossary->view()->setTransform(GFAffineTransformMakeScale(0.5, 0.5));
    container->addSubview(glossary->view());
    commit();

    Ref<OBObject> made = obSend<Ref<OBObject>>(obClassNamed("HXSplitViewTransitionAnimator"), obSel("animator"));
    auto* animator = dynamic_cast<HXSplitViewTransitionAnimator*>(made.get());
    ASSERT_TRUE(animator);
    Ref<UXTransitionContext> context = UXTransitionContext::make(glossary.get(), book.get(), container.get(), true);
    context->setFrames({{0, 0}, {320, 480}}, {{0, 0}, {320, 480}}, {{0, 0}, {320, 480}}, {{0, 0}, {320, 480}});
    context->setAnimator(made.get());
    context->setSendsAppearance(false);
    bool completed = false;
    context->setCompletion([&](bool did) { completed = did; });
    EXPECT_EQ(animator->transitionDuration(context.get()), 0.3);
    context->run();
    commit();  // the context starts its animator on the next turn
    EXPECT_TRUE(GFAffineTransformIsIdentity(glossary->view()->transform()));
    // The book's view was added, and the glossary's, already in the container, was moved to the
    // front, so there are two.
    ASSERT_EQ(container->subviews().size(), 2u);
    EXPECT_EQ(container->subviews().back().get(), glossary->view()) << "the glossary slides over the book";
    // Untransformed at the place it showed in (half size, centred), then down by its own height.
    EXPECT_TRUE(GFRectEqualToRect(glossary->view()->frame(), {{80, 360}, {160, 240}}));
    Ref<UXTouchDriver> driver = UXTouchDriver::driverForWindow(window.get());
    driver->wait(0.15);
    EXPECT_FALSE(completed);
    // The position is the view's centre. It goes from 120 + 120 = 240 to 360 + 120 = 480, and half
    // way through it must lie strictly between.
    const double y = glossary->view()->layer()->presentationLayer()->position().y;
    EXPECT_GT(y, 240 + 1);
    EXPECT_LT(y, 480 - 1);
    // 0.35 seconds in all, past the 0.3 of the run.
    driver->wait(0.2);
    EXPECT_TRUE(completed);
    EXPECT_TRUE(GFRectEqualToRect(book->view()->frame(), {{0, 0}, {320, 480}}));
}
