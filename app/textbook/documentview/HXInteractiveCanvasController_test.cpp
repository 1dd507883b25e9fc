/*
 * Tests the textbook's canvas controller in three settings: inside a full document view, alone
 * with a recording delegate, and over the engine's text box at double scale. The static link and
 * page arithmetic is checked first, from tables without a canvas. The rest drive the controller
 * through touches, gestures, runtime sends or direct calls, then move a shared test clock or drain
 * the pump before looking at the result, because taps, turns and link presses finish later.
 * Outcomes are read from the controller, from notifications, or from the counters and lists the
 * delegate keeps. Some tests change process-wide state, such as font metrics or user defaults, and
 * put it back at their end.
 */
#include "HXInteractiveCanvasController.h"

#include "app/textbook/documentview/HXDocumentViewTesting.h"
#include "app/textbook/layout/HXPageLayout.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutController.h"
#include "app/textbook/layout/HXSectionController.h"
#include "app/textbook/model/HXModelLink.h"
#include "app/textbook/widgets/HXWFreeTransformGestureRecognizer.h"
#include "platform/frameworks/rvreading/canvas/RVDFreeTransformGestureRecognizer.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBURL.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/ui/UXScrollView.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/layout/RVDRootLayout.h"
#include "platform/frameworks/rvreading/canvas/RVDScrollView.h"
#include "platform/dispatch/OBClock.h"
#include "platform/ui/UXTouchDriver.h"
#include "platform/core/OBRegistry.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/rvreading/canvas/RVDGesture.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvasView.h"
#include "platform/frameworks/rvreading/infos/RVDImageInfo.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/frameworks/rvreading/layout/RVDLayout.h"
#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"
#include "platform/frameworks/rvreading/storage/RVWPHyperlinkField.h"
#include "platform/frameworks/rvreading/canvas/RVWPTextBoxTesting.h"
#include "app/textbook/model/HXWPStorage.h"
#include "platform/draw/GFFont.h"
#include "platform/frameworks/rvreading/infos/RVWPShapeInfo.h"
#include "platform/frameworks/rvreading/styles/RVSStylesheet.h"
#include "platform/frameworks/rvreading/styles/RVWPParagraphStyle.h"
#include "platform/frameworks/rvreading/storage/RVWPSelection.h"

#include <gtest/gtest.h>

using namespace hxdocumentviewtest;

namespace {

class HXInteractiveCanvasControllerTest : public DocumentViewTest {
protected:
    // Looked up through the view controller at each call, since a test may tear the document down
    // and open another. A canvas of a different class gives null, so ASSERT_TRUE(icc()) also
    // checks the class.
    HXInteractiveCanvasController* icc() const { return dynamic_cast<HXInteractiveCanvasController*>(vc->interactiveCanvasController()); }
};

}  // namespace

TEST(HXInteractiveCanvasController, PageTurnsEndAtTheContentsEndWithAHalfPageBack) {
    // x is the current offset, w the page width and cw the content width. In the second case 100 +
    // 100 would be 200, but the last full page starts at 250 - 100 = 150. Going back from 150,
    // half of 100 leads to 100, a whole-page offset again.
    struct Case {
        double x, w, cw;
        bool right;
        double target;
    } cases[] = {
        {0, 100, 300, true, 100},    {100, 100, 250, true, 150},  // past the end: the last page ends at the content's end
        {150, 100, 250, false, 100},                              // x / w = 1.5 at the end: back half a page
        {200, 100, 300, false, 100}, {100, 100, 200, false, 0},   // whole pages: a whole page back
        {0, 0, 300, true, 0},                                     // no width: nowhere
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << " " << c.w << " " << c.cw << (c.right ? " right" : " left"));
        const double t = c.right ? HXInteractiveCanvasController::pageRightTarget(c.x, c.w, c.cw, true)
                                 : HXInteractiveCanvasController::pageLeftTarget(c.x, c.w, c.cw, true);
        EXPECT_DOUBLE_EQ(t, c.target);
    }
    // Without paging the turn is a whole page.
    EXPECT_DOUBLE_EQ(HXInteractiveCanvasController::pageRightTarget(100, 100, 250, false), 200);
}

