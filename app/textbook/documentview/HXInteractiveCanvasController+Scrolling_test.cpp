/*
 * Drives the canvas controller through scroll views in visible windows, with scripted delegates
 * that record what they are asked and told. The first fixture covers overscroll, the mask, static
 * rendering and the layout rectangle; the second zooms to text columns; the third swipes through
 * the chapters of an opened document. Delegate classes are registered with the runtime before they
 * are used, because the controller finds their methods by selector. Touches and animations run
 * through a touch driver, whose wait lets a motion finish before its result is checked. Where a
 * test misuses a call deliberately, an assertion capture collects the report so that the test can
 * go on.
 */
#include "HXInteractiveCanvasController.h"

#include "app/textbook/documentview/HXDocumentViewTesting.h"
#include "app/textbook/documentview/HXNoAnimationLayerDelegate.h"
#include "app/textbook/documentview/HXScrollView.h"
#include "app/textbook/layout/HXSectionController.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvasView.h"
#include "platform/frameworks/rvreading/canvas/RVWPRep.h"
#include "platform/frameworks/rvreading/textlayout/RVWPColumn.h"
#include "platform/frameworks/rvreading/canvas/RVWPTextBoxTesting.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXTransaction.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTouchDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace hxdocumentviewtest;

namespace {

// The canvas's delegate: writes down the overscroll reports, may ignore overscroll, and gives a mask.
class TScrollOwner : public OBObject {
public:
    // One delegate call: the edge comes from the method that was called, the distance and phase
    // are as the controller sent them.
    struct Report {
        std::string edge;
        double distance;
        int64_t phase;
    };
    // In order of arrival, which lets a test check that left comes before top.
    std::vector<Report> reports;
    bool ignore = false;
    // Handed out whenever the controller asks; null stands for a delegate that gives no mask.
    Ref<UXLayer> mask;
    // Starts as the null rectangle, so a controller that never asked cannot pass for one that
    // asked with real bounds.
    GFRect maskBounds = GFRectNull;
    bool shouldIgnore(OBObject*) { return ignore; }
    bool left(OBObject*, double d, int64_t s) { return note("left", d, s); }
    bool right(OBObject*, double d, int64_t s) { return note("right", d, s); }
    bool top(OBObject*, double d, int64_t s) { return note("top", d, s); }
    bool bottom(OBObject*, double d, int64_t s) { return note("bottom", d, s); }
    Ref<UXLayer> maskForBounds(OBObject*, GFRect bounds) {
        maskBounds = bounds;
        return mask;
    }
    bool sawPhase(int64_t phase) const {
        for (const Report& r : reports)
            if (r.phase == phase) return true;
        return false;
    }

private:
    // Answering false tells the controller that the delegate did not move the view, so a drag past
    // an edge keeps its proposed target and springs back.
    bool note(const char* edge, double d, int64_t s) {
        reports.push_back({edge, d, s});
        return false;
    }
};

void registerScrollOwner() {
    // SetUp runs for every test, but the class may be registered only once in the process; the
    // static's initialiser sees to that.
    static bool once = [] {
        OBRegistry::shared()
            .def<TScrollOwner, OBObject>("THXScrollOwner")
            .exposed("interactiveCanvasControllerShouldIgnoreOverscroll:", &TScrollOwner::shouldIgnore)
            .exposed("interactiveCanvasController:didOverscrollLeft:state:", &TScrollOwner::left)
            .exposed("interactiveCanvasController:didOverscrollRight:state:", &TScrollOwner::right)
            .exposed("interactiveCanvasController:didOverscrollTop:state:", &TScrollOwner::top)
            .exposed("interactiveCanvasController:didOverscrollBottom:state:", &TScrollOwner::bottom)
            .exposed("interactiveCanvasController:maskLayerForBounds:", &TScrollOwner::maskForBounds);
        return true;
    }();
    (void)once;
}

// A canvas 1200 by 600 points in a 400 by 600 scroll view of a visible window.
class HXInteractiveCanvasControllerScrollingTest : public UXToolkitTest {
protected:
    void SetUp() override {
        // Has to precede the scrolling, since the controller checks for each report's selector
        // before sending it.
        registerScrollOwner();
        icc = HXInteractiveCanvasController::make();
        icc->setDelegate(owner.get());
        window = makeVisibleWindow({400, 600});
        scroll = icc->scrollView();
        // Without automatic adjustment no safe area enters the insets, so the resting offsets are
        // exactly 0 and 1200 - 400 = 800 across.
        scroll->setContentInsetAdjustmentBehavior(UXScrollViewContentInsetAdjustmentNever);
        scroll->setFrame({{0, 0}, {400, 600}});
        window->addSubview(scroll);
        icc->canvas()->setUnscaledSize({1200, 600});
        // Layout carries the canvas size into the scroll view's content size, which the tests'
        // offsets rely on.
        icc->layoutIfNeeded();
        commit();
    }
    void TearDown() override {
        // The controller is taken down while the window and the delegate still exist, before the
        // toolkit's own cleanup.
        icc->teardown();
        UXToolkitTest::TearDown();
    }
    Ref<TScrollOwner> owner = adopt(new TScrollOwner());
    Ref<HXInteractiveCanvasController> icc;
    Ref<UXWindow> window;
    // Borrowed from the controller, so it is good only as long as icc is.
    UXScrollView* scroll = nullptr;
};

}  // namespace

