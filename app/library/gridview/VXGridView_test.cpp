/*
 * Runs a grid in a 320 by 480 window against a number-filled source and checks which cells it
 * installs, where, and when changes take effect. A test attaches the source, changes its items
 * itself, tells the grid, and reads titles back by index. Animations, grab timers and
 * autoscrolling advance as the test pumps time or waits on the touch driver, so many waits lie
 * just past or just short of a duration. After a change of offset or data, a layout pass has to
 * run before the cells are read.
 */
#include "app/library/gridview/VXGridView.h"

#include "app/library/gridview/VXCellRotationContainer.h"
#include "app/library/gridview/VXGridViewCell.h"
#include "app/library/gridview/VXGridViewTesting.h"
#include "platform/core/OBAssertion.h"
#include "platform/ui/UXAnimation.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTouchDriver.h"

#include <cmath>
#include <limits>
#include <set>

namespace {

// The source is a member because tests go on reading its counters and changing its items after the
// grid has been given it.
class VXGridViewTest : public UXToolkitTest {
protected:
    void SetUp() override {
        window = makeVisibleWindow({320, 480});
        grid = VXGridView::make({{0, 0}, {320, 480}});
        // Insets added by the scroll view itself would shift the offsets and rectangles that the
        // tests state as plain numbers.
        grid->setContentInsetAdjustmentBehavior(UXScrollViewContentInsetAdjustmentNever);
        window->addSubview(grid.get());
    }
    // The layout pass at the end installs the first cells, so settings meant to shape the first
    // layout, such as the grid inset, are made before this call.
    void show(int64_t count) {
        source = TGridSource::withCount(count);
        grid->setDataSource(source.get());
        grid->setDelegate(source.get());
        grid->layoutIfNeeded();
    }
    // A new origin asks for layout without doing it; the pass here brings the installed cells up
    // to date before a test reads them.
    void scrollTo(GFFloat y) {
        grid->setContentOffset({0, y});
        grid->layoutIfNeeded();
    }
    // Index → title of the installed cells.
    std::map<int64_t, std::string> shown() const {
        std::map<int64_t, std::string> m;
        for (const auto& cell : grid->visibleCells()) m[grid->indexForCell(cell.get())] = cell->title().value_or("");
        return m;
    }
    // Gives "none" for an index without an installed cell, which tells a missing cell from one
    // with an empty title.
    std::string titleAt(int64_t index) {
        VXGridViewCell* cell = grid->visibleCellForIndex(index);
        return cell ? cell->title().value_or("") : "none";
    }
    // A finger's point in the window for the centre of a cell.
    GFPoint centreOf(int64_t index) {
        // The rectangle is in the grid's scrolled content, so the same index gives another window
        // point after scrolling.
        const GFRect r = grid->rectForCellAtIndex(index);
        return grid->convertPoint_toView({GFRectGetMidX(r), GFRectGetMidY(r)}, window.get());
    }

    Ref<UXWindow> window;
    Ref<VXGridView> grid;
    Ref<TGridSource> source;
};

}  // namespace

// --- Layout and reuse -------------------------------------------------------------------------------------------------

TEST_F(VXGridViewTest, ColumnsSpreadOverTheWidthBetweenTheInsets) {
    show(100);
    EXPECT_EQ(grid->numberOfColumns(), 4);  // (320 + 4) / 79 = 4.1
    EXPECT_NEAR(grid->cellSpacing().width, 20.0 / 3, 1e-9);
    std::vector<GFFloat> xs;
    for (int64_t i = 0; i < 4; ++i) xs.push_back(grid->rectForCellAtIndex(i).origin.x);
    // Unrounded, the origins are 0, 81.67, 163.33 and 245. Each is rounded on its own, so no error
    // builds up and the last cell still ends at 320.
    EXPECT_EQ(xs, (std::vector<GFFloat>{0, 82, 163, 245}));
    EXPECT_EQ(GFRectGetMaxX(grid->rectForCellAtIndex(3)), 320);
    // Rows are 75 + 4 = 79 points apart: the vertical gap stays at its minimum and isn't spread.
    EXPECT_EQ(grid->rectForCellAtIndex(4).origin.y, 79);

    struct Case {
        const char* name;
        GFFloat width;
        int64_t direction;
        GFEdgeInsets inset;
        int64_t columns;
        GFFloat gap;
        GFFloat x0;
    };
    // Right to left measures from the right edge, so the inset case starts at 15. At width 70, (70
    // + 4) / 79 is below one and no column fits; its x0 is a filler that the loop doesn't compare.
    const Case cases[] = {
        {"single column", 100, 0, {}, 1, 0, 0},
        {"single column, right to left", 100, 1, {0, 0, 0, 10}, 1, 0, 100 - 10 - 75},
        {"right to left", 320, 1, {}, 4, 20.0 / 3, 245},
        {"no fitting column", 70, 0, {}, 0, 0, std::numeric_limits<GFFloat>::infinity()},
    };
    for (const Case& c : cases) {
        grid->setFrame({{0, 0}, {c.width, 480}});
        grid->setLayoutDirection(c.direction);
        grid->setGridInset(c.inset);
        // The column count is kept between layout passes, so it has to be dropped after the width
        // and insets change.
        grid->invalidateNumberOfColumns();
        grid->layoutIfNeeded();
        EXPECT_EQ(grid->numberOfColumns(), c.columns) << c.name;
        EXPECT_NEAR(grid->cellSpacing().width, c.gap, 1e-9) << c.name;
        if (c.columns == 0) {
            EXPECT_TRUE(GFRectIsNull(grid->rectForCellAtIndex(0))) << c.name;
            EXPECT_TRUE(grid->visibleCells().empty()) << c.name;
            EXPECT_TRUE(grid->rangeOfVisibleCells().isNotFound()) << c.name;
        } else {
            EXPECT_EQ(grid->rectForCellAtIndex(0).origin.x, c.x0) << c.name;
        }
    }
}

