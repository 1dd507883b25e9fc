/*
 * Puts a paged widget canvas inside a document canvas and checks how the outer scroll view settles
 * who gets a pan. A hit test is enough to trigger the decision, which shows up in the outer view's
 * scrollEnabled flag, the inner view's bounces flag and the view returned. Other tests drive
 * simulated pans and swipes, call the bounce guard's arithmetic directly, or look classes and
 * members up by name. The doubles answer by selector, so they are registered before the code under
 * test asks them anything.
 */
#include "app/textbook/documentview/HXScrollView.h"

#include "app/textbook/documentview/HXInteractiveCanvasController.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvasView.h"
#include "platform/testing/OBValidationRows.h"
#include "platform/ui/UXScrollViewDelegate.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTouchDriver.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A widget canvas's owner that widens the touch area of its scroll view by 30 points on each side.
class TWideOwner : public OBObject {
public:
    GFRect expand(OBObject*, GFRect bounds) { return GFRectInset(bounds, -30, -30); }
};

// A canvas's host whose guided pan may be dragging.
class TGuidedHost : public OBObject {
public:
    bool dragging = false;
    bool isDraggingViaGuidedPan() { return dragging; }
};

// Writes down the offsets a scroll view goes through.
class TOffsets : public OBObject, public UXScrollViewDelegate {
public:
    std::vector<double> xs;
    void scrollViewDidScroll(UXScrollView* s) override { xs.push_back(s->contentOffset().x); }
};

// A delegate with quick speak's answers.
class TSpeakingDelegate : public OBObject, public UXScrollViewDelegate {
public:
    Ref<OBObject> responder = make<OBObject>();
    std::string content() { return "the selected words"; }
    Ref<OBObject> textInputResponder() { return responder; }
};

// The initializer of a function-local static runs once per process, so each test may call this and
// the classes are still registered a single time.
void registerDoubles() {
    static bool once = [] {
        OBRegistry& r = OBRegistry::shared();
        r.def<TWideOwner, OBObject>("THXWideOwner")
            .exposed("interactiveCanvasController:expandBoundsForScrollViewHitTesting:", &TWideOwner::expand);
        r.def<TGuidedHost, OBObject>("THXGuidedHost").exposed("isDraggingViaGuidedPan", &TGuidedHost::isDraggingViaGuidedPan);
        r.def<TSpeakingDelegate, OBObject>("THXSpeakingDelegate")
            .exposed("_accessibilityQuickSpeakContent", &TSpeakingDelegate::content)
            .exposed("_accessibilitySpeakSelectionTextInputResponder", &TSpeakingDelegate::textInputResponder);
        r.def<TOffsets, OBObject>("THXOffsets").exposed("scrollViewDidScroll:", &TOffsets::scrollViewDidScroll);
        return true;
    }();
    (void)once;
}

// The document's canvas (1200 by 600 in a 400 by 600 scroll view) with a paged widget canvas inside it: 200 by
// 150 at (50, 50) of the document's canvas view, three pages wide.
class HXScrollViewTest : public UXToolkitTest {
protected:
    void SetUp() override {
        registerDoubles();
        window = makeVisibleWindow({400, 600});
        document = HXInteractiveCanvasController::make();
        outer = dynamic_cast<HXScrollView*>(document->scrollView());
        ASSERT_TRUE(outer);
        outer->setContentInsetAdjustmentBehavior(UXScrollViewContentInsetAdjustmentNever);
        outer->setFrame({{0, 0}, {400, 600}});
        // Without it the outer view makes no scroll decision on a touch, and the scrollEnabled
        // checks would see only what the tests set themselves.
        outer->setPreventChildInducedBounce(true);
        window->addSubview(outer);
        // Leaves 800 points to scroll sideways and none up or down, so a document that took a
        // horizontal pan would show it in its x offset.
        document->canvas()->setUnscaledSize({1200, 600});
        document->layoutIfNeeded();
        widget = HXInteractiveCanvasController::make();
        inner = dynamic_cast<HXScrollView*>(widget->scrollView());
        ASSERT_TRUE(inner);
        inner->setContentInsetAdjustmentBehavior(UXScrollViewContentInsetAdjustmentNever);
        inner->setFrame({{50, 50}, {200, 150}});
        inner->setPagingEnabled(true);
        document->canvasView()->addSubview(inner);
        // With 200-point pages the rest offsets are 0, 200 and 400, the last being 600 less a
        // page.
        widget->canvas()->setUnscaledSize({600, 150});
        widget->layoutIfNeeded();
        commit();
    }
    void TearDown() override {
        widget->teardown();
        document->teardown();
        UXToolkitTest::TearDown();
    }
    // The window's hit test at a point, as a touch going down does it.
    UXView* touch(GFPoint at) { return window->hitTest_withEvent(at, nullptr); }