TEST_F(HXInteractiveCanvasControllerScrollingTest, TheCanvasScrollsInATextbookScrollView) {
    EXPECT_TRUE(dynamic_cast<HXScrollView*>(scroll));
    // At the initial scale one canvas unit is one point, so the content size equals the unscaled
    // size.
    EXPECT_EQ(scroll->contentSize(), (GFSize{1200, 600}));
}

TEST_F(HXInteractiveCanvasControllerScrollingTest, OverscrollOfMoreThanFivePointsIsReportedOneEdgePerAxis) {
    struct Case {
        GFPoint offset;
        GFSize content;
        std::vector<std::string> edges;
        // One distance serves all edges of a case; the corner case is past left and top by the
        // same 5.1.
        double distance;
    } cases[] = {
        {{-5, 0}, {1200, 600}, {}, 0},
        {{-5.1, 0}, {1200, 600}, {"left"}, 5.1},
        {{805, 0}, {1200, 600}, {}, 0},
        {{805.1, 0}, {1200, 600}, {"right"}, 5.1},
        {{0, -5.1}, {1200, 600}, {"top"}, 5.1},
        {{0, 5.1}, {1200, 600}, {"bottom"}, 5.1},
        {{-5.1, -5.1}, {1200, 600}, {"left", "top"}, 5.1},
        // Content narrower than the view, pulled 50 right: past both sides, only the left is reported.
        {{-50, 0}, {300, 600}, {"left"}, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.offset.x << "," << c.offset.y);
        // The content size is set before the reports are cleared, so a report caused by the resize
        // is not counted with the case's own.
        scroll->setContentSize(c.content);
        owner->reports.clear();
        // Setting the offset calls scrollViewDidScroll directly, so the reports are there on the
        // next line.
        scroll->setContentOffset(c.offset);
        std::vector<std::string> edges;
        for (const TScrollOwner::Report& r : owner->reports) {
            edges.push_back(r.edge);
            // A tolerance is needed because 805.1 - 1200 + 400 is not exactly 5.1 in floating
            // point.
            EXPECT_NEAR(r.distance, c.distance, 1e-4);
            EXPECT_EQ(r.phase, HXInteractiveCanvasController::kOverscrollScrolling);
        }
        EXPECT_EQ(edges, c.edges);
        EXPECT_EQ(icc->isOverscrolling(), !c.edges.empty());
    }
    // Offsets that are not numbers report nothing.
    const HXInteractiveCanvasController::Overscroll none =
        HXInteractiveCanvasController::overscrollForOffset({NAN, INFINITY}, {1200, 600}, {400, 600}, {});
    // Infinity is refused as well as NaN; otherwise an infinite y would count as past the bottom.
    EXPECT_FALSE(none.any());
    // A delegate that ignores overscroll hears nothing, and the canvas is not overscrolling.
    owner->ignore = true;
    owner->reports.clear();
    // The last case left the controller overscrolling, so the false expected below also shows that
    // ignoring clears the earlier state.
    scroll->setContentOffset({-40, 0});
    EXPECT_TRUE(owner->reports.empty());
    EXPECT_FALSE(icc->isOverscrolling());
}

