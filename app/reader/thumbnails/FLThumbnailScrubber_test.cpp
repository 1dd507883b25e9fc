/*
 * Runs the scrubber in a visible window against a host that records what it is asked, and checks
 * which pages the cells stand for, which requests go out, where the thumb sits and what a callout
 * shows. Each test calls show, which builds a new scrubber, settles its layout and leaves in the
 * host's list only the requests of one further pass. The expectations on requests depend on that
 * clean start, so a test that goes on to provoke new ones clears the list again first. Tests that
 * loop take the old scrubber out of the window before the next round.
 */
#include "app/reader/thumbnails/FLThumbnailScrubber.h"

#include "app/reader/thumbnails/FLPageThumbnailView.h"
#include "app/reader/thumbnails/FLSpreadThumbnailScrubberCell.h"
#include "app/reader/thumbnails/FLSpreadThumbnailView.h"
#include "app/reader/thumbnails/FLThumbnailTesting.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTouchDriver.h"

#include <map>
#include <mutex>
#include <set>
#include <vector>

namespace {
// Answers from its own images (none until `ready`), recording every request by page and context.
class TScrubberHost : public OBObject, public FLThumbnailScrubberDelegate {
public:
    std::vector<std::pair<int64_t, OBObject*>> requests;
    std::set<int64_t> ready;
    std::map<int64_t, std::string> titles;
    int cancels = 0;
    OBValue thumbnailScrubber_pageTitleForPageNumber(FLThumbnailScrubber*, int64_t page) override {
        auto it = titles.find(page);
        return it == titles.end() ? OBValue() : OBValue(it->second);
    }
    Ref<UXImage> thumbnailScrubber_thumbnailForPage_size_context(FLThumbnailScrubber*, int64_t page, GFSize,
                                                                 OBObject* context) override {
        // The request is noted before the answer, so pages that are not ready count too.
        requests.push_back({page, context});
        return ready.count(page) ? thumbtest::image({30, 40}) : nullptr;
    }
    void thumbnailScrubber_cancelPreviousRenderRequestsWithContext(FLThumbnailScrubber*, OBObject*) override { ++cancels; }
    // Keeps order and repeats, so comparing with a list of pages also proves that no page was
    // asked for twice.
    std::vector<int64_t> pagesFor(OBObject* context) const {
        std::vector<int64_t> pages;
        for (auto& [page, c] : requests)
            if (c == context) pages.push_back(page);
        return pages;
    }
};
}  // namespace

class FLThumbnailScrubberTest : public UXToolkitTest {
protected:
    Ref<UXWindow> window;
    Ref<FLThumbnailScrubber> scrubber;
    Ref<TScrubberHost> host;
    void SetUp() override {
        static std::once_flag once;
        // The registry is shared by the whole process while SetUp runs for each test, so the class
        // is defined once. The scrubber takes only a delegate that adopts the protocol; without
        // the adopts call the host would not be asked for anything.
        std::call_once(once, [] {
            OBRegistry::shared().def<TScrubberHost, OBObject>("TThumbnailScrubberHost").adopts("FLThumbnailScrubberDelegate");
        });
        window = makeVisibleWindow({500, 200});
        host = make<TScrubberHost>();
    }
    // A strip of the width (20 points a cell without an aspect ratio) over the pages.
    void show(GFFloat width, int64_t pages, bool spreads = false, bool rightToLeft = false) {
        // The strip begins 50 points into the window, which leaves room on its left for touches
        // that miss it.
        scrubber = FLThumbnailScrubber::make({{50, 100}, {width, 44}});
        scrubber->setDelegate(host.get());
        scrubber->setShowSpreads(spreads);
        if (rightToLeft) scrubber->setLayoutDirection(UXUserInterfaceLayoutDirectionRightToLeft);
        window->addSubview(scrubber.get());
        scrubber->setPageCount(pages);
        scrubber->setPageNumber(1);
        scrubber->setProgress(1);
        window->layoutIfNeeded();
        // One layout pass from here: each cell asks once.
        host->requests.clear();
        scrubber->setNeedsLayout();
        window->layoutIfNeeded();
    }
    // The ranges come in cell order from the left, so right to left the first one is the end of
    // the book.
    std::vector<OBRange> cellRanges() {
        std::vector<OBRange> ranges;
        for (int64_t i = 0; i < scrubber->track()->segmentCount(); ++i) ranges.push_back(scrubber->pageRangeAtIndex(i));
        return ranges;
    }
};

TEST_F(FLThumbnailScrubberTest, AOnePageBookHasOneCellAndTheThumbOverItsMiddle) {
    for (bool spreads : {false, true}) {
        show(400, 1, spreads);
        // With one page, (page − 1) / (count − 1) would divide by zero; the value is defined as 0
        // instead.
        EXPECT_EQ(scrubber->value(), 0);
        ASSERT_EQ(scrubber->track()->segmentCount(), 1);
        EXPECT_EQ(cellRanges(), std::vector<OBRange>{OBMakeRange(1, 1)}) << "spreads " << spreads << ": page 1 stays alone";
        EXPECT_EQ(host->pagesFor(scrubber->track()), std::vector<int64_t>{1});
        const GFRect cell = scrubber->track()->cellAtIndex(0)->frame();
        const GFRect thumb = scrubber->thumb()->frame();
        // The cell's frame is in the track's coordinates and the thumb's in the scrubber's, so the
        // track's origin is added before they are compared.
        const GFFloat cellMid = scrubber->track()->frame().origin.x + cell.origin.x + cell.size.width / 2;
        EXPECT_NEAR(thumb.origin.x + thumb.size.width / 2, cellMid, 0.5);
        EXPECT_FALSE(scrubber->thumb()->isHidden());
        scrubber->removeFromSuperview();
    }
}

