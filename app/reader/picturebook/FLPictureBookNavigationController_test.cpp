/*
 * Checks a picture-book controller that shows pages in spreads, first through its static
 * arithmetic and then on a live reader. The static tests feed tables of offsets, page counts and
 * zoom readings to pure functions. The fixture tests open a generated book in landscape or
 * portrait, drive `nav` by offset, page number, zoom or rotation, and compare its state with the
 * calls recorded in `reader->log`. Offsets count from 0 and page numbers from 1, so page 3 is
 * offset 2. Page loads and animations finish later, so tests wait with `waitForPages` or run the
 * pump before reading a settled result.
 */
#include "app/reader/picturebook/FLPictureBookNavigationController.h"

#include "app/reader/picturebook/FLPictureBookNavigationTesting.h"

using namespace pictureBookTest;

// --- Arithmetic -------------------------------------------------------------------------------------------------

TEST(FLPictureBookNavigationController, PageNumbersOfTheSpreadSlots) {
    // The four expected values are page numbers, with `NF` for a side that holds no page. The
    // single-page functions may name a page past the end, the spread functions do not: offset 3 of
    // a 4-page book gives (4, 5) for the former and (4, NF) for the latter.
    struct Case {
        int64_t count;
        bool rtl;
        int64_t offset;
        int64_t singleLeft, singleRight, spreadLeft, spreadRight;
    };
    const Case cases[] = {
        // Left to right: page 1 alone on the right, then (2, 3), (4, 5).
        {4, false, 0, NF, 1, NF, 1},
        {4, false, 1, 2, 3, 2, 3},
        {4, false, 2, 2, 3, 2, 3},
        {4, false, 3, 4, 5, 4, NF},
        {4, false, 4, NF, 5, NF, NF},
        {4, false, -1, NF, NF, NF, NF},
        {4, false, NF, NF, NF, NF, NF},
        {5, false, 4, 4, 5, 4, 5},
        // Right to left: the sides swap.
        {4, true, 0, 1, NF, 1, NF},
        {4, true, 1, 3, 2, 3, 2},
        {4, true, 3, 5, 4, NF, 4},
        {4, true, -1, NF, NF, NF, NF},
        {5, true, 4, 5, 4, 5, 4},
        // A book of one page, and one of none.
        {1, false, 0, NF, 1, NF, 1},
        {0, false, 0, NF, 1, NF, NF},
    };
    for (const Case& c : cases) {
        // The rows share the same expectation lines, so without this trace a failure would not
        // tell which row broke.
        SCOPED_TRACE(testing::Message() << "count " << c.count << (c.rtl ? " rtl" : " ltr") << " offset " << c.offset);
        EXPECT_EQ(C::leftPageNumberForSinglePageOffset(c.offset, c.count, c.rtl), c.singleLeft);
        EXPECT_EQ(C::rightPageNumberForSinglePageOffset(c.offset, c.count, c.rtl), c.singleRight);
        EXPECT_EQ(C::leftPageNumberForSpreadPageOffset(c.offset, c.count, c.rtl), c.spreadLeft);
        EXPECT_EQ(C::rightPageNumberForSpreadPageOffset(c.offset, c.count, c.rtl), c.spreadRight);
    }
}

