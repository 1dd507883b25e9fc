/*
 * Checks the row's arithmetic with tables of worked numbers, then its scrubbing with simulated
 * fingers, and last its registered names. Most tests build a control through makeControl, which
 * puts it in a visible window, listens for value changed and lays it out. A recorder collects the
 * current page at each event, so a test can compare the whole sequence of reports and not only the
 * final page. Most cases are 300 points wide, where 10 pages get a dot each and 40 pages share 20
 * dots.
 */
#include "HXChapterBrowserScrubbablePageControl.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/app/RVKFidgetResolver.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXShapeLayer.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTouchDriver.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
using C = HXChapterBrowserScrubbablePageControl;

// Reads the page from the control at the moment of the event. Repeats are kept, because some tests
// expect the same page twice.
class TValueChanges : public OBObject {
public:
    std::vector<uint64_t> pages;
    void changed(C* control) { pages.push_back(control->currentPage()); }
};

// SetUp runs before each test, but the class must be defined once; the static initializer sees to
// that.
void registerValueChanges() {
    static bool once = [] {
        OBRegistry::shared().def<TValueChanges, OBObject>("THXPageControlValueChanges").exposed("changed:",
                                                                                             &TValueChanges::changed);
        return true;
    }();
    (void)once;
}

class HXChapterBrowserScrubbablePageControlTest : public UXToolkitTest {
protected:
    // Kept away from 0 so that mixing up window and control coordinates would make a touch miss.
    static constexpr GFFloat kTop = 100;

    void SetUp() override {
        registerValueChanges();
        window = makeVisibleWindow({400, 400});
        driver = UXTouchDriver::driverForWindow(window.get());
    }
    // The count is set before the target is added, and setting it sends nothing anyway, so the
    // recorder starts empty. The final layout gives the dots the positions that atDot reads.
    Ref<C> makeControl(GFFloat width, uint64_t pages) {
        Ref<C> c = C::make({{0, kTop}, {width, 44}});
        window->addSubview(c.get());
        c->setNumberOfPages(pages);
        c->addTarget_action_forControlEvents(changes.get(), obSel("changed:"), UXControlEventValueChanged);
        c->layoutIfNeeded();
        return c;
    }
    // The middle of a dot, in the window.
    GFPoint atDot(const C* c, uint64_t dot) const {
        // A dot's position is relative to the control, which stands at x = 0 in the window, so
        // only y is shifted.
        const GFPoint p = c->indicators()[dot]->position();
        return {p.x, kTop + p.y};
    }

    Ref<UXWindow> window;
    Ref<UXTouchDriver> driver;
    Ref<TValueChanges> changes = adopt(new TValueChanges());
};

// Covers both limits of the dot width, a single centred dot and a width that gets truncated.
TEST_F(HXChapterBrowserScrubbablePageControlTest, DotsFitTheWidthAndCentreTheRow) {
    struct Case {
        GFFloat width;
        uint64_t pages;
        uint64_t dotWidth;
        size_t dots;
        double margin;
    };
    const Case cases[] = {
        {300, 10, 27, 10, 15},   // 30 a page, cut to the widest dot
        {300, 40, 15, 20, 0},    // 7.5 a page, raised to the narrowest: only 20 fit
        {300, 1, 27, 1, 136.5},
        {320, 12, 26, 12, 4},    // 26.67 truncated
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.width << " points, " << k.pages << " pages");
        Ref<C> c = makeControl(k.width, k.pages);
        EXPECT_EQ(c->dotWidth(), k.dotWidth);
        ASSERT_EQ(c->indicators().size(), k.dots);
        EXPECT_DOUBLE_EQ(c->leftMargin(), k.margin);
        for (size_t i = 0; i < k.dots; ++i) {
            // Worked out anew from the table: the single dot is centred at 136.5 + 13.5 = 150, and
            // the first of ten at 15 + 13.5 = 28.5, rounded to 29.
            const double x = std::round(k.margin + double(k.dotWidth) / 2 + double(i * k.dotWidth));
            EXPECT_EQ(c->indicators()[i]->position(), (GFPoint{GFFloat(x), 24})) << "dot " << i;
            EXPECT_EQ(c->indicators()[i]->superlayer(), c->layer());
        }
        // The next case puts its control in the same place.
        c->removeFromSuperview();
    }
}