// Covers zero, negative, NaN and infinite values, and gaps that eat up the cell: 75 − 75 gives a
// column pitch of 0 and 75 − 80 one of −5, neither of which can yield a count.
TEST_F(VXGridViewTest, SizesThatMakeNoSenseGiveNoColumnsAndNoCells) {
    show(20);
    const GFFloat nan = std::nan("");
    const GFFloat inf = std::numeric_limits<GFFloat>::infinity();
    struct Case {
        GFSize cell, spacing;
    };
    const Case cases[] = {{{0, 75}, {4, 4}},  {{75, 0}, {4, 4}},   {{-75, 75}, {4, 4}}, {{nan, 75}, {4, 4}},
                          {{75, inf}, {4, 4}}, {{75, 75}, {-80, 4}}, {{75, 75}, {4, nan}}, {{75, 75}, {-75, 4}}};
    for (const Case& c : cases) {
        grid->setCellSize(c.cell);
        grid->setMinimumGridSpacing(c.spacing);
        grid->invalidateNumberOfColumns();
        grid->layoutIfNeeded();
        EXPECT_EQ(grid->numberOfColumns(), 0) << c.cell.width << "x" << c.cell.height << " gap " << c.spacing.width;
        EXPECT_TRUE(grid->visibleCells().empty());
        // The height must stay finite even here, as scroll limits are worked out from it.
        EXPECT_TRUE(std::isfinite(grid->contentSize().height));
    }
    // Cells that touch are fine.
    grid->setCellSize({80, 80});
    // A zero gap is valid where a zero cell size isn't: 320 / 80 gives exactly four columns.
    grid->setMinimumGridSpacing({0, 0});
    grid->invalidateNumberOfColumns();
    EXPECT_EQ(grid->numberOfColumns(), 4);
}

namespace {
// Adds a column count to the number source; `answer` can be changed between reloads to give the
// grid a count it has to correct.
class TColumnSource : public TGridSource {
public:
    int64_t answer = 3;
    int64_t gridView_numberOfColumnsForSize(VXGridView*, GFSize) override { return answer; }
};
}  // namespace

// The answer is held between 1 and the number of items: with ten items, 0 and −4 become 1, and 50
// becomes 10.
TEST_F(VXGridViewTest, ADelegatesColumnCountIsKeptWithinOneAndTheItems) {
    // The base is registered first because this entry names it as its parent. The selector needs
    // exposing here, since TGridSource exposes none for columns.
    static bool once = [] {
        TGridSource::registerClass();
        OBRegistry::shared()
            .def<TColumnSource, TGridSource>("TColumnSource")
            .exposed("gridView:numberOfColumnsForSize:", &TColumnSource::gridView_numberOfColumnsForSize);
        return true;
    }();
    (void)once;
    // withCount() would make a plain TGridSource, so the subclass is created and filled by hand.
    Ref<TColumnSource> columns = adopt(new TColumnSource());
    for (int64_t i = 0; i < 10; ++i) columns->items.push_back(i);
    grid->setDataSource(columns.get());
    grid->setDelegate(columns.get());
    grid->layoutIfNeeded();
    EXPECT_EQ(grid->numberOfColumns(), 3);
    EXPECT_NEAR(grid->cellSpacing().width, (320 - 3 * 75) / 2.0, 1e-9) << "the gap still comes from the width";
    for (auto [answer, expected] : std::vector<std::pair<int64_t, int64_t>>{{0, 1}, {-4, 1}, {50, 10}}) {
        columns->answer = answer;
        grid->reloadData();
        grid->layoutIfNeeded();
        EXPECT_EQ(grid->numberOfColumns(), expected) << answer;
    }
}

