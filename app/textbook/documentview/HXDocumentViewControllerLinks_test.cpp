#include "HXDocumentViewController.h"

#include "app/textbook/documentview/HXDocumentViewTesting.h"
#include "app/textbook/layout/HXSectionController.h"
#include "app/textbook/model/HXDocumentNavigationModel.h"
#include "app/textbook/model/HXModelLink.h"
#include "app/textbook/model/HXModelStorageAnchor.h"
#include "app/textbook/model/HXNavigationUnit.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBOperationQueue.h"
#include "platform/frameworks/rvreading/canvas/RVAInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/frameworks/rvreading/textlayout/RVWPLineHintCollection.h"
#include "platform/ui/UXAlertController.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

using namespace hxdocumentviewtest;

namespace {

// The book view as the book navigation delegate: what the document view hands back to it.
class TLinkBookView : public TBookView {
public:
    // Counts the call, then re-enters the controller that made it. The recursion ends only because
    // the controller refuses a link that is already on its way round; without that guard the two
    // would call each other without end. With no controller set it answers false.
    bool followLink(OBObject* link) {
        ++links;
        return vc && vc->followLink(link);  // a book view that hands the link straight back
    }
    bool followAnchor_pulse(OBObject*, bool pulse) {
        // Nothing is followed here: the count and the last pulse flag let a test see that the
        // anchor arrived and with which flag, and the false answer must come back through the
        // controller.
        ++anchors;
        lastPulse = pulse;
        return false;
    }
    void closeDocument() { ++closes; }
    void willJumpToPageLocation(OBObject*) { ++willJumps; }
    // A plain pointer that owns nothing. openBook() sets it again for each book, because the
    // controller is a new one each time.
    HXDocumentViewController* vc = nullptr;
    int links = 0, anchors = 0, closes = 0, willJumps = 0;
    bool lastPulse = false;
};

// The document navigator's answers, as the navigator of the open book gives them.
class TNavigator : public OBObject {
public:
    // Both follow methods give the same settable answer, so a test can switch from a navigator
    // that succeeds to one that fails without replacing it.
    bool followAnchor_pulse(OBObject*, bool) { return answer; }
    bool followLink_animated(OBObject*, bool) { return answer; }
    void setDelegate(OBObject* d) { delegate = d; }
    bool answer = true;
    OBObject* delegate = nullptr;
};

class HXDocumentViewControllerLinksTest : public DocumentViewTest {
protected:
    void SetUp() override {
        DocumentViewTest::SetUp();
        // The static local runs the registration once per process, however many tests set up this
        // fixture, because the registry is shared and outlives each test.
        static bool once = [] {
            OBRegistry& r = OBRegistry::shared();
            registerTestClasses();
            r.def<TLinkBookView, TBookView>("THXLinksBookView")
                .exposed("followLink:", &TLinkBookView::followLink)
                .exposed("followAnchor:pulse:", &TLinkBookView::followAnchor_pulse)
                .exposed("closeDocument", &TLinkBookView::closeDocument)
                .exposed("willJumpToPageLocation:", &TLinkBookView::willJumpToPageLocation);
            r.def<TNavigator, OBObject>("THXLinksNavigator")
                .exposed("followAnchor:pulse:", &TNavigator::followAnchor_pulse)
                .exposed("followLink:animated:", &TNavigator::followLink_animated)
                .exposed("setDelegate:", &TNavigator::setDelegate);
            return true;
        }();
        (void)once;
    }
    // The default book has a first chapter of one node with 3 pages and a second of two nodes with
    // 2 pages each. Absolute pages 0 to 2 are therefore chapter 0, 3 and 4 the first node of
    // chapter 1, and 5 and 6 its second node.
    void openBook(const BookSpec& spec = {false, true, true, {{3}, {2, 2}}, kPageSize}) {
        open(spec);
        vc->setBookNavigationDelegate(links.get());
        links->vc = vc.get();
    }
    // Commits pending work, moves the shared clock on by one second and commits again, so that
    // what the passing time set off is carried out as well.
    void settle() {
        commit();
        OBClock::shared().advance(1);
        commit();
    }
    // Needs an open book, since the link is made in the context of the book's root. The same holds
    // for storageAnchor(), which takes page 0 of the first node.
    Ref<HXModelLink> link(const std::string& target) { return HXModelLink::makeWithTarget_context(target, book->root->context()); }
    Ref<OBObject> storageAnchor() { return book->chapters[0][0]->storageAnchorForNodeRelativePageIndex(0); }

