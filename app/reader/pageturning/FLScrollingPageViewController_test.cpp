/*
 * Drives the scrolling page controller in a test window and checks where documents stand on the
 * strip, when neighbours come and go, and what the delegate and the edge tap hear. One object
 * serves as both data source and delegate, so it supplies the documents and records the callbacks.
 * A test shows the controller, installs documents, moves the strip by setting its content offset
 * and forces a layout before it looks at the result. The chapter tests put content controllers
 * with a real web view in place of the plain pages, so that page offsets, starting positions and
 * clipping can be checked too.
 */
#include "FLScrollingPageViewController.h"

#include "FLPageWrapperView.h"

#include "app/reader/bookmodel/FLBookDatabaseTesting.h"
#include "app/reader/shell/content/FLContentViewController.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXTransitionCoordinator.h"
#include "platform/web/view/UXWebView.h"
#include "platform/system/PSDevice.h"
#include "platform/ui/UXControl.h"
#include "platform/ui/UXScrollView.h"
#include "platform/ui/UXTableView.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTouchDriver.h"

#include <gtest/gtest.h>

namespace {

// Pages 0 to 2, each its own controller; notes the drags it hears.
class TPages : public OBObject, public UXPageViewControllerDataSource, public UXPageViewControllerDelegate {
public:
    std::vector<Ref<UXViewController>> pages{UXViewController::make(), UXViewController::make(), UXViewController::make()};
    std::vector<std::string> calls;

    // Finds a page by address, not by content. An unknown controller gives -1, which both data
    // source methods below turn into null.
    int indexOf(UXViewController* c) const {
        for (size_t i = 0; i < pages.size(); ++i)
            if (pages[i].get() == c) return int(i);
        return -1;
    }
    UXViewController* pageViewController_viewControllerBeforeViewController(UXPageViewController*, UXViewController* c) override {
        const int i = indexOf(c);
        // Index 0 and the unknown -1 both fail the test, so the first page has nothing before it
        // and the strip can close there.
        return i > 0 ? pages[size_t(i - 1)].get() : nullptr;
    }
    UXViewController* pageViewController_viewControllerAfterViewController(UXPageViewController*, UXViewController* c) override {
        const int i = indexOf(c);
        // The check for i >= 0 must stay: for an unknown controller -1 + 1 is 0, which is below
        // the page count and would hand back page 0.
        return i >= 0 && size_t(i + 1) < pages.size() ? pages[size_t(i + 1)].get() : nullptr;
    }
    int changes = 0;
    void pageViewController_didFinishAnimating_previousViewControllers_transitionCompleted(UXPageViewController*, bool,
                                                                                           const OBArray&, bool) override {
        ++changes;
    }
    void began(OBObject*) { calls.push_back("began"); }
    void ended(OBObject*) { calls.push_back("ended"); }
    static Ref<TPages> make() {
        // The static's initialiser runs once per process, so the class is registered on the first
        // call and not again for later fixtures. The two drag methods are exposed by selector
        // because the controller tells them only to a delegate that answers.
        static bool once = [] {
            OBRegistry::shared()
                .def<TPages, OBObject>("TScrollingPages")
                .adopts("UXPageViewControllerDataSource")
                .adopts("UXPageViewControllerDelegate")
                .exposed("pageViewController:viewControllerBeforeViewController:",
                         &TPages::pageViewController_viewControllerBeforeViewController)
                .exposed("pageViewController:viewControllerAfterViewController:",
                         &TPages::pageViewController_viewControllerAfterViewController)
                .exposed("pageNavigationDidBeginInteracting:", &TPages::began)
                .exposed("pageNavigationDidEndInteracting:", &TPages::ended);
            return true;
        }();
        (void)once;
        return adopt(new TPages());
    }
};

class ScrollingPageViewControllerTest : public UXToolkitTest {
protected:
    Ref<UXWindow> window;
    Ref<FLScrollingPageViewController> scroller;
    Ref<TPages> source = TPages::make();