TEST_F(HXInteractiveCanvasControllerScrollingTest, ADragPastTheEndReportsWhileDraggingAndAsTheFingerLifts) {
    Ref<UXTouchDriver> driver = UXTouchDriver::driverForWindow(window.get());
    // 800 is the resting offset of the last page, so the smallest pull to the left is already past
    // the end.
    scroll->setContentOffset({800, 0});
    owner->reports.clear();
    // The finger travels 200 points to the left, which drags the content beyond its right edge.
    driver->pan({300, 300}, {100, 300}, 0.3, 10);
    ASSERT_FALSE(owner->reports.empty());
    EXPECT_EQ(owner->reports.front().edge, "right");
    EXPECT_TRUE(owner->sawPhase(HXInteractiveCanvasController::kOverscrollScrolling));
    // The drag end has a phase of its own, so the delegate can tell a released pull from one still
    // under the finger.
    EXPECT_TRUE(owner->sawPhase(HXInteractiveCanvasController::kOverscrollDragEnded));
    driver->wait(1);  // it springs back to the last page
    // The delegate answered false to each report, so nothing replaced the motion's target and the
    // view returns to 1200 - 400.
    EXPECT_NEAR(scroll->contentOffset().x, 800, 0.5);
    EXPECT_FALSE(icc->isOverscrolling());
}