    // A new book view for each test, so the counters start at zero.
    Ref<TLinkBookView> links = adopt(new TLinkBookView());
};

}  // namespace

TEST_F(HXDocumentViewControllerLinksTest, WithoutANavigatorLinksAndAnchorsGoBackToTheBookViewOnce) {
    openBook();
    ASSERT_FALSE(vc->documentNavigator()) << "the navigator comes with the annotations";
    // The book view hands the link straight back: it is not sent round again.
    EXPECT_FALSE(vc->followLink(link("c1.xhtml").get()));
    // A count of 1 is the proof of the guard: the book view did call followLink() again from
    // inside its own answer, and that inner call was turned down instead of being delegated.
    EXPECT_EQ(links->links, 1);
    EXPECT_FALSE(vc->followAnchor_pulse(storageAnchor().get(), true));
    EXPECT_EQ(links->anchors, 1);
    EXPECT_TRUE(links->lastPulse);
    // The count checked next stays at 1, so a null anchor is refused before the delegate is asked.
    EXPECT_FALSE(vc->followAnchor_pulse(nullptr, true)) << "no anchor: nothing to follow";
    EXPECT_EQ(links->anchors, 1);
    // A target above the package's top resolves to nothing, not even the book view's fallback.
    for (const char* target : {"../outside.xhtml", "OPS/../../etc/passwd"}) {
        // The second target goes down one folder and up two, which ends one level above the top,
        // so it is refused just like the plain "../" one.
        EXPECT_FALSE(vc->followLink(link(target).get())) << target;
        EXPECT_EQ(links->links, 1) << target;
    }
}

TEST_F(HXDocumentViewControllerLinksTest, AFollowedAnchorReplacesTheKeptPlaceOnlyWhileOneIsKept) {
    openBook();
    Ref<TNavigator> navigator = adopt(new TNavigator());
    // Setting the navigator also makes the controller its delegate, which the next line checks.
    // From here on follows go to the navigator and not to the book view.
    vc->setDocumentNavigator(navigator);
    EXPECT_EQ(navigator->delegate, vc.get());
    vc->setLastStorageAnchor(nullptr);
    EXPECT_TRUE(vc->followAnchor_pulse(storageAnchor().get(), false));
    EXPECT_FALSE(vc->hasLastStorageAnchor()) << "none kept: none after a follow";
    // The rule under test: a successful follow changes the kept place only when there is one. With
    // a place kept, the plain object followed below cannot serve as a storage anchor, so the old
    // place goes and nothing takes its seat.
    vc->setLastStorageAnchor(storageAnchor());
    Ref<OBObject> other = adopt(new OBObject());
    EXPECT_TRUE(vc->followAnchor_pulse(other.get(), false));
    EXPECT_FALSE(vc->hasLastStorageAnchor()) << "an anchor that is not a storage anchor drops the kept one";
    vc->setLastStorageAnchor(storageAnchor());
    navigator->answer = false;
    // The navigator now fails, and the kept anchor set two lines earlier must still be there: the
    // place is given up after success, not before the attempt.
    EXPECT_FALSE(vc->followAnchor_pulse(other.get(), false));
    EXPECT_TRUE(vc->hasLastStorageAnchor()) << "a failed follow keeps the place";
    EXPECT_TRUE(vc->followLink(link("c1.xhtml").get()) == false);
    EXPECT_EQ(links->links, 0) << "the navigator reports its own failures";
}

TEST_F(HXDocumentViewControllerLinksTest, ANavigationLoadsTheTargetChapterFirst) {
    openBook();
    ASSERT_EQ(vc->currentChapter(), 0u);
    HXModelContentNode* target = book->chapters[1][1].get();
    // Chapter 0 has 3 pages, so absolute page 5 is relative page 2 of chapter 1. The chapter's
    // first node takes relative pages 0 and 1, which makes page 2 the first page of the target
    // node, as the lookup below confirms.
    EXPECT_TRUE(vc->documentNavigator_willNavigateToAbsolutePageIndex_inContentNode(nullptr, 5, target));
    EXPECT_TRUE(target->isLoaded());
    EXPECT_EQ(vc->currentChapter(), 1u);
    EXPECT_EQ(vc->contentNodeForPageIndex(2).get(), target);
    EXPECT_FALSE(book->root->isCorrupt());
    // Chapter indexes, units and the switch between them.
    EXPECT_EQ(vc->navigationUnitForChapterIndex(0), book->root->navigationModel()->navigationUnits()[0].get());
    EXPECT_EQ(vc->navigationUnitForChapterIndex(9), nullptr);
    {
        // Catches the assertion raised for the missing unit, so the test can check its text and
        // then go on to see that the chapter did not change.
        OBAssertionCapture capture;
        vc->switchToNavigationUnitForChapterIndex(9);
        EXPECT_TRUE(capture.contains("navigationUnit"));
    }
    EXPECT_EQ(vc->currentChapter(), 1u) << "a missing unit is reported and the chapter stays";
    vc->switchToNavigationUnitForChapterIndex(0);
    EXPECT_EQ(vc->currentChapter(), 0u);
}