    void TearDown() override {
        // The window lets go of the controller first, then the fixture does, and only then does
        // the toolkit tear down. A test that never made a window skips the first step.
        if (window) window->setRootViewController(nullptr);
        scroller = nullptr;
        UXToolkitTest::TearDown();
    }
    // The positions expected in the tests come from these sizes: a document fills the 400 by 600
    // window and the next one starts 20 points after it, so vertically they stand 620 apart.
    void show(int64_t orientation) {
        window = makeVisibleWindow({400, 600});
        OBDictionary options;
        options.set(std::string(FLPageViewControllerOptionInterPageSpacingKey), OBValue(20.0));
        scroller = FLScrollingPageViewController::makeWithTransitionStyle_navigationOrientation_options(1, orientation, options);
        // Source and delegate are set before the controller becomes the root, so they are in place
        // by its first layout.
        scroller->setDataSource(source.get());
        scroller->setDelegate(source.get());
        window->setRootViewController(scroller.get());
        window->layoutIfNeeded();
    }
};

TEST_F(ScrollingPageViewControllerTest, DocumentsStandEndToEndAlongTheStripAndTheBooksEndsCloseIt) {
    show(1);
    EXPECT_EQ(scroller->navigationOrientation(), 1);
    EXPECT_EQ(scroller->interPageSpacing(), 20);
    EXPECT_TRUE(scroller->offscreenViewControllers().empty());
    // The middle page is installed, so there is a neighbour to fetch in either direction.
    scroller->showViewControllers({source->pages[1]}, 0, false, {});
    FLContinuousWebScrollView* strip = scroller->scrollView();
    ASSERT_NE(strip, nullptr);
    strip->layoutIfNeeded();
    EXPECT_EQ(strip->contentSize().height, FLContinuousWebScrollView::stripLength);
    ASSERT_EQ(scroller->installedViewControllers().size(), 1u);
    UXView* wrapper = source->pages[1]->view()->superview();
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(wrapper->frame().origin.y, strip->contentOffset().y) << "the first document stands at the viewport";
    EXPECT_EQ(wrapper->frame().size, strip->bounds().size);
    EXPECT_TRUE(obConformsToProtocol(scroller.get(), obProtocolNamed("FLPageViewController")));

    // Down the strip the next document comes a spacing after, and shares the viewport.
    const GFFloat top = strip->contentOffset().y;
    // The viewport now runs from 300 to 900 past top. The first document keeps 300 points of it
    // (300 to 600) and the next gets 280 (620 to 900), so both are visible and the first still has
    // the focus.
    strip->setContentOffset({0, top + 300});
    strip->layoutIfNeeded();
    ASSERT_EQ(scroller->installedViewControllers().size(), 2u);
    EXPECT_EQ(source->pages[2]->view()->superview()->frame().origin.y, top + 620);
    EXPECT_EQ(scroller->pageViewControllers().size(), 2u);
    EXPECT_EQ(scroller->focusedViewController(), source->pages[1].get());
    // Only a lower bound, because the count covers every change reported since the controller was
    // shown.
    EXPECT_GE(source->changes, 1);
    // Further on, the first falls out of reach and the book's end closes the strip after the last.
    strip->setContentOffset({0, top + 700});
    strip->layoutIfNeeded();
    // With the viewport starting at 700, the first document's end at 600 is 100 points away, more
    // than the spacing of 20, so it is dropped. The last one spans 620 to 1220 and holds the
    // viewport alone.
    EXPECT_EQ(scroller->focusedViewController(), source->pages[2].get());
    ASSERT_EQ(scroller->installedViewControllers().size(), 1u);
    EXPECT_EQ(scroller->installedViewControllers().front(), source->pages[2]);
    // The strip must end where the last document does, at 1220 past top, with no spacing after it.
    // The reachable end is the content height plus the bottom inset.
    const GFFloat end = top + 620 + 600;
    EXPECT_EQ(strip->contentSize().height + strip->contentInset().bottom, end);
    // Back up: the document before comes again, and the end stays closed.
    strip->setContentOffset({0, top + 100});
    strip->layoutIfNeeded();
    // The viewport spans 100 to 700, so the dropped document is asked for again and must go in
    // front of the last one, keeping the list in reading order.
    EXPECT_EQ(scroller->installedViewControllers().front(), source->pages[1]);
    EXPECT_EQ(scroller->viewControllerForView(source->pages[1]->view()), source->pages[1].get());
    EXPECT_FALSE(scroller->viewControllers().empty());
}

TEST_F(ScrollingPageViewControllerTest, ADragIsHeardFromItsStartUntilTheStripComesToRest) {
    show(1);
    scroller->showViewControllers({source->pages[1]}, 0, false, {});
    scroller->scrollView()->layoutIfNeeded();
    Ref<UXTouchDriver> touch = UXTouchDriver::driverForWindow(window.get());
    // The finger moves up 400 points, which moves the strip down. At an offset of about 400 the
    // first document has some 200 points left in view and the next some 380, so the focus passes
    // on even without coasting.
    touch->pan({200, 500}, {200, 100}, 0.3, 10);
    // Waits for the strip to coast to rest, in at most 40 turns of 0.5. The bound makes a drag
    // that never ends fail the assertion below instead of hanging the test.
    for (int i = 0; i < 40 && scroller->isInteracting(); ++i) OBTestPump::runFor(0.5);
    ASSERT_FALSE(scroller->isInteracting());
    // Comparing the whole list checks the order and also that coasting adds no second pair of
    // calls.
    EXPECT_EQ(source->calls, (std::vector<std::string>{"began", "ended"}));
    EXPECT_EQ(scroller->focusedViewController(), source->pages[2].get());
    for (const OBValue& v : scroller->offscreenViewControllers())
        EXPECT_NE(v.object().get(), scroller->focusedViewController());
    scroller->scrollModeMustDie();
    EXPECT_EQ(scroller->focusedViewController(), source->pages[2].get()) << "laying out again keeps the page";
}

}  // namespace