    Ref<UXWindow> window;
    Ref<HXInteractiveCanvasController> document, widget;
    HXScrollView* outer = nullptr;
    HXScrollView* inner = nullptr;
};

}  // namespace

// Each row sets the widget up, hit tests one point inside it and reads the flag the outer view was
// left with. The widget keeps the pan when it can scroll, isn't marked natural, and either rests
// between its first and last page or refuses to share; suspending stops the document regardless.
TEST_F(HXScrollViewTest, ATouchInAWidgetDecidesWhetherTheDocumentScrolls) {
    struct Case {
        const char* what;
        double widgetOffset;
        bool disableParent, handleNaturally, widgetScrolls, suspend;
        bool documentScrolls;
        bool keepsScrolls = false;
    } cases[] = {
        {"the widget between pages keeps the pan", 200, false, false, true, false, false},
        {"on its first page the document scrolls", 0, false, false, true, false, true},
        {"on its last page the document scrolls", 400, false, false, true, false, true},
        {"unless the widget keeps the document still", 0, true, false, true, false, false},
        {"or keeps its scrolls to itself", 400, false, false, true, false, false, true},
        {"a widget that scrolls naturally leaves it to the platform", 200, false, true, true, false, true},
        {"a widget that cannot scroll", 200, false, false, false, false, true},
        {"suspended, whatever is touched", 0, false, false, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        inner->setScrollEnabled(c.widgetScrolls);
        inner->setContentOffset({c.widgetOffset, 0});
        inner->setDisableParentScrollOnFirstOrLastPage(c.disableParent);
        inner->setHandleNaturally(c.handleNaturally);
        obSend<void>(inner, OB_SEL("setMayPassScrollEventsToNextResponder:"), !c.keepsScrolls);
        outer->setSuspendScrolling(c.suspend);
        // Starts at the opposite of the expected value, so the check passes only if this hit test
        // wrote the flag, not because a former row left it right.
        outer->setScrollEnabled(!c.documentScrolls);
        // Window (150, 120) is (100, 70) in the widget, whose frame starts at (50, 50), well away
        // from its edges.
        UXView* hit = touch({150, 120});
        EXPECT_TRUE(hit && hit->isDescendantOfView(inner));
        EXPECT_EQ(outer->isScrollEnabled(), c.documentScrolls);
    }
    // A touch on the document's own canvas scrolls it, unless suspended.
    outer->setSuspendScrolling(false);
    outer->setScrollEnabled(false);
    touch({350, 400});
    EXPECT_TRUE(outer->isScrollEnabled());
    outer->setSuspendScrolling(true);
    touch({350, 400});
    EXPECT_FALSE(outer->isScrollEnabled());
}

TEST_F(HXScrollViewTest, DeadRectsBigWidgetsAndOtherScrollViewsOfAWidget) {
    // The middle page, where the widget would otherwise keep the pan, so a document that scrolls
    // below does so for the reason under test.
    inner->setContentOffset({200, 0});
    // A dead rect of the widget (window coordinates): the document takes the touch itself.
    inner->setDeadTouchRectsForPan({{{140, 110}, {20, 20}}});
    outer->setScrollEnabled(false);
    // The dead rectangle runs from (140, 110) to (160, 130) and holds this point. The answer is
    // the outer view itself, not a view in the widget, so the widget is not in the touched view's
    // chain at all.
    EXPECT_EQ(touch({150, 120}), outer);
    EXPECT_TRUE(outer->isScrollEnabled());
    EXPECT_NE(touch({100, 180}), outer) << "outside the dead rect the widget keeps it";
    EXPECT_FALSE(outer->isScrollEnabled());
    inner->setDeadTouchRectsForPan({});
    // A widget 95% as wide and tall as the document counts as the document's own.
    inner->setFrame({{0, 0}, {380, 570}});
    // Three pages of 380, resting on the middle one: counted as a widget it would keep the pan, so
    // scrolling here can only come from its size. 380 of 400 and 570 of 600 are both 0.95, above
    // the 0.9 share.
    inner->setContentSize({1140, 570});
    inner->setContentOffset({380, 0});
    outer->setScrollEnabled(false);
    touch({150, 120});
    EXPECT_TRUE(outer->isScrollEnabled());
    // A scroll view of another kind takes the pan.
    inner->removeFromSuperview();
    // Takes the widget's old place, so the same window point lands in it, but it has none of the
    // textbook scroll view's switches.
    Ref<UXScrollView> plain = UXScrollView::make({{50, 50}, {200, 150}});
    plain->setContentSize({600, 150});
    plain->addSubview(UXView::makeWithFrame<UXView>({{0, 0}, {600, 150}}).get());  // its content takes the touch
    document->canvasView()->addSubview(plain.get());
    outer->setScrollEnabled(true);
    touch({150, 120});
    EXPECT_FALSE(outer->isScrollEnabled());
}

TEST_F(HXScrollViewTest, APanBetweenAWidgetsPagesMovesTheWidgetNotTheDocument) {
    inner->setContentOffset({200, 0});
    outer->setContentOffset({0, 0});
    Ref<UXTouchDriver> driver = UXTouchDriver::driverForWindow(window.get());
    // A drag of 100 points to the left is half a 200-point page and carries the widget to its next
    // rest offset, 400. The document at 0 could have moved the same way, so its unchanged 0 shows
    // it was held.
    driver->pan({200, 120}, {100, 120}, 0.3, 10);
    driver->wait(1);
    EXPECT_EQ(outer->contentOffset().x, 0) << "the document stayed";
    EXPECT_NEAR(inner->contentOffset().x, 400, 0.5) << "the widget turned its page";
}

// The inner view settles its bounces flag during the same hit test. At 200 points wide, 600 of
// content is three pages and bounces, while 400 is two and does not, unless the widget keeps the
// document still.
TEST_F(HXScrollViewTest, AnInnerWidgetBouncesOnlyWithMoreThanTwoPagesOrWhenItKeepsTheDocumentStill) {
    struct Case {
        double contentWidth;
        bool disableParent, handleNaturally, bouncesBefore, bounces;
    } cases[] = {
        {600, false, false, false, true},   // three pages
        {400, false, false, true, false},   // two pages
        {400, true, false, false, true},    // keeps the document still
        {400, false, true, true, true},     // natural: left alone
        {400, false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.contentWidth << c.disableParent << c.handleNaturally);
        inner->setContentSize({c.contentWidth, 150});
        inner->setDisableParentScrollOnFirstOrLastPage(c.disableParent);
        inner->setHandleNaturally(c.handleNaturally);
        // The first three rows start at the opposite of the result, so the touch must change the
        // flag. The two natural rows start at either value and keep it, which shows it is left
        // alone rather than set.
        inner->setBounces(c.bouncesBefore);
        touch({150, 120});
        EXPECT_EQ(inner->bounces(), c.bounces);
    }
    EXPECT_EQ(inner->parentScrollView(), outer);
    EXPECT_FALSE(outer->parentScrollView());
    EXPECT_FALSE(inner->isAncestorScrollViewDragging());
    // The canvas host's guided pan counts as a drag.
    Ref<TGuidedHost> host = adopt(new TGuidedHost());
    // No scroll view is being dragged here; the answer turns on the host alone, asked afresh on
    // each call.
    widget->setLayerHost(host.get());
    host->dragging = true;
    EXPECT_TRUE(inner->isAncestorScrollViewDragging());
    host->dragging = false;
    EXPECT_FALSE(inner->isAncestorScrollViewDragging());
    // Detached while the local host still exists, since the fixture's teardown runs after this
    // body has released it.
    widget->setLayerHost(nullptr);
}

TEST_F(HXScrollViewTest, TheTouchAreaIsWhatTheCanvasOwnerMakesOfTheBounds) {
    Ref<TWideOwner> owner = adopt(new TWideOwner());
    // In the scroll view's own coordinates: 10 points left of its edge, inside the 30 the owner
    // adds, while the -40 tried below lies outside them.
    const GFPoint justLeft{-10, 50};
    inner->setClipsToBounds(true);
    EXPECT_FALSE(inner->pointInside_withEvent(justLeft, nullptr));
    widget->setDelegate(owner.get());
    EXPECT_TRUE(inner->pointInside_withEvent(justLeft, nullptr));
    EXPECT_FALSE(inner->pointInside_withEvent({-40, 50}, nullptr));
    // Not clipping, a subview that holds the point counts.
    widget->setDelegate(nullptr);
    inner->setClipsToBounds(false);
    // Covers x -60 to -20 and y 0 to 40, wholly outside the bounds, so (-50, 10) counts through
    // the subview and (-50, 100) through nothing.
    Ref<UXView> sticking = UXView::makeWithFrame<UXView>({{-60, 0}, {40, 40}});
    inner->addSubview(sticking.get());
    EXPECT_TRUE(inner->pointInside_withEvent({-50, 10}, nullptr));
    EXPECT_FALSE(inner->pointInside_withEvent({-50, 100}, nullptr));
}

// Calls the static function with plain numbers, without a scroll view or a gesture. The limit is
// the origin of the page the target belongs to, not the target itself: with pages of 100, a target
// of 290 gives 300, so going down from 320 a proposed 310 passes and 280 stops at 300.
TEST(HXScrollView, TheBounceGuardMovesTowardsThePageWithoutPassingItOrGoingBack) {
    struct Case {
        double proposed, current, target, expected;
    } cases[] = {
        {250, 240, 300, 250},  // on the way: as proposed
        {230, 240, 300, 240},  // back towards page 2: held
        {320, 290, 300, 300},  // past page 3's origin: held at it
        {310, 320, 290, 310},  // coming back down to the target from above
        {280, 320, 290, 300},  // past it going down
        {950, 700, 950, 900},  // the last page: its origin is the content's end less a page
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.proposed << " from " << c.current << " to " << c.target);
        // Only the last row has 1000 of content, which puts the last origin at 1000 - 100 = 900.
        // Whole numbers this small are exact in single precision, so the comparison needs no wider
        // tolerance.
        EXPECT_DOUBLE_EQ(HXScrollView::guardedOffsetX(c.proposed, c.current, c.target, 100, c.target > 600 ? 1000 : 1200), c.expected);
    }
    EXPECT_DOUBLE_EQ(HXScrollView::guardedOffsetX(50, 0, 100, 0, 300), 50) << "no width: untouched";
}