TEST(HXInteractiveCanvasController, RelativeLinksBecomeBookTargetsAndOthersLeaveTheBook) {
    // The folder is added only where it is missing: with or without "OPS/" in front, the link
    // comes to the same target.
    EXPECT_EQ(HXInteractiveCanvasController::linkTargetForURLString("chapter1.xhtml", false), "opub:///0/0/0/OPS/chapter1.xhtml");
    EXPECT_EQ(HXInteractiveCanvasController::linkTargetForURLString("OPS/chapter1.xhtml", false), "opub:///0/0/0/OPS/chapter1.xhtml");
    EXPECT_EQ(HXInteractiveCanvasController::linkTargetForURLString("https://example.org/a", true), "https://example.org/a");
    // The application gets web links, whatever the case of the scheme. Mail, telephone and script
    // links are refused along with the book's own.
    struct {
        const char* url;
        bool outside;
    } urls[] = {{"https://example.org/a", true},      {"HTTP://example.org/a", true},  {"mailto:a@example.org", false},
                {"javascript:alert(1)", false},         {"tel:123", false},              {"opub:///0/0/0/OPS/c.xhtml", false},
                {"chapter1.xhtml", false}};
    for (const auto& u : urls)
        EXPECT_EQ(HXInteractiveCanvasController::shouldApplicationHandleURL(OBURL::URLWithString(u.url).get()), u.outside) << u.url;
    // No URL at all is also refused, so callers need no check of their own.
    EXPECT_FALSE(HXInteractiveCanvasController::shouldApplicationHandleURL(nullptr));
    // The book's own links are those without a scheme or with the package's, inside the package.
    struct {
        // What counts is where the path ends up: "OPS/../OPS/c.xhtml" steps up and back in, while
        // "OPS/../../etc/passwd" climbs once more than it went down. The "%2e%2e" case shows that
        // escaped dots count as a step up too.
        const char* url;
        bool book;
    } own[] = {{"chapter1.xhtml", true},          {"OPS/../OPS/c.xhtml", true}, {"../secret.txt", false},
               {"OPS/../../etc/passwd", false},   {"%2e%2e/x.xhtml", false},    {"opub:///0/0/0/OPS/c.xhtml", true},
               {"https://example.org/a", false}, {"javascript:alert(1)", false}};
    for (const auto& u : own)
        EXPECT_EQ(HXInteractiveCanvasController::p_isBookURL(OBURL::URLWithString(u.url).get()), u.book) << u.url;
    // A relative step starts in the folder of the page the link is on; a book URL's path after its three ids.
    struct {
        // From OPS/ch1 there are two folders to climb, so one ".." stays inside and three do not.
        // A path starting with a slash ignores the page: one folder down and two up leaves the
        // book. The last case shows that steps up in the page's own path are not held against the
        // link.
        const char* url;
        const char* page;
        bool book;
    } fromPage[] = {{"../ch2/b.xhtml", "OPS/ch1/a.xhtml", true},    {"../../../x.xhtml", "OPS/ch1/a.xhtml", false},
                    {"/OPS/../../x", "OPS/ch1/a.xhtml", false},     {"opub:///0/0/0/OPS/../../x", "", false},
                    {"opub:///0/0/0/OPS/c.xhtml", "OPS/a.xhtml", true}, {"b.xhtml", "../../a.xhtml", true}};
    for (const auto& u : fromPage)
        EXPECT_EQ(HXInteractiveCanvasController::p_isBookURL(OBURL::URLWithString(u.url).get(), u.page), u.book)
            << u.url << " on " << u.page;
}

TEST_F(HXInteractiveCanvasControllerTest, TheDocumentsCanvasIsTheTextbooksAndMarginTapsTurnItsPages) {
    open({false, true, false, {{3}, {2}}, kPageSize});
    ASSERT_TRUE(icc());
    ASSERT_EQ(vc->currentAbsolutePageIndex(), 0u);
    Ref<HXModelLink> link = icc()->linkForURL(OBURL::URLWithString("c1.xhtml").get());
    ASSERT_TRUE(link);
    EXPECT_EQ(link->target(), "opub:///0/0/0/OPS/c1.xhtml");
    // An in-book link without a document navigator goes nowhere, and a press of another action is reported.
    icc()->handleHyperlinkWithURL(OBURL::URLWithString("c1.xhtml").get());
    // Nothing moved and nothing opened: the in-book link was neither followed nor mistaken for an
    // outside one.
    EXPECT_EQ(vc->currentAbsolutePageIndex(), 0u);
    EXPECT_EQ(icc()->outsideLinksOpened(), 0);

    // Real touches go in at the window, so the recognizers, the tap delay and the margin test all
    // take part.
    Ref<UXTouchDriver> touch = UXTouchDriver::driverForWindow(window.get());
    const GFRect bounds = vc->view()->bounds();
    const GFPoint rightMargin{bounds.size.width - 20, bounds.size.height / 2}, leftMargin{20, bounds.size.height / 2};
    touch->tap(rightMargin);
    // The clock has to move before the page index is read, because the tap's delay and the turn's
    // animation both run on it.
    OBClock::shared().advance(1);
    EXPECT_EQ(vc->currentAbsolutePageIndex(), 1u) << "a right-margin tap turns to the next page";
    touch->tap({bounds.size.width / 2, bounds.size.height / 2});
    OBClock::shared().advance(1);
    EXPECT_EQ(vc->currentAbsolutePageIndex(), 1u) << "a tap mid-page turns nothing";
    touch->tap(leftMargin);
    OBClock::shared().advance(1);
    // The index has gone 0, 1, 1, 0; the last tap then has no earlier page to go to.
    EXPECT_EQ(vc->currentAbsolutePageIndex(), 0u);
    touch->tap(leftMargin);
    OBClock::shared().advance(1);
    EXPECT_EQ(vc->currentAbsolutePageIndex(), 0u) << "nothing before the first page";
}

