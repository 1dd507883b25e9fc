/*
 * Drives a real scroller in a test window and checks what it tells the outside world. TReader
 * plays the delegate and supplies a TContent for a page number, whose TPDFPageView reports zoom
 * and scroll hooks. Three logs collect the results: the reader's log for delegate messages, its
 * hooks for the page views, and the fixture's posted for turn notifications. Animations advance
 * only as the test pump is run, so the tests look at the state before, during and after a slide.
 */
#include "app/reader/shell/navigation/FLPageScrollerViewController.h"

#include "app/reader/shell/controls/FLZoomingScrollView.h"
#include "app/reader/shell/navigation/FLPageScrollerPageViewController.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTouchDriver.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// Stands for a PDF page view: it answers the zoom hooks.
class TPDFPageView : public UXView {
public:
    TPDFPageView() = default;
    // Points into the reader's hooks, so the reader has to outlive the page views; null turns
    // logging off.
    Log* log = nullptr;
    void hostViewDidScroll() { note("hostViewDidScroll"); }
    void viewWillZoom() { note("viewWillZoom"); }
    void hideAllAnnotations() { note("hideAllAnnotations"); }
    void showAllAnnotations() { note("showAllAnnotations"); }
    void note(const char* s) {
        // A repeat of the last entry is dropped, since one gesture can send the same hook many
        // times. Three viewWillZoom calls in a row leave one entry, so the tests compare order and
        // not counts.
        if (log && (log->empty() || log->back() != s)) log->push_back(s);
    }
};

class TContent : public UXViewController {
public:
    TContent() = default;
    Log* log = nullptr;
    void impl_loadView() {
        // The size fixes the fit scale that the zoom test expects: in a 320 by 480 window, 320/300
        // is smaller than 480/400, so the width decides.
        Ref<TPDFPageView> page = UXView::makeWithFrame<TPDFPageView>({{0, 0}, {300, 400}});
        page->log = log;
        setView(page.get());
    }
};

class TReader : public OBObject, public FLPageNavigationDelegate {
public:
    TReader() = default;
    Log log, hooks;
    std::map<int64_t, Ref<TContent>> made;
    UXViewController* contentViewControllerForPageNumber(int64_t n) override {
        // The map owns the controllers, since the method returns a bare pointer. Asking twice for
        // a page gives the same controller, which lets a test compare it with made[n].
        Ref<TContent>& c = made[n];
        if (!c) {
            c = UXViewController::makeController<TContent>();
            c->log = &hooks;
        }
        return c.get();
    }
    void pageNavigationDidRemoveContentForPageNumber(int64_t n) override { log.push_back("removed " + std::to_string(n)); }
    void pageNavigationDidBeginInteracting(FLPageNavigationViewController*) override { log.push_back("begin"); }
    void pageNavigationDidEndInteracting(FLPageNavigationViewController*) override { log.push_back("end"); }
    void pageNavigationDidChangeLocation(FLPageNavigationViewController* n) override {
        // Logs the 0-based offset, while the removal entries use 1-based page numbers: arriving at
        // page 3 reads "location 2".
        log.push_back("location " + std::to_string(n->pageOffset()));
    }
};

void registerClasses() {
    // SetUp runs for each test but the registry is shared by the process, so the static
    // initialiser makes the registrations happen once.
    static bool once = [] {
        OBRegistry& r = OBRegistry::shared();
        r.def<TPDFPageView, UXView>("TPDFPageView")
            .exposed("hostViewDidScroll", &TPDFPageView::hostViewDidScroll)
            .exposed("viewWillZoom", &TPDFPageView::viewWillZoom)
            .exposed("hideAllAnnotations", &TPDFPageView::hideAllAnnotations)
            .exposed("showAllAnnotations", &TPDFPageView::showAllAnnotations);
        r.def<TContent, UXViewController>("TContent").dispatched("loadView", &TContent::impl_loadView);
        // Only the messages the tests need are registered.
        // existingContentViewControllerForPageNumber: is left out, so the scroller falls through
        // to the request that creates content.
        r.def<TReader, OBObject>("TReader")
            .adopts("FLPageNavigationDelegate")
            .exposed("contentViewControllerForPageNumber:", &TReader::contentViewControllerForPageNumber)
            .exposed("pageNavigationDidRemoveContentForPageNumber:", &TReader::pageNavigationDidRemoveContentForPageNumber)
            .exposed("pageNavigationDidBeginInteracting:", &TReader::pageNavigationDidBeginInteracting)
            .exposed("pageNavigationDidEndInteracting:", &TReader::pageNavigationDidEndInteracting)
            .exposed("pageNavigationDidChangeLocation:", &TReader::pageNavigationDidChangeLocation);
        return true;
    }();
    (void)once;
}