namespace {

// Counts the page-change taps recognised.
class TTapCounter : public OBObject {
public:
    int taps = 0;
    void tapped(UXGestureRecognizer*) { ++taps; }
    static Ref<TTapCounter> make() {
        static bool once = [] {
            // The recogniser reaches its target through a selector, so the method has to be
            // exposed under the name the test passes to addTarget_action.
            OBRegistry::shared().def<TTapCounter, OBObject>("TScrollingTapCounter").exposed("tapped:", &TTapCounter::tapped);
            return true;
        }();
        (void)once;
        return adopt(new TTapCounter());
    }
};

}  // namespace

// A tap within the edge margin of either side is the page-change tap's (which turns nothing); the middle
// band, a control and a table's row are left to others.
TEST_F(ScrollingPageViewControllerTest, TapsNearTheSideEdgesAreThePageChangeTaps) {
    // The cases overwrite the model of the shared current device, so it is kept here and put back
    // on the last line.
    const PSDeviceModel saved = PSDevice::currentDevice()->model();
    struct Case {
        const char* name;
        PSDeviceIdiom idiom;
        GFSize size;
        double x;
        bool begins;
    };
    // The cases sit on either side of each margin: 79 and 81 around 80 on a phone, 109 and 112
    // around 110 on a tablet in portrait, 81 and 90 around 82 in landscape. Since x counts from
    // the left, 79 from the right of a phone is 375 - 79 = 296.
    const Case cases[] = {
        {"phone, 79 from the right", PSDeviceIdiomPhone, {375, 667}, 375 - 79, true},
        {"phone, 81 from the right", PSDeviceIdiomPhone, {375, 667}, 375 - 81, false},
        {"phone, middle", PSDeviceIdiomPhone, {375, 667}, 187, false},
        {"phone, 79 from the left", PSDeviceIdiomPhone, {375, 667}, 79, true},
        {"tablet portrait, 109 from the right", PSDeviceIdiomPad, {768, 1024}, 768 - 109, true},
        {"tablet portrait, 112 from the left", PSDeviceIdiomPad, {768, 1024}, 112, false},
        {"tablet landscape, 81 from the right", PSDeviceIdiomPad, {1024, 768}, 1024 - 81, true},
        {"tablet landscape, 90 from the left", PSDeviceIdiomPad, {1024, 768}, 90, false},
    };
    Ref<TTapCounter> counter = TTapCounter::make();
    for (const Case& c : cases) {
        PSDeviceModel m = saved;
        m.idiom = c.idiom;
        // The model takes the short side as its width whatever the orientation, so 1024 by 768 is
        // stored as 768 by 1024. The window's own size carries the landscape case.
        m.screenWidth = std::min(c.size.width, c.size.height);
        m.screenHeight = std::max(c.size.width, c.size.height);
        PSDevice::currentDevice()->setModel(m);
        // The previous case's window gives up its controller before both are replaced; on the
        // first pass there is none.
        if (window) window->setRootViewController(nullptr);
        window = makeVisibleWindow(c.size);
        scroller = FLScrollingPageViewController::makeWithTransitionStyle_navigationOrientation_options(1, 1, {});
        scroller->setDataSource(source.get());
        window->setRootViewController(scroller.get());
        window->layoutIfNeeded();
        scroller->setViewControllers_direction_animated_completion({source->pages[0]}, 0, false, nullptr);
        window->layoutIfNeeded();
        ASSERT_NE(scroller->pageChangeTapRecognizer(), nullptr);
        // The controller's own handler does nothing, so a further target is what makes a
        // recognised tap visible.
        scroller->pageChangeTapRecognizer()->addTarget_action(counter.get(), obSel("tapped:"));
        counter->taps = 0;
        // Half the height keeps the tap away from the top and bottom, so that x alone decides.
        UXTouchDriver::driverForWindow(window.get())->tap({c.x, c.size.height / 2});
        OBTestPump::drain();
        EXPECT_EQ(counter->taps, c.begins ? 1 : 0) << c.name;
    }
    // A control at the edge keeps its tap, and so does a row of a table.
    Ref<UXControl> control = UXControl::makeWithFrame<UXControl>({{1024 - 60, 100}, {60, 60}});
    // The window is still the last case's, 1024 by 768 with a margin of 82. The control covers x
    // from 964 to 1024, well inside it, so the position alone would let the page-change tap begin.
    source->pages[0]->view()->addSubview(control.get());
    Ref<UXTableView> table = UXTableView::makeWithFrame<UXTableView>({{0, 300}, {200, 200}});
    // The label lies inside the view that stands for the row, so the touch falls two levels below
    // the table rather than on the table itself.
    Ref<UXView> cell = UXView::make({{0, 0}, {200, 44}}), label = UXView::make({{0, 0}, {60, 44}});
    cell->addSubview(label.get());
    table->addSubview(cell.get());
    source->pages[0]->view()->addSubview(table.get());
    window->layoutIfNeeded();
    // The first point is 40 from the right edge and on the control, the second 20 from the left
    // and on the label. Both are within the margin, so a count of 0 comes from what was touched
    // and not from where.
    for (GFPoint p : {GFPoint{1024 - 40, 130}, GFPoint{20, 320}}) {
        counter->taps = 0;
        UXTouchDriver::driverForWindow(window.get())->tap(p);
        OBTestPump::drain();
        EXPECT_EQ(counter->taps, 0) << p.x << "," << p.y;
    }
    PSDevice::currentDevice()->setModel(saved);
}