TEST_F(HXInteractiveCanvasControllerTest, APageTurnAnimatesFromItsStartNoticeToItsEndNoticeOnceAtTheTarget) {
    open({false, true, false, {{4}}, kPageSize});
    ASSERT_TRUE(icc());
    UXScrollView* scroll = icc()->scrollView();
    // One page is as wide as the scroll view's bounds, so a turn from offset 0 should stop at w
    // with y unchanged.
    const double w = scroll->bounds().size.width, y = scroll->contentOffset().y;
    ASSERT_GT(w, 0);
    std::vector<std::string> heard;
    OBNotificationCenter* center = OBNotificationCenter::defaultCenter();
    // Each observer is limited to notices sent by this canvas. The block keeps the name by value
    // but the list by reference, so both observers must be removed before the list goes out of
    // scope.
    auto note = [&](std::string_view name) {
        return center->addObserverForName_object_queue_usingBlock(name, icc(), nullptr, [&heard, name](OBNotification*) {
            heard.emplace_back(name);
        });
    };
    Ref<OBObject> start = note(kHXPPT_interactiveCanvasPageTurnStart), end = note(kHXPPT_interactiveCanvasPageTurnEnd);

    icc()->pageRight();
    // The start notice arrives inside pageRight itself, before the clock has moved at all.
    EXPECT_EQ(heard, std::vector<std::string>{std::string(kHXPPT_interactiveCanvasPageTurnStart)});
    EXPECT_EQ(scroll->contentOffset().x, 0) << "the offset moves over time, not at once";
    EXPECT_TRUE(icc()->isPageTurning());
    EXPECT_TRUE(icc()->currentlyScrolling());
    // Under the document view a second turn is refused while the first runs.
    // ATurnAllowedDuringATurnEndsTheFirstBeforeItStarts covers a delegate that allows it.
    icc()->pageRight();
    EXPECT_EQ(heard.size(), 1u) << "no paging while the canvas scrolls";
    OBClock::shared().advance(UXScrollView::animationDuration / 2);
    const double midway = scroll->contentOffset().x;
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, w);
    EXPECT_EQ(heard.size(), 1u);
    // With the half already run this makes one and a half durations, well past the end of the
    // turn.
    OBClock::shared().advance(UXScrollView::animationDuration);
    EXPECT_EQ(heard, (std::vector<std::string>{std::string(kHXPPT_interactiveCanvasPageTurnStart),
                                               std::string(kHXPPT_interactiveCanvasPageTurnEnd)}));
    EXPECT_DOUBLE_EQ(scroll->contentOffset().x, w);
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, y);
    EXPECT_FALSE(icc()->isPageTurning());
    EXPECT_FALSE(icc()->currentlyScrolling());
    OBClock::shared().advance(1);
    EXPECT_EQ(heard.size(), 2u) << "the end is told once";

    // A turn cut short by an unanimated jump still ends, once, where the jump left it.
    heard.clear();
    icc()->pageLeft();
    OBClock::shared().advance(UXScrollView::animationDuration / 3);
    // The turn was heading from w to 0 when the jump sends it to 2 * w. The end notice is expected
    // at once, with no clock step between.
    scroll->setContentOffset_animated({2 * w, y}, false);
    EXPECT_EQ(heard, (std::vector<std::string>{std::string(kHXPPT_interactiveCanvasPageTurnStart),
                                               std::string(kHXPPT_interactiveCanvasPageTurnEnd)}));
    // Time running on shows that the dropped animation neither moves the offset again nor sends a
    // second end.
    OBClock::shared().advance(1);
    EXPECT_EQ(heard.size(), 2u);
    EXPECT_DOUBLE_EQ(scroll->contentOffset().x, 2 * w);
    EXPECT_FALSE(icc()->currentlyScrolling()) << "a cut-short turn leaves paging allowed";
    center->removeObserver(start.get());
    center->removeObserver(end.get());
}

TEST_F(HXInteractiveCanvasControllerTest, AContextHeldTwiceIsReportedAndReplaced) {
    open({false, true, false, {{1}}, kPageSize});
    // Collects assertion messages while in scope, so the report can be looked for by its text.
    OBAssertionCapture capture;
    Ref<OBObject> one = adopt(new OBObject()), two = adopt(new OBObject());
    icc()->setMelodexMobileContext(one.get());
    icc()->setMelodexMobileContext(two.get());
    EXPECT_TRUE(capture.contains("context does not support simultaneous uses"));
    // The report does not refuse the change: the later context is the one held.
    EXPECT_EQ(icc()->MelodexMobileContext(), two.get());
    // Let go before the local references end, so the controller is not left with a context the
    // test has finished with.
    icc()->setMelodexMobileContext(nullptr);
    // Reps without a pressable action are ignored.
    icc()->pressableRepWasPressed_atPoint(one.get(), {0, 0});
}

TEST_F(HXInteractiveCanvasControllerTest, ABackgroundLayoutRequestInvalidatesOnlyThisCanvassLayouts) {
    open({false, true, false, {{4}}, kPageSize});
    // Everything is laid out first, so that a page needing validation later can be put down to the
    // request alone.
    icc()->layoutIfNeeded();
    RVDLayoutController* controller = icc()->canvas()->layoutController();
    RVDLayout* page = nullptr;
    // A std::function rather than auto, because the lambda calls itself by name. It walks the
    // whole tree depth first and keeps the first HXPageLayout it meets.
    std::function<void(RVDAbstractLayout*)> find = [&](RVDAbstractLayout* layout) {
        if (!page) page = dynamic_cast<HXPageLayout*>(layout);
        for (const Ref<RVDAbstractLayout>& child : layout->children()) find(child.get());
    };
    find(controller->rootLayout());
    ASSERT_TRUE(page);
    // Without this starting point the checks after the requests would prove nothing.
    ASSERT_FALSE(page->needsValidation());
    // Another canvas's layout, or none, is left alone.
    Ref<RVDLayoutController> other = RVDLayoutController::makeWithCanvas(nullptr);
    icc()->invalidateLayoutInBackground(nullptr);
    icc()->invalidateLayoutInBackground(other.get());
    EXPECT_FALSE(page->needsValidation());
    // Asked through the runtime, as the flow layouts ask: invalid now, laid out again by the pass that follows.
    obSend<void>(icc(), OB_SEL("invalidateLayoutInBackground:"), static_cast<OBObject*>(page));
    EXPECT_TRUE(page->needsValidation());
    // Lets the background pass run before the explicit layout, after which the page must be valid
    // again.
    OBClock::shared().advance(0.1);
    commit();
    icc()->layoutIfNeeded();
    EXPECT_FALSE(page->needsValidation());
    // In flow, a scroll tells the flow reps under the root's write access, which they never ask for again.
    vc->teardown();
    open({false, true, true, {{4}}, kPageSize});
    vc->toggleFlowPresentation();
    // The scroll below says something about flow only if the view really switched. Nothing is
    // asserted after it: the test is that both calls return.
    ASSERT_TRUE(vc->inFlowMode());
    vc->interactiveCanvasControllerDidScroll(icc());
    icc()->layoutIfNeeded();
}

