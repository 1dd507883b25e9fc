/*
 * Checks the controller against a small host that either has a container view or lacks one. The
 * first test runs the same additions and removals in both cases, so the order and ownership of
 * views must match while their placement differs. The second follows a view through teardown until
 * its rep takes it back. Reps come from the registered class and views are plain 10 by 10 ones,
 * since only their identity matters here.
 */
#include "RVDCanvasSubviewsController.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/canvas/RVDLayerAndSubviewHosting.h"
#include "platform/frameworks/rvreading/canvas/RVDRep.h"
#include "platform/frameworks/rvreading/canvas/RVDTilingHostingLayer.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXView.h"

#include <gtest/gtest.h>

namespace {

// A host with a container view, or without one (a layer tree only).
class THost : public OBObject, public RVDLayerAndSubviewHosting {
public:
    // The choice is fixed at construction: a null view is what makes this host a layers-only one.
    explicit THost(bool withView) : _view(withView ? UXView::make(GFRect{{0, 0}, {100, 100}}) : nullptr) {}
    RVDTilingHostingLayer* topLevelTilingLayer() override { return nullptr; }
    UXView* containerView() override { return _view.get(); }
    Ref<UXView> _view;
};

class RVDCanvasSubviewsControllerTest : public UXToolkitTest {
protected:
    // The instance is made through the class object, and the cast turns the general object back
    // into a rep.
    static Ref<RVDRep> rep() {
        Ref<OBObject> made = obClassOf<RVDRep>()->makeInstance();
        return Ref<RVDRep>(dynamic_cast<RVDRep*>(made.get()));
    }
    static Ref<UXView> view() { return UXView::make(GFRect{{0, 0}, {10, 10}}); }
};

}  // namespace

TEST_F(RVDCanvasSubviewsControllerTest, ARepsViewsGoInTheContainerViewOrStandAsLayersWithoutOne) {
    for (bool withView : {true, false}) {
        SCOPED_TRACE(withView ? "container view" : "layers only");
        Ref<THost> host = adopt(new THost(withView));
        Ref<RVDCanvasSubviewsController> views = RVDCanvasSubviewsController::makeWithLayerAndSubviewHost(host.get());
        Ref<RVDRep> one = rep(), two = rep();
        Ref<UXView> a = view(), b = view(), c = view();
        // The two reps' views are interleaved, so the order checked below is that of adding and
        // not one grouped by rep.
        views->addChildView_forRep(a.get(), one.get());
        views->addChildView_forRep(b.get(), two.get());
        views->addChildView_forRep(c.get(), one.get());
        views->addChildView_forRep(a.get(), one.get());  // once only
        EXPECT_EQ(views->repChildViews(), (std::vector<Ref<UXView>>{a, b, c}));
        const std::vector<Ref<UXLayer>> alternate = views->updateAlternateLayersForViews();
        if (withView) {
            EXPECT_EQ(a->superview(), host->containerView());
            EXPECT_TRUE(alternate.empty());
        } else {
            // With no container nothing gave the view a superview, so its layer must appear among
            // the alternates instead.
            EXPECT_FALSE(a->superview());
            EXPECT_EQ(alternate, (std::vector<Ref<UXLayer>>{Ref<UXLayer>(a->layer()), Ref<UXLayer>(b->layer()),
                                                           Ref<UXLayer>(c->layer())}));
        }
        // This must take out a and c from either side of b, leaving the other rep's view alone.
        views->removeChildViewsForRep(one.get());
        EXPECT_EQ(views->repChildViews(), std::vector<Ref<UXView>>{b});
        EXPECT_FALSE(a->superview());
        EXPECT_FALSE(c->superview());
    }
}

TEST_F(RVDCanvasSubviewsControllerTest, TeardownKeepsViewsNotTakenBackAndRefusesNewOnes) {
    Ref<THost> host = adopt(new THost(true));
    Ref<RVDCanvasSubviewsController> views = RVDCanvasSubviewsController::makeWithLayerAndSubviewHost(host.get());
    Ref<RVDRep> one = rep();
    Ref<UXView> a = view();
    views->addChildView_forRep(a.get(), one.get());
    views->teardown();
    EXPECT_FALSE(views->layerAndSubviewHost());
    EXPECT_EQ(views->repChildViews().size(), 1u) << "the rep never took its view back";

    // The refused addition files a report; the capture collects it so that the test can count
    // exactly one.
    OBAssertionCapture capture;
    views->addChildView_forRep(view().get(), one.get());
    EXPECT_EQ(capture.reports().size(), 1u);
    EXPECT_EQ(views->repChildViews().size(), 1u);
    // Removal does not look at the torn-down state, so a rep can still take its view back
    // afterwards.
    views->removeChildViewsForRep(one.get());
    EXPECT_TRUE(views->repChildViews().empty());
}