TEST_F(HXDocumentViewControllerLinksTest, AChapterThatNeverLoadsEndsTheMoveAfterTenSecondsAndTheBookIsCorrupt) {
    openBook();
    OBOperationQueue* loads = book->root->contentLoadOperationQueue();
    loads->setSuspended(true);  // the node neither loads nor fails
    HXModelContentNode* target = book->chapters[1][0].get();
    ASSERT_FALSE(target->isLoaded());
    const double start = OBClock::shared().now();
    // Atomic because the main thread writes it while the ticker thread reads it.
    std::atomic<bool> finished{false};
    // The main thread waits; time moves on this one until the wait is over.
    std::thread ticker([&finished] {
        // Time has to move on another thread, since the call under test blocks the main one. Each
        // turn adds half a second to the shared clock, so the timeout is reached in simulated
        // time.
        while (!finished.load()) {
            OBClock::shared().advance(0.5);
            std::this_thread::yield();
        }
    });
    const bool moved = vc->documentNavigator_willNavigateToAbsolutePageIndex_inContentNode(nullptr, 3, target);
    // Set before the join, or the ticker would go on looping and join() would not return.
    finished = true;
    ticker.join();
    EXPECT_FALSE(moved);
    EXPECT_GE(OBClock::shared().now() - start, HXDocumentViewController::kContentNodeLoadTimeout);
    EXPECT_EQ(vc->currentChapter(), 0u) << "the move ended before the chapter changed";
    EXPECT_TRUE(book->root->isCorrupt());
    EXPECT_EQ(vc->corruptBookAlertCount(), 1);
    // Every later report marks the book again but the alert shows once; its "OK" closes the book.
    vc->documentNavigatorBookIsCorrupt(nullptr);
    // The two calls reach the alert by different routes, one from the navigator and one from a
    // section controller. The count below stays at 1 for both.
    vc->showCorruptDocumentAlertForSectionController(nullptr);
    EXPECT_EQ(vc->corruptBookAlertCount(), 1);
    auto* alert = dynamic_cast<UXAlertController*>(vc->presentedViewController());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "This book is either missing content or contains invalid content.");
    EXPECT_EQ(alert->message(), "Try downloading the book again");
    ASSERT_EQ(alert->actions().size(), 1u);
    EXPECT_EQ(alert->actions()[0]->title(), "OK");
    settle();  // the alert is up
    alert->chooseAction(alert->actions()[0].get());
    settle();  // and dismissed
    EXPECT_EQ(links->closes, 1);
    // Asked again while the first wait is still out: no second ten seconds (the clock stands still here).
    EXPECT_FALSE(vc->documentNavigator_willNavigateToAbsolutePageIndex_inContentNode(nullptr, 3, target));
    // Once the chapter does arrive it can be reached.
    loads->setSuspended(false);
    // Loading now happens on the queue's own threads, so the limit is measured in real time with
    // the steady clock; the shared clock no longer moves in this loop. The 60 seconds only stop a
    // broken build from looping forever.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    bool reached = false;
    while (!(reached = vc->documentNavigator_willNavigateToAbsolutePageIndex_inContentNode(nullptr, 3, target)) &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();  // the first wait's thread ends on its own
    EXPECT_TRUE(reached);
    EXPECT_EQ(vc->currentChapter(), 1u);
}

TEST_F(HXDocumentViewControllerLinksTest, TheCorruptBookAlertWaitsUntilItCanBeSeen) {
    openBook();
    // Taking away the root view controller leaves the view without a window, which is how the
    // controller can tell that an alert would not be seen.
    window->setRootViewController(nullptr);
    ASSERT_FALSE(vc->view()->window());
    vc->corruptBookAlert();
    // Marking the book and showing the alert are separate: the mark is set at once, while the
    // displayed flag stays false so that a later call can still present the alert.
    EXPECT_TRUE(book->root->isCorrupt());
    EXPECT_FALSE(vc->haveDisplayedCorruptBookAlert()) << "nobody would have seen it";
    window->setRootViewController(vc.get());
    window->layoutIfNeeded();
    // Called twice with the view back in the window: the first call presents the alert and the
    // second must not add to the count.
    vc->corruptBookAlert();
    vc->corruptBookAlert();
    EXPECT_EQ(vc->corruptBookAlertCount(), 1);
    EXPECT_TRUE(dynamic_cast<UXAlertController*>(vc->presentedViewController()));
    settle();
}