TEST_F(FLThumbnailScrubberTest, CellPagesSpreadEvenlyAndTheLastCellShowsTheLastPage) {
    show(400, 100);
    // 400 points at 20 a cell make 20 cells.
    ASSERT_EQ(scrubber->track()->segmentCount(), 20);
    std::vector<int64_t> expected;
    // The 99 steps from page 1 to page 100 are shared among 19 intervals: cell 1 gets round(5.21)
    // + 1 = 6, cell 3 gets round(15.63) + 1 = 17, and cell 19 gets exactly 100.
    for (int i = 0; i < 20; ++i) expected.push_back(int64_t(std::round(i * 99.0 / 19)) + 1);
    std::vector<int64_t> shown;
    for (OBRange r : cellRanges()) shown.push_back(int64_t(r.location));
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(shown.back(), 100);
    EXPECT_EQ(host->pagesFor(scrubber->track()), expected) << "one request a cell, from page 1";
    host->requests.clear();
    window->layoutIfNeeded();
    EXPECT_TRUE(host->requests.empty()) << "a settled strip asks nothing more";
}

TEST_F(FLThumbnailScrubberTest, SpreadsPairEvenAndOddPagesAfterALoneFirstPage) {
    struct Case { int64_t pages; std::vector<OBRange> ranges; };
    // Each range is a first page and a length. Ten pages make the lone page 1, four pairs and a
    // page 10 left without a partner, so six cells; nine pages end on a full pair and make five.
    const std::vector<Case> cases{
        {10, {{1, 1}, {2, 2}, {4, 2}, {6, 2}, {8, 2}, {10, 1}}},
        {9, {{1, 1}, {2, 2}, {4, 2}, {6, 2}, {8, 2}}},
    };
    for (const Case& c : cases) {
        // The strip is wide enough to give every spread its own cell, so pairing alone decides the
        // ranges.
        show(1000, c.pages, true);
        EXPECT_EQ(scrubber->idealCellCount(), int64_t(c.ranges.size()));
        EXPECT_EQ(cellRanges(), c.ranges) << c.pages << " pages";
        // Showing spreads must also change the class of the cells; a plain cell fails the cast.
        auto* first = dynamic_cast<FLSpreadThumbnailScrubberCell*>(scrubber->track()->cellAtIndex(0));
        ASSERT_NE(first, nullptr);
        EXPECT_FALSE(first->shouldHaveLeftImage()) << "a lone first page is a right-hand page";
        EXPECT_TRUE(first->shouldHaveRightImage());
        scrubber->removeFromSuperview();
    }
}

TEST_F(FLThumbnailScrubberTest, RightToLeftTheLeftmostCellShowsTheLastPageAndPageOnesThumbSitsAtTheRight) {
    show(400, 100, false, true);
    const std::vector<OBRange> ranges = cellRanges();
    EXPECT_EQ(ranges.front().location, 100u);
    EXPECT_EQ(ranges.back().location, 1u);
    // Requests follow page order, not cell order: page 1 is asked for first although its cell is
    // the last one, index 19.
    EXPECT_EQ(host->pagesFor(scrubber->track()).front(), 1) << "the first request is still for page 1";
    const GFRect track = scrubber->track()->frame();
    const GFRect thumb = scrubber->thumb()->frame();
    // Nine points is half an 18-point cell, which is the 20 points a cell takes less the gap of 2.
    EXPECT_NEAR(thumb.origin.x + thumb.size.width / 2, GFRectGetMaxX(track) - 9, 0.5);
    EXPECT_EQ(scrubber->segmentIndexForPage(1), 19);
}

TEST_F(FLThumbnailScrubberTest, ATouchWithinTheMarginLeftOfTheStripStartsTrackingAtPageOne) {
    show(400, 100);
    // Starting from page 50 makes sure that the page 1 seen below comes from the touch.
    scrubber->setPageNumber(50);
    scrubber->layoutIfNeeded();
    Ref<UXTouchDriver> driver = UXTouchDriver::driverForWindow(window.get());
    // The driver takes window points, while the track's frame is in the scrubber's coordinates.
    const GFRect track = scrubber->convertRect_toView(scrubber->track()->frame(), window.get());
    size_t finger = driver->touchDown({track.origin.x - 10, GFRectGetMidY(track)});
    EXPECT_TRUE(scrubber->isTracking());
    EXPECT_EQ(scrubber->pageNumber(), 1);
    // The finger is now 5 points past the right end; its share of the track is held at 1, which
    // gives the last page.
    driver->touchMove(finger, {GFRectGetMaxX(track) + 5, GFRectGetMidY(track)});
    EXPECT_EQ(scrubber->pageNumber(), 100);
    // The first touch must end here, or the scrubber would still be tracking when the second one
    // is checked.
    driver->touchUp(finger);
    size_t outside = driver->touchDown({track.origin.x - 25, GFRectGetMidY(track)});
    EXPECT_FALSE(scrubber->isTracking()) << "beyond the 20-point margin";
    driver->touchUp(outside);
}

