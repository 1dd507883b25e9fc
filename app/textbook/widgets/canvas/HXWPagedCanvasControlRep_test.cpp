/*
 * Checks how a paged control's rep moves its canvas from bare layers into views and lets go of it
 * on removal. The fixture supplies a placed control, and the tests show it either with bare
 * layers, asking for the views by hand, or on a canvas that asks for them itself. Expected frames
 * come from frameInBounds(), and the owner's report list records when the rep came and went.
 */
#include "HXWPagedCanvasControlRep.h"

#include "HXWCanvasControlTesting.h"
#include "HXWPagedCanvasControlLayout.h"
#include "HXWPagedCanvasController.h"
#include "app/textbook/widgets/reps/HXWClippingLayerHost.h"

#include "platform/core/OBAssertion.h"
#include "platform/frameworks/rvreading/canvas/RVKScrollView.h"
#include "platform/ui/UXView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

namespace {

using Placed = hxwtest::TPlaced<HXWPagedCanvasControlLayout>;

class TValidations : public OBObject {
public:
    // Counts the delegate calls; the test asks for at least one, since the number of validation
    // passes is not part of the contract.
    int count = 0;
    void validated(OBObject*) { ++count; }
};

class HXWPagedCanvasControlRepTest : public hxwtest::CanvasControlTest {
protected:
    void SetUp() override {
        // The runtime registrations are shared by the whole process while SetUp runs before each
        // test, so a function-local static does them a single time. They come before
        // Placed::make(), which needs the registered class.
        static const bool once = [] {
            Placed::registerAs("THXWPlacedPagedControl");
            OBRegistry::shared()
                .def<TValidations, OBObject>("THXWPagedControlValidations")
                .adopts(HXWPagedCanvasControlLayoutDelegateProtocol)
                .exposed(HXWPagedCanvasControlLayoutDidValidate, &TValidations::validated);
            return true;
        }();
        (void)once;
        hxwtest::CanvasControlTest::SetUp();
        control = Placed::make();
    }
    Ref<Placed> control;
};

}  // namespace

// Layers first, at the control's frame in the page canvas; asked for its views, the same canvas controller moves
// into the wrapper view with its drawn layers; the widget is its delegate while the rep lives, and no longer after.
TEST_F(HXWPagedCanvasControlRepTest, LayersUntilViewsAreAskedForThenTheSameCanvasInViews) {
    Ref<TValidations> validations = adopt(new TValidations());
    // Set before the control is shown, so that the first validation is already counted.
    control->setDelegate(validations.get());
    // Keeps the page canvas from asking for views by itself, which leaves the rep in layer mode
    // until the test asks.
    useBareLayers();
    HXWPagedCanvasControlRep* rep = show<HXWPagedCanvasControlRep>(control.get());
    ASSERT_TRUE(rep);
    EXPECT_GE(validations->count, 1) << "the layout reports its validation";
    HXWPagedCanvasController* paged = rep->pagedCanvasController();
    ASSERT_TRUE(paged);
    EXPECT_EQ(owner->reports, (std::vector<std::string>{"added"}));
    EXPECT_EQ(paged->delegate(), owner.get());
    ASSERT_TRUE(paged->clippingLayerHost());
    EXPECT_EQ(paged->clippingLayerHost()->frame(), frameInBounds());
    EXPECT_FALSE(paged->view());
    std::vector<Ref<UXLayer>> layers;
    rep->addAlternateLayersForChildViewsToArray(&layers);
    EXPECT_EQ(layers, (std::vector<Ref<UXLayer>>{Ref<UXLayer>(paged->clippingLayerHost()->layer())}));
    RVDInteractiveCanvasController* inner = paged->interactiveCanvasController();
    EXPECT_FALSE(inner->infosToDisplay().empty());

    std::vector<Ref<UXView>> views;
    rep->addChildViewsToArray(&views);
    ASSERT_EQ(views.size(), 1u);
    EXPECT_EQ(views[0].get(), paged->view());
    // The raw pointer taken in layer mode must still match: switching to views moves the canvas
    // and does not build a second one.
    EXPECT_EQ(paged->interactiveCanvasController(), inner) << "the same canvas controller";
    EXPECT_FALSE(paged->clippingLayerHost());
    EXPECT_EQ(paged->view()->frame(), frameInBounds());
    EXPECT_EQ(rep->viewControllerForView(paged->view()), static_cast<UXViewController*>(paged->layerHost()));
    Ref<UXView> other = UXView::make();
    EXPECT_EQ(rep->viewControllerForView(other.get()), nullptr);
    layers.clear();
    rep->addAlternateLayersForChildViewsToArray(&layers);
    EXPECT_TRUE(layers.empty());
    // The array is not cleared here, so the second request brings it to two entries that are the
    // same view.
    rep->addChildViewsToArray(&views);
    EXPECT_EQ(views.size(), 2u) << "asked again, the same view";
    EXPECT_EQ(views[1], views[0]);

    rep->willRemoveChildView(other.get());
    EXPECT_TRUE(paged->view()) << "only its own view tears it down";
    rep->willRemoveChildView(paged->view());
    EXPECT_FALSE(paged->view());

    // hide() drops the rep and with it the rep's reference. This extra one keeps the controller
    // alive so that its state after the removal can be read.
    Ref<HXWPagedCanvasController> kept(paged);
    hide();
    EXPECT_EQ(owner->reports, (std::vector<std::string>{"added", "removed"}));
    EXPECT_EQ(kept->delegate(), nullptr);
    EXPECT_FALSE(kept->interactiveCanvasController());
}

// The views are the main thread's: asked from another thread the rep reports and makes none.
TEST_F(HXWPagedCanvasControlRepTest, ViewsAskedOffTheMainThreadAreReportedAndNotMade) {
    useBareLayers();
    HXWPagedCanvasControlRep* rep = show<HXWPagedCanvasControlRep>(control.get());
    ASSERT_TRUE(rep);
    OBAssertionCapture capture;
    std::vector<Ref<UXView>> views;
    // Joined at once, so the checks below run after the request has ended and need no locking.
    std::thread([&] { rep->addChildViewsToArray(&views); }).join();
    EXPECT_TRUE(capture.contains("This operation must only be performed on the main thread."));
    EXPECT_TRUE(views.empty());
    // The clip host is still there: the refused request left layer mode untouched.
    EXPECT_TRUE(rep->pagedCanvasController()->clippingLayerHost());
}

// On a page canvas that shows, the engine asks the rep for its views at the first layout: the wrapper view stands
// over the canvas view at the control's frame, and leaves with the rep.
TEST_F(HXWPagedCanvasControlRepTest, OnACanvasThatShowsTheViewsComeWithTheFirstLayout) {
    HXWPagedCanvasControlRep* rep = show<HXWPagedCanvasControlRep>(control.get());
    ASSERT_TRUE(rep);
    Ref<HXWPagedCanvasController> paged(rep->pagedCanvasController());
    ASSERT_TRUE(paged->view());
    EXPECT_FALSE(paged->clippingLayerHost());
    EXPECT_EQ(paged->view()->superview(), static_cast<UXView*>(icc->canvasView()));
    EXPECT_EQ(paged->view()->frame(), frameInBounds());
    EXPECT_EQ(paged->delegate(), owner.get());
    // The controller forgets its view during hide(), so the test holds the view itself to see that
    // it has left its superview.
    Ref<UXView> view(paged->view());
    hide();
    EXPECT_FALSE(view->superview());
    EXPECT_FALSE(paged->view()) << "its views torn down as they left";
    EXPECT_EQ(paged->delegate(), nullptr);
}