TEST_F(HXDocumentViewControllerLinksTest, TheNavigatorsScrollsKeepPulsedTextOffTheTop) {
    // With a pulse in flow, the rect moves up by 100 but not above 0: y 250 gives 150 and y 60
    // gives 0. In an EPUB's flow without a pulse, y 20 on page index 0 snaps to 0 while 21 stays,
    // and index 1 keeps its 10. The paginated row keeps 250 despite the pulse.
    struct {
        bool epub, flow, pulse;
        uint64_t index;
        double y, expected;
    } rows[] = {
        {false, true, true, 1, 60, 0},     {false, true, true, 1, 250, 150}, {true, true, false, 0, 20, 0},
        {true, true, false, 0, 21, 21},    {true, true, false, 1, 10, 10},   {false, true, false, 0, 10, 10},
        {false, false, true, 0, 250, 250},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "epub " << row.epub << " flow " << row.flow << " pulse " << row.pulse << " y " << row.y);
        openBook({row.epub, true, true, {{3}, {2, 2}}, kPageSize});
        // Toggles only when the book did not open in the mode the row wants, since toggling
        // regardless would leave it in the wrong one.
        if (row.flow != vc->inFlowMode()) vc->toggleFlowPresentation();
        ASSERT_EQ(vc->inFlowMode(), row.flow);
        const GFRect asked{{0, row.y}, {100, 20}};
        EXPECT_EQ(vc->p_navigatorScrollRect(row.index, asked, row.pulse).origin.y, row.expected);
        vc->setLastStorageAnchor(storageAnchor());
        vc->documentNavigator_scrollToAbsolutePageIndex_specificUnscaledCanvasRect_animated_willPulse(nullptr, row.index, asked,
                                                                                                     false, row.pulse);
        EXPECT_FALSE(vc->hasLastStorageAnchor()) << "a scroll ordered by the navigator drops the kept place";
        // Each row opens a book of its own, so the controller is torn down and released before the
        // next openBook().
        vc->teardown();
        vc = nullptr;
    }
}

