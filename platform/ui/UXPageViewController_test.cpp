/*
 * Drives a pager in a visible 320 by 480 window and checks which page it rests on, who was told
 * and where the scroll view stands. One object serves as data source and delegate: it finds
 * neighbours by page number and writes each delegate message to a log as text. The first test
 * turns pages in code and watches completions; the second pans with a simulated finger over a
 * table of cases. With the gap of 10, a page step is 330 across or 490 down, and the expected
 * offsets follow from that.
 */
#include "platform/ui/UXPageViewController.h"

#include "platform/core/OBRuntime.h"

#include "platform/ui/UXScrollView.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTouchDriver.h"

#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

class TPage : public UXViewController {
public:
    TPage() = default;
    int number = 0;
};

class TBook : public OBObject, public UXPageViewControllerDataSource, public UXPageViewControllerDelegate {
public:
    TBook() = default;
    std::vector<Ref<TPage>> pages;
    Log log;

    // Gives -1 when the value holds no TPage, so a wrong controller shows up as a number no page
    // has.
    static int numberOf(const OBValue& v) {
        Ref<TPage> p = v.objectAs<TPage>();
        return p ? p->number : -1;
    }
    // Relies on pages standing in the list at the index equal to their number. Past either end it
    // gives null, the data source's answer for no page.
    UXViewController* neighbour(UXViewController* c, int by) {
        int n = static_cast<TPage*>(c)->number + by;
        return n >= 0 && n < int(pages.size()) ? pages[size_t(n)].get() : nullptr;
    }
    UXViewController* pageViewController_viewControllerBeforeViewController(UXPageViewController*, UXViewController* c) override {
        return neighbour(c, -1);
    }
    UXViewController* pageViewController_viewControllerAfterViewController(UXPageViewController*, UXViewController* c) override {
        return neighbour(c, 1);
    }
    void pageViewController_willTransitionToViewControllers(UXPageViewController*, const OBArray& pending) override {
        log.push_back("will " + std::to_string(numberOf(pending.at(0))));
    }
    void pageViewController_didFinishAnimating_previousViewControllers_transitionCompleted(UXPageViewController*, bool finished,
                                                                                      const OBArray& previous,
                                                                                      bool completed) override {
        // A finished turn from page 1 to page 2 reads "did finished from 1 completed"; one that
        // falls back ends in "back".
        log.push_back(std::string("did ") + (finished ? "finished " : "") + "from " + std::to_string(numberOf(previous.at(0))) +
                      (completed ? " completed" : " back"));
    }
};

void registerClasses() {
    // The static initialiser runs once per process, so SetUp can call this for each test without
    // registering the classes twice.
    static bool once = [] {
        OBRegistry::shared().def<TPage, UXViewController>("TPage");
        OBRegistry::shared()
            .def<TBook, OBObject>("TBook")
            .adopts("UXPageViewControllerDataSource")
            .adopts("UXPageViewControllerDelegate")
            .exposed("pageViewController:viewControllerBeforeViewController:", &TBook::pageViewController_viewControllerBeforeViewController)
            .exposed("pageViewController:viewControllerAfterViewController:", &TBook::pageViewController_viewControllerAfterViewController)
            .exposed("pageViewController:willTransitionToViewControllers:", &TBook::pageViewController_willTransitionToViewControllers)
            .exposed("pageViewController:didFinishAnimating:previousViewControllers:transitionCompleted:",
                     &TBook::pageViewController_didFinishAnimating_previousViewControllers_transitionCompleted);
        return true;
    }();
    (void)once;
}

// Holds the book and window as members because the pager keeps its data source and delegate
// weakly; a local book would be gone before the first drag.
class UXPageViewControllerTest : public UXToolkitTest {
protected:
    void SetUp() override {
        // The classes are registered before the first TBook or TPage is made.
        registerClasses();
        book = make<TBook>();
        for (int i = 0; i < 4; ++i) {
            Ref<TPage> p = UXViewController::makeController<TPage>();
            p->number = i;
            book->pages.push_back(p);
        }
    }
    // Puts a new pager with no page yet into a new window, then drains pending work so that layout
    // has run and sizes are known before a test reads them.
    Ref<UXPageViewController> show(int64_t orientation, double spacing = 10) {
        OBDictionary options;
        options.set(std::string(UXPageViewControllerOptionInterPageSpacingKey), OBValue(spacing));
        Ref<UXPageViewController> pager = UXPageViewController::makeWithTransitionStyle_navigationOrientation_options(
            UXPageViewControllerTransitionStyleScroll, orientation, options);
        pager->setDataSource(book.get());
        pager->setDelegate(book.get());
        window = makeVisibleWindow({320, 480});
        window->setRootViewController(pager.get());
        OBTestPump::drain();
        return pager;
    }
    int shown(UXPageViewController* pager) { return TBook::numberOf(pager->viewControllers().at(0)); }

    Ref<TBook> book;
    Ref<UXWindow> window;
};