TEST_F(HXInteractiveCanvasControllerScrollingTest, TheMaskStaysOverTheVisibleAreaAndIsHoistedDuringAnimatedScrolls) {
    UXLayer* canvasLayer = icc->maskedCanvasLayer();
    // The layer just above the scroll view does not move with the content, which makes it the
    // place for a hoisted mask.
    UXLayer* above = scroll->layer()->superlayer();
    owner->mask = UXLayer::make();
    owner->mask->setFrame({{10, 20}, {100, 100}});
    // Called directly, this asks the delegate for its mask without needing a change to the canvas.
    icc->canvasDidLayout(icc->canvas());
    ASSERT_EQ(icc->maskLayer(), owner->mask.get());
    EXPECT_EQ(owner->maskBounds, (GFRect{{0, 0}, {400, 600}})) << "asked with the clip's size";
    EXPECT_EQ(canvasLayer->mask().get(), owner->mask.get());
    EXPECT_EQ(owner->mask->delegate(), HXNoAnimationLayerDelegate::sharedInstance());
    // The origin is remembered as the delegate gave it, relative to the visible area.
    EXPECT_EQ(icc->maskLayerOrigin(), (GFPoint{10, 20}));

    scroll->setContentOffset({200, 0});
    // The mask sits in the canvas layer, which has moved 200 to the left, so its x must grow by
    // 200 to 10 + 200 = 210.
    EXPECT_EQ(owner->mask->frame().origin, (GFPoint{210, 20})) << "the mask follows the visible area";
    // Displaces the mask by hand. The layout can restore it because the position is worked out
    // from the stored origin and not from the current frame.
    owner->mask->setFrame({{0, 0}, {100, 100}});
    scroll->setNeedsLayout();
    scroll->layoutIfNeeded();
    EXPECT_EQ(owner->mask->frame().origin, (GFPoint{210, 20})) << "and is put back after each layout of the scroll view";

    // From here on calls are made in the wrong state, and their assertion reports are collected
    // for the checks.
    OBAssertionCapture capture;
    // An animated scroll announces itself, and that is what hoists the mask.
    icc->setContentOffset_animated({400, 0}, true);
    EXPECT_TRUE(icc->isMaskLayerHoisted());
    EXPECT_FALSE(canvasLayer->mask());
    EXPECT_EQ(above->mask().get(), owner->mask.get()) << "the content moves under a still mask";
    // A second hoist reports and returns before touching a layer, so the mask stays where it is.
    icc->hoistMaskLayer();
    EXPECT_TRUE(capture.contains("mask layer has already been hoisted"));
    EXPECT_EQ(above->mask().get(), owner->mask.get());
    // Lets the animation run out; its end callback brings the mask back to the canvas layer.
    Ref<UXTouchDriver>(UXTouchDriver::driverForWindow(window.get()))->wait(1);
    EXPECT_FALSE(icc->isMaskLayerHoisted());
    EXPECT_EQ(canvasLayer->mask().get(), owner->mask.get());
    EXPECT_FALSE(above->mask());
    // The move back converts the frame at the final offset: 400 + 10 = 410.
    EXPECT_NEAR(owner->mask->frame().origin.x, 410, 0.5);
    icc->unhoistMaskLayer();
    EXPECT_TRUE(capture.contains("mask layer hasn't been hoisted"));

    // The delegate stops giving one: the canvas layer loses it.
    owner->mask = nullptr;
    // A null answer differs from the stored mask, so the controller drops the mask and resets the
    // origin.
    icc->canvasDidLayout(icc->canvas());
    EXPECT_FALSE(icc->maskLayer());
    EXPECT_FALSE(canvasLayer->mask());
    EXPECT_EQ(icc->maskLayerOrigin(), (GFPoint{0, 0}));
    // Moving between layers checks its ends.
    HXInteractiveCanvasController::moveMaskLayer(nullptr, canvasLayer);
    EXPECT_TRUE(capture.contains("sourceLayer != nil && destinationLayer != nil"));
    // Neither layer has a mask by now. The missing one is reported, but the move continues and
    // leaves both without.
    HXInteractiveCanvasController::moveMaskLayer(above, canvasLayer);
    EXPECT_TRUE(capture.contains("source layer should have a mask"));
    EXPECT_FALSE(above->mask());
    EXPECT_FALSE(canvasLayer->mask());
}

TEST_F(HXInteractiveCanvasControllerScrollingTest, AnAnimatedScrollWithoutAMaskReportsNothing) {
    OBAssertionCapture capture;
    icc->setContentOffset_animated({400, 0}, true);
    Ref<UXTouchDriver>(UXTouchDriver::driverForWindow(window.get()))->wait(1);
    // Hoisting still raises and lowers its flag, but the move itself is skipped; it would
    // otherwise report that the source layer has no mask.
    EXPECT_TRUE(capture.reports().empty());
    EXPECT_FALSE(icc->isMaskLayerHoisted());
    EXPECT_FALSE(icc->maskedCanvasLayer()->mask());
}

TEST_F(HXInteractiveCanvasControllerScrollingTest, StaticRenderingKeepsTheScrollViewInvisibleUntilAThreadedPassHasDrawn) {
    OBAssertionCapture capture;
    // Begin and end write only 0 and 1, so a value of 0.5 shows whether the refused end touched
    // the opacity.
    scroll->layer()->setOpacity(0.5);
    icc->endStaticLayoutAndRender(true);
    EXPECT_TRUE(capture.contains("didn't begin static layout and render"));
    EXPECT_FLOAT_EQ(scroll->layer()->opacity(), 0.5f) << "untouched without a begin";

    for (bool suppress : {false, true}) {
        SCOPED_TRACE(suppress);
        // Begin turns threading on, so starting from off is what makes the restored setting
        // visible at the end.
        icc->setAllowLayoutAndRenderOnThread(false);
        icc->setSuppressRevealScrollViewOnLayoutAndRender(suppress);
        icc->beginStaticLayoutAndRender();
        EXPECT_TRUE(icc->allowLayoutAndRenderOnThread());
        EXPECT_TRUE(icc->staticLayoutAndRenderOnThread());
        EXPECT_FLOAT_EQ(scroll->layer()->opacity(), 0);
        icc->canvas()->setUnscaledSize({1200, 700});
        icc->forceBackgroundLayout();
        // The wait covers the threaded pass, and the drain then runs the work it left queued,
        // before the opacity is read.
        icc->waitForThreadedLayoutAndRender();
        OBTestPump::drain();
        // A finished pass reveals the view by itself unless that is suppressed; then it stays
        // invisible.
        EXPECT_FLOAT_EQ(scroll->layer()->opacity(), suppress ? 0 : 1);
        icc->endStaticLayoutAndRender(true);
        // End reveals the view in both rounds, so suppression only delays it.
        EXPECT_FLOAT_EQ(scroll->layer()->opacity(), 1);
        EXPECT_FALSE(icc->allowLayoutAndRenderOnThread()) << "the earlier setting is back";
        EXPECT_FALSE(icc->staticLayoutAndRenderOnThread());
    }
}