namespace {

// A document of three screens: its web view first in its view, its page the view's size, and it counts the
// times it is told to go to its end.
class TChapter : public FLContentViewController {
public:
    Ref<UXWebView> web;
    int toEnd = 0;
    // With a page as large as the view, a web view scrolled 1200 down in a 600-point view stands
    // at page 2.
    double scrollingPageWidth() { return view()->bounds().size.width; }
    double scrollingPageHeight() { return view()->bounds().size.height; }
    // The end is the content size less one screen: 1800 - 600 = 1200 vertically for three screens,
    // while the axis that does not scroll gives 0. The counter tells a call from a position
    // reached some other way.
    void scrollToEnd() {
        ++toEnd;
        UXScrollView* inner = web->scroller();
        inner->setContentOffset({inner->contentSize().width - inner->bounds().size.width, inner->contentSize().height - inner->bounds().size.height});
    }
    // Stands in for loadView, so web is null until the view has been asked for. The flexible mask
    // keeps the web view filling its root when a wrapper gives it another size.
    void loadChapterView() {
        Ref<UXView> root = UXView::make({{0, 0}, {400, 600}});
        web = UXWebView::makeWithFrame(root->bounds());
        web->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
        root->addSubview(web.get());
        setView(root.get());
    }
    // Three screens along the axis.
    void lengthen(bool vertical) {
        // Asking for the view also loads it, and that creates the web view used on the next line.
        const GFSize b = view()->bounds().size;
        web->scroller()->setContentSize(vertical ? GFSize{b.width, 3 * b.height} : GFSize{3 * b.width, b.height});
    }
    static Ref<TChapter> make(DXBookInfo* book) {
        static bool once = [] {
            OBRegistry::shared()
                .def<TChapter, FLContentViewController>("TScrollingChapter")
                .dispatched("loadView", &TChapter::loadChapterView)
                .exposed("scrollingPageWidth", &TChapter::scrollingPageWidth)
                .exposed("scrollingPageHeight", &TChapter::scrollingPageHeight)
                .exposed("scrollToEnd", &TChapter::scrollToEnd);
            return true;
        }();
        (void)once;
        Ref<TChapter> chapter = makeController<TChapter>();
        chapter->setBook(book);
        return chapter;
    }
};

class ScrollingChaptersTest : public ScrollingPageViewControllerTest {
protected:
    bookdbtest::BookDatabase db;
    // Must stay declared after db, since members are initialised in order and this one opens its
    // fixture through it.
    Ref<DXBookInfo> book = db.openFixture("F1-reflowable");
    std::vector<Ref<TChapter>> chapters;