// Follows a whole paged deceleration and checks each offset the delegate saw, since an overshoot
// that settles back would leave no trace in the final offset.
TEST_F(HXScrollViewTest, APagedDecelerationNeverShowsAnOffsetPastItsPage) {
    Ref<HXScrollView> pager = HXScrollView::make({{0, 0}, {300, 200}});
    pager->setContentInsetAdjustmentBehavior(UXScrollViewContentInsetAdjustmentNever);
    // Five pages of 300: from 300 the next is at 600, with more beyond it, so it isn't the end of
    // the content that stops the pager there.
    pager->setContentSize({1500, 200});
    pager->setPagingEnabled(true);
    pager->setPreventBounceAnimation(true);
    pager->setContentOffset({300, 0});
    Ref<TOffsets> offsets = adopt(new TOffsets());
    // Set after the starting offset, so the jump to 300 is not among the records.
    pager->setDelegate(offsets.get());
    outer->removeFromSuperview();
    window->addSubview(pager.get());
    Ref<UXTouchDriver> driver = UXTouchDriver::driverForWindow(window.get());
    driver->swipe({250, 100}, {-120, 0}, 0.1, 5);
    ASSERT_TRUE(pager->isDecelerating());
    EXPECT_EQ(obSend<GFPoint>(pager.get(), OB_SEL("spi_pageDecelerationTarget")).x, 600) << "the page it settles on";
    driver->wait(1);
    // An empty record would let the loop below pass without checking a thing.
    ASSERT_FALSE(offsets->xs.empty());
    EXPECT_NEAR(pager->contentOffset().x, 600, 0.5);
    EXPECT_EQ(obSend<GFPoint>(pager.get(), OB_SEL("spi_pageDecelerationTarget")), pager->contentOffset()) << "at rest";
    double last = 300;
    for (double x : offsets->xs) {
        // The thousandth leaves room for the guard working in single precision.
        EXPECT_LE(x, 600 + 1e-3);
        EXPECT_GE(x, last - 1e-3) << "never back towards the page it left";
        last = x;
    }
}

