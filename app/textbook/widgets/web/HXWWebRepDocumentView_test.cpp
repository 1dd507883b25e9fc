// The web rep on a canvas of the real document view: whether its stage almost covers the book's page, and the
// bands along the page's edges where a page-wide widget takes no touches.

#include "app/textbook/widgets/web/HXWWebRep.h"

#include "app/textbook/documentview/HXCanvasEditor.h"
#include "app/textbook/documentview/HXDocumentViewTesting.h"
#include "app/textbook/documentview/HXInteractiveCanvasController.h"
#include "app/textbook/widgets/canvas/HXCanvasCreate.h"
#include "app/textbook/widgets/reps/RVWPassThroughView.h"
#include "app/textbook/widgets/drawables/HXWVynExpandedViewController.h"
#include "app/textbook/widgets/web/HXWWebTesting.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/rvreading/app/RVDVynCanvasViewController.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/ui/UXTouchDriver.h"
#include "platform/ui/UXView.h"

#include <gtest/gtest.h>

using namespace hxdocumentviewtest;

void obRegisterLibrary_app_textbook_documentview(OBRegistry&);

namespace {

// The document view's classes: its folder is built after this one.
void registerDocumentView() {
    // The comma expression runs the registration and then yields true for the static, so it
    // happens once however many tests set up the fixture.
    static const bool once = (obRegisterLibrary_app_textbook_documentview(OBRegistry::shared()), true);
    (void)once;
}

class HXWWebRepDocumentViewTest : public DocumentViewTest {
protected:
    void SetUp() override {
        registerDocumentView();
        DocumentViewTest::SetUp();
        open({false, true, false, {{3}}, {700, 500}});
        ASSERT_TRUE(HXCanvasCreateWithClass(vc.get(), &icc, &cvc, obClassOf<HXInteractiveCanvasController>(), nullptr));
        cvc->view()->setFrame(window->bounds());
        window->addSubview(cvc->view());
        pageSize = vc->paginatedPageSize();
    }
    // Also runs when an assertion in SetUp failed, hence the null checks. The expanded view goes
    // first, while the canvas it came from still exists; then the infos are emptied and laid out
    // so that the reps go before their controllers. Work still queued is drained before the base
    // class tears down.
    void TearDown() override {
        if (vc)
            if (auto* expanded = dynamic_cast<HXWVynExpandedViewController*>(vc->expandedViewController().get())) expanded->teardown();
        if (icc) {
            icc->setInfosToDisplay({});
            icc->layoutIfNeeded();
        }
        if (cvc) cvc->teardown();
        if (icc) icc->teardown();
        OBTestPump::drain();
        DocumentViewTest::TearDown();
    }
    // Each call writes a bundle under a new name (W1, W2 and so on) and replaces what the canvas
    // displays, so a rep returned earlier must not be used after the next call. Returns null if
    // the canvas made no web rep.
    HXWWebRep* showWeb(GFSize stage) {
        info = web.webInfo(web.writeBundle("W" + std::to_string(++made), "<html><body>page</body></html>", hxwInfoPlist("400", "300")),
                           {{0, 0}, stage});
        icc->setInfosToDisplay({Ref<RVDInfo>(info)});
        icc->layoutIfNeeded();
        OBTestPump::drain();
        return dynamic_cast<HXWWebRep*>(icc->repForInfo(info.get()));
    }

    THXWWebBook web{"D1"};
    Ref<RVDInteractiveCanvasController> icc;
    Ref<RVDVynCanvasViewController> cvc;
    Ref<HXWWebInfo> info;
    GFSize pageSize{};
    int made = 0;
};

}  // namespace