    // Appends to chapters without emptying it, so a test that shows twice has to clear it first;
    // otherwise chapters[1] would still be a document of the earlier show.
    void showChapters(int64_t orientation, bool rightToLeft) {
        ASSERT_NE(book, nullptr);
        book->setPageProgressionDirection(rightToLeft ? "rtl" : "ltr");
        source->pages.clear();
        for (int i = 0; i < 3; ++i) {
            chapters.push_back(TChapter::make(book.get()));
            // The same controllers go into both lists: the source hands them out as plain pages,
            // while chapters keeps their type for the tests.
            source->pages.push_back(chapters.back());
        }
        show(orientation);
        scroller->showViewControllers({chapters[1]}, 0, false, {});
        scroller->scrollView()->layoutIfNeeded();
        // The neighbours are lengthened before they are fetched, so that being sent to the end
        // differs from staying at the start.
        for (const Ref<TChapter>& c : chapters) c->view(), c->lengthen(orientation == 1);
    }
    void TearDown() override {
        // The base class takes the controller down while the chapters still exist.
        ScrollingPageViewControllerTest::TearDown();
        chapters.clear();
    }
};

}  // namespace

// The first layout of a list of documents places the list's last at the viewport, in the strip's own wrapper.
TEST_F(ScrollingPageViewControllerTest, TheFirstLayoutPlacesTheListsLastDocumentAtTheViewport) {
    show(1);
    scroller->showViewControllers({source->pages[0], source->pages[1]}, 0, false, {});
    FLContinuousWebScrollView* strip = scroller->scrollView();
    strip->layoutIfNeeded();
    UXView* wrapper = source->pages[1]->view()->superview();
    ASSERT_NE(wrapper, nullptr);
    EXPECT_NE(dynamic_cast<FLPageWrapperView*>(wrapper), nullptr);
    // The given document takes exactly the viewport, although another stands before it in the
    // list: no room is left for that one.
    EXPECT_EQ(wrapper->frame(), (GFRect{{0, strip->contentOffset().y}, strip->bounds().size}));
    EXPECT_EQ(scroller->focusedViewController(), source->pages[1].get());
    EXPECT_EQ(scroller->installedViewControllers().size(), 1u) << "the others come as the viewport nears them";
    // Back up, the one before comes from the data source, a spacing before it.
    const GFFloat top = strip->contentOffset().y;
    strip->setContentOffset({0, top - 300});
    strip->layoutIfNeeded();
    ASSERT_TRUE(source->pages[0]->isViewLoaded());
    ASSERT_NE(source->pages[0]->view()->superview(), nullptr);
    // One document of 600 and the spacing of 20 lie between the two tops. The viewport starts at
    // top - 300, so the last 280 points of the earlier document are in view.
    EXPECT_EQ(source->pages[0]->view()->superview()->frame().origin.y, top - 620);
}