// The names are plain strings, so the compiler can't tell when a class, member or signature drifts
// from them; this table does.
TEST(HXScrollView, TheScrollViewsTransitionViewAndRecognizersAreFoundByNameWithTheirMembers) {
    using R = OBValidationRow;
    const std::vector<R> rows = {
        {R::KindOf, "HXScrollView", "RVDScrollView"},
        {R::Ivar, "HXScrollView", "mPreventChildInducedBounce", "B"},
        {R::Ivar, "HXScrollView", "mPreventBounceAnimation", "B"},
        {R::Ivar, "HXScrollView", "mSuspendScrolling", "B"},
        {R::Ivar, "HXScrollView", "mDeadTouchRectsForPan", ""},
        {R::Ivar, "HXScrollView", "mHandleNaturally", "B"},
        {R::Ivar, "HXScrollView", "mDisableParentScrollOnFirstOrLastPage", "B"},
        {R::OwnMethod, "HXScrollView", "hitTest:withEvent:"},
        {R::OwnMethod, "HXScrollView", "pointInside:withEvent:"},
        {R::OwnMethod, "HXScrollView", "setContentOffset:"},
        {R::Method, "HXScrollView", "isAncestorScrollViewDragging", "B"},
        {R::Method, "HXScrollView", "setHandleNaturally:", "v", {"B"}},
        {R::Method, "HXScrollView", "parentScrollView", "@"},
        {R::KindOf, "HXScrollViewWithPassthrough", "UXScrollView"},
        {R::Ivar, "HXScrollViewWithPassthrough", "mHeightOfTopZoneForDockingSwipe", "d"},
        {R::OwnMethod, "HXScrollViewWithPassthrough", "hitTest:withEvent:"},
        {R::KindOf, "HXTransitionView", "UXView"},
        {R::Ivar, "HXTransitionView", "_fromViewController", ""},
        {R::Ivar, "HXTransitionView", "_toViewController", ""},
        {R::Method, "HXTransitionView", "transitionDidFinishShouldRemoveFromSuperview:", "v", {"B"}},
        {R::ProtocolRequired, "HXTransitionViewDelegate", "transitionWillBegin:"},
        {R::ProtocolRequired, "HXTransitionViewDelegate", "transitionWillFinish:"},
        {R::ProtocolRequired, "HXTransitionViewDelegate", "transitionDidFinish:"},
        {R::KindOf, "HXShortTapGestureRecognizer", "UXTapGestureRecognizer"},
        {R::Ivar, "HXShortTapGestureRecognizer", "_timer", ""},
        {R::KindOf, "HXTimeoutDragGestureRecognizer", "UXGestureRecognizer"},
        {R::Ivar, "HXTimeoutDragGestureRecognizer", "_recognizeTimer", ""},
        {R::Ivar, "HXTimeoutDragGestureRecognizer", "_cancelTimer", ""},
        {R::Method, "HXTimeoutDragGestureRecognizer", "hasMovedDistance:", "B", {kOBPointEncoding}},
        {R::Method, "HXTimeoutDragGestureRecognizer", "resetCancelTimerWithTimeout:", "v", {"d"}},
        {R::Method, "HXTimeoutDragGestureRecognizer", "isStylus", "B"},
        {R::ProtocolRequired, "HXTimeoutDragGestureRecognizerDelegate", "dragGestureRecognizer:requiredMovementForTouch:"},
        {R::KindOf, "HXTimeoutLongPressGestureRecognizer", "UXLongPressGestureRecognizer"},
        {R::Ivar, "HXTimeoutLongPressGestureRecognizer", "_cancelTimer", ""},
        {R::OwnMethod, "HXTimeoutLongPressGestureRecognizer", "cancel"},
        {R::Method, "UXGestureRecognizer", "cancel", "v"},
        {R::Ivar, "HXInteractiveCanvasController", "mWasThreadedLayoutAndRenderEnabled", "B"},
        {R::Ivar, "HXInteractiveCanvasController", "mSuppressRevealScrollViewOnLayoutAndRender", "B"},
        {R::Ivar, "HXInteractiveCanvasController", "mOverscrolling", "B"},
        {R::Ivar, "HXInteractiveCanvasController", "mHoistedMaskLayer", "B"},
        {R::Ivar, "HXInteractiveCanvasController", "_maskLayer", ""},
        {R::Ivar, "HXInteractiveCanvasController", "_maskLayerOrigin", kOBPointEncoding},
        {R::Method, "HXInteractiveCanvasController", "zoomColumnAtPoint:", "B", {kOBPointEncoding}},
        {R::Method, "HXInteractiveCanvasController", "zoomToColumnWithFrame:", "B", {kOBRectEncoding}},
        {R::Method, "HXInteractiveCanvasController", "endStaticLayoutAndRender:", "v", {"B"}},
        {R::Method, "HXInteractiveCanvasController", "visibleUnscaledRectForContent", kOBRectEncoding},
        {R::OwnMethod, "HXInteractiveCanvasController", "scrollViewWillEndDragging:withVelocity:targetContentOffset:"},
        {R::OwnMethod, "HXInteractiveCanvasController", "canvasDidLayout:"},
        {R::OwnMethod, "HXInteractiveCanvasController", "didLayoutAndRenderOnThread"},
    };
    // A non-fatal failure for each entry, so one run lists them all.
    for (const std::string& failure : obValidationFailures(rows)) ADD_FAILURE() << failure;
}