TEST_F(HXInteractiveCanvasControllerScrollingTest, LayoutsCoverThreeTimesTheVisibleRectWithinTheCanvas) {
    scroll->setContentOffset({400, 0});
    // The visible 400 to 800 across grows by 400 on either side to 0 to 1200. Down, -600 to 1200
    // is cut to the canvas's 0 to 600.
    EXPECT_EQ(icc->visibleUnscaledRectForContent(), (GFRect{{0, 0}, {1200, 600}}));
    EXPECT_DOUBLE_EQ(icc->visibleHeight(), 600);
    // An empty visible rect is answered unchanged.
    scroll->setFrame({{0, 0}, {0, 0}});
    OBAssertionCapture capture;
    EXPECT_TRUE(GFRectIsEmpty(icc->visibleUnscaledRectForContent()));
    // The empty rectangle is returned before the check that reports an empty result.
    EXPECT_TRUE(capture.reports().empty());
}

// Zoom to the column of a text box on the textbook's canvas, in a 400 by 600 scroll view of a visible window.
namespace {

// Holds two separate gates: allow permits zooming to columns at all, agree accepts the particular
// column.
class TZoomOwner : public OBObject {
public:
    bool allow = true;
    bool agree = true;
    int zoomed = 0;
    // Keeps the frame the controller asked about, to show whether the padding was already added.
    GFRect askedFrame = GFRectNull;
    bool shouldAllow(OBObject*) { return allow; }
    bool shouldZoom(OBObject*, OBObject*, GFRect frame, GFPoint) {
        askedFrame = frame;
        return agree;
    }
    // Applied on both sides, so it adds 30 to the column's width in the expected scale.
    double padding(OBObject*) { return 15; }
    void didZoom(OBObject*, OBObject*, OBObject*) { ++zoomed; }
};

class HXInteractiveCanvasControllerColumnZoomTest : public RVWPTextBoxTest<HXInteractiveCanvasController> {
protected:
    void SetUp() override {
        static bool once = [] {
            OBRegistry::shared()
                .def<TZoomOwner, OBObject>("THXZoomOwner")
                .exposed("interactiveCanvasControllerShouldAllowZoomToColumn:", &TZoomOwner::shouldAllow)
                .exposed("interactiveCanvasController:shouldZoomToColumn:withFrame:tapPoint:", &TZoomOwner::shouldZoom)
                .exposed("interactiveCanvasControllerPaddingForZoomToColumn:", &TZoomOwner::padding)
                .exposed("interactiveCanvasController:didZoomToColumn:ofRep:", &TZoomOwner::didZoom);
            return true;
        }();
        (void)once;
        // The base fixture supplies the controller and the text box's rep, so the lines below
        // depend on it having run.
        RVWPTextBoxTest::SetUp();
        window = UXWindow::make({{0, 0}, {400, 600}});
        window->makeKeyAndVisible();
        icc->scrollView()->setContentInsetAdjustmentBehavior(UXScrollViewContentInsetAdjustmentNever);
        icc->scrollView()->setFrame({{0, 0}, {400, 600}});
        window->addSubview(icc->scrollView());
        icc->setDelegate(owner.get());
        icc->layoutIfNeeded();
        driver = UXTouchDriver::driverForWindow(window.get());
    }
    void TearDown() override {
        window->setHidden(true);
        RVWPTextBoxTest::TearDown();
        // After the base has taken its objects down, pending layer changes and queued work are run
        // off so that they do not reach the next test.
        UXTransaction::flush();
        OBTestPump::drain();
    }
    // The column's typographic bounds are in the text's own coordinates, while taps and zoom
    // frames are given in unscaled canvas coordinates. The text must have at least one column.
    GFRect columnFrame() const { return rep->convertNaturalRectToUnscaledCanvas(rep->columns().front()->typographicBounds()); }

