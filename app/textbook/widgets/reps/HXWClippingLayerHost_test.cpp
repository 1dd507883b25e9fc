/*
 * Exercises the clipping host together with a real interactive canvas controller, linked in both
 * directions by the fixture. The cases cover the layer tree and its scroll, the refused requests,
 * teardown with a view left behind, and the handover to a second host. Refusals and the teardown
 * report are assertion failures, so the cases that expect them put an OBAssertionCapture in place
 * first and read the messages from it.
 */
#include "HXWClippingLayerHost.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBError.h"
#include "platform/core/OBURL.h"
#include "platform/frameworks/rvreading/canvas/RVDTilingHostingLayer.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvasLayer.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvasSubviewsController.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvasView.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/canvas/RVDRep.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXView.h"

#include <gtest/gtest.h>

namespace {

class HXWClippingLayerHostTest : public UXToolkitTest {
protected:
    // Both links are needed. The first gives the controller its layer host; the second gives the
    // host its way to the canvas, without which topLevelTilingLayer would be null.
    void SetUp() override {
        icc = RVDInteractiveCanvasController::make();
        host = HXWClippingLayerHost::make();
        icc->setLayerHost(host.get());
        host->setInteractiveCanvasController(icc.get());
    }
    void TearDown() override {
        icc->teardown();
        UXToolkitTest::TearDown();
    }
    // Held strongly here because the host itself keeps only a weak reference to the controller.
    Ref<RVDInteractiveCanvasController> icc;
    Ref<HXWClippingLayerHost> host;
};

}  // namespace

TEST_F(HXWClippingLayerHostTest, TheCanvasShowsInsideTheClipAndScrollsInIt) {
    EXPECT_TRUE(host->clippingLayer()->masksToBounds());
    // An ASSERT, since the next line indexes the list: a wrong count ends the test instead of
    // reading past the end.
    ASSERT_EQ(host->clippingLayer()->sublayers().size(), 1u);
    EXPECT_EQ(host->clippingLayer()->sublayers()[0].get(), host->canvasLayer());
    ASSERT_EQ(host->canvasLayer()->sublayers().size(), 1u) << "the canvas's own layer moved in";
    EXPECT_EQ(host->canvasLayer()->sublayers()[0].get(), icc->canvasView()->canvasLayer());
    // This layer is reached by another path, from the host through the controller and canvas, and
    // must be the same one. The cast lets the two pointers be compared as plain layers.
    EXPECT_EQ(static_cast<UXLayer*>(host->topLevelTilingLayer()), icc->canvasView()->canvasLayer());

    host->setFrame({{10, 20}, {100, 50}});
    EXPECT_EQ(host->layer()->bounds().size, (GFSize{100, 50}));
    // The middle of the frame: 10 + 100 / 2 = 60 and 20 + 50 / 2 = 45.
    EXPECT_EQ(host->layer()->position(), (GFPoint{60, 45}));
    EXPECT_EQ(host->frame(), (GFRect{{10, 20}, {100, 50}}));

    host->setFrame({{0, 0}, {300, 300}});
    host->setContentOffset({0, 200});
    EXPECT_EQ(host->contentOffset(), (GFPoint{0, 200}));
    EXPECT_EQ(host->layer()->bounds(), (GFRect{{0, 200}, {300, 300}})) << "the canvas shows from y 200, the clip keeps its size";
    // The scroll is not zero at this point, so a setFrame that reset the bounds origin would be
    // noticed.
    host->setFrame({{5, 5}, {200, 100}});
    EXPECT_EQ(host->contentOffset(), (GFPoint{0, 200})) << "a new frame keeps the scroll";
}