TEST_F(VXGridViewTest, OnlyTheCellsNearWhatShowsAreInstalledAndTheRestArePooled) {
    show(100);
    // Rows 0 to 6 reach into the 480 points, and one further row of four makes 32 cells.
    EXPECT_EQ(grid->rangeOfVisibleCells(), OBMakeRange(0, 32));
    EXPECT_EQ(grid->visibleCells().size(), 32u);
    // 100 items in fours make 25 rows, and the last has no gap below it: 1975 − 4 = 1971.
    EXPECT_EQ(grid->contentSize().height, 25 * 79 - 4);
    scrollTo(200);
    // Rows 2 to 8 hold indexes 8 to 35; three more cells before them and four after give 5 to 39.
    EXPECT_EQ(grid->rangeOfVisibleCells(), OBMakeRange(5, 35));  // top 170, rows 2…8, lead 3
    EXPECT_EQ(grid->visibleCells().size(), 35u);
    std::set<int64_t> indexes;
    for (const auto& cell : grid->visibleCells()) indexes.insert(grid->indexForCell(cell.get()));
    EXPECT_EQ(*indexes.begin(), 5);
    EXPECT_EQ(*indexes.rbegin(), 39);
    EXPECT_EQ(titleAt(17), "17");

    // Scrolling through the whole grid makes only about a screenful of cells.
    const int64_t made = source->cellAsks;
    for (GFFloat y = 0; y < grid->contentSize().height; y += 120) scrollTo(y);
    // About 35 cells are installed at a time. If cells that scroll off were not reused, the
    // installed and pooled ones together would soon pass 60.
    EXPECT_LT(grid->visibleCells().size() + grid->pooledCellCount(std::nullopt), 60u);
    EXPECT_GT(source->cellAsks, made);

    // The same bounds ask for nothing; a new origin asks for a layout pass but keeps the columns.
    grid->layoutIfNeeded();
    // The pass just before this clears any earlier request, so the flag below reflects the bounds
    // change alone.
    grid->setBounds(grid->bounds());
    EXPECT_FALSE(grid->layer()->needsLayout());
    grid->setBounds({{0, 40}, {320, 480}});
    EXPECT_TRUE(grid->layer()->needsLayout());
    EXPECT_EQ(grid->numberOfColumns(), 4);
}

// A cell that scrolls off needs two passes: the first takes it out of the installed cells, the
// next hides it and files it in the pool.
TEST_F(VXGridViewTest, ACellTakenOffTheGridIsDequeuedAfterTheNextPass) {
    show(100);
    // Held strongly so that its state can be read after the grid stops listing it as visible.
    Ref<VXGridViewCell> cell(grid->visibleCellForIndex(0));
    scrollTo(400);
    EXPECT_EQ(grid->visibleCellForIndex(0), nullptr);
    EXPECT_EQ(grid->pooledCellCount(std::nullopt), 0u) << "not filed before the next pass";
    EXPECT_FALSE(cell->isHidden());
    // Called directly so that a pass runs whether or not the grid is marked as needing one.
    grid->layoutSubviews();
    EXPECT_GT(grid->pooledCellCount(std::nullopt), 0u);
    EXPECT_TRUE(cell->isHidden()) << "pooled cells stay subviews, hidden";
    EXPECT_EQ(cell->superview(), grid.get());
    // The test leaves open in which order the pool gives cells back: it empties the pool and looks
    // for the cell among all that came out.
    std::set<VXGridViewCell*> dequeued;
    while (VXGridViewCell* c = grid->dequeueReusableCell()) dequeued.insert(c);
    EXPECT_TRUE(dequeued.count(cell.get()));
    EXPECT_FALSE(cell->isHidden());
}

TEST_F(VXGridViewTest, NoItemsInstallNothingAndLeaveTheInsetsAndFooter) {
    grid->setGridInset({10, 0, 20, 0});
    show(0);
    EXPECT_TRUE(grid->visibleCells().empty());
    // With no rows, the gap taken off below the last row is still subtracted, which leaves 26.
    EXPECT_EQ(grid->contentSize().height, 10 + 20 - 4);

    // The footer below the last row, with its height and a gap added.
    source->items = {0, 1, 2, 3, 4};
    source->footer = UXView::make({{0, 0}, {100, 40}});
    grid->reloadData();
    grid->layoutIfNeeded();
    EXPECT_EQ(grid->footerView(), source->footer.get());
    // Five items in fours make two rows, so the footer starts at 158 + 10 = 168. It is widened
    // from its own 100 points to the grid's 320 and keeps its height.
    EXPECT_EQ(source->footer->frame(), (GFRect{{0, 2 * 79 + 10}, {320, 40}}));
    // Rows take 154 points, insets 30, the footer 40 and its gap 4: 228 in all.
    EXPECT_EQ(grid->contentSize().height, 2 * 79 - 4 + 10 + 20 + 40 + 4);
}

// Suspensions are counted, so the first resume leaves one outstanding and runs nothing. The two
// requests merge into one reload, seen as a single further question for the count.
TEST_F(VXGridViewTest, ReloadsAskedWhileSuspendedRunOnceAtTheLastResume) {
    show(8);
    const int64_t asked = source->countAsks;
    grid->_suspendReloads();
    grid->_suspendReloads();
    source->items.resize(3);
    grid->reloadData();
    grid->reloadData();
    EXPECT_EQ(source->countAsks, asked);
    grid->_resumeReloads();
    EXPECT_EQ(source->countAsks, asked);
    grid->_resumeReloads();
    EXPECT_EQ(source->countAsks, asked + 1);
    EXPECT_EQ(grid->numberOfItems(), 3);
}