namespace {

// The owner of a canvas of its own: a widget host that records what it was asked to show, and the
// navigators of the book, recording the links they follow.
class TCanvasOwner : public OBObject {
public:
    // Without a root the controller finds no annotation controller and makes no canvas editor of
    // its own.
    RVADocumentRoot* documentRoot() const { return nullptr; }
    void presentRepExpanded(OBObject* rep) { expanded.push_back(rep); }
    void presentPopover(OBObject* popUp, GFRect frame, OBObject* layer) {
        popUps.push_back(popUp);
        popUpFrame = frame;
        popUpLayer = layer;
    }
    void wasTapped(OBObject*) { ++taps; }
    // Unlike the document view, this owner allows a turn even while another is running.
    bool allowPaging(OBObject*) { return true; }
    // One object plays both navigators, or neither while the switch is off, so a test can go from
    // a book without navigation to one with it.
    OBObject* books(OBObject*) { return navigators ? this : nullptr; }
    OBObject* documents(OBObject*) { return navigators ? this : nullptr; }
    // Keeps the URL as it was asked for, before any resolving, and hands back a fresh object each
    // time, so links can be told from null but not compared with one another.
    Ref<OBObject> linkForURLInStorage(OBURL* url, OBObject*) {
        lastURL = url ? url->absoluteString() : "";
        return adopt(new OBObject());
    }
    // No anchor means no glossary entry, so tapped in-book links take the path that ends in
    // followLink.
    Ref<OBObject> anchorFromLink(OBObject*) { return nullptr; }
    void record() { ++jumps; }
    void followLink(OBObject* link) { followed.push_back(link); }

    // Bare pointers that keep nothing alive. A followed link may be gone once the call returns, so
    // its list is good for counting; compare addresses only for objects the test itself still
    // holds.
    std::vector<OBObject*> expanded, popUps, followed;
    GFRect popUpFrame{};
    OBObject* popUpLayer = nullptr;
    int taps = 0, jumps = 0;
    bool navigators = false;
    std::string lastURL;
};

// A rep whose action the test chooses and which names itself as the one to expand.
class TPressable : public RVDRep {
public:
    int64_t pressableAction() const { return action; }
    OBObject* expandableRep() { return this; }
    int64_t action = 0;
};

// An info that is its own pop-up, so what the owner is asked to show can be compared with the info
// itself.
class TPopUpInfo : public RVDImageInfo {
public:
    explicit TPopUpInfo(RVPObjectContext* context)
        : RVDImageInfo(context, RVDInfoGeometry::makeWithPosition_size_angle({0, 0}, {40, 30}), nullptr) {}
    OBObject* popUpInfo() { return this; }
};

// The static makes this run once per process: the registry is shared, while SetUp calls here
// before each test.
void registerOwnerDoubles() {
    static bool once = [] {
        OBRegistry& r = OBRegistry::shared();
        // A protocol may already be declared by the code that owns it, so it is added only when
        // missing.
        if (!obProtocolNamed("HXWWidgetHost")) r.protocol("HXWWidgetHost");
        if (!obProtocolNamed("RVWPopUpOwner")) r.protocol("RVWPopUpOwner");
        // The controller finds its delegate's methods by these names alone. A misspelt one would
        // not fail here; the message would simply go unsent.
        r.def<TCanvasOwner, OBObject>("THXCanvasOwner")
            .adopts("HXWWidgetHost")
            .exposed("documentRoot", &TCanvasOwner::documentRoot)
            .exposed("presentRepExpanded:", &TCanvasOwner::presentRepExpanded)
            .exposed("presentPopoverForPopUpInfo:withFrame:inLayer:", &TCanvasOwner::presentPopover)
            .exposed("interactiveCanvasControllerWasTapped:", &TCanvasOwner::wasTapped)
            .exposed("interactiveCanvasControllerAllowPaging:", &TCanvasOwner::allowPaging)
            .exposed("bookNavigatorForInteractiveCanvasController:", &TCanvasOwner::books)
            .exposed("documentNavigatorForInteractiveCanvasController:", &TCanvasOwner::documents)
            .exposed("linkForURL:inStorage:", &TCanvasOwner::linkForURLInStorage)
            .exposed("anchorFromLink:", &TCanvasOwner::anchorFromLink)
            .exposed("recordOutgoingMajorNavigationJump", &TCanvasOwner::record)
            .exposed("followLink:", &TCanvasOwner::followLink);
        // Registered with a factory so that the runtime can make one by itself; the tests make
        // theirs directly and then initialize them on a canvas.
        r.def<TPressable, RVDRep>("THXPressable")
            .factory([] { return Ref<OBObject>(adopt(new TPressable())); })
            .exposed("pressableAction", &TPressable::pressableAction)
            .exposed("expandableRep", &TPressable::expandableRep);
        r.def<TPopUpInfo, RVDImageInfo>("THXPopUpInfo").adopts("RVWPopUpOwner").exposed("popUpInfo", &TPopUpInfo::popUpInfo);
        return true;
    }();
    (void)once;
}

class HXInteractiveCanvasControllerOwnedTest : public UXToolkitTest {
protected:
    // The doubles are registered before the owner becomes the delegate, so it already answers by
    // name when the controller first asks it something.
    void SetUp() override {
        registerOwnerDoubles();
        icc = HXInteractiveCanvasController::make();
        icc->setDelegate(owner.get());
    }
    void TearDown() override {
        // The controller is taken down while the toolkit it runs on is still up.
        icc->teardown();
        UXToolkitTest::TearDown();
    }
    // The layout made from the info ties the rep to it, which is how a press finds the pop-up and
    // the link. The action is set before the rep is initialized.
    Ref<TPressable> pressable(int64_t action, RVDInfo* info) {
        Ref<TPressable> rep = adopt(new TPressable());
        rep->action = action;
        rep->initWithLayout_canvas(RVDLayout::makeWithInfo(info).get(), icc->canvas());
        return rep;
    }
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<TCanvasOwner> owner = adopt(new TCanvasOwner());
    // Declared last and so destroyed first, while its delegate and the object context still exist.
    Ref<HXInteractiveCanvasController> icc;
};

}  // namespace