// The expected range is a first page number and a length, not offsets. Offsets 1 and 2 both give
// (2, 2), pages 2 and 3, because either offset shows the whole spread; with `single` set, offset 2
// gives (3, 1), page 3 alone.
TEST(FLPictureBookNavigationController, VisiblePagesAndClampedNumbers) {
    struct Case {
        int64_t count;
        bool rtl, single;
        int64_t offset;
        OBRange pages;
    };
    const Case cases[] = {
        {4, false, false, 0, OBMakeRange(1, 1)}, {4, false, false, 1, OBMakeRange(2, 2)},
        {4, false, false, 2, OBMakeRange(2, 2)}, {4, false, false, 3, OBMakeRange(4, 1)},
        {4, true, false, 0, OBMakeRange(1, 1)},  {4, true, false, 1, OBMakeRange(2, 2)},
        {4, true, false, 3, OBMakeRange(4, 1)},  {4, false, true, 2, OBMakeRange(3, 1)},
        {0, false, false, 0, OBMakeRange(OBNotFound, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "count " << c.count << " offset " << c.offset);
        EXPECT_EQ(C::visiblePagesForOffset(c.offset, c.count, c.rtl, c.single), c.pages);
    }
    // `NF` clamps to the last page like a large number does, so a caller that treats it as "no
    // page" has to test for it before clamping.
    const std::pair<int64_t, int64_t> clamps[] = {{-7, 1}, {0, 1}, {1, 1}, {3, 3}, {4, 4}, {99, 4}, {NF, 4}};
    for (auto [in, out] : clamps) EXPECT_EQ(C::clampedPageNumber(in, 4), out) << in;
    EXPECT_EQ(C::clampedPageNumber(5, 0), 1) << "a book without pages still answers a page";
}

TEST(FLPictureBookNavigationController, ZoomClasses) {
    using Z = C::ZoomClass;
    // The effective scale is the zoom times the book scale: zoom 1.9 is 0.95 and 2.13 is 1.065,
    // both near enough to the page's 1 to count as a single page, while 2.2 is 1.1 and lies beyond
    // it. `closeToSpread` is false on the spread itself; it marks only a free zoom that is still
    // near it, such as 1.22 but not 1.3.
    struct Case {
        C::ZoomReading z;
        Z zoom;
        bool closeToSpread;
    };
    // Book scale 0.5, a page fits at the effective scale 1 (zoom 2).
    const Case cases[] = {
        {{1.0, 1.0, 0.5, 1.0}, Z::Spread, false},
        {{1.009, 1.0, 0.5, 1.0}, Z::Spread, false},
        {{1.02, 1.0, 0.5, 1.0}, Z::Free, true},
        {{1.22, 1.0, 0.5, 1.0}, Z::Free, true},
        {{1.3, 1.0, 0.5, 1.0}, Z::Free, false},
        {{1.9, 1.0, 0.5, 1.0}, Z::SinglePage, false},
        {{2.0, 1.0, 0.5, 1.0}, Z::SinglePage, false},
        {{2.13, 1.0, 0.5, 1.0}, Z::SinglePage, false},
        {{2.2, 1.0, 0.5, 1.0}, Z::BeyondPage, false},
        {{1.5, 1.0, 0.5, 1.0}, Z::Free, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "zoom " << c.z.zoomScale);
        EXPECT_EQ(C::zoomClass(c.z), c.zoom);
        EXPECT_EQ(C::isZoomedCloseToSpread(c.z), c.closeToSpread);
    }
    // A page wider than the bounds' shape is limited by the width less the padding, else by the height.
    EXPECT_DOUBLE_EQ(C::singlePageZoomScaleFor({1200, 800}, {768, 1024}, 0), 768.0 / 600);
    // The first size is the whole spread, so one page is 1200 / 2 = 600 wide. Padding comes off
    // the bounds' width before the division: (768 - 40) / 600.
    EXPECT_DOUBLE_EQ(C::singlePageZoomScaleFor({1200, 800}, {768, 1024}, 40), 728.0 / 600);
    EXPECT_DOUBLE_EQ(C::singlePageZoomScaleFor({1200, 800}, {1024, 768}, 0), 768.0 / 800);
    // A spread without width would divide by zero; the answer is the neutral scale 1.
    EXPECT_DOUBLE_EQ(C::singlePageZoomScaleFor({0, 800}, {1024, 768}, 0), 1);
}

// --- Spreads ----------------------------------------------------------------------------------------------------

TEST_F(PictureBookNavigationTest, ShowsBothPagesOfEachSpreadLeftToRight) {
    ASSERT_TRUE(open(pictureBook("spreads-ltr", 4, false), true));
    EXPECT_EQ(reader->log, (std::vector<std::string>{"location 0"})) << "the first offset always reports";
    // In `pages` a 0 stands for an empty side, so {0, 1} is page 1 alone on the right.
    struct Step {
        int64_t offset;
        std::pair<int64_t, int64_t> pages;
        OBRange visible;
    };
    const Step steps[] = {{0, {0, 1}, OBMakeRange(1, 1)}, {1, {2, 3}, OBMakeRange(2, 2)},
                          {2, {2, 3}, OBMakeRange(2, 2)}, {3, {4, 0}, OBMakeRange(4, 1)}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.offset);
        nav->setPageOffset(s.offset);
        // Asserted rather than expected, because the comparisons below mean nothing until the
        // pages have loaded.
        ASSERT_TRUE(waitForPages());
        EXPECT_EQ(shown(), s.pages);
        EXPECT_EQ(nav->visiblePages(), s.visible);
        FLPictureBookView* book = nav->bookView();
        // The book view must hold the very views of the current content controllers, and null on
        // an empty side; a view left over from the previous spread would fail here.
        EXPECT_EQ(book->leftContentView(), nav->leftContentViewController() ? nav->leftContentViewController()->view() : nullptr);
        EXPECT_EQ(book->rightContentView(), nav->rightContentViewController() ? nav->rightContentViewController()->view() : nullptr);
        // An empty side adds no controller: {4, 0} gives one, {2, 3} gives two.
        EXPECT_EQ(nav->viewControllers().size(), size_t((s.pages.first != 0) + (s.pages.second != 0)));
    }
    // Offsets 1 and 2 are one spread: nothing was replaced between them.
    EXPECT_EQ(reader->log, (std::vector<std::string>{"location 0", "removed 1", "location 1", "location 2", "removed 2",
                                                     "removed 3", "location 3"}));
    reader->log.clear();
    nav->setPageOffset(3);
    EXPECT_TRUE(reader->log.empty()) << "the offset shown is not reported again";
    EXPECT_TRUE(nav->isZoomedOut());
    EXPECT_EQ(nav->contentView(), nav->bookView());
}