// Being hidden is a state of the grid as a whole. Dequeuing a pooled cell unhides it, so cells
// reused during the scroll have to be hidden again until showCells().
TEST_F(VXGridViewTest, HiddenCellsStayHiddenThroughReuseUntilShown) {
    show(100);
    grid->hideCells();
    scrollTo(400);
    ASSERT_FALSE(grid->visibleCells().empty());
    for (const auto& cell : grid->visibleCells()) EXPECT_TRUE(cell->isHidden());
    grid->showCells();
    for (const auto& cell : grid->visibleCells()) EXPECT_FALSE(cell->isHidden());
}

TEST_F(VXGridViewTest, PointsOnGapsInsetsOrPastTheLastCellHitNothing) {
    // Insets of 10 leave 300 points and so three columns, as (300 + 4) / 79 is 3.8.
    grid->setGridInset({10, 10, 10, 10});
    show(6);
    const GFRect c0 = grid->rectForCellAtIndex(0);
    EXPECT_EQ(grid->cellAtPoint({GFRectGetMidX(c0), GFRectGetMidY(c0)}), grid->visibleCellForIndex(0));
    EXPECT_EQ(grid->cellAtPoint({GFRectGetMaxX(c0) + 1, GFRectGetMidY(c0)}), nullptr) << "gap";
    EXPECT_EQ(grid->cellAtPoint({5, 5}), nullptr) << "inset";
    // A rectangle is given even for an index beyond the six items. Index 7 would lie in the third
    // row, well inside the width, so it is the item count that rules the hit out.
    const GFRect c7 = grid->rectForCellAtIndex(7);
    EXPECT_EQ(grid->cellAtPoint({GFRectGetMidX(c7), GFRectGetMidY(c7)}), nullptr) << "past the last cell";

    // Right to left: the rightmost cell of the first row is index 0, and a touch there hits it.
    grid->setLayoutDirection(1);
    grid->reloadData();
    grid->layoutIfNeeded();
    const GFRect r0 = grid->rectForCellAtIndex(0);
    // The right edge is 320 less the right inset of 10.
    EXPECT_EQ(GFRectGetMaxX(r0), 310);
    EXPECT_EQ(grid->indexForCell(grid->cellAtPoint({GFRectGetMidX(r0), GFRectGetMidY(r0)})), 0);
    EXPECT_EQ(grid->visibleCellForIndex(0)->frame(), r0);
}

// --- Batched updates -----------------------------------------------------------------------------------------------------

TEST_F(VXGridViewTest, ALoneDeleteShrinksThenTheCellsBehindGlideBack) {
    show(100);
    Ref<VXGridViewCell> doomed(grid->visibleCellForIndex(2));
    source->items.erase(source->items.begin() + 2);
    grid->deleteCellAtIndex_animated(2, true);
    // Tiny but not zero, which leaves the transform invertible.
    EXPECT_DOUBLE_EQ(doomed->transform().a, 0.001);
    EXPECT_EQ(grid->numberOfItems(), 100) << "applied when the shrink ends";
    OBTestPump::runFor(0.21);
    EXPECT_EQ(grid->numberOfItems(), 99);
    EXPECT_EQ(titleAt(2), "3");
    EXPECT_EQ(titleAt(31), "32") << "one new cell at the end of the range";
    EXPECT_NE(grid->visibleCellForIndex(2)->layer()->animationForKey("position"), nullptr) << "gliding";
    OBTestPump::runFor(0.31);
    grid->reloadData();  // the suspension is over: a reload runs at once
    // One question came from the set-up and one from this reload: the delete lowers the grid's
    // count without asking the source.
    EXPECT_EQ(source->countAsks, 2);
}

// The delete index refers to the items before the batch, the insert and reload indexes to those
// after it. With 2 gone and 100 put in at 5, the items from 6 on are back at their own numbers,
// which is why 9 is expected at 9.
TEST_F(VXGridViewTest, ABatchAppliesDeletesThenInsertsThenReloads) {
    show(20);
    const int64_t cellsBefore = source->cellAsks;
    // The source changes as the batch says: 2 goes, then 100 comes in at 5, and 8 changes.
    source->items.erase(source->items.begin() + 2);
    source->items.insert(source->items.begin() + 5, 100);
    source->items[8] = 800;
    grid->beginUpdates();
    grid->deleteCellAtIndex_animated(2, true);
    grid->insertCellAtIndex_animated(5, true);
    grid->reloadCellAtIndex(8);
    grid->endUpdates();
    // Ending the batch applies nothing at once: the count goes from 20 to 19 after the shrink, and
    // back to 20 after the glide.
    EXPECT_EQ(grid->numberOfItems(), 20);
    OBTestPump::runFor(0.21);
    EXPECT_EQ(grid->numberOfItems(), 19) << "the delete first";
    OBTestPump::runFor(0.31);
    grid->layoutIfNeeded();
    EXPECT_EQ(grid->numberOfItems(), 20) << "the insert after the glide";
    EXPECT_EQ(titleAt(5), "100");
    EXPECT_EQ(titleAt(8), "800");
    EXPECT_EQ(titleAt(9), "9");
    // The inserted and the reloaded cell account for two questions; the test allows more.
    EXPECT_GE(source->cellAsks, cellsBefore + 2);
}