TEST_F(HXInteractiveCanvasControllerOwnedTest, PressableRepsPopUpExpandOrFollowTheirLinkByAction) {
    Ref<TPopUpInfo> info = adopt(new TPopUpInfo(context.get()));
    info->setHyperlinkURL("https://example.org/widget");
    OBAssertionCapture capture;
    // The owner is shared by all cases, so the expected numbers are running totals. Action 1 shows
    // a pop-up, 2 expands and 3 opens the link, each raising its own count by one; 7 is unknown
    // and leaves them at 1, 1 and 1.
    struct Case {
        int64_t action;
        size_t popUps, expanded;
        int outside;
    } cases[] = {{1, 1, 0, 0}, {2, 1, 1, 0}, {3, 1, 1, 1}, {7, 1, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        Ref<TPressable> rep = pressable(c.action, info.get());
        // The count may already be above zero from an earlier case, so the press is compared with
        // the value just before it.
        const int before = icc->outsideLinksOpened();
        icc->pressableRepWasPressed_atPoint(rep.get(), {5, 5});
        EXPECT_EQ(icc->outsideLinksOpened(), before) << "a link press waits for the current event to end";
        // Runs what the press put off. For action 3 the outside count goes from 0 to 1 here and
        // not in the call above.
        OBTestPump::drain();
        EXPECT_EQ(owner->popUps.size(), c.popUps);
        EXPECT_EQ(owner->expanded.size(), c.expanded);
        EXPECT_EQ(icc->outsideLinksOpened(), c.outside);
    }
    EXPECT_EQ(owner->popUps[0], static_cast<OBObject*>(info.get()));
    EXPECT_EQ(owner->popUpLayer, static_cast<OBObject*>(icc->canvasView()->layer()));
    EXPECT_TRUE(capture.contains("Unrecognized action type: 7"));
    // Without a widget host pop-ups and expansions do nothing.
    Ref<HXInteractiveCanvasController> unowned = HXInteractiveCanvasController::make();
    // This controller has no delegate to act as widget host. The rep still sits on the first
    // canvas, and the owner's count staying at 1 shows that the press did not reach it by that
    // way.
    unowned->pressableRepWasPressed_atPoint(pressable(2, info.get()).get(), {5, 5});
    EXPECT_EQ(owner->expanded.size(), 1u);
    unowned->teardown();
}

TEST_F(HXInteractiveCanvasControllerOwnedTest, ATurnAllowedDuringATurnEndsTheFirstBeforeItStarts) {
    UXScrollView* scroll = icc->scrollView();
    // A view 100 wide over content 400 wide gives four pages, so the second turn's target stays
    // clear of the content's end and is not cut short.
    scroll->setFrame({{0, 0}, {100, 100}});
    scroll->setContentSize({400, 100});
    std::vector<std::string> heard;
    OBNotificationCenter* center = OBNotificationCenter::defaultCenter();
    Ref<OBObject> tokens[2];
    int i = 0;
    for (std::string_view name : {kHXPPT_interactiveCanvasPageTurnStart, kHXPPT_interactiveCanvasPageTurnEnd})
        tokens[i++] = center->addObserverForName_object_queue_usingBlock(
            name, icc.get(), nullptr, [&heard, name](OBNotification*) {
                heard.emplace_back(name == kHXPPT_interactiveCanvasPageTurnStart ? "start" : "end");
            });
    icc->pageRight();
    OBClock::shared().advance(UXScrollView::animationDuration / 2);
    // Read before the second turn, because its target is counted from here: at 50, for instance,
    // it would be 150 rather than the next page edge at 100 or 200.
    const double midway = scroll->contentOffset().x;
    ASSERT_GT(midway, 0);
    icc->pageRight();  // the owner allows paging while the canvas scrolls
    // All three are heard without a clock step after the second call: the first turn is closed
    // before the new one opens, so starts and ends stay paired.
    EXPECT_EQ(heard, (std::vector<std::string>{"start", "end", "start"}));
    OBClock::shared().advance(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"start", "end", "start", "end"}));
    EXPECT_DOUBLE_EQ(scroll->contentOffset().x, midway + 100) << "a page on from where the first turn stood";
    for (auto& token : tokens) center->removeObserver(token.get());
}