// Wider than the page less 150 and higher than it less 75: only then do the bands along the left, right and top
// edges of the page take no touches.
TEST_F(HXWWebRepDocumentViewTest, APageWideStageTakesNoTouchesAlongThePagesEdges) {
    // Over 200 each way keeps the bands apart at the points used: the middle of an edge is then at
    // least 100 from the corners, outside the neighbouring 75-point bands.
    ASSERT_GT(pageSize.width, 200);
    ASSERT_GT(pageSize.height, 200);
    // Rounding down moves the right edge by less than one point, so the points one either side of
    // the band's limit stay on their sides. For a width of 600.6, w - 74 is 526, past the limit at
    // 525.6, and w - 76 is 524, short of it.
    const GFFloat w = std::floor(pageSize.width), h = std::floor(pageSize.height);
    // The second and third stages each sit exactly on one limit while passing the other, which
    // shows that both comparisons are strict and that both must hold.
    struct Case {
        GFSize stage;
        bool covers;
    } stages[] = {
        {{pageSize.width - 149, pageSize.height - 74}, true},
        {{pageSize.width - 150, pageSize.height - 74}, false},
        {{pageSize.width - 149, pageSize.height - 75}, false},
        {{200, 150}, false},
    };
    // The points at 74 and 76 straddle the 75-point limit of a band. The last one, 10 from the
    // bottom, shows that there is no band there.
    struct Point {
        GFPoint at;
        bool red;
    } points[] = {
        {{10, h / 2}, true}, {{74, h / 2}, true}, {{76, h / 2}, false}, {{w - 74, h / 2}, true}, {{w - 76, h / 2}, false},
        {{w / 2, 10}, true}, {{w / 2, 76}, false}, {{w / 2, h - 10}, false},
    };
    for (const Case& c : stages) {
        SCOPED_TRACE(testing::Message() << c.stage.width << " x " << c.stage.height << " on " << w << " x " << h);
        HXWWebRep* rep = showWeb(c.stage);
        ASSERT_TRUE(rep);
        EXPECT_EQ(rep->stageAlmostCoversPage(), c.covers);
        // The rep has not been started and has no web view yet, so a separate one stands in for
        // the question.
        Ref<HXWWebView> view = HXWWebView::makeWithBlacklistedURLSchemes(std::nullopt);
        // A point in a band is refused only together with a covering stage; for the other stages
        // the same points must be accepted.
        for (const Point& p : points)
            EXPECT_EQ(rep->webView_shouldAcceptHitAtPoint_onView_withEvent(view.get(), p.at, nullptr, nullptr), !(c.covers && p.red))
                << p.at.x << ", " << p.at.y;
        if (!c.covers) continue;
        // Started, its own web view finds no target in the bands.
        rep->p_play();
        // Starting alone does not put the web view in the window: the layout pass brings in the
        // stage view, and draining runs what was queued.
        icc->layoutIfNeeded();
        OBTestPump::drain();
        ASSERT_TRUE(rep->webView() && rep->webView()->window());
        ASSERT_TRUE(OBTestPump::runUntil([&] { return !rep->webView()->isLoading(); }));
        // The end of loading is not yet the moment the page is shown; this leaves time for the
        // exposing delay and the fade.
        OBTestPump::runFor(0.5);
        ASSERT_TRUE(rep->isWebContentLoaded()) << "shown";
        EXPECT_FALSE(rep->webView()->hitTest_withEvent({10, h / 2}, nullptr));
        // A quarter of the way in is clear of the bands as long as the page is more than 300 each
        // way: on 600 by 450 it is {150, 112.5}.
        EXPECT_TRUE(rep->webView()->hitTest_withEvent({w / 4, h / 4}, nullptr));
    }
}