// The second shrink starts 0.1 seconds after the first, and both removals wait for the later one
// to end. At 0.21 seconds the count is still 100, at 0.31 it is 98.
TEST_F(VXGridViewTest, TwoQuickDeletesShrinkTogetherAndGlideOnce) {
    show(100);
    Ref<VXGridViewCell> first(grid->visibleCellForIndex(2)), second(grid->visibleCellForIndex(6));
    grid->deleteCellAtIndex_animated(2, true);
    OBTestPump::runFor(0.1);
    grid->deleteCellAtIndex_animated(6, true);
    EXPECT_DOUBLE_EQ(second->transform().a, 0.001);
    OBTestPump::runFor(0.11);
    EXPECT_EQ(grid->numberOfItems(), 100) << "the first animation ended while the second runs";
    // The higher index goes first, so that 2 still means the same item afterwards. The source has
    // to be in its final state before the next wait, in which the grid applies the removals.
    source->items.erase(source->items.begin() + 6);
    source->items.erase(source->items.begin() + 2);
    OBTestPump::runFor(0.1);
    EXPECT_EQ(grid->numberOfItems(), 98);
    EXPECT_EQ(titleAt(2), "3");
    // The items now begin 0, 1, 3, 4, 5, 7.
    EXPECT_EQ(titleAt(5), "7");
    OBTestPump::runFor(0.31);
    const int64_t asked = source->countAsks;
    grid->reloadData();
    EXPECT_EQ(source->countAsks, asked + 1) << "every suspension was given back";
}

// The delete and insert would together leave ten items. Only the source's three remain, so both
// were dropped in favour of the full reload.
TEST_F(VXGridViewTest, ReloadAllCellsInsideABatchSupersedesItsUpdates) {
    show(10);
    grid->beginUpdates();
    grid->deleteCellAtIndex_animated(1, true);
    grid->insertCellAtIndex_animated(3, true);
    grid->reloadAllCells();
    source->items = {7, 8, 9};
    grid->endUpdates();
    grid->layoutIfNeeded();
    EXPECT_EQ(grid->numberOfItems(), 3);
    EXPECT_EQ(shown(), (std::map<int64_t, std::string>{{0, "7"}, {1, "8"}, {2, "9"}}));
}

TEST_F(VXGridViewTest, IndexesOutsideTheItemsAreReportedAndIgnored) {
    show(5);
    OBAssertionCapture capture;
    grid->deleteCellAtIndex_animated(5, true);
    grid->deleteCellAtIndex_animated(-1, true);
    grid->reloadCellAtIndex(9);
    grid->beginUpdates();
    grid->deleteCellAtIndex_animated(4, true);
    grid->deleteCellAtIndex_animated(4, true);  // twice in one batch
    grid->endUpdates();
    // Valid indexes run from 0 to 4. The reports are for 5, −1, 9 and the second 4; the first 4 is
    // still carried out.
    EXPECT_EQ(capture.reports().size(), 4u);
    // Covers both the shrink and the glide of the one valid delete.
    OBTestPump::runFor(0.6);
    EXPECT_EQ(grid->numberOfItems(), 4);

    // An insert past the end appends: no tag moves, the count grows by one.
    source->items = {0, 1, 2, 3, 4};
    std::map<int64_t, std::string> before = shown();
    grid->insertCellAtIndex_animated(40, true);
    // Index 40 is taken as 4, the place after the last item. Its cell arrives with the layout
    // pass, so what shows is unchanged until then.
    EXPECT_EQ(grid->numberOfItems(), 5);
    EXPECT_EQ(shown(), before);
    grid->layoutIfNeeded();
    EXPECT_EQ(titleAt(4), "4");

    // An unbalanced end is reported and changes no count.
    capture.clear();
    // No batch is open, so the count has to stay at 0. At −1, the next beginUpdates() would bring
    // it to 0 and its batch would look closed.
    grid->endUpdates();
    ASSERT_EQ(capture.reports().size(), 1u);
    EXPECT_EQ(capture.reports()[0].method, "-[VXGridView endUpdates]");
    EXPECT_TRUE(capture.contains("Unbalanced endUpdates call. _updateCount: 0"));
    EXPECT_EQ(grid->updateCount(), 0);
}

// --- Selection, editing and drag to move ---------------------------------------------------------------------------------