TEST_F(HXDocumentViewControllerLinksTest, TargetRectsAreTheHitColumnsLinesOrTheWholePage) {
    openBook();
    HXNavigationUnit* unit = vc->navigationUnitForChapterIndex(0);
    Ref<HXModelPageInfo> page = unit->pageInfoForRelativePageIndex_forPresentationType(0, book->paginated.get());
    ASSERT_TRUE(page);
    Ref<HXModelBodyTextInfo> body = HXModelBodyTextInfo::makeWithContext_geometry(
        book->root->context(), RVDInfoGeometry::makeWithPosition_size_angle({30, 40}, {452, 620}));
    // Three lines of text in body coordinates. The third has an empty character range, so it must
    // not widen the target although it is the widest at 400.
    body->setLineHints(RVWPLineHintCollection::makeWithHints(
        {{{{0, 0}, {200, 20}}, {0, 5}, 0}, {{{0, 20}, {300, 20}}, {5, 5}, 0}, {{{0, 40}, {400, 20}}, {10, 0}, 0}}));
    page->addBodyBoxInfo_insertContext(body);
    // The two lines with text join to 300 by 40 at the body's origin (30, 40), and dividing by the
    // 512 by 700 page makes that relative. The point (100, 100) lies 60 below the body's top, past
    // both lines, and still yields their rect: being in the column is enough.
    const GFRect lines{{30.0 / 512, 40.0 / 700}, {300.0 / 512, 40.0 / 700}}, whole{{0, 0}, {1, 1}};
    const double nan = std::nan("");
    struct {
        GFPoint point;
        bool relative;
        uint64_t chapter;
        GFRect expected;
    } rows[] = {
        {{100, 100}, false, 0, lines},   // in the body: its column's lines with text
        {{10, 10}, false, 0, whole},     // the margin
        {{0.2, 0.2}, true, 0, lines},    // relative to the page
        {{1.5, -2}, true, 0, whole},     // clamped to the page's corner, outside the body
        {{nan, 0.5}, true, 0, whole},    // not a number: the whole page
        {{100, 100}, false, 1, whole},   // chapter 1 is not loaded and the caller does not wait
        {{100, 100}, false, 7, whole},   // no such chapter
    };
    OBAssertionCapture capture;  // points off the page are reported and clamped
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.point.x << "," << row.point.y << " chapter " << row.chapter);
        const GFRect r =
            row.relative ? vc->targetRelativeRectForRelativePoint_atPageIndex_chapterIndex_waitForContentNodeLoad(row.point, 0, row.chapter, false)
                         : vc->targetRelativeRectForPoint_atPageIndex_chapterIndex_waitForContentNodeLoad(row.point, 0, row.chapter, false);
        EXPECT_NEAR(r.origin.x, row.expected.origin.x, 1e-9);
        EXPECT_NEAR(r.origin.y, row.expected.origin.y, 1e-9);
        EXPECT_NEAR(r.size.width, row.expected.size.width, 1e-9);
        EXPECT_NEAR(r.size.height, row.expected.size.height, 1e-9);
    }
    EXPECT_TRUE(capture.contains("Invalid relative x coordinate."));
    EXPECT_TRUE(capture.contains("Invalid relative y coordinate."));
    EXPECT_FALSE(book->chapters[1][0]->isLoaded()) << "asking without waiting loads nothing";
    // Line hints that are no longer valid give no hit.
    body->lineHints()->setValid(false);
    const GFRect r = vc->targetRelativeRectForPoint_atPageIndex_chapterIndex_waitForContentNodeLoad({100, 100}, 0, 0, false);
    EXPECT_EQ(r.size.width, 1);

    // The whole page, an empty or a non-numeric rect zooms nowhere.
    const double scale = vc->currentViewScale();
    // The scale must not change for any of the three: the whole page asks for no zoom, and a zero
    // width or a NaN origin gives nothing to work out a scale from.
    for (GFRect target : {whole, GFRect{{0.1, 0.1}, {0, 0.5}}, GFRect{{nan, 0.1}, {0.5, 0.5}}}) {
        vc->zoomToRelativeTargetRect_atPageIndex(target, 0);
        EXPECT_DOUBLE_EQ(vc->currentViewScale(), scale);
    }
}

TEST_F(HXDocumentViewControllerLinksTest, PageInfosFollowAPageIndexAndTheDelegateAnswers) {
    openBook();
    const double width = vc->p_currentPageSize().width;
    ASSERT_GT(width, 0);
    // A remembered page index that the update must clear; it then reads OBNotFound.
    vc->setLastAbsolutePageIndex(2);
    vc->updateVisibleInfosWithPageIndex(1);
    EXPECT_EQ(vc->lastAbsolutePageIndex(), OBNotFound);
    // Pages lie side by side, so page 1 begins one page width along the canvas.
    EXPECT_NEAR(vc->interactiveCanvasController()->contentOffset().x, width, 0.5);
    EXPECT_FALSE(vc->preventVisibleInfoUpdates());
    // A storage jump holds visible-info updates as they were before it.
    vc->setPreventVisibleInfoUpdates(true);
    // The will-call returns the state it found, here true. The flag is then changed to false on
    // purpose, so only the did-call, given that returned value, can bring it back to true.
    const bool held = vc->documentNavigator_willJumpToStorageAnchor(nullptr, nullptr);
    vc->setPreventVisibleInfoUpdates(false);
    vc->documentNavigator_didJumpToStorageAnchor_withWillJumpReturn(nullptr, nullptr, held);
    EXPECT_TRUE(vc->preventVisibleInfoUpdates());
    vc->setPreventVisibleInfoUpdates(false);
    // Page-location jumps go to a book view only as far as it answers them.
    vc->documentNavigator_willJumpToPageLocation(nullptr, nullptr);
    vc->documentNavigator_didJumpToPageLocation(nullptr, nullptr);
    EXPECT_EQ(links->willJumps, 1);
    EXPECT_EQ(vc->sectionControllerForDocumentNavigator(nullptr), vc->activeSectionController());
    EXPECT_EQ(vc->documentNavigatorIsInTwoPageMode(nullptr), vc->isTwoUp());
    vc->followAbsolutePageIndex(OBNotFound);  // nothing to follow
    EXPECT_EQ(links->anchors, 0);
    // A page index goes to the navigator as a storage anchor; without one, back to the book view.
    vc->followAbsolutePageIndex(4);
    EXPECT_EQ(links->anchors, 1);
    EXPECT_EQ(vc->currentChapter(), 1u) << "the page's chapter is current before the anchor is followed";
}