TEST_F(UXPageViewControllerTest, TurnsInCodeCompleteAtOnceOrWhenTheSlideEnds) {
    Ref<UXPageViewController> pager = show(UXPageViewControllerNavigationOrientationHorizontal);
    EXPECT_TRUE(pager->viewControllers().empty());
    std::vector<bool> done;
    pager->setViewControllers_direction_animated_completion({}, 0, false, [&](bool f) { done.push_back(f); });
    pager->setViewControllers_direction_animated_completion({book->pages[1]}, 0, false, [&](bool f) { done.push_back(f); });
    // Both calls complete before returning: the empty list with false, the unanimated swap with
    // true.
    EXPECT_EQ(done, (std::vector<bool>{false, true}));
    EXPECT_EQ(shown(pager.get()), 1);
    EXPECT_EQ(book->pages[1]->parentViewController(), pager.get());
    EXPECT_EQ(book->pages[1]->view()->superview(), pager->scrollView());
    // The scroll view reaches past the view by the gap, so paging moves page and gap together.
    EXPECT_EQ(pager->scrollView()->frame().size.width, 330);
    // The page shown sits in the middle slot, one step of 320 + 10 from the start, even with no
    // page before it.
    EXPECT_EQ(pager->scrollView()->contentOffset().x, 330);

    pager->setViewControllers_direction_animated_completion({book->pages[3]}, UXPageViewControllerNavigationDirectionForward,
                                                            true, [&](bool f) { done.push_back(f); });
    // The slot after starts two steps along, 2 * 330. The page is placed there before the slide
    // begins to run.
    EXPECT_EQ(book->pages[3]->view()->frame().origin.x, 660);  // slides in from after
    // Stops partway through the slide: the third completion must not have run, and the turn must
    // still be open. The 0.3 seconds that follow let it end.
    OBTestPump::runFor(0.1);
    EXPECT_EQ(done.size(), 2u);
    EXPECT_TRUE(pager->isTurning());
    OBTestPump::runFor(0.3);
    EXPECT_EQ(done, (std::vector<bool>{false, true, true}));
    EXPECT_EQ(shown(pager.get()), 3);
    // The page left behind is no longer a child, so one child remains after the turn.
    EXPECT_EQ(book->pages[1]->parentViewController(), nullptr);
    EXPECT_EQ(pager->childViewControllers().size(), 1u);
    // The slide ended at 660, and settling brought the offset back to the middle slot.
    EXPECT_EQ(pager->scrollView()->contentOffset().x, 330);

    pager->setViewControllers_direction_animated_completion({book->pages[0]}, UXPageViewControllerNavigationDirectionReverse,
                                                            true, [&](bool f) { done.push_back(f); });
    EXPECT_EQ(book->pages[0]->view()->frame().origin.x, 0);  // from before
    OBTestPump::runFor(0.5);
    EXPECT_EQ(shown(pager.get()), 0);
    EXPECT_TRUE(book->log.empty());  // turns in code tell the delegate nothing
}

TEST_F(UXPageViewControllerTest, AFingerTurnsToANeighbourOrFallsBack) {
    // Each row gives a pan, its duration, the page it starts on, the page expected and the exact
    // log. Moving the finger left or up goes to the next page. The slow row covers only 40 of 330
    // points, so it announces page 2 but reports falling back to 1. On page 0 a drag to the right
    // finds no slot before, so the log stays empty.
    struct Case {
        int64_t orientation;
        GFPoint from, to;
        double duration;
        int start, expected;
        Log log;
    } cases[] = {
        {UXPageViewControllerNavigationOrientationHorizontal, {250, 200}, {50, 200}, 0.3, 1, 2, {"will 2", "did finished from 1 completed"}},
        {UXPageViewControllerNavigationOrientationHorizontal, {50, 200}, {250, 200}, 0.3, 1, 0, {"will 0", "did finished from 1 completed"}},
        // Slow and short: back to where it began.
        {UXPageViewControllerNavigationOrientationHorizontal, {200, 200}, {160, 200}, 1.0, 1, 1, {"will 2", "did finished from 1 back"}},
        // Nothing before the first page: the drag only bounces.
        {UXPageViewControllerNavigationOrientationHorizontal, {50, 200}, {250, 200}, 0.3, 0, 0, {}},
        {UXPageViewControllerNavigationOrientationVertical, {160, 400}, {160, 100}, 0.3, 2, 3, {"will 3", "did finished from 2 completed"}},
        {UXPageViewControllerNavigationOrientationVertical, {160, 100}, {160, 400}, 0.3, 3, 2, {"will 2", "did finished from 3 completed"}},
    };
    for (const Case& c : cases) {
        // The book is shared by the rows, so its log is emptied before each one.
        book->log.clear();
        Ref<UXPageViewController> pager = show(c.orientation);
        // Sets the starting page without animation, which tells the delegate nothing, so the log
        // holds messages from the pan alone.
        pager->setViewControllers_direction_animated_completion({book->pages[size_t(c.start)]}, 0, false);
        UXTouchDriver::driverForWindow(window.get())->pan(c.from, c.to, c.duration);
        // Gives the scroll time to glide and settle after the finger lifts, since the last
        // delegate message waits for that.
        OBTestPump::runFor(1.0);
        EXPECT_EQ(shown(pager.get()), c.expected) << c.start << " → " << c.expected;
        EXPECT_EQ(book->log, c.log) << c.start << " → " << c.expected;
        // Neighbours loaded when the drag began must be gone again, whether the page turned or
        // fell back.
        EXPECT_EQ(pager->childViewControllers().size(), 1u);
        EXPECT_FALSE(pager->isTurning());
        GFPoint home = pager->scrollView()->contentOffset();
        // After any outcome the offset is back on the middle slot: 320 + 10 across or 480 + 10
        // down.
        EXPECT_EQ(c.orientation == UXPageViewControllerNavigationOrientationVertical ? home.y : home.x,
                  c.orientation == UXPageViewControllerNavigationOrientationVertical ? 490 : 330);
        // Detaches this row's pager from the window before the next row builds its own.
        window->setRootViewController(nullptr);
    }
}

}  // namespace