TEST_F(HXWClippingLayerHostTest, AHostWithoutAViewRefusesDialogsAndAnswersNothing) {
    // Must exist before the first refused call, because each refusal raises an assertion failure.
    OBAssertionCapture capture;
    bool completed = false;
    auto done = [&completed] { completed = true; };
    host->presentError_completionHandler(OBError::make("d", 1, "e").get(), done);
    host->presentErrors_withLocalizedDescription_completionHandler({}, "two", done);
    host->presentMovieCompatibilityAlertForUnplayableMovieURLs_completionHandler({}, done);
    host->presentMovieCompatibilityAlertForUnplayableMoviePasteboardDrawableProviders_completionHandler({}, done);
    // Here the callback stands in the place of the cancel handler, so the check on completed
    // covers that one too.
    host->beginModalOperationWithLocalizedMessage_progress_cancelHandler("m", nullptr, done);
    host->endModalOperation();
    EXPECT_FALSE(completed) << "no completion is called";
    const auto reports = capture.reports();
    // Reports come in the order of the calls, which the loops rely on: 0 to 3 are the presenters,
    // 4 and 5 the modal pair.
    ASSERT_EQ(reports.size(), 6u);
    for (size_t i = 0; i < 4; ++i) EXPECT_NE(reports[i].message.find("should present error"), std::string::npos);
    for (size_t i = 4; i < 6; ++i) EXPECT_NE(reports[i].message.find("should not be called"), std::string::npos);

    EXPECT_FALSE(host->isViewLoaded());
    EXPECT_FALSE(host->canvasView());
    EXPECT_FALSE(host->asVynCVC());
    EXPECT_FALSE(host->containerView());
    EXPECT_FALSE(host->undoManager());
    // Starts with a text of its own, so a block that was not called would show.
    std::string name = "unset";
    host->promptForAnnotationAuthorNameWithCompletionBlock([&name](const std::string& n) { name = n; });
    EXPECT_EQ(name, "") << "at once, with no name";
}

TEST_F(HXWClippingLayerHostTest, TeardownReportsViewsNeverTakenBackAndTellsTheController) {
    // Made through the runtime class instead of a constructor. The outer Ref takes its own
    // reference before the temporary from makeInstance ends with the statement.
    Ref<RVDRep> rep = Ref<RVDRep>(dynamic_cast<RVDRep*>(obClassOf<RVDRep>()->makeInstance().get()));
    Ref<UXView> movie = UXView::make({{0, 0}, {10, 10}});
    // Added and not taken back, which leaves teardown something to report.
    host->subviewsController()->addChildView_forRep(movie.get(), rep.get());
    EXPECT_EQ(host->subviewsController()->updateAlternateLayersForViews().size(), 1u) << "no view: its layer stands in";
    OBAssertionCapture capture;
    host->teardown();
    EXPECT_TRUE(capture.contains("not torn down"));
    // The fixture still holds the host, so the cleared link comes from the teardown notice and not
    // from the host's destruction.
    EXPECT_FALSE(icc->layerHost()) << "the controller heard its host is gone";
}

TEST_F(HXWClippingLayerHostTest, ItsLayersGoToTheHostThatTakesOver) {
    Ref<UXLayer> superlayer = UXLayer::make();
    // Gives the clip a parent, so that its leaving can be seen at the end.
    superlayer->addSublayer(host->layer());
    Ref<HXWClippingLayerHost> next = HXWClippingLayerHost::make();
    UXLayer* canvasLayer = icc->canvasView()->canvasLayer();
    // A second sublayer, without which the order of the move could not be checked.
    Ref<UXLayer> extra = UXLayer::make();
    host->canvasLayer()->addSublayer(extra.get());
    // The next host answers null for canvasView, so both layers go into its canvas layer and none
    // into a view. It needs no controller for this.
    host->teardownAndTransferCanvasLayersToHost(next.get());
    ASSERT_EQ(next->canvasLayer()->sublayers().size(), 2u);
    EXPECT_EQ(next->canvasLayer()->sublayers()[0].get(), canvasLayer) << "in order";
    EXPECT_EQ(next->canvasLayer()->sublayers()[1].get(), extra.get());
    EXPECT_FALSE(host->layer()->superlayer());
    EXPECT_FALSE(icc->layerHost());
}