TEST_F(PictureBookNavigationTest, RightToLeftSwapsTheSides) {
    ASSERT_TRUE(open(pictureBook("spreads-rtl", 5, true), true));
    const std::pair<int64_t, std::pair<int64_t, int64_t>> steps[] = {{0, {1, 0}}, {1, {3, 2}}, {2, {3, 2}}, {3, {5, 4}}, {4, {5, 4}}};
    for (auto [offset, pages] : steps) {
        nav->setPageOffset(offset);
        ASSERT_TRUE(waitForPages());
        EXPECT_EQ(shown(), pages) << offset;
    }
    EXPECT_EQ(nav->visiblePages(), OBMakeRange(4, 2));
}

TEST_F(PictureBookNavigationTest, AFailedPageIsShownLikeALoadedOne) {
    // The third argument is the offset to open at, and the last one lists the pages made to fail,
    // here page 3, the right side of the spread (2, 3).
    ASSERT_TRUE(open(pictureBook("spreads-failed", 4, false), true, 1, 1, {3}));
    ASSERT_EQ(shown(), std::make_pair(int64_t(2), int64_t(3)));
    FLContentViewController* failed = nav->rightContentViewController();
    EXPECT_FALSE(failed->view()->isHidden()) << "a page that failed is shown, not left hidden";
    EXPECT_FALSE(nav->leftContentViewController()->view()->isHidden());
    // The render-complete flag is observable and follows the loads.
    std::vector<bool> seen;
    // The callback reads the flag from the controller itself, so `seen` records what an observer
    // would find at the moment of each notification.
    Ref<OBKeyValueObservation> token = obObserve(nav.get(), "isContentRenderComplete", 0, [&](OBObject*, const OBDictionary&) {
        seen.push_back(nav->isContentRenderComplete());
    });
    nav->setPageOffset(3);
    // The flag drops within the call that changes the offset, before any page has had time to
    // load.
    EXPECT_FALSE(nav->isContentRenderComplete());
    ASSERT_TRUE(waitForPages());
    EXPECT_EQ(shown(), std::make_pair(int64_t(4), int64_t(0)));
    // Calling `back()` on an empty vector is undefined, so the test has to stop here if no
    // notification came.
    ASSERT_FALSE(seen.empty());
    EXPECT_TRUE(seen.back());
}

