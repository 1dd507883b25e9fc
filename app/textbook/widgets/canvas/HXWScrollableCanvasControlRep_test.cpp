/*
 * Checks the control's rep through the three stages of its life: bare layers, views, removal. The
 * first test drives the change from layers to views by hand and follows one canvas controller
 * through it. The second counts pending delayed requests around the indicator flash, and the third
 * lets a showing page canvas ask for the views itself. The fixture shows and hides the control,
 * and its owner stands in as the scrollable canvas's delegate and records what it is told.
 */
#include "HXWScrollableCanvasControlRep.h"

#include "HXWCanvasControlTesting.h"
#include "HXWScrollableCanvasControlLayout.h"
#include "HXWScrollableCanvasController.h"
#include "HXWScrollableCanvasViewController.h"
#include "RVDInteractiveCanvasController+HXCanvasUtilities.h"
#include "app/textbook/widgets/reps/HXWClippingLayerHost.h"

#include "platform/dispatch/OBObject+OBPerforming.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvasView.h"
#include "platform/frameworks/rvreading/canvas/RVDGesture.h"
#include "platform/frameworks/rvreading/canvas/RVDGestureDispatcher.h"
#include "platform/frameworks/rvreading/canvas/RVDScrollView.h"
#include "platform/ui/UXGestureRecognizer.h"
#include "platform/ui/UXView.h"

#include <gtest/gtest.h>

namespace {

using Placed = hxwtest::TPlaced<HXWScrollableCanvasControlLayout>;

// Gives each test a fresh placed control, made once the base fixture has set up.
class HXWScrollableCanvasControlRepTest : public hxwtest::CanvasControlTest {
protected:
    void SetUp() override {
        // SetUp runs for every test, but the class may be registered under its name just once per
        // process; the static's initializer sees to that.
        static const bool once = (Placed::registerAs("THXWPlacedScrollableControl"), true);
        (void)once;
        hxwtest::CanvasControlTest::SetUp();
        control = Placed::make();
    }
    Ref<Placed> control;
};

}  // namespace

// Layers first (no views, no gestures), the clip and nothing else for the page canvas to show; asked for its views,
// the same canvas controller moves into the stroke view's scroll view with the one tap gesture that follows links.
TEST_F(HXWScrollableCanvasControlRepTest, LayersUntilViewsAreAskedForThenTheSameCanvasInViews) {
    // Must come before the control is shown. Without it the page canvas asks for the views in its
    // first layout, as the last test relies on, and there would be no layer stage to look at.
    useBareLayers();
    HXWScrollableCanvasControlRep* rep = show<HXWScrollableCanvasControlRep>(control.get());
    ASSERT_TRUE(rep);
    HXWScrollableCanvasController* scrollable = rep->scrollableCanvasController();
    ASSERT_TRUE(scrollable);
    EXPECT_EQ(scrollable->delegate(), owner.get());
    ASSERT_TRUE(scrollable->clippingLayerHost());
    EXPECT_EQ(scrollable->frame(), frameInBounds());
    EXPECT_FALSE(scrollable->mainView());
    EXPECT_FALSE(scrollable->scrollView());
    RVDInteractiveCanvasController* inner = scrollable->interactiveCanvasController();
    ASSERT_TRUE(inner);
    EXPECT_FALSE(hxGestureWithKind(inner, RVWPImmediateSingleTap)) << "no gestures before the views";
    // The same 200 by 600 comes back below as the scroll view's content size, which holds because
    // the view scale is 1.
    EXPECT_EQ(inner->canvas()->unscaledSize(), (GFSize{200, 600}));
    EXPECT_EQ(inner->infosToDisplay().size(), 1u);
    std::vector<Ref<UXLayer>> layers;
    rep->addAlternateLayersForChildViewsToArray(&layers);
    // Exactly one layer: the clip, with no stroke layer beside it.
    EXPECT_EQ(layers, (std::vector<Ref<UXLayer>>{Ref<UXLayer>(scrollable->clippingLayerHost()->layer())}));

    std::vector<Ref<UXView>> views;
    rep->addChildViewsToArray(&views);
    ASSERT_EQ(views.size(), 1u);
    EXPECT_EQ(views[0].get(), scrollable->mainView());
    EXPECT_EQ(scrollable->interactiveCanvasController(), inner) << "the same canvas controller";
    // The clip is dropped once its layers have gone to the canvas view, so the two modes never
    // overlap.
    EXPECT_FALSE(scrollable->clippingLayerHost());
    EXPECT_EQ(scrollable->mainView()->frame(), frameInBounds());
    ASSERT_TRUE(scrollable->scrollView());
    EXPECT_EQ(scrollable->scrollView()->superview(), scrollable->mainView());
    // The scroll view sits in the main view's own coordinates, so its origin is (0, 0) wherever
    // the control stands on the page.
    EXPECT_EQ(scrollable->scrollView()->frame(), (GFRect{{0, 0}, hxwtest::kControlFrame.size}));
    EXPECT_EQ(inner->canvasView()->superview(), static_cast<UXView*>(scrollable->scrollView()));
    EXPECT_TRUE(scrollable->scrollView()->clipsToBounds());
    EXPECT_EQ(scrollable->scrollView()->contentSize(), (GFSize{200, 600}));
    EXPECT_TRUE(hxGestureWithKind(inner, RVWPImmediateSingleTap));
    // Every recognizer is compared, so one that is wrongly left on fails as surely as a tap that
    // is off.
    for (UXGestureRecognizer* r : inner->gestureDispatcher()->gestureRecognizers())
        EXPECT_EQ(r->isEnabled(), inner->gestureDispatcher()->gestureKindOfRecognizer(r) == RVWPImmediateSingleTap)
            << inner->gestureDispatcher()->gestureKindOfRecognizer(r);
    EXPECT_FALSE(inner->allowsPinchZoom()) << "unless the owner allows it";
    EXPECT_TRUE(scrollable->canvasViewController());
    layers.clear();
    rep->addAlternateLayersForChildViewsToArray(&layers);
    // Nothing is offered as layers once the views show, or the page canvas would draw the
    // sub-canvas twice.
    EXPECT_TRUE(layers.empty());

    rep->willRemoveChildView(scrollable->mainView());
    EXPECT_FALSE(scrollable->mainView());
    // The rep owns the controller and may go with hide(), so the test holds its own reference to
    // look at it afterwards.
    Ref<HXWScrollableCanvasController> kept(scrollable);
    hide();
    EXPECT_EQ(kept->delegate(), nullptr);
    EXPECT_FALSE(kept->interactiveCanvasController());
    EXPECT_EQ(owner->reports, (std::vector<std::string>{"added", "removed"}));
}