TEST_F(HXChapterBrowserScrubbablePageControlTest, TheRingStandsOnTheDotOfThePageAndNeverPastTheLast) {
    struct Case {
        uint64_t pages, page, dot;
    };
    // With 40 pages on 20 dots a page moves the ring by half a dot: page 1 gives 0.5 and rounds up
    // to dot 1, page 38 gives 19 exactly. With 10 pages, page and dot are the same.
    const Case cases[] = {
        {40, 0, 0}, {40, 1, 1}, {40, 10, 5}, {40, 38, 19},
        {40, 39, 19},  // 19.5 rounds to 20, one past the last dot
        {10, 9, 9},  {10, 3, 3},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "page " << k.page << " of " << k.pages);
        Ref<C> c = makeControl(300, k.pages);
        c->setCurrentPage(k.page);
        c->layoutIfNeeded();
        EXPECT_EQ(c->currentPage(), k.page);
        EXPECT_EQ(c->currentPageIndicatorIndex(), k.dot);
        // The ring exists only once a page has been selected, so this stops the test before the
        // lines that use it.
        ASSERT_NE(c->currentPageIndicator(), nullptr);
        EXPECT_EQ(c->currentPageIndicator()->position(), c->indicators()[k.dot]->position());
        EXPECT_EQ(c->currentPageIndicator()->bounds().size, (GFSize{22, 22}));
        c->removeFromSuperview();
    }
    EXPECT_TRUE(changes->pages.empty()) << "setting the page is not scrubbing";
}

TEST_F(HXChapterBrowserScrubbablePageControlTest, APointMapsOntoThePagesProportionally) {
    struct Case {
        uint64_t pages;
        GFFloat x;
        uint64_t page;
    };
    // At 40 pages a page is 7.5 points wide with no margin, so 7.4 is still page 0 and 7.5 is page
    // 1. At 10 pages, 97 gives 82 / 27 = 3.04, 10 lies in the left margin and counts as page 0,
    // and 290 is past the last dot and counts as page 9.
    const Case cases[] = {
        {40, 0, 0},  {40, 7.4, 0}, {40, 7.5, 1}, {40, 299, 39}, {40, -20, 0}, {40, 900, 39},
        {10, 10, 0}, {10, 97, 3},  {10, 290, 9},  // a margin of 15, 27 points a page
    };
    for (const Case& k : cases) {
        Ref<C> c = makeControl(300, k.pages);
        EXPECT_EQ(c->p_pageIndexForPoint({k.x, 20}), k.page) << k.x << " of " << k.pages << " pages";
        c->removeFromSuperview();
    }
}

TEST_F(HXChapterBrowserScrubbablePageControlTest, FewerPagesMoveTheCurrentPageToTheNewLast) {
    Ref<C> c = makeControl(300, 10);
    c->setCurrentPage(8);
    c->setNumberOfPages(5);
    // The ring has moved already, but the dots keep their old places until layout; comparing the
    // two needs this call.
    c->layoutIfNeeded();
    EXPECT_EQ(c->currentPage(), 4u);
    EXPECT_EQ(c->indicators().size(), 5u);
    EXPECT_EQ(c->currentPageIndicatorIndex(), 4u);
    EXPECT_EQ(c->currentPageIndicator()->position(), c->indicators()[4]->position());
    c->setCurrentPage(100);
    EXPECT_EQ(c->currentPage(), 4u) << "clamped to the last page";
    // Page 4 is dropped for NotFound, not for page 0, which would not exist.
    c->setNumberOfPages(0);
    EXPECT_EQ(c->currentPage(), C::NotFound);
    EXPECT_TRUE(c->indicators().empty());
}

TEST_F(HXChapterBrowserScrubbablePageControlTest, ANewFrameRecountsTheDots) {
    Ref<C> c = makeControl(300, 40);
    c->setCurrentPage(39);
    // At 300 points page 39 stood on dot 19 of 20. At 600 each page gets exactly 15 points, so all
    // 40 dots fit. The page must survive the recount, although the control sets its count to 0 on
    // the way.
    c->setFrame({{0, kTop}, {600, 44}});
    c->layoutIfNeeded();
    EXPECT_EQ(c->dotWidth(), 15u);
    EXPECT_EQ(c->indicators().size(), 40u);
    EXPECT_EQ(c->numberOfPages(), 40u);
    EXPECT_EQ(c->currentPageIndicatorIndex(), 39u) << "one dot a page now";
    EXPECT_EQ(c->currentPageIndicator()->position(), c->indicators()[39]->position());
}