TEST_F(PictureBookNavigationTest, TurnsClampPageNumbersAndSetTheCancelFlags) {
    ASSERT_TRUE(open(pictureBook("spreads-turns", 4, false), true, 1));
    // Both flags are read by key, and again on every call, so the lambda can be compared before
    // and after a turn.
    auto flags = [&] {
        return std::make_pair(obValueForKey(nav.get(), "_cancelControlTapForPageTurn").boolValue(),
                              obValueForKey(nav.get(), "_cancelPageChangeForPageTurn").boolValue());
    };
    nav->turnToPageNumber_animated(2, false);
    EXPECT_EQ(flags(), std::make_pair(false, false)) << "the page shown: nothing";
    // `clampedPageNumber` would make `NF` the last page, yet the offset stays 1 and the flags stay
    // false. The turn must therefore sort out `NF` before it clamps.
    nav->turnToPageNumber_animated(NF, false);
    EXPECT_EQ(flags(), std::make_pair(false, false));
    EXPECT_EQ(nav->pageOffset(), 1);
    // From a link, history or a record: past the end is the last page, below 1 the first.
    const std::pair<int64_t, int64_t> turns[] = {{99, 3}, {-4, 0}, {0, 0}, {3, 2}, {int64_t(1) << 40, 3}};
    for (auto [number, offset] : turns) {
        nav->turnToPageNumber_animated(number, false);
        EXPECT_EQ(nav->pageOffset(), offset) << number;
    }
    // The flags stay set once a turn has really moved the page, in contrast to the two calls above
    // that moved nothing.
    EXPECT_EQ(flags(), std::make_pair(true, true));
    ASSERT_TRUE(waitForPages());
    EXPECT_EQ(shown(), std::make_pair(int64_t(4), int64_t(0)));
    // An offset from outside the book is kept to its pages as well.
    nav->setPageOffset(-3);
    EXPECT_EQ(nav->pageOffset(), 0);
    nav->setPageOffset(40);
    EXPECT_EQ(nav->pageOffset(), 3);
}

TEST_F(PictureBookNavigationTest, NextAndPreviousStepBySpreadOrByPage) {
    ASSERT_TRUE(open(pictureBook("spreads-steps", 6, false), true));
    std::vector<int64_t> offsets;
    for (int i = 0; i < 4; ++i) {
        nav->turnToNextPage();
        offsets.push_back(nav->pageOffset());
    }
    // The offsets fit a step of two held to the last page: 0 goes to 2, then 4, then 6 is cut to
    // 5. Each lands in the next spread: pages 3, 5 and 6.
    EXPECT_EQ(offsets, (std::vector<int64_t>{2, 4, 5, 5})) << "each spread once, then the end stays";
    // From page 6, offset 5, two back is offset 3, which is page 4 in the spread (4, 5).
    nav->turnToPreviousPage();
    EXPECT_EQ(nav->pageOffset(), 3);
    // Zoomed to one page, a step is one page: the other page of the spread.
    ASSERT_TRUE(waitForPages());
    // Page 4 is on the spread now showing, which `zoomToPage_animated` needs; a page of another
    // spread would be ignored.
    nav->zoomToPage_animated(4, false);
    ASSERT_TRUE(nav->isZoomedToSinglePage());
    nav->turnToNextPage();
    EXPECT_EQ(nav->pageOffset(), 4);
}

TEST_F(PictureBookNavigationTest, SlidesBetweenThePagesOfASpreadAndPostsAroundIt) {
    ASSERT_TRUE(open(pictureBook("spreads-slide", 4, false), true, 1));
    nav->zoomToPage_animated(2, false);
    ASSERT_TRUE(nav->isZoomedToSinglePage());
    EXPECT_FALSE(nav->inSinglePageMode()) << "landscape never enters single-page mode";
    std::vector<std::string> posted;
    std::vector<Ref<OBObject>> tokens;
    // Observing with `nav` as the object keeps posts from other senders out of `posted`. `name` is
    // captured by value because the loop variable is gone by the time the block runs.
    for (std::string_view name : {kDXTestDriverSlideAnimationStart, kDXTestDriverSlideAnimationEnd})
        tokens.push_back(OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
            name, nav.get(), nullptr, [&, name](OBNotification*) { posted.push_back(std::string(name)); }));
    const GFFloat start = nav->scrollView()->contentOffset().x;
    nav->turnToPageNumber_animated(3, true);
    // The offset changes at once, while the scroll view is still moving; only the start
    // notification has been posted by now.
    EXPECT_EQ(nav->pageOffset(), 2);
    EXPECT_EQ(nav->pageCurlManager()->numberOfQueuedCurls(), 0) << "the same spread slides, it does not curl";
    ASSERT_EQ(posted, (std::vector<std::string>{std::string(kDXTestDriverSlideAnimationStart)}));
    OBTestPump::runFor(1);
    EXPECT_EQ(posted.size(), 2u);
    UXScrollView* s = nav->scrollView();
    EXPECT_GT(s->contentOffset().x, start);
    // Page 3 is the right half, so the slide has to end at the greatest horizontal offset, the
    // content width less the visible width.
    EXPECT_NEAR(s->contentOffset().x, s->contentSize().width - s->bounds().size.width, 0.5);
    // The blocks refer to the local `posted`, so the observers have to go before it does.
    for (auto& t : tokens) OBNotificationCenter::defaultCenter()->removeObserver(t.get());
}