// When the page stops scrolling the indicators flash 0.2 s later, once however often it stops meanwhile; a rep that
// goes first leaves nothing waiting.
TEST_F(HXWScrollableCanvasControlRepTest, TheIndicatorsFlashAFifthOfASecondAfterThePageStops) {
    HXWScrollableCanvasControlRep* rep = show<HXWScrollableCanvasControlRep>(control.get());
    ASSERT_TRUE(rep);
    std::vector<Ref<UXView>> views;
    rep->addChildViewsToArray(&views);
    // Counted as a difference, since other requests may be waiting already.
    const size_t before = obPendingPerformRequestCount();
    rep->viewScrollingEnded();
    rep->viewScrollingEnded();
    EXPECT_EQ(obPendingPerformRequestCount(), before + 1);
    // Runs for 0.21 s, just past the 0.2 s delay.
    OBTestPump::runFor(HXWScrollableCanvasIndicatorFlashDelay + 0.01);
    EXPECT_EQ(obPendingPerformRequestCount(), before);

    rep->viewScrollingEnded();
    // Hiding inside the delay must take the queued flash away with the rep.
    hide();
    EXPECT_EQ(obPendingPerformRequestCount(), before);
}

// On a page canvas that shows, the main view stands over the canvas view from the first layout, with its one tap.
TEST_F(HXWScrollableCanvasControlRepTest, OnACanvasThatShowsTheViewsComeWithTheFirstLayout) {
    HXWScrollableCanvasControlRep* rep = show<HXWScrollableCanvasControlRep>(control.get());
    ASSERT_TRUE(rep);
    Ref<HXWScrollableCanvasController> scrollable(rep->scrollableCanvasController());
    ASSERT_TRUE(scrollable->mainView());
    EXPECT_EQ(scrollable->mainView()->superview(), static_cast<UXView*>(icc->canvasView()));
    EXPECT_TRUE(hxGestureWithKind(scrollable->interactiveCanvasController(), RVWPImmediateSingleTap));
    // Held past hide(), because the controller lets go of its main view there.
    Ref<UXView> view(scrollable->mainView());
    hide();
    EXPECT_FALSE(view->superview());
    EXPECT_FALSE(scrollable->mainView());
}