class FLPageScrollerViewControllerTest : public UXToolkitTest {
protected:
    void SetUp() override {
        registerClasses();
        reader = make<TReader>();
        scroller = FLPageScrollerViewController::makeWithTransitionStyle_navigationOrientation_options(1, 0, {});
        scroller->setDelegate(reader.get());
        // Four pages make 1 to 4 the valid numbers; without a count, turns would be refused.
        scroller->setPageCount(4);
        auto* centre = OBNotificationCenter::defaultCenter();
        for (std::string_view name : {kDXTestDriverPageScrollerPageTurnStart, kDXTestDriverPageScrollerPageTurnEnd})
            tokens.push_back(centre->addObserverForName_object_queue_usingBlock(name, scroller.get(), nullptr, [this, name](OBNotification*) {
                posted.push_back(std::string(name == kDXTestDriverPageScrollerPageTurnStart ? "start" : "end"));
            }));
    }
    void TearDown() override {
        for (auto& t : tokens) OBNotificationCenter::defaultCenter()->removeObserver(t.get());
        UXToolkitTest::TearDown();
    }
    // Puts the scroller on screen and lets pending work run. Until this is called it counts as
    // hidden, and animated turns post nothing.
    void show() {
        window = makeVisibleWindow({320, 480});
        window->setRootViewController(scroller.get());
        OBTestPump::drain();
    }
    int64_t shownPage() {
        FLPageScrollerPageViewController* page = scroller->currentPage();
        // 0 stands for no page, which cannot be mistaken for a real one because page numbers start
        // at 1.
        return page ? page->pageNumber() : 0;
    }

    Ref<TReader> reader;
    Ref<FLPageScrollerViewController> scroller;
    Ref<UXWindow> window;
    std::vector<Ref<OBObject>> tokens;
    Log posted;
};

TEST_F(FLPageScrollerViewControllerTest, StartsAtNotFound) {
    EXPECT_EQ(scroller->pageOffset(), FLPageNavigationViewController::NotFound);
    // Before the first turn each query must give its empty answer without a pager to ask.
    EXPECT_EQ(scroller->visiblePages(), OBMakeRange(OBNotFound, 0));
    EXPECT_EQ(scroller->navigationOrientation(), 0);
    EXPECT_EQ(scroller->maxZoomScale(), 32);
    EXPECT_TRUE(scroller->isZoomedOut());
    EXPECT_EQ(scroller->contentView(), nullptr);
    EXPECT_EQ(scroller->contentViewImage(), nullptr);
    EXPECT_TRUE(scroller->viewControllers().empty());
}

TEST_F(FLPageScrollerViewControllerTest, PostsTheTurnNotificationsOnlyForAnAnimatedVisibleTurn) {
    // Hidden: the turn happens at once and posts nothing.
    scroller->turnToPageNumber_animated(2, true);
    EXPECT_EQ(scroller->pageOffset(), 1);
    EXPECT_EQ(shownPage(), 2);
    EXPECT_TRUE(posted.empty());

    show();
    // Pages outside 1…count do nothing.
    for (int64_t bad : {int64_t(0), int64_t(-3), int64_t(5)}) scroller->turnToPageNumber_animated(bad, true);
    scroller->turnToPageNumber_animated(2, true);  // already there
    EXPECT_TRUE(posted.empty());
    EXPECT_EQ(scroller->pageOffset(), 1);

    // Visible but not animated: the page changes and still nothing is posted.
    scroller->turnToPageNumber_animated(1, false);
    EXPECT_EQ(shownPage(), 1);
    EXPECT_TRUE(posted.empty());

    // Drops the messages of the earlier turns so the exact comparison below covers this turn
    // alone.
    reader->log.clear();
    scroller->turnToPageNumber_animated(3, true);
    EXPECT_EQ(posted, (Log{"start"}));
    // The range already names page 3 although the slide has just begun, because the offset moves
    // before the pager does.
    EXPECT_EQ(scroller->visiblePages(), OBMakeRange(3, 1));
    // After 0.1 seconds the slide is still running, so the end must not have been posted; 0.5
    // seconds more are enough to finish it.
    OBTestPump::runFor(0.1);
    EXPECT_EQ(posted, (Log{"start"}));
    OBTestPump::runFor(0.5);
    EXPECT_EQ(posted, (Log{"start", "end"}));
    EXPECT_EQ(shownPage(), 3);
    EXPECT_TRUE(scroller->currentPage()->zoomingScrollView()->scrollsToTop());
    // Page 1 is gone before the location is reported, and the location is given as offset 2 for
    // page 3.
    EXPECT_EQ(reader->log, (Log{"removed 1", "location 2"}));
    ASSERT_EQ(scroller->viewControllers().size(), 1u);
    EXPECT_EQ(scroller->viewControllers()[0].object().get(), reader->made[3].get());

    // With a count of 0 even page 1 is out of range: the two earlier posts stay the only ones and
    // the offset stays at 2.
    scroller->setPageCount(0);
    scroller->turnToPageNumber_animated(1, true);
    OBTestPump::runFor(0.5);
    EXPECT_EQ(posted.size(), 2u);
    EXPECT_EQ(scroller->pageOffset(), 2);
}