TEST_F(PictureBookNavigationTest, ContentSizeKeepsEachSideAtLeastAHundred) {
    nav = C::make();
    EXPECT_EQ(nav->contentSize(), (GFSize{100, 100}));
    EXPECT_EQ(nav->pageOffsetToRestore(), NF);
    nav->setContentSize({50, 700});
    EXPECT_EQ(nav->contentSize(), (GFSize{100, 700}));
    // NaN compares false with everything, so the outcome depends on how the limit is written:
    // `std::max(100.0, x)` yields 100 for a NaN `x`, but with the arguments swapped it yields NaN.
    nav->setContentSize({std::nan(""), -3});
    EXPECT_EQ(nav->contentSize(), (GFSize{100, 100}));
    // A finished transition is recorded as 1 and an unfinished one as 2.
    nav->transitionDidFinish(true);
    EXPECT_EQ(nav->lastCompletedTransition(), 1);
    nav->transitionDidFinish(false);
    EXPECT_EQ(nav->lastCompletedTransition(), 2);
}

// --- Zoom and single-page mode ----------------------------------------------------------------------------------

TEST_F(PictureBookNavigationTest, OpensOnTheWholeSpreadWithTheZoomLimitsFromIt) {
    ASSERT_TRUE(open(pictureBook("zoom-spread", 4, false), true, 1));
    FLPicturdEdorAcrollView* s = nav->scrollView();
    EXPECT_EQ(s->minimumZoomScale(), 1);
    EXPECT_TRUE(nav->isZoomedToSpread());
    // Two 600 × 700 pages fill 1024 × 768 by width: each page 512 wide, 597 high (rounded down).
    EXPECT_NEAR(nav->bookView()->scale(), 1024.0 / 1200, 1e-9);
    EXPECT_EQ(nav->bookView()->idealSinglePageSize(), (GFSize{512, 597}));
    // The upper limit: 1.5 × the widest single page (658 wide at 768 / 700) over the declared width.
    const GFFloat largest = 1.5 * 658 / 600;
    // The scroll view's zoom is relative to the scale the book view was laid out at, hence the
    // product. The limit is 1.645 effective, which is a zoom of about 1.93 here.
    EXPECT_NEAR(s->maximumZoomScale() * nav->bookView()->scale(), largest, 1e-9);
}

TEST_F(PictureBookNavigationTest, PortraitZoomToAPageEntersSinglePageModeAndTheSpreadLeavesIt) {
    ASSERT_TRUE(open(pictureBook("zoom-portrait", 4, false), false, 1, NF));
    // Opened by orientation: in portrait on the current page, alone on the screen.
    EXPECT_TRUE(nav->isZoomedToSinglePage());
    EXPECT_TRUE(nav->inSinglePageMode());
    EXPECT_EQ(nav->pageOffset(), 1);
    EXPECT_EQ(nav->visiblePages(), OBMakeRange(2, 1));
    // In single-page mode the scroll view is locked and the curl's spine location is 1; leaving
    // the mode must undo both, as checked after `zoomToSpread`.
    EXPECT_FALSE(nav->scrollView()->isScrollEnabled());
    EXPECT_EQ(nav->pageCurlManager()->spineLocation(), 1);
    nav->zoomToSpread(false);
    EXPECT_FALSE(nav->inSinglePageMode());
    // Going out to the spread keeps the offset of the page that was filling the screen, so that
    // page can be found again later.
    EXPECT_EQ(nav->pageOffsetToRestore(), 1);
    EXPECT_EQ(nav->pageCurlManager()->spineLocation(), 2);
    EXPECT_TRUE(nav->scrollView()->isScrollEnabled());
    // The right page of the spread, by number.
    nav->zoomToPage_animated(3, false);
    EXPECT_TRUE(nav->inSinglePageMode());
    EXPECT_EQ(nav->pageOffset(), 2);
    EXPECT_TRUE(nav->isZoomedToRightPage());
    // A number outside the spread zooms nothing.
    const GFFloat zoom = nav->scrollView()->zoomScale();
    // Page 1 belongs to another spread than (2, 3). Zooming to a page does not turn to it, so
    // neither zoom nor offset may move.
    nav->zoomToPage_animated(1, false);
    EXPECT_EQ(nav->scrollView()->zoomScale(), zoom);
    EXPECT_EQ(nav->pageOffset(), 2);
}