namespace {
// Adds a finger to the fixture. A finger resting for 0.5 seconds grabs a cell, whether editing or
// not, so the waits in these tests are to be read against that delay.
class VXGridViewTouchTest : public VXGridViewTest {
protected:
    void SetUp() override {
        VXGridViewTest::SetUp();
        // The bookshelf's settings.
        grid->setTapAndHoldToReorder(true);
        grid->setTapToSelectMode(true);
        grid->setGrabTimerDelayEditing(0.5);
        grid->setGrabTimerDelayNotEditing(0.5);
        show(100);
        driver = UXTouchDriver::driverForWindow(window.get());
    }
    Ref<UXTouchDriver> driver;
};
}  // namespace

// With declineFrom at 8 the delegate answers not-found for 9, and neither a selection nor a
// lasting highlight follows.
TEST_F(VXGridViewTouchTest, ATapSelectsOnceAndADeclinedOneNotAtAll) {
    driver->tap(centreOf(6));
    EXPECT_EQ(source->calls, (std::vector<std::string>{"select 6"}));
    EXPECT_TRUE(grid->visibleCellForIndex(6)->highlighted()) << "a tapped cell stays highlighted";
    source->calls.clear();
    source->declineFrom = 8;
    driver->tap(centreOf(9));
    EXPECT_TRUE(source->calls.empty());
    EXPECT_FALSE(grid->visibleCellForIndex(9)->highlighted());
}

TEST_F(VXGridViewTouchTest, MovingMoreThanTheSlopScrollsWithoutSelectingOrGrabbing) {
    const size_t finger = driver->touchDown(centreOf(9));
    for (int i = 1; i <= 4; ++i) {
        driver->touchMove(finger, {centreOf(9).x, centreOf(9).y - 6.5 * i});  // 26 points in all
        driver->wait(0.02);
    }
    // The finger stays down longer than the 0.5-second grab delay, so a grab timer that survived
    // the scroll would show itself.
    driver->wait(0.6);
    driver->touchUp(finger);
    driver->wait(1);
    EXPECT_TRUE(source->calls.empty());
    EXPECT_EQ(grid->grabbedCell(), nullptr);
    EXPECT_GT(grid->contentOffset().y, 0);
}

TEST_F(VXGridViewTouchTest, ARestingFingerGrabsAndADragFromTwoToFiveMakesWay) {
    const size_t finger = driver->touchDown(centreOf(2));
    // 0.45 seconds falls short of the grab delay and the further 0.1 passes it, which pins the
    // grab between the two.
    driver->wait(0.45);
    EXPECT_EQ(grid->grabbedCell(), nullptr);
    driver->wait(0.1);
    ASSERT_NE(grid->grabbedCell(), nullptr);
    EXPECT_EQ(source->calls, (std::vector<std::string>{"grab 2"}));
    // With scrolling off, the finger moves the cell and not the content.
    EXPECT_FALSE(grid->isScrollEnabled());
    driver->wait(0.3);
    EXPECT_DOUBLE_EQ(grid->grabbedCell()->transform().a, 1.25);

    // Across the row to index 5 (the next row's second cell), in small steps.
    const GFPoint from = centreOf(2), to = centreOf(5);
    for (int i = 1; i <= 10; ++i) {
        driver->touchMove(finger, {from.x + (to.x - from.x) * i / 10, from.y + (to.y - from.y) * i / 10});
        driver->wait(0.02);
    }
    // Lets the neighbours finish gliding before a frame is compared.
    driver->wait(0.4);
    // The grid renumbers its cells while the drag is still going on: the grabbed one takes index
    // 5, and items 3, 4 and 5 each step back by one.
    EXPECT_EQ(grid->indexForCell(grid->grabbedCell()), 5);
    EXPECT_EQ(titleAt(2), "3");
    EXPECT_EQ(titleAt(3), "4");
    EXPECT_EQ(titleAt(4), "5");
    EXPECT_EQ(grid->visibleCellForIndex(3)->frame(), grid->rectForCellAtIndex(3)) << "the neighbours glided";
    driver->touchUp(finger);
    // The source hears of the move at the drop, with the index where the cell was picked up and
    // the one where it was let go.
    EXPECT_EQ(source->calls.back(), "move 2 5");
    driver->wait(0.3);
    EXPECT_EQ(grid->grabbedCell(), nullptr);
    EXPECT_TRUE(grid->isScrollEnabled());
    EXPECT_EQ(titleAt(5), "2");

    // Dropped where it was picked up: no move.
    source->calls.clear();
    const size_t again = driver->touchDown(centreOf(7));
    driver->wait(0.6);
    driver->touchUp(again);
    EXPECT_EQ(source->calls, (std::vector<std::string>{"grab 7"}));
}