TEST_F(FLPageScrollerViewControllerTest, AFingerTurnTellsTheReaderItInteracted) {
    show();
    scroller->turnToPageNumber_animated(2, false);
    reader->log.clear();
    // A leftward stroke of 200 points in a 320 wide window, long enough to complete the turn from
    // page 2 to page 3.
    UXTouchDriver::driverForWindow(window.get())->pan({250, 240}, {50, 240});
    OBTestPump::runFor(1);
    EXPECT_EQ(scroller->pageOffset(), 2);
    EXPECT_EQ(shownPage(), 3);
    // Counted, not compared with a whole log, because the drag may also load and remove
    // neighbouring pages. Just begin, end and the location matter.
    EXPECT_EQ(std::count(reader->log.begin(), reader->log.end(), "begin"), 1);
    EXPECT_EQ(reader->log.back(), "end");
    EXPECT_NE(std::find(reader->log.begin(), reader->log.end(), "location 2"), reader->log.end());
    // The pager makes this turn itself without going through turnToPageNumber, so no notification
    // is posted.
    EXPECT_TRUE(posted.empty());

    // Right to left, the same stroke goes back a page.
    scroller->setLayoutDirection(1);
    UXTouchDriver::driverForWindow(window.get())->pan({250, 240}, {50, 240});
    OBTestPump::runFor(1);
    // The stroke asks for the page after 3, and the right-to-left flip turns that step into -1,
    // giving page 2.
    EXPECT_EQ(shownPage(), 2);
}

TEST_F(FLPageScrollerViewControllerTest, ZoomsToFitAndTellsThePageViewInOrder) {
    show();
    scroller->turnToPageNumber_animated(1, false);
    OBTestPump::drain();
    FLZoomingScrollView* zoom = scroller->currentPage()->zoomingScrollView();
    // The page is enlarged to fill the width, so the minimum zoom is above 1.
    EXPECT_NEAR(zoom->minimumZoomScale(), 320.0 / 300, 1e-9);
    EXPECT_EQ(zoom->maximumZoomScale(), 32);
    EXPECT_TRUE(scroller->isZoomedOut());
    EXPECT_EQ(scroller->contentView(), zoom);
    Ref<UXImage> image = scroller->contentViewImage();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->size(), (GFSize{300, 400}));
    Log& hooks = reader->hooks;

    UXTouchDriver::driverForWindow(window.get())->pinch({160, 240}, 40, 160);
    OBTestPump::drain();
    EXPECT_FALSE(scroller->isZoomedOut());
    // The pinch ends with the annotations shown, and its repeated viewWillZoom calls collapse into
    // one entry.
    EXPECT_EQ(hooks, (Log{"viewWillZoom", "showAllAnnotations"}));

    hooks.clear();
    zoom->setContentOffset({zoom->contentOffset().x + 20, zoom->contentOffset().y});
    EXPECT_EQ(hooks, (Log{"hostViewDidScroll"}));

    hooks.clear();
    scroller->zoomVisiblePageToFit(false);
    // The hide comes within the call itself; the matching show needs the pump to run, even without
    // animation.
    EXPECT_EQ(hooks, (Log{"hideAllAnnotations"}));  // shown again on the next turn
    OBTestPump::drain();
    EXPECT_EQ(hooks, (Log{"hideAllAnnotations", "showAllAnnotations"}));
    EXPECT_TRUE(scroller->isZoomedOut());

    // A zoom set from elsewhere without animation ends at once too.
    hooks.clear();
    zoom->setZoomScale(3);
    OBTestPump::drain();
    EXPECT_EQ(hooks, (Log{"hideAllAnnotations", "showAllAnnotations"}));

    // Zooms in and lets that finish before the hooks are cleared, so what follows comes from the
    // animated fit alone.
    zoom->setZoomScale_animated(4, true);
    OBTestPump::runFor(0.5);
    hooks.clear();
    scroller->zoomVisiblePageToFit(true);
    OBTestPump::runFor(0.1);
    // Midway through the animation the annotations are hidden and must not be back yet.
    EXPECT_EQ(hooks, (Log{"hideAllAnnotations"}));
    OBTestPump::runFor(0.5);
    EXPECT_EQ(hooks, (Log{"hideAllAnnotations", "showAllAnnotations"}));
    EXPECT_TRUE(scroller->isZoomedOut());
}

}  // namespace