TEST_F(PictureBookNavigationTest, PageOneFillsAPortraitScreenOnItsOwnSide) {
    for (bool rtl : {false, true}) {
        SCOPED_TRACE(rtl ? "rtl" : "ltr");
        ASSERT_TRUE(open(pictureBook(rtl ? "first-rtl" : "first-ltr", 4, rtl), false, 0, NF));
        ASSERT_TRUE(nav->inSinglePageMode());
        EXPECT_EQ(nav->isZoomedToRightPage(), !rtl) << "page 1 stands alone on its side of the first spread";
        FLContentViewController* first = rtl ? nav->leftContentViewController() : nav->rightContentViewController();
        ASSERT_NE(first, nullptr);
        // Converted to window coordinates, the frame shows where the page really lands. An x of 0
        // proves that the empty half of the first spread is scrolled out of view for left to
        // right.
        const GFRect shownAt = first->view()->convertRect_toView(first->view()->bounds(), nullptr);
        EXPECT_NEAR(shownAt.origin.x, 0, 0.5);
        EXPECT_NEAR(shownAt.size.width, 768, 0.5);
        window->setHidden(true);
    }
}

TEST_F(PictureBookNavigationTest, AZoomEndingNearTheSpreadOrAPageSnapsToIt) {
    ASSERT_TRUE(open(pictureBook("zoom-snap", 4, false), true, 1));
    FLPicturdEdorAcrollView* s = nav->scrollView();
    const GFFloat minimum = s->minimumZoomScale();
    // Within 0.23 of the spread: back to the spread.
    s->setZoomScale(minimum + 0.15);
    ASSERT_TRUE(nav->isZoomedCloseToSpread());
    // Setting the zoom only puts the view in place; the snap is decided in this delegate method,
    // which the test calls as the end of a pinch would.
    nav->scrollViewDidEndZooming_withView_atScale(s, nav->bookView(), s->zoomScale());
    OBTestPump::runFor(1);
    EXPECT_TRUE(nav->isZoomedToSpread());
    EXPECT_EQ(s->minimumZoomScale(), 1);
    // Within 0.07 of one page: onto that page, re-laid out at its scale.
    const GFFloat page = nav->singlePageZoomScale() / nav->bookView()->scale();
    // The tolerance is measured in effective scale, so 0.03 is divided by the book scale to become
    // a zoom: at 0.853 it is about 0.035.
    s->setZoomScale(page - 0.03 / nav->bookView()->scale());
    ASSERT_TRUE(nav->isZoomedToSinglePage());
    nav->scrollViewDidEndZooming_withView_atScale(s, nav->bookView(), s->zoomScale());
    OBTestPump::runFor(1);
    EXPECT_TRUE(nav->isZoomedToSinglePage());
    EXPECT_NEAR(s->zoomScale(), 1, 1e-9) << "the book view was laid out at the reached scale";
    EXPECT_FALSE(nav->inSinglePageMode()) << "landscape";
    // Zooming freely keeps the reached scale as the book's own.
    s->setZoomScale(1.3);
    const GFFloat effective = nav->effectiveZoomScale();
    ASSERT_TRUE(nav->_isFreeScale());
    nav->scrollViewDidEndZooming_withView_atScale(s, nav->bookView(), s->zoomScale());
    // Only the product is kept: zoom 1.3 on scale b becomes zoom 1 on scale 1.3b, so the picture
    // does not jump. The ideal page size is zero afterwards, as the book no longer fits a spread
    // or a page.
    EXPECT_NEAR(nav->effectiveZoomScale(), effective, 1e-9);
    EXPECT_NEAR(s->zoomScale(), 1, 1e-9);
    EXPECT_EQ(nav->bookView()->idealSinglePageSize(), (GFSize{0, 0}));
}