// The dots are 27 points apart from a margin of 15, so the middle of dot 6, at 191, gives 176 / 27
// = 6.5 and lands well inside page 6.
TEST_F(HXChapterBrowserScrubbablePageControlTest, ScrubbingReportsEachPageAndAWobbleAtLiftOffIsIgnored) {
    Ref<C> c = makeControl(300, 10);
    c->setCurrentPage(0);
    const size_t finger = driver->touchDown(atDot(c.get(), 2));
    // The rests are part of the test: they set the pages the finger stayed on apart from the one
    // it only brushed.
    driver->wait(0.1);
    driver->touchMove(finger, atDot(c.get(), 6));
    EXPECT_TRUE(c->isDragging());
    driver->wait(0.1);
    // One dot on, in the instant before the finger lifts.
    driver->touchMove(finger, atDot(c.get(), 7));
    driver->touchUp(finger);
    EXPECT_EQ(c->currentPage(), 6u);
    EXPECT_FALSE(c->isDragging());
    // 2 comes from the touch down, 6 and 7 from the moves, and the last 6 from the lift, when the
    // filter's page replaces the finger's.
    EXPECT_EQ(changes->pages, (std::vector<uint64_t>{2, 6, 7, 6}));
    c->layoutIfNeeded();
    EXPECT_EQ(c->currentPageIndicatorIndex(), 6u);

    // A finger that rests on its page before lifting keeps it.
    changes->pages.clear();
    // The finger lands on the page that is already current, so the touch down reports nothing and
    // the list starts with the move to 1. The lift settles on 1 as well and adds nothing.
    const size_t again = driver->touchDown(atDot(c.get(), 6));
    driver->wait(0.1);
    driver->touchMove(again, atDot(c.get(), 1));
    driver->wait(0.1);
    driver->touchUp(again);
    EXPECT_EQ(c->currentPage(), 1u);
    EXPECT_EQ(changes->pages, (std::vector<uint64_t>{1}));
}

TEST_F(HXChapterBrowserScrubbablePageControlTest, ACancelledScrubReportsOnlyWhenThePageMoved) {
    Ref<C> c = makeControl(300, 10);
    // This is the page the scrub starts from, which the cancel compares with the page it finds.
    c->setCurrentPage(3);
    size_t finger = driver->touchDown(atDot(c.get(), 3));
    driver->wait(0.1);
    driver->touchMove(finger, atDot(c.get(), 5));
    driver->wait(0.1);
    driver->touchMove(finger, atDot(c.get(), 3));
    driver->wait(0.1);
    driver->touchCancel(finger);
    EXPECT_EQ(changes->pages, (std::vector<uint64_t>{5, 3})) << "back where it began: nothing at the cancel";

    changes->pages.clear();
    finger = driver->touchDown(atDot(c.get(), 3));
    driver->wait(0.1);
    driver->touchMove(finger, atDot(c.get(), 8));
    driver->wait(0.1);
    driver->touchCancel(finger);
    // The first 8 is the move, the second the cancel, which finds the page away from 3. The page
    // is not put back.
    EXPECT_EQ(changes->pages, (std::vector<uint64_t>{8, 8}));
    EXPECT_FALSE(c->isDragging());
}