// Each document's page follows where its text stands: from its start, or in a right-to-left horizontal book
// from its right edge; a document fetched ahead there starts at its end, one fetched behind otherwise does.
TEST_F(ScrollingChaptersTest, PagesCountFromTheReadingStartAndDocumentsFetchedStartWhereReadingMeetsThem) {
    struct Case {
        const char* name;
        int64_t orientation;
        bool rightToLeft;
        int aheadToEnd, behindToEnd;
        int64_t atStart, atEnd;  // the page offset with the text at its start and at its end
    };
    // Here atStart goes with a web view scrolled to 0 and atEnd with one scrolled two screens on.
    // Horizontally a page is 400 wide and the text 1200, so an offset of 800 is page 2 from the
    // left but page 0 from the right edge, and an offset of 0 is the reverse.
    const Case cases[] = {{"vertical", 1, false, 0, 1, 0, 2},
                          {"horizontal", 0, false, 0, 1, 0, 2},
                          {"horizontal right to left", 0, true, 1, 0, 2, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        chapters.clear();
        showChapters(c.orientation, c.rightToLeft);
        FLContinuousWebScrollView* strip = scroller->scrollView();
        const bool v = c.orientation == 1;
        const GFPoint top = strip->contentOffset();
        // Back before the document: the one behind comes, at its end unless reading runs from the right.
        strip->setContentOffset(v ? GFPoint{0, top.y - 300} : GFPoint{top.x - 200, 0});
        // Half a screen back, 300 of 600 or 200 of 400, crosses the spacing and shows 280 or 180
        // points of the document before.
        strip->layoutIfNeeded();
        ASSERT_TRUE(chapters[0]->isViewLoaded());
        ASSERT_NE(chapters[0]->view()->superview(), nullptr);
        EXPECT_EQ(chapters[0]->toEnd, c.behindToEnd) << "the one behind";
        // Afresh, the document's own pages.
        window->setRootViewController(nullptr);
        // New chapters start with their counters at 0 and their text unmoved, so the step back
        // above cannot affect the checks that follow.
        chapters.clear();
        showChapters(c.orientation, c.rightToLeft);
        strip = scroller->scrollView();
        UXScrollView* inner = chapters[1]->web->scroller();
        inner->setContentOffset({0, 0});
        // Only the text inside the document has moved, not the strip, so a layout is asked for
        // explicitly; the page offset is read after it.
        strip->setNeedsLayout();
        strip->layoutIfNeeded();
        EXPECT_EQ(chapters[1]->pageOffset(), c.atStart);
        // Two screens in, 2 x 600 or 2 x 400, is the last of the three.
        inner->setContentOffset(v ? GFPoint{0, 1200} : GFPoint{800, 0});
        strip->setNeedsLayout();
        strip->layoutIfNeeded();
        EXPECT_EQ(chapters[1]->pageOffset(), c.atEnd);
        // On past the document's end: the next one comes, at its end when reading runs from the right.
        const GFPoint offset = strip->contentOffset();
        strip->setContentOffset(v ? GFPoint{0, offset.y + 300} : GFPoint{offset.x + 200, 0});
        strip->layoutIfNeeded();
        ASSERT_NE(chapters[2]->view()->superview(), nullptr);
        EXPECT_EQ(chapters[2]->toEnd, c.aheadToEnd) << "the one ahead";
        window->setRootViewController(nullptr);
    }
}

// A document left for the one before it is back at its start, so reading on into it begins there.
TEST_F(ScrollingChaptersTest, ADocumentLeftForTheOneBeforeIsBackAtItsStart) {
    showChapters(1, false);
    FLContinuousWebScrollView* strip = scroller->scrollView();
    chapters[1]->web->scroller()->setContentOffset({0, 1200});
    const GFFloat top = strip->contentOffset().y;
    // On into the next, then back before it.
    strip->setContentOffset({0, top + 300});
    strip->layoutIfNeeded();
    ASSERT_NE(chapters[2]->view()->superview(), nullptr);
    // Leaves the next document partway through its text, so the 0 expected below can only come
    // from its being sent back.
    chapters[2]->web->scroller()->setContentOffset({0, 500});
    chapters[1]->web->scroller()->setContentOffset({0, 1200});
    strip->setContentOffset({0, top + 10});
    // The viewport now ends at 610 past top and the next document starts at 620. It is out of view
    // but only 10 points away, less than the spacing of 20, so it is put back at its start without
    // having to be dropped.
    strip->layoutIfNeeded();
    EXPECT_EQ(chapters[2]->web->scroller()->contentOffset().y, 0);
}

// A size change clips the documents until it has ended; a lone document stays at the viewport.
TEST_F(ScrollingChaptersTest, ASizeChangeClipsTheDocumentsUntilItEnds) {
    showChapters(1, false);
    FLContinuousWebScrollView* strip = scroller->scrollView();
    EXPECT_FALSE(scroller->clipsToBounds());
    EXPECT_FALSE(strip->clipsToBounds());
    // The test runs the coordinator's two phases by hand, so the state can be checked before the
    // change, alongside it and after its end.
    Ref<UXTransitionCoordinator> coordinator = UXTransitionCoordinator::makeForSizeChange(window.get(), 0);
    scroller->viewWillTransitionToSize_withTransitionCoordinator({600, 400}, coordinator.get());
    EXPECT_TRUE(scroller->clipsToBounds());
    EXPECT_TRUE(strip->clipsToBounds());
    EXPECT_TRUE(chapters[1]->view()->clipsToBounds());
    // The flag has to reach from the strip through the document's view down to the web view's own
    // scroller.
    EXPECT_TRUE(chapters[1]->web->scroller()->clipsToBounds());
    coordinator->runAlongsideAnimations();
    UXView* wrapper = chapters[1]->view()->superview();
    ASSERT_NE(wrapper, nullptr);
    // Checked between the two phases: the document is already back at the viewport while the
    // clipping still holds.
    EXPECT_EQ(wrapper->frame().origin.y, strip->contentOffset().y);
    coordinator->runCompletions();
    // Clipping is lifted by the completions and not by the animation step, at the same depths
    // where it was set.
    EXPECT_FALSE(scroller->clipsToBounds());
    EXPECT_FALSE(strip->clipsToBounds());
    EXPECT_FALSE(chapters[1]->web->scroller()->clipsToBounds());
}