// An expanded widget asks the canvas by name whether a gesture hit a link of its text, to leave the tap to the link.
TEST_F(HXInteractiveCanvasControllerOwnedTest, AGestureOnALinkOfTheTextIsSaidToHitIt) {
    // With these metrics a box 44 wide holds 11 characters, so "aaaa bbbb" fills the first line
    // and "cccc dddd" goes to the second. The link covers characters 0 to 3, from x = 10 to 26 and
    // y = 20 to 29 on the canvas, which is why (12, 24) hits it and (12, 33) falls on the line
    // below.
    GFFont::setUsesTestMetrics(true);  // 4 points a character, lines 9 high
    Ref<RVSStylesheet> sheet = RVSStylesheet::makeWithContext_canCullStyles(context.get(), false);
    Ref<RVSStyle> style = RVWPParagraphStyle::makeWithContext_name_overridePropertyMap_isVariation(context.get(), "Body", nullptr, false);
    style->setValue_forProperty(OBValue(8.0), 17);
    Ref<HXWPStorage> text = HXWPStorage::makeWithContext_string_kind_stylesheet_paragraphStyle(
        context.get(), "aaaa bbbb cccc dddd", RVWPStorageKindBody, sheet.get(), style.get());
    text->addSmartField_toRange(
        RVWPHyperlinkField::makeWithContext_url(context.get(), OBURL::URLWithString("https://example.org/")).get(), {0, 4});
    Ref<RVWPShapeInfo> box = RVWPShapeInfo::makeWithContext_geometry_style_wpStorage(
        context.get(), RVDInfoGeometry::makeWithPosition_size_angle({10, 20}, {44, 200}), nullptr, text);
    icc->setInfosToDisplay({box});
    // Hit testing needs reps, so the box has to be laid out before a gesture is asked about.
    icc->layoutIfNeeded();
    auto hitsLink = [&](GFPoint unscaled) {
        // The gesture stores its place in the view's bounds, so the unscaled point is converted
        // first.
        Ref<RVDGesture> tap = RVDGesture::makeWithKind(std::string(RVWPImmediateSingleTap));
        tap->setBoundsLocation(icc->convertUnscaledToBoundsPoint(unscaled));
        return obSend<bool>(icc.get(), obSel("gestureHitLink:"), static_cast<OBObject*>(tap.get()));
    };
    EXPECT_TRUE(hitsLink({12, 24})) << "on the linked word";
    EXPECT_FALSE(hitsLink({12, 33})) << "the next line is plain text";
    EXPECT_FALSE(hitsLink({300, 300})) << "off the text";
    // No gesture is answered like a miss.
    EXPECT_FALSE(obSend<bool>(icc.get(), obSel("gestureHitLink:"), static_cast<OBObject*>(nullptr)));
    // The switch holds for the whole process and would change text measures in later tests if left
    // on.
    GFFont::setUsesTestMetrics(false);
}

TEST_F(HXInteractiveCanvasControllerOwnedTest, AnImmediateTapOffLinksReportsTheTapOnlyOnceItsDelayPassed) {
    Ref<RVDGesture> tap = RVDGesture::makeWithKind(std::string(RVWPImmediateSingleTap));
    tap->setGestureState(RVDGestureStateEnded);
    // Said to be handled although nothing is hit: the tap has to be taken to be reported to the
    // owner later.
    EXPECT_TRUE(icc->canHandleGesture(tap.get())) << "no link under it";
    EXPECT_TRUE(icc->handleGesture(tap.get()));
    // The start half has run by now, but the delegate is told by the finish.
    EXPECT_EQ(owner->taps, 0);
    // A little past the interval, so the result does not hang on an exact tie; the pump then runs
    // whatever the timer queued.
    OBClock::shared().advance(RVDInteractiveCanvasController::kDelayedTapInterval + 0.05);
    OBTestPump::drain();
    // With no editor, no highlight under the point and no host that became first responder, the
    // finish gets as far as telling the delegate.
    EXPECT_EQ(owner->taps, 1);
    // A gesture that begins meanwhile cancels the finish.
    EXPECT_TRUE(icc->handleGesture(tap.get()));
    icc->cancelDelayedTapAction();
    // More than enough time for the cancelled finish to have run; the count staying at 1 shows it
    // was dropped, not delayed.
    OBClock::shared().advance(1);
    OBTestPump::drain();
    EXPECT_EQ(owner->taps, 1);
}

TEST_F(HXInteractiveCanvasControllerOwnedTest, ALongPressSelectsOnlyWhenNoHighlightDragTookItOver) {
    Ref<RVDGesture> press = RVDGesture::makeWithKind(std::string(RVWPLongPress));
    // The empty canvas takes the press through all three states. The change finds no highlight
    // controller, so the flag stays true, and the end then stops because no text rep is hit.
    for (int64_t state : {RVDGestureStateBegan, RVDGestureStateChanged, RVDGestureStateEnded}) {
        press->setGestureState(state);
        EXPECT_TRUE(icc->handleGesture(press.get())) << state;
        EXPECT_TRUE(icc->selectOnLongPress()) << "nothing under the press drags a highlight";
    }
    EXPECT_FALSE(icc->textEditingController()) << "no text under the press: nothing is edited";
}