TEST_F(HXChapterBrowserScrubbablePageControlTest, AMovieIntroMakesTheFirstDotAPlaySign) {
    // No window and no layout are needed here: setNumberOfPages makes the layers at once.
    Ref<C> c = C::make({{0, kTop}, {300, 44}});
    // Set before there are dots, so the first one is made as a triangle from the start; the later
    // calls replace a dot that exists.
    c->setFirstDotSpecialRendering(true);
    c->setNumberOfPages(5);
    auto* triangle = dynamic_cast<UXShapeLayer*>(c->indicators()[0].get());
    ASSERT_NE(triangle, nullptr);
    EXPECT_EQ(triangle->bounds().size, (GFSize{6, 7}));
    ASSERT_NE(triangle->path(), nullptr);
    EXPECT_TRUE(GFRectEqualToRect(triangle->path()->boundingBox(), {{0, 0}, {6, 7}}));
    EXPECT_EQ(triangle->affineTransform().tx, 1);
    for (size_t i = 1; i < 5; ++i) {
        const UXLayer* dot = c->indicators()[i].get();
        EXPECT_EQ(dynamic_cast<const UXShapeLayer*>(dot), nullptr);
        EXPECT_EQ(dot->bounds().size, (GFSize{6, 6}));
        EXPECT_EQ(dot->cornerRadius(), 3);
    }
    // Asked after the dots are made, the first one changes in place.
    c->setFirstDotSpecialRendering(false);
    c->layoutIfNeeded();
    EXPECT_EQ(dynamic_cast<UXShapeLayer*>(c->indicators()[0].get()), nullptr);
    EXPECT_EQ(c->indicators()[0]->superlayer(), c->layer());
    // Still five, so the old first dot was taken out and not just covered. No page was selected,
    // so there is no ring to count.
    EXPECT_EQ(c->layer()->sublayers().size(), 5u);
    c->setFirstDotSpecialRendering(true);
    EXPECT_NE(dynamic_cast<UXShapeLayer*>(c->indicators()[0].get()), nullptr);
    EXPECT_EQ(c->layer()->sublayers().size(), 5u);
}

TEST_F(HXChapterBrowserScrubbablePageControlTest, AnEmptyFrameIsReportedAndDividesByNothing) {
    // Collects the assertion's report, so the test can read its text and file name and go on to
    // see what the control does afterwards.
    OBAssertionCapture reports;
    Ref<C> c = C::make();
    c->setNumberOfPages(3);
    EXPECT_TRUE(reports.contains("can't limit the number of dots without a valid frame"));
    ASSERT_EQ(reports.reports().size(), 1u);
    EXPECT_EQ(reports.reports()[0].file, "Classes/HXChapterBrowserScrubbablePageControl");
    // At width 0 the dot is 15 wide and the margin -7.5, so the three pages share a span of 15, 5
    // points each. The point at x = 5 gives 12.5 / 5 = 2.5, page 2.
    EXPECT_EQ(c->indicators().size(), 1u);
    EXPECT_LT(c->p_pageIndexForPoint({5, 5}), 3u);
    EXPECT_EQ(c->p_pageIndexForPoint({-1e9, 5}), 0u);
    c->setCurrentPage(2);
    // Page 2 of 3 on one dot gives 0.67, which rounds to 1 and is cut back to the only dot, 0.
    EXPECT_EQ(c->currentPageIndicatorIndex(), 0u);
}

TEST_F(HXChapterBrowserScrubbablePageControlTest, RegistersItsNamesWithTheRuntime) {
    Ref<C> c = makeControl(300, 10);
    ASSERT_NE(obClassNamed("HXChapterBrowserScrubbablePageControl"), nullptr);
    // These strings are how callers reach the methods at run time; a misspelt one would still
    // compile, so each is looked up here.
    for (const char* sel : {"numberOfPages", "setNumberOfPages:", "currentPage", "setCurrentPage:", "isDragging",
                            "firstDotSpecialRendering", "setFirstDotSpecialRendering:", "fidgetResolver",
                            "p_updateWithNewPageIndex:animated:", "p_pageIndexForPoint:", "_selectDotAtIndex:animated:",
                            "p_layerForPageIndex:", "p_layerForSelectingPage", "p_setCurrentPage:"})
        EXPECT_TRUE(obRespondsToSelector(c.get(), obSel(sel))) << sel;
    EXPECT_DOUBLE_EQ(c->fidgetResolver()->fidgetThreshold(), 0.02);
    EXPECT_EQ(c->autoresizingMask(), uint64_t(UXViewAutoresizingFlexibleWidth));

    // The accessibility's increment goes through the page update by name.
    obSend<void>(c.get(), obSel("p_updateWithNewPageIndex:animated:"), uint64_t(4), false);
    EXPECT_EQ(c->currentPage(), 4u);
    EXPECT_EQ(changes->pages, (std::vector<uint64_t>{4}));
}

}  // namespace