    OBTemporaryDeviceRoot root;
    OBManualClockScope clock{1000};
    Ref<TZoomOwner> owner = adopt(new TZoomOwner());
    Ref<UXWindow> window;
    Ref<UXTouchDriver> driver;
};

}  // namespace

TEST_F(HXInteractiveCanvasControllerColumnZoomTest, ATapOnAColumnZoomsToItAndASecondZoomsBackOut) {
    // columnFrame takes the first column, so an empty list has to stop the test here.
    ASSERT_FALSE(rep->columns().empty());
    const GFRect column = columnFrame();
    const GFPoint tap{GFRectGetMidX(column), GFRectGetMidY(column)};
    EXPECT_TRUE(icc->zoomColumnAtPoint(tap));
    driver->wait(1);
    // A column 170 wide, for example, would be padded to 200 and shown at 400 / 200 = 2.
    EXPECT_NEAR(icc->viewScale(), 400 / (column.size.width + 30), 1e-4) << "the padded column fills the width";
    EXPECT_EQ(owner->zoomed, 1);
    EXPECT_EQ(owner->askedFrame, column) << "the delegate is asked with the unpadded frame";
    // Half the view's width, 200, is taken off the scaled middle of the column. With a middle at
    // 85 and a scale of 2 that is 170 - 200 = -30, which the content's left edge holds at 0.
    EXPECT_NEAR(icc->contentOffset().x, std::max(0.0, GFRectGetMidX(column) * icc->viewScale() - 200), 0.5)
        << "centred across, within the content";

    // False means that no column was zoomed to, although the scale does change on the way back
    // out.
    EXPECT_FALSE(icc->zoomColumnAtPoint(tap)) << "zoomed to it already: back out";
    driver->wait(1);
    EXPECT_NEAR(icc->viewScale(), icc->minimumPinchViewScale(), 1e-6);
    // Zooming out does not tell the delegate that a column was zoomed to, so the count stays.
    EXPECT_EQ(owner->zoomed, 1);

    // The delegate may refuse the column, and a target frame zooms to the text under its centre.
    owner->agree = false;
    EXPECT_FALSE(icc->zoomColumnAtPoint(tap));
    owner->agree = true;
    EXPECT_TRUE(icc->zoomToColumnWithFrame(column));
    driver->wait(1);
    // Only the zoom by frame was added; the refused tap did not count.
    EXPECT_EQ(owner->zoomed, 2);
}

