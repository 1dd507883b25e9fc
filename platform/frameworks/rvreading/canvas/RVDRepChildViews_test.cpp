/*
 * Runs the child view pass through a real interactive canvas controller, with a stub host and a
 * rep that offers one view. The host's loaded flag decides whether there is a canvas view to show
 * over. The rep counts its messages in static members, which SetUp resets, and each test changes
 * the infos or the flag, lays out, then reads the counts and the view's superview.
 */
#include "RVDRepChildViews.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvasLayer.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvasLayerHosting.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvasView.h"
#include "platform/frameworks/rvreading/canvas/RVDGroupRep.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/infos/RVDGroupInfo.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXView.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A layer host whose view shows or not.
class TViewHost : public OBObject, public RVDCanvasLayerHosting {
public:
    // Flipped by the tests between layouts; both the virtual isViewLoaded() and the "isViewLoaded"
    // selector answer from it.
    bool loaded = false;
    Ref<RVDCanvasLayer> layer = RVDCanvasLayer::make();
    void presentError_completionHandler(OBError*, std::function<void()>) override {}
    void presentErrors_withLocalizedDescription_completionHandler(const std::vector<Ref<OBError>>&, const std::string&,
                                                                  std::function<void()>) override {}
    void beginModalOperationWithLocalizedMessage_progress_cancelHandler(const std::string&, OBObject*, std::function<void()>) override {}
    void endModalOperation() override {}
    void presentMovieCompatibilityAlertForUnplayableMovieURLs_completionHandler(const std::vector<Ref<OBURL>>&,
                                                                                std::function<void()>) override {}
    void presentMovieCompatibilityAlertForUnplayableMoviePasteboardDrawableProviders_completionHandler(
        const std::vector<Ref<OBObject>>&, std::function<void()>) override {}
    RVDTilingHostingLayer* topLevelTilingLayer() override { return nullptr; }
    UXView* containerView() override { return nullptr; }
    RVDCanvasView* canvasView() override { return nullptr; }
    // Of the views and layers a host can offer, this stub supplies just the canvas layer.
    UXLayer* canvasLayer() override { return layer.get(); }
    UXLayer* clippingLayer() override { return nullptr; }
    OBObject* asVynCVC() override { return nullptr; }
    RVDCanvasSubviewsController* subviewsController() override { return nullptr; }
    bool isViewLoaded() override { return loaded; }
    bool viewLoaded() { return loaded; }
    void teardown() override {}
};

// A group whose rep shows one view of its own over the canvas, and notes what it hears.
class TViewRep : public RVDGroupRep {
public:
    // Static because the registry's factory makes the rep, so a test reaches the view and the
    // counts without holding the rep.
    static inline Ref<UXView> view;
    static inline int asked = 0, added = 0, removing = 0;
    // The argument is the address of the caller's vector, and the signature has to match what
    // update() sends, since the selector is looked up by name.
    void addChildViews(std::vector<Ref<UXView>>* views) {
        ++asked;
        views->push_back(view);
        views->push_back(view);  // given twice, hosted once
    }
    // The comparison adds 1 for the expected view and 0 for another, so a message about a wrong
    // view leaves the count short.
    void didAdd(UXView* v) { added += v == view.get(); }
    void willRemove(UXView* v) { removing += v == view.get(); }
};

class TViewGroupInfo : public RVDGroupInfo {
public:
    TViewGroupInfo(RVPObjectContext* c, Ref<RVDInfoGeometry> g) : RVDGroupInfo(c, std::move(g)) {}
    // This name ties the info to its rep and must equal the one registered in SetUp.
    OBClass* impl_repClass() { return obClassNamed("TRVDViewRep"); }
};