// Two fingers spreading on a running widget carry it, page and all, into the document view's expanded view (its
// canvas with the textbook's canvas editor), whose top band takes no touches, and closing brings the same page back.
TEST_F(HXWWebRepDocumentViewTest, APinchOnTheRunningPageOpensItExpanded) {
    HXWWebRep* rep = showWeb({300, 200});
    ASSERT_TRUE(rep);
    rep->p_play();
    icc->layoutIfNeeded();
    OBTestPump::drain();
    ASSERT_TRUE(rep->webView());
    ASSERT_TRUE(OBTestPump::runUntil([&] { return !rep->webView()->isLoading(); }));
    OBTestPump::runFor(0.5);
    ASSERT_TRUE(rep->isWebContentLoaded());
    // A strong reference keeps the web view alive across both hand-overs and lets the test compare
    // identity.
    Ref<HXWWebView> view(rep->webView());
    // A reload would wipe this variable while leaving the view object the same, so it catches what
    // comparing pointers cannot.
    view->stringByEvaluatingJavaScriptFromString("window.marker = 'same page'");
    Ref<UXTouchDriver> touch = UXTouchDriver::driverForWindow(window.get());
    // {150, 100} is the middle of the 300 by 200 stage at the canvas origin, converted to window
    // coordinates for the touch driver.
    const GFPoint centre = icc->canvasView()->convertPoint_toView(icc->convertUnscaledToBoundsPoint({150, 100}), nullptr);
    const size_t a = touch->touchDown({centre.x - 30, centre.y}), b = touch->touchDown({centre.x + 30, centre.y});
    bool began = false;
    // The fingers start 60 apart and move 12 further out each per step: 84 apart after the first,
    // 300 after the tenth, five times the start. The short waits make it a gradual movement rather
    // than a jump.
    for (int step = 1; step <= 10; ++step) {
        const GFFloat d = 30 + 12 * step;
        touch->wait(0.02);
        touch->touchMove(a, {centre.x - d, centre.y});
        touch->touchMove(b, {centre.x + d, centre.y});
        // Collected along the way because the transform is over by the time the expanded view is
        // checked.
        began = began || rep->isFreeTransformInProgress();
    }
    touch->touchUp(a);
    touch->touchUp(b);
    OBTestPump::runFor(2.0);
    EXPECT_TRUE(began) << "the pinch is the widget's";
    ASSERT_TRUE(vc->showingExpandedWidgetView());
    auto* expanded = dynamic_cast<HXWVynExpandedViewController*>(vc->expandedViewController().get());
    ASSERT_TRUE(expanded);
    ASSERT_EQ(expanded->expandedRepControllerState32(), 2) << "presented";
    EXPECT_TRUE(dynamic_cast<HXCanvasEditor*>(expanded->interactiveCanvasController()->canvasEditor()));
    auto* expandedRep = dynamic_cast<HXWWebRep*>(expanded->expandedRep());
    ASSERT_TRUE(expandedRep);
    EXPECT_FALSE(rep->isFreeTransformInProgress());
    // Ownership has moved to the expanded rep, while the next checks show that the web view is the
    // same object under a new stage view.
    EXPECT_FALSE(rep->ownsWebView());
    EXPECT_EQ(expandedRep->webView(), view.get());
    EXPECT_EQ(view->superview(), expandedRep->existingStageView());
    EXPECT_EQ(view->stringByEvaluatingJavaScriptFromString("window.marker"), "same page") << "not reloaded";
    EXPECT_EQ(view->alpha(), 1);
    // With room for the panels, a 75-point band along the top of the expanded view takes no touches.
    ASSERT_TRUE(obSend<bool>(expanded, obSel("expandedRepControllerHasRoomForPanels")));
    // Depends on the room for panels asserted just before; without it the same helper gets true
    // for all four answers.
    EXPECT_EQ(hxwExpandedTopBandAnswers(expandedRep, expanded->view()), (std::vector<bool>{false, false, true, true}));

    expanded->dismissExpandedAnimatedWithCompletionBlock([] {});
    OBTestPump::runFor(2.0);
    EXPECT_FALSE(vc->showingExpandedWidgetView()) << "closed";
    // Closing undoes the hand-over: ownership and the superview return to the page's rep, and the
    // marker set before the pinch has survived both moves.
    EXPECT_TRUE(rep->ownsWebView());
    EXPECT_EQ(view->superview(), rep->existingStageView());
    EXPECT_EQ(view->stringByEvaluatingJavaScriptFromString("window.marker"), "same page");
    EXPECT_EQ(view->alpha(), 1);
}