TEST_F(PictureBookNavigationTest, AnAnimatedTurnWhileZoomedFreelyFirstZoomsToThePage) {
    ASSERT_TRUE(open(pictureBook("zoom-free", 6, false), false, 1, 1));
    ASSERT_TRUE(nav->isZoomedToSpread());
    // In portrait the spread fits at 768 / 1200 = 0.64, so zoom 1.6 is effective 1.024. That is
    // well short of the 1.28 at which a 600-wide page fills the screen, and too far from the
    // spread to count as close.
    nav->scrollView()->setZoomScale(1.6);
    ASSERT_TRUE(nav->_isFreeScale());
    nav->turnToPageNumber_animated(5, true);
    EXPECT_EQ(nav->pageOffset(), 1) << "the turn waits for the zoom";
    // The target is parked here as a page number, with 0 for none, until the zoom has ended; the
    // turn then takes it up and clears it.
    EXPECT_EQ(nav->needsTurnToPageNumber(), 5);
    OBTestPump::runFor(1);
    EXPECT_EQ(nav->needsTurnToPageNumber(), 0);
    EXPECT_EQ(nav->pageOffset(), 4);
    EXPECT_TRUE(nav->inSinglePageMode());
}

TEST_F(PictureBookNavigationTest, ZoomToAPointAndScrollingPastTheEnds) {
    ASSERT_TRUE(open(pictureBook("zoom-point", 4, false), true, 1));
    FLPicturdEdorAcrollView* s = nav->scrollView();
    const GFFloat zoom = s->zoomScale();
    nav->zoomToPoint_scale_animated({100, 100}, 0, false);
    EXPECT_EQ(s->zoomScale(), zoom) << "scale 0 does nothing";
    nav->zoomToPoint_scale_animated({10, 10}, 1.5, false);
    EXPECT_NEAR(s->zoomScale(), 1.5, 1e-9);
    // Centring the point (10, 10) would need a negative offset, so the target is cut to the top
    // left corner.
    EXPECT_EQ(s->contentOffset(), (GFPoint{0, 0})) << "kept inside the book at its top left";
    // The clamping below needs a book wider than the screen; otherwise `over` would not be a
    // positive distance to scroll.
    ASSERT_GT(s->contentSize().width, s->bounds().size.width);
    s->setContentOffset({-40, 10});
    EXPECT_EQ(s->contentOffset().x, 0);
    const GFFloat over = s->contentSize().width - s->bounds().size.width;
    s->setContentOffset({over + 30, 10});
    // The right end is rounded to a whole point, and a correction in x leaves y as it was given.
    EXPECT_EQ(s->contentOffset().x, std::round(over));
    EXPECT_EQ(s->contentOffset().y, 10);
}

TEST_F(PictureBookNavigationTest, RotationReturnsToThePageRead) {
    ASSERT_TRUE(open(pictureBook("rotate", 6, false), false, 2, NF));
    ASSERT_TRUE(nav->inSinglePageMode());
    ASSERT_EQ(nav->pageOffset(), 2);
    // The orientation is set first because the screen bounds are read from it. Window and view get
    // their new frames before the transition call, so the controller lays out against the final
    // size; `drain` then runs what it has queued.
    auto rotate = [&](bool landscape) {
        orient(landscape);
        const GFSize size = UXScreen::mainScreen()->bounds().size;
        window->setFrame({{0, 0}, size});
        nav->view()->setFrame({{0, 0}, size});
        nav->viewWillTransitionToSize_withTransitionCoordinator(size, nullptr);
        OBTestPump::drain();
    };
    rotate(true);
    EXPECT_TRUE(nav->isZoomedToSpread());
    EXPECT_FALSE(nav->inSinglePageMode());
    rotate(false);
    // In landscape the spread (2, 3) shows both pages, so only the remembered offset can tell that
    // page 3 was being read rather than page 2.
    EXPECT_EQ(nav->pageOffset(), 2) << "back on page 3";
    EXPECT_TRUE(nav->inSinglePageMode());
    // An animated turn to another spread in landscape drops the remembered page: back in portrait the
    // first page of the new spread shows.
    rotate(true);
    nav->turnToPageNumber_animated(5, true);
    OBTestPump::runFor(1);
    EXPECT_EQ(nav->pageOffset(), 4);
    EXPECT_EQ(nav->pageOffsetToRestore(), NF);
    // The new spread's pages have to be loaded before the next rotation zooms to one of them.
    ASSERT_TRUE(waitForPages());
    rotate(false);
    EXPECT_EQ(nav->pageOffset(), 3) << "page 4, the left of (4, 5)";
    // Read aloud names the page.
    rotate(true);
    // Offset 4 is page 5, while the page last filling the portrait screen was page 4, offset 3.
    // The result 4 shows that the reading position outranks the remembered page.
    reader->readAloudOffset = 4;
    rotate(false);
    EXPECT_EQ(nav->pageOffset(), 4);
}