class RVDRepChildViewsTest : public UXToolkitTest {
protected:
    void SetUp() override {
        // SetUp runs before each test, but the static initialiser registers the classes a single
        // time per process.
        static const bool once = [] {
            OBRegistry& r = OBRegistry::shared();
            r.def<TViewHost, OBObject>("TRVDViewHost").adopts(RVDCanvasLayerHostingProtocol).exposed("isViewLoaded", &TViewHost::viewLoaded);
            // update() asks obRespondsToSelector before sending, so the rep takes part through
            // these three exposed names.
            r.def<TViewRep, RVDGroupRep>("TRVDViewRep")
                .factory([] { return Ref<OBObject>(adopt(new TViewRep())); })
                .exposed("addChildViewsToArray:", &TViewRep::addChildViews)
                .exposed("didAddChildView:", &TViewRep::didAdd)
                .exposed("willRemoveChildView:", &TViewRep::willRemove);
            r.def<TViewGroupInfo, RVDGroupInfo>("TRVDViewGroupInfo").dispatched("repClass", &TViewGroupInfo::impl_repClass);
            return true;
        }();
        (void)once;
        // A fresh view for each test, so no superview is carried over from the one before.
        TViewRep::view = UXView::make({{10, 10}, {50, 50}});
        TViewRep::asked = TViewRep::added = TViewRep::removing = 0;
        icc->setLayerHost(host.get());
    }
    void TearDown() override {
        // The controller lets go of its views before the static reference is dropped and the
        // toolkit fixture ends. The second test has already called teardown(), so there this is a
        // second call.
        icc->teardown();
        TViewRep::view = nullptr;
        UXToolkitTest::TearDown();
    }
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<RVDInteractiveCanvasController> icc = RVDInteractiveCanvasController::make();
    Ref<TViewHost> host = adopt(new TViewHost());
};

}  // namespace

// Only over a canvas view that shows: a rep's view goes into it once, its rep told, and leaves with the rep.
TEST_F(RVDRepChildViewsTest, ARepsViewsShowOverTheCanvasViewOnlyWhileItsHostShowsAView) {
    Ref<TViewGroupInfo> group = adopt(new TViewGroupInfo(context.get(), RVDInfoGeometry::makeWithPosition_size_angle({0, 0}, {100, 100})));
    icc->setInfosToDisplay({group});
    icc->layoutIfNeeded();
    EXPECT_EQ(TViewRep::asked, 0) << "bare layers: no views asked for";
    EXPECT_FALSE(TViewRep::view->superview());

    // Nothing but the flag changes here, so the layout pass has to ask the host again to notice.
    host->loaded = true;
    icc->layoutIfNeeded();
    EXPECT_EQ(TViewRep::view->superview(), static_cast<UXView*>(icc->canvasView()));
    EXPECT_EQ(TViewRep::added, 1);
    // The rep is asked again, but its pair is already held and the view still sits in the
    // container, so it gets no second message.
    icc->layoutIfNeeded();
    EXPECT_EQ(TViewRep::added, 1) << "asked again, the same view stays";
    const auto& shown = icc->canvasView()->subviews();
    // One match although the rep gives the view twice, because duplicates are dropped while the
    // list is gathered.
    EXPECT_EQ(std::count(shown.begin(), shown.end(), TViewRep::view), 1);

    // With its info gone the rep leaves the canvas, and its view must go with it.
    icc->setInfosToDisplay({});
    icc->layoutIfNeeded();
    EXPECT_EQ(TViewRep::removing, 1);
    EXPECT_FALSE(TViewRep::view->superview());
}

// A host that stops showing its view takes the views away; the controller's teardown does too.
TEST_F(RVDRepChildViewsTest, TheViewsLeaveWhenTheHostHidesItsViewOrTheCanvasGoes) {
    host->loaded = true;
    Ref<TViewGroupInfo> group = adopt(new TViewGroupInfo(context.get(), RVDInfoGeometry::makeWithPosition_size_angle({0, 0}, {100, 100})));
    icc->setInfosToDisplay({group});
    icc->layoutIfNeeded();
    ASSERT_TRUE(TViewRep::view->superview());
    // The rep stays in the tree here; hiding the host's view is enough to send its view away.
    host->loaded = false;
    icc->layoutIfNeeded();
    EXPECT_FALSE(TViewRep::view->superview());
    EXPECT_EQ(TViewRep::removing, 1);

    // Showing again adds the pair anew. The counts are not reset, so the removal at teardown
    // brings removing from 1 to 2.
    host->loaded = true;
    icc->layoutIfNeeded();
    ASSERT_TRUE(TViewRep::view->superview());
    icc->teardown();
    EXPECT_FALSE(TViewRep::view->superview());
    EXPECT_EQ(TViewRep::removing, 2);
}