// Quick speak's questions reach the delegate; one without the answers (or none) gives none for both.
TEST(HXScrollView, QuickSpeaksQuestionsArePassedToTheDelegate) {
    registerDoubles();
    Ref<HXScrollView> scroll = HXScrollView::make({0, 0, 100, 100});
    EXPECT_EQ(scroll->_accessibilityQuickSpeakContent(), "");
    EXPECT_EQ(scroll->_accessibilitySpeakSelectionTextInputResponder(), nullptr);
    Ref<TOffsets> silent = make<TOffsets>();
    scroll->setDelegate(silent.get());
    // Proves the delegate is in place, so the empty answers that follow come from its silence and
    // not from its absence.
    ASSERT_EQ(scroll->delegateObject(), silent.get());
    // Sent by selector, which checks that the method can also be reached by name, not just from
    // C++.
    EXPECT_EQ(obSend<std::string>(scroll.get(), obSel("_accessibilityQuickSpeakContent")), "");
    EXPECT_EQ(scroll->_accessibilitySpeakSelectionTextInputResponder(), nullptr);
    Ref<TSpeakingDelegate> speaking = make<TSpeakingDelegate>();
    scroll->setDelegate(speaking.get());
    EXPECT_EQ(obSend<std::string>(scroll.get(), obSel("_accessibilityQuickSpeakContent")), "the selected words");
    EXPECT_EQ(scroll->_accessibilitySpeakSelectionTextInputResponder(), speaking->responder);
    scroll->setDelegate(nullptr);
}