TEST_F(HXInteractiveCanvasControllerOwnedTest, TappedLinksLeaveTheBookOrAreFollowedThroughBothNavigators) {
    auto field = [&](const char* url) { return RVWPHyperlinkField::makeWithContext_url(context.get(), OBURL::URLWithString(url)); };
    // The missing rep does not matter here: it is used only when a glossary pop-over is shown.
    icc->handleHyperlink_hitRep(field("https://example.org/a").get(), nullptr);
    EXPECT_EQ(icc->outsideLinksOpened(), 1);
    icc->handleHyperlink_hitRep(field("chapter2.xhtml").get(), nullptr);
    EXPECT_TRUE(owner->followed.empty()) << "no navigators: an in-book link goes nowhere";
    owner->navigators = true;
    // The same link as before, so the one difference is that navigators now exist. It leads to one
    // link followed and one jump recorded.
    icc->handleHyperlink_hitRep(field("chapter2.xhtml").get(), nullptr);
    ASSERT_EQ(owner->followed.size(), 1u);
    EXPECT_EQ(owner->jumps, 1);
    EXPECT_EQ(owner->lastURL, "chapter2.xhtml");
    // Still 1 from the first tap: a followed in-book link is not opened outside as well.
    EXPECT_EQ(icc->outsideLinksOpened(), 1);
    icc->handleHyperlink_hitRep(nullptr, nullptr);
    EXPECT_EQ(owner->followed.size(), 1u);
}

TEST_F(HXInteractiveCanvasControllerOwnedTest, AFieldsLinkIsTheBooksOwnAndNoneForALinkLeavingIt) {
    auto field = [&](const char* url) { return RVWPHyperlinkField::makeWithContext_url(context.get(), OBURL::URLWithString(url)); };
    // The URL is the book's own, so the null comes from the missing navigator and not from the
    // URL.
    EXPECT_EQ(icc->linkForHyperlinkField(field("chapter2.xhtml").get()), nullptr) << "no navigators";
    owner->navigators = true;
    // Sent by name, which also checks that the selector is registered with these argument and
    // result types.
    Ref<OBObject> link = obSend<Ref<OBObject>>(icc.get(), obSel("linkForHyperlinkField:"), field("chapter2.xhtml").get());
    EXPECT_NE(link, nullptr);
    EXPECT_EQ(owner->lastURL, "chapter2.xhtml");
    // Refused although navigators exist: a URL that leaves the book is turned down before any of
    // them is asked.
    EXPECT_EQ(icc->linkForHyperlinkField(field("https://example.org/a").get()), nullptr);
    EXPECT_EQ(icc->linkForHyperlinkField(nullptr), nullptr);
    EXPECT_EQ(icc->outsideLinksOpened(), 0) << "asking opens nothing";
    EXPECT_TRUE(owner->followed.empty());
}

TEST_F(HXInteractiveCanvasControllerOwnedTest, TheCanvasEditorIsTheHeldOneOrNoneWithoutADocumentRoot) {
    // The owner's null root makes the controller return what it holds, nothing so far, before it
    // tries to make an editor by name.
    EXPECT_FALSE(icc->canvasEditor()) << "no document root, and the textbook's editor is not in this program";
    Ref<OBObject> editor = adopt(new OBObject());
    icc->setCanvasEditor(editor.get());
    EXPECT_EQ(icc->canvasEditor(), editor.get());
}

TEST_F(HXInteractiveCanvasControllerOwnedTest, OverflowGlyphsShowOnlyWhenTheUserDefaultSaysSo) {
    // The string "yes" is the case to keep in mind: it is stored but is not a number, so it counts
    // as off.
    struct Case {
        OBValue stored;
        bool shown;
    } cases[] = {{OBValue(), false}, {OBValue(true), true}, {OBValue(false), false}, {OBValue("yes"), false}};
    for (const Case& c : cases) {
        OBUserDefaults::standardUserDefaults()->setObject(c.stored, "showTextOverflowIndicator");
        EXPECT_EQ(obSend<bool>(icc.get(), OB_SEL("shouldShowTextOverflowGlyphs")), c.shown) << c.stored.description();
    }
    // Defaults are shared by the process, so the key is removed to leave later tests with an unset
    // value.
    OBUserDefaults::standardUserDefaults()->removeObjectForKey("showTextOverflowIndicator");
    EXPECT_TRUE(icc->spellCheckingSuppressed());
    EXPECT_FALSE(icc->suppressDoubleTapForSelection()) << "no compact host";
}

namespace {

// The engine's text box on the textbook's canvas, shown at twice its size.
class HXInteractiveCanvasControllerTextTest : public RVWPTextBoxTest<HXInteractiveCanvasController> {
protected:
    // Twice the size makes view points differ from canvas points, so a missing or doubled
    // conversion shows up. The layout is redone after the scale changes and before any caret box
    // is read.
    void SetUp() override {
        RVWPTextBoxTest::SetUp();
        icc->setViewScale(2);
        icc->layoutIfNeeded();
    }
    // An unscaled canvas point a little inside the character's caret box.
    GFPoint atCharacter(uint64_t index) const {
        // One point right of the caret's edge and halfway down the line, so that the point falls
        // within the character and not on the border with the one before.
        const GFRect caret = rep->caretRectForCharIndex_caretAffinity(index, 0);
        return rep->convertNaturalPointToUnscaledCanvas({caret.origin.x + 1, GFRectGetMidY(caret)});
    }
};

}  // namespace