TEST_F(VXGridViewTouchTest, AutoscrollSpeedsAtTheTwoEdgesAndStopsAtTheEnds) {
    scrollTo(400);
    // Near the top: the finger 30 points below the top of the visible area.
    const size_t finger = driver->touchDown(centreOf(21));
    driver->wait(0.6);
    ASSERT_NE(grid->grabbedCell(), nullptr);
    driver->touchMove(finger, {100, 30});
    // A negative distance scrolls up; the value is in points for each tick of 1/60 second.
    EXPECT_FLOAT_EQ(grid->autoscrollDistance(), -18);  // ceil(54 / 3)
    const GFFloat y0 = grid->contentOffset().y;
    // Just past one tick, so a single step has been taken.
    driver->wait(1.0 / 60 + 1e-6);
    EXPECT_NEAR(grid->contentOffset().y, y0 - 18, 1e-6);
    // Two seconds at 18 points a tick would cover 2160 points, far more than the 400 or so above,
    // so the grid must stop by itself.
    driver->wait(2);
    EXPECT_EQ(grid->contentOffset().y, 0) << "it stops at the top";

    // Near the bottom: 100 points above the bottom edge.
    driver->touchMove(finger, {100, 380});
    EXPECT_FLOAT_EQ(grid->autoscrollDistance(), 12);  // ceil((84 − 50) / 3)
    driver->wait(1.0 / 60 + 1e-6);
    EXPECT_NEAR(grid->contentOffset().y, 12, 1e-6);
    driver->wait(20);
    // That is 1971 − 480 = 1491, which takes about two seconds at 12 points a tick.
    const GFFloat bottom = grid->contentSize().height - grid->bounds().size.height;
    EXPECT_NEAR(grid->contentOffset().y, bottom, 1e-6) << "and at the bottom";

    // The grabbed cell's item goes away: autoscrolling ends with the drag.
    driver->touchMove(finger, {100, 70});
    ASSERT_TRUE(grid->isAutoscrolling());
    // The drag ends through the delete while the finger is still down, so the autoscroll timer
    // can't count on a touch-up to stop it.
    grid->deleteCellAtIndex_animated(grid->indexForCell(grid->grabbedCell()), true);
    EXPECT_EQ(grid->grabbedCell(), nullptr);
    const GFFloat stopped = grid->contentOffset().y;
    driver->wait(0.5);
    EXPECT_FALSE(grid->isAutoscrolling());
    EXPECT_EQ(grid->contentOffset().y, stopped);
    driver->touchUp(finger);
}

// A quick pan of 300 points leaves the grid coasting. A touch then must neither select nor start a
// grab, and the 0.7-second wait outlasts the grab delay to show that.
TEST_F(VXGridViewTouchTest, ATouchWhileDeceleratingIsIgnored) {
    driver->pan({160, 400}, {160, 100}, 0.3, 10);
    ASSERT_TRUE(grid->isDecelerating());
    source->calls.clear();
    driver->tap(centreOf(30));
    EXPECT_TRUE(source->calls.empty());
    driver->wait(0.7);
    EXPECT_EQ(grid->grabbedCell(), nullptr);
}

TEST_F(VXGridViewTouchTest, ADelegateThatLetsGoOfTheGridOnASelectionEndsTheTapSafely) {
    // The library leaves the grid on a tap: the grid is taken off the screen and let go while its
    // own touch handler still runs (the sanitizer build sees the use after free this was).
    Weak<VXGridView> weak(grid.get());
    // Worked out beforehand, because the grid is gone by the second tap.
    const GFPoint point = centreOf(6);
    // Both holders let go here, the window through the removal and the fixture through the null,
    // in the middle of the grid's call to its delegate.
    source->onSelect = [this] {
        grid->removeFromSuperview();
        grid = nullptr;
    };
    driver->tap(point);
    EXPECT_EQ(source->calls, (std::vector<std::string>{"select 6"}));
    EXPECT_TRUE(weak.expired());
    // A second tap at the same place and a second of waiting show that nothing of the old grid
    // still takes touches or fires.
    driver->tap(point);
    OBTestPump::runFor(1);
    EXPECT_EQ(source->calls.size(), 1u);
}

TEST_F(VXGridViewTest, TimersEndWithTheView) {
    show(100);
    scrollTo(400);
    // Takes away the window's hold, so that clearing the fixture's reference below ends the grid.
    grid->removeFromSuperview();
    VXGridViewCell* cell = grid->visibleCellForIndex(21);
    ASSERT_NE(cell, nullptr);
    grid->setGrabbedCell(cell);
    grid->_updateGrabbedCellLocation({100, 430});
    // Starts autoscrolling by direct calls, with no finger or driver involved.
    grid->_autoscrollForCell(cell);
    ASSERT_TRUE(grid->isAutoscrolling());
    Weak<VXGridView> weak(grid.get());
    grid = nullptr;
    EXPECT_TRUE(weak.expired()) << "no timer keeps the grid alive";
    // A timer that outlived the grid would fire during this second.
    OBTestPump::runFor(1);
}

TEST_F(VXGridViewTouchTest, EditingWithTapToSelectNeitherHighlightsNorLeavesAHighlight) {
    grid->setEditing(true);
    grid->layoutIfNeeded();
    const size_t finger = driver->touchDown(centreOf(4));
    // Too short for a grab, so the touch still counts as a tap when the finger lifts.
    driver->wait(0.2);
    EXPECT_FALSE(grid->visibleCellForIndex(4)->highlighted());
    driver->touchUp(finger);
    EXPECT_EQ(source->calls, (std::vector<std::string>{"select 4"}));
    EXPECT_FALSE(grid->visibleCellForIndex(4)->highlighted());
}