TEST_F(HXInteractiveCanvasControllerColumnZoomTest, NothingZoomsWithoutLeaveOrOnPointsAndFramesThatAreNoPlace) {
    const GFRect column = columnFrame();
    const GFPoint tap{GFRectGetMidX(column), GFRectGetMidY(column)};
    // The scale to compare with at the end, when every attempt has been turned down.
    const double before = icc->viewScale();
    owner->allow = false;
    EXPECT_FALSE(icc->zoomColumnAtPoint(tap));
    icc->setDelegate(nullptr);
    EXPECT_FALSE(icc->zoomColumnAtPoint(tap)) << "no delegate to allow it";
    // The delegate is put back and allows zooming, so the refusals below come from the points and
    // frames alone.
    icc->setDelegate(owner.get());
    owner->allow = true;
    struct Bad {
        const char* what;
        GFPoint point;
    } bad[] = {{"not a number", {NAN, 10}}, {"infinite", {INFINITY, INFINITY}}, {"off the text", {390, 590}}};
    for (const Bad& b : bad) EXPECT_FALSE(icc->zoomColumnAtPoint(b.point)) << b.what;
    EXPECT_FALSE(icc->zoomToColumnWithFrame({{0, 0}, {0, 100}})) << "a frame of no width";
    EXPECT_FALSE(icc->zoomToColumnWithFrame({{NAN, 0}, {10, 100}}));
    // A scale of 0 is the answer for a rectangle that cannot be fitted; one without width would
    // otherwise mean dividing by zero.
    EXPECT_EQ(icc->viewScaleForZoomToFitRect_outset_fitWidthOnly({{0, 0}, {NAN, 10}}, false, true), 0);
    EXPECT_EQ(icc->viewScaleForZoomToFitRect_outset_fitWidthOnly({{0, 0}, {0, 10}}, false, true), 0);
    // Gives a zoom that had started after all the time to show in the scale.
    driver->wait(1);
    EXPECT_DOUBLE_EQ(icc->viewScale(), before);
    EXPECT_EQ(owner->zoomed, 0);
}

// The document view's canvas: a swipe past a chapter's only page is reported to the controller, which moves on.
namespace {

class HXInteractiveCanvasControllerOverscrollTest : public DocumentViewTest {};

}  // namespace

TEST_F(HXInteractiveCanvasControllerOverscrollTest, ASwipePastAChaptersLastPageReachesTheDocumentViewAndMovesChapters) {
    open({false, true, false, {{3}, {3}}, {512, 700}});
    auto* icc = dynamic_cast<HXInteractiveCanvasController*>(vc->interactiveCanvasController());
    ASSERT_TRUE(icc);
    auto* scroll = dynamic_cast<HXScrollView*>(vc->canvasScrollView());
    ASSERT_TRUE(scroll);
    EXPECT_TRUE(scroll->preventChildInducedBounce());
    EXPECT_TRUE(scroll->preventBounceAnimation());
    Ref<UXTouchDriver> driver = UXTouchDriver::driverForWindow(window.get());
    // The driver works in window coordinates, so the scroll view's middle is converted before it
    // is used as the starting point.
    const GFRect frame = scroll->convertRect_toView(scroll->bounds(), window.get());
    const GFPoint middle{GFRectGetMidX(frame), GFRectGetMidY(frame)};
    // Where the chapter transition lands belongs to the transition; here only whether the chapter moved.
    struct Step {
        // The starting page counts from 0 within the current chapter, a negative distance is a
        // swipe to the left, and chapter is the one expected afterwards.
        uint64_t fromPage;
        double by;
        uint64_t chapter;
    } steps[] = {
        {2, -200, 1},  // past chapter 0's last page: the next chapter
        {0, 200, 0},   // back past chapter 1's first page
        {1, 200, 0},   // within the chapter: no chapter move
        {0, 200, 0},   // nothing before the first chapter
    };
    // The steps build on one another: the chapter reached by one is where the next begins, going
    // from 0 to 1, back to 0, and staying there.
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "page " << s.fromPage << " by " << s.by);
        vc->p_setUnscaledCanvasRect(vc->activeSectionController()->canvasRectForRelativePageIndex(s.fromPage));
        // If the view did not land on the intended page, the swipe would test a different edge, so
        // the test stops.
        ASSERT_EQ(vc->currentRelativePageIndex(), s.fromPage);
        driver->swipe(middle, {s.by, 0}, 0.1, 5);
        driver->wait(1);
        EXPECT_EQ(vc->currentChapter(), s.chapter);
        // Once the motion has ended the flag must be down, whether the swipe moved a chapter,
        // turned a page or sprang back.
        EXPECT_FALSE(icc->isOverscrolling());
    }
}