TEST_F(HXInteractiveCanvasControllerTextTest, WordMetricsAtAPointAreTheWordsUnderItInCanvasPoints) {
    // The words start at 0, 6 and 12 and the first two are 5 long: character 8 lies in the word
    // covering 6 to 10, and character 12 is the first of its own. The point below the text still
    // finds a word while lying outside its box, hence inWord false.
    struct Case {
        const char* what;
        GFPoint point;
        bool found;
        uint64_t from, length;
        bool inWord = true;  // the point lies in the word's box
    } cases[] = {
        {"in hello", atCharacter(1), true, 0, 5},
        {"in world", atCharacter(8), true, 6, 5},
        {"at again's start", atCharacter(12), true, 12, 5},
        {"below the text, in the box: the line above's word", {atCharacter(8).x, 110}, true, 6, 5, false},
        {"off the box", {400, 400}, false, 0, 0},
        {"not a point", {NAN, 30}, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RVWPWordMetrics m = icc->wordMetricsAtPoint(c.point);
        EXPECT_EQ(m.found, c.found);
        // For a miss the rect is null and the other numbers are not looked at.
        if (!c.found) {
            EXPECT_TRUE(GFRectIsNull(m.rect));
            continue;
        }
        EXPECT_EQ(m.wordRange.location, c.from);
        EXPECT_EQ(m.wordRange.length, c.length);
        // The box and baseline stand where the word is on the canvas (the box's place counted), the lengths as laid out.
        const RVWPWordMetrics natural = rep->wordMetricsAtCharIndex(c.from);
        EXPECT_EQ(GFRectContainsPoint(m.rect, c.point), c.inWord);
        // The rep measures from the box's own corner, and the box stands at (10, 20), so x moves
        // by 10 and y and the baseline by 20. Sizes, ascent and descent stay as they were,
        // whatever the view's scale.
        EXPECT_NEAR(m.rect.origin.x, natural.rect.origin.x + 10, 1e-9);
        EXPECT_NEAR(m.rect.origin.y, natural.rect.origin.y + 20, 1e-9);
        EXPECT_NEAR(m.rect.size.width, natural.rect.size.width, 1e-9);
        EXPECT_NEAR(m.baseline, natural.baseline + 20, 1e-9);
        EXPECT_EQ(m.ascent, natural.ascent);
        EXPECT_EQ(m.descent, natural.descent);
    }
}

TEST_F(HXInteractiveCanvasControllerTextTest, SettingTheSelectionDropsTheFlagBitsTheTextbookClears) {
    struct Case {
        // The bits 0x10 and 0x40 are dropped and the others kept: 0x53 without 0x50 is 0x3, and
        // 0xff without it is 0xaf.
        uint64_t given, kept;
    } cases[] = {{0x10, 0}, {0x40, 0}, {0x50, 0}, {0x53, 0x3}, {0x2, 0x2}, {0xff, 0xaf}};
    for (const Case& c : cases) {
        // Through the engine's entry, as every engine caller reaches it.
        static_cast<RVDInteractiveCanvasController*>(icc.get())
            ->setSelection_onModel_withFlags(RVWPSelection::makeWithRange({6, 5}).get(), text.get(), c.given);
        // Called through the base class pointer above, so this also shows that the textbook's
        // version really overrides the engine's.
        EXPECT_EQ(icc->selectionFlags(), c.kept) << c.given;
    }
    // The engine's own step still shows the selection in the storage's text.
    EXPECT_EQ(rep->selectedRange().location, 6u);
    EXPECT_EQ(rep->selectedRange().length, 5u);
    // Clearing the selection goes the same way: the flag is dropped here too, and the rep is left
    // with an empty range.
    icc->setSelection_onModel_withFlags(nullptr, nullptr, 0x10);
    EXPECT_EQ(icc->selectionFlags(), 0u);
    EXPECT_EQ(rep->selectedRange().length, 0u);
}

TEST_F(HXInteractiveCanvasControllerOwnedTest, ItsFreeTransformKindIsTheWidgetsRecognizerAndOtherCanvasesKeepThePinch) {
    // Fetched by kind, as the dispatcher knows it, so the widgets' recognizer has to be registered
    // under the engine's own name for the free transform.
    UXGestureRecognizer* own = icc->gestureDispatcher()->gestureRecognizerWithKind(RVDFreeTransform);
    auto* widgets = dynamic_cast<HXWFreeTransformGestureRecognizer*>(own);
    ASSERT_TRUE(widgets) << "a widget on the textbook's canvas is carried off by its own recognizer";
    EXPECT_EQ(widgets->gestureKind(), std::string(RVDFreeTransform));
    EXPECT_EQ(widgets->gestureDispatcher(), icc->gestureDispatcher());
    // A plain engine controller for comparison, showing that the replacement is confined to the
    // textbook's class.
    Ref<RVDInteractiveCanvasController> engine = RVDInteractiveCanvasController::make();
    UXGestureRecognizer* pinch = engine->gestureDispatcher()->gestureRecognizerWithKind(RVDFreeTransform);
    EXPECT_TRUE(dynamic_cast<RVDFreeTransformGestureRecognizer*>(pinch)) << "the engine's canvas keeps its pinch";
    // The fixture takes down only its own controller, so this one has to be ended here.
    engine->teardown();
}