TEST_F(VXGridViewTest, ATapOnACloseBoxAsksTheDelegateToDeleteThatItem) {
    show(12);
    grid->setEditing(true);
    grid->layoutIfNeeded();
    VXGridViewCell* cell = grid->visibleCellForIndex(5);
    ASSERT_TRUE(cell && cell->existingCloseBox());
    // The source answers true for every index when asked whether a cell can be deleted.
    EXPECT_TRUE(cell->canDelete());
    OBTestPump::runFor(0.3);  // the box has faded in
    UXView* box = cell->existingCloseBox();
    // The box has its own coordinates, while the driver takes window points.
    const GFPoint centre = box->convertPoint_toView({GFRectGetMidX(box->bounds()), GFRectGetMidY(box->bounds())}, window.get());
    UXTouchDriver::driverForWindow(window.get())->tap(centre);
    EXPECT_EQ(source->calls, (std::vector<std::string>{"delete 5"}));
    EXPECT_EQ(grid->numberOfItems(), 12) << "the grid deletes nothing itself";
}

// --- Rotation crossfade ------------------------------------------------------------------------------------------------------

TEST_F(VXGridViewTest, TurningFromFourToSixColumnsCrossfadesSixRowsOfSlots) {
    source = TGridSource::withCount(40);
    source->footer = UXView::make({{0, 0}, {320, 40}});
    grid->setDataSource(source.get());
    grid->setDelegate(source.get());
    grid->layoutIfNeeded();
    grid->prepareToRotate();
    EXPECT_TRUE(source->footer->isHidden()) << "the footer hides while the device turns";
    // A reference to the grid's own slots, so the end cells show up in it once the rotation is
    // performed.
    const auto& matrix = grid->rotationCellContainers();
    ASSERT_EQ(matrix.size(), 6u);
    ASSERT_EQ(matrix[0].size(), 7u);
    EXPECT_EQ(matrix[0][5]->startCell(), nullptr) << "no fifth column in portrait";
    ASSERT_NE(matrix[1][0]->startCell(), nullptr);
    EXPECT_EQ(matrix[1][0]->startCell()->title(), "4");
    const GFPoint oldOrigin = matrix[0][2]->frame().origin;

    grid->setFrame({{0, 0}, {480, 320}});
    UXView::animateWithDuration_animations(0.4, [&] { grid->performRotationWithDuration(0.4); });
    EXPECT_EQ(grid->numberOfColumns(), 6);
    ASSERT_NE(matrix[0][5]->endCell(), nullptr);
    EXPECT_EQ(matrix[0][5]->endCell()->title(), "5");
    ASSERT_NE(matrix[1][0]->endCell(), nullptr);
    EXPECT_EQ(matrix[1][0]->endCell()->title(), "6");
    // The start slots use the unrounded origin 163.33, where the normal layout gives 163. The
    // value has passed through float, hence the casts.
    EXPECT_EQ(oldOrigin.x, GFFloat(float(2 * (75 + 20.0 / 3))));
    // Six cells leave 480 − 450 = 30 points for five gaps of 6, so column 2 starts at 2 × 81 =
    // 162.
    EXPECT_EQ(matrix[0][2]->frame().origin.x, 162) << "the slot moved to its place in six columns";
    EXPECT_TRUE(matrix[1][0]->startCell()->layer()->shouldRasterize());

    OBTestPump::runFor(0.2);
    // The presentation layer has the value in flight, while the model layer already holds the
    // final one. The wide tolerance allows for the easing curve and frame timing.
    const float half = matrix[1][0]->endCell()->layer()->presentationLayer()->opacity();
    EXPECT_NEAR(half, 0.5, 0.2) << "half faded";
    OBTestPump::runFor(0.3);
    EXPECT_EQ(matrix[1][0]->startCell()->alpha(), 0);
    EXPECT_EQ(matrix[1][0]->endCell()->alpha(), 1);

    // Taken before the cleanup, so the start cell can still be examined once it is off the grid.
    Ref<VXGridViewCell> start(matrix[1][0]->startCell());
    grid->cleanupAfterRotation();
    EXPECT_FALSE(source->footer->isHidden());
    Ref<UXAnimation> fade = source->footer->layer()->animationForKey("opacity");
    ASSERT_NE(fade, nullptr);
    EXPECT_DOUBLE_EQ(fade->duration(), 0.15);
    EXPECT_FALSE(grid->isRotating());
    EXPECT_EQ(start->superview(), nullptr);
    EXPECT_FALSE(start->layer()->shouldRasterize());
    grid->layoutIfNeeded();
    // Ordinary cells are back: item 6 sits at index 6, in the place the six-column layout gives
    // it.
    EXPECT_EQ(titleAt(6), "6");
    EXPECT_EQ(grid->visibleCellForIndex(6)->frame(), grid->rectForCellAtIndex(6));
}