TEST_F(FLThumbnailScrubberTest, RequestsAreBoundedByTheCellsThatFitNotByThePageCount) {
    // A thousand times the pages must still cost the same 20 requests.
    for (int64_t pages : {int64_t(100), int64_t(100000)}) {
        show(400, pages);
        EXPECT_EQ(host->pagesFor(scrubber->track()).size(), 20u) << pages;
        scrubber->removeFromSuperview();
    }
}

TEST_F(FLThumbnailScrubberTest, ALateImageRefreshesOnlyAViewThatStillShowsItsPage) {
    show(400, 100);
    OBObject* strip = scrubber->track();
    const int64_t cell3 = int64_t(scrubber->pageRangeAtIndex(3).location);
    // The strip is expected to ask the host again for the late page, so the host must have it
    // ready before the call. With 100 pages in 20 cells, cell 3 stands for page 17.
    host->ready.insert(cell3);
    host->requests.clear();
    scrubber->setThumbnail_forPage_context(thumbtest::image({30, 40}).get(), cell3, strip);
    EXPECT_EQ(host->pagesFor(strip), std::vector<int64_t>{cell3});
    EXPECT_NE(scrubber->track()->cellAtIndex(3)->image(), nullptr);

    // A page between two cells' pages is shown by none of them: nothing is asked again.
    host->requests.clear();
    // Page 18 falls between cell 3 at page 17 and cell 4 at page 22. The calls after it fail in
    // other ways: the thumb is on page 1 and not 40, the context is a view the scrubber does not
    // own, and the image is null.
    scrubber->setThumbnail_forPage_context(thumbtest::image({30, 40}).get(), cell3 + 1, strip);
    scrubber->setThumbnail_forPage_context(thumbtest::image({30, 40}).get(), 40, scrubber->thumb());
    Ref<FLPageThumbnailView> stranger = FLPageThumbnailView::make();
    scrubber->setThumbnail_forPage_context(thumbtest::image({30, 40}).get(), 1, stranger.get());
    scrubber->setThumbnail_forPage_context(nullptr, 1, strip);
    EXPECT_TRUE(host->requests.empty());

    // The callout's page view takes only an image of the page it shows.
    Ref<FLScrubberCalloutView> callout = FLScrubberCalloutView::make();
    scrubber->setCallout(callout);
    auto* page = dynamic_cast<FLPageThumbnailView*>(callout->pageView());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->image(), nullptr);
    scrubber->setThumbnail_forPage_context(thumbtest::image({30, 40}).get(), 2, page);
    EXPECT_EQ(page->image(), nullptr) << "page 2 for a view of page 1";
    // The host has only page 17 ready, so the image that appears here can come only from this
    // call, unlike the strip's, which goes with a new request.
    scrubber->setThumbnail_forPage_context(thumbtest::image({30, 40}).get(), 1, page);
    EXPECT_NE(page->image(), nullptr);
}

TEST_F(FLThumbnailScrubberTest, TheCalloutCaptionsByTitlesElseByNumbers) {
    struct Case { bool spreads; int64_t page; std::map<int64_t, std::string> titles; std::string caption; };
    // Without titles the caption gives numbers and the page count; with a title it drops the
    // count. A spread is named by both its pages, but page 1 and page 10 of ten stand alone and
    // get the singular form.
    const std::vector<Case> cases{
        {false, 7, {}, "Page 7 of 10"},
        {false, 7, {{7, "vii"}}, "Page vii"},
        {false, 7, {{7, ""}}, ""},
        {true, 4, {}, "Pages 4–5 of 10"},
        {true, 1, {}, "Page 1 of 10"},
        {true, 4, {{4, "iv"}, {5, "v"}}, "Pages iv–v"},
        {true, 4, {{4, ""}, {5, "v"}}, "Page v"},
        {true, 10, {}, "Page 10 of 10"},
    };
    for (const Case& c : cases) {
        // The titles go in before the scrubber is built, so whatever caption it makes already sees
        // them.
        host->titles = c.titles;
        show(400, 10, c.spreads);
        Ref<FLScrubberCalloutView> callout = FLScrubberCalloutView::make();
        scrubber->setCallout(callout);
        // The callout is attached while page 1 is current, so for the other pages the caption is
        // right only if a change of page refreshes it.
        scrubber->setPageNumber(c.page);
        EXPECT_EQ(callout->subtitle()->text(), c.caption) << c.spreads << " " << c.page;
        EXPECT_EQ(c.spreads, dynamic_cast<FLSpreadThumbnailView*>(callout->pageView()) != nullptr);
        scrubber->removeFromSuperview();
    }
}
