/*
 * Runs table views in a 320 by 480 window against a source that serves rows from a model and logs
 * what the table asks and tells it. The fixture registers the test classes, then makes a new
 * window, source and touch driver for each test. Cells are made in layout, so a test lays the
 * table out after scrolling or reloading and then compares the logs, the visible labels and the
 * geometry. An edit has to change the model before the table is told, since the table checks its
 * new counts against the source.
 */
#include "platform/ui/UXTableView.h"

#include "platform/ui/UXImage.h"
#include "platform/ui/UXLayer.h"

#include "platform/core/OBException.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTouch.h"
#include "platform/ui/UXTouchDriver.h"

namespace {

// A model of labelled rows in sections; each made cell shows its row's label.
class TTableSource : public OBObject, public UXTableViewDataSource, public UXTableViewDelegate {
public:
    // Starts as one empty section, not as no sections.
    std::vector<std::vector<std::string>> model{{}};
    // When set, replaces the count of every section while the model stays as it is, so the source
    // can give an answer such as -3.
    std::optional<int64_t> forcedCount;
    bool returnNoCell = false;
    bool asksHeights = false;
    // Counts only cells built anew, not those taken back from the reuse pool.
    int made = 0;
    std::vector<std::string> asked;  // "s.r" of each cell asked for
    std::vector<std::string> heightAsked;
    // Commits, moves, selections and edit notices share one list, so their order relative to each
    // other can be checked.
    std::vector<std::string> calls;

    // Writes the section first, the reverse of ip's argument order: ip(3) gives "0.3".
    static std::string key(OBIndexPath* p) { return std::to_string(p->section()) + "." + std::to_string(p->row()); }
    int64_t numberOfSectionsInTableView(UXTableView*) override { return int64_t(model.size()); }
    int64_t tableView_numberOfRowsInSection(UXTableView*, int64_t s) override {
        return forcedCount ? *forcedCount : int64_t(model[size_t(s)].size());
    }
    Ref<UXTableViewCell> tableView_cellForRowAtIndexPath(UXTableView* t, OBIndexPath* p) override {
        // Logged before the early return, so a request answered with no cell is counted too.
        asked.push_back(key(p));
        if (returnNoCell) return nullptr;
        Ref<UXTableViewCell> cell = t->dequeueReusableCellWithIdentifier("row");
        if (!cell) {
            cell = UXTableViewCell::makeWithStyle_reuseIdentifier(UXTableViewCellStyleDefault, "row");
            ++made;
        }
        // Set on reused cells as well, which may still carry the label of the row they showed
        // before.
        cell->textLabel()->setText(model[size_t(p->section())][size_t(p->row())]);
        return cell;
    }
    void tableView_commitEditingStyle_forRowAtIndexPath(UXTableView* t, UXTableViewCellEditingStyle, OBIndexPath* p) override {
        calls.push_back("commit " + key(p));
        auto& rows = model[size_t(p->section())];
        // The row leaves the model first. The table compares counts when told of the deletion, so
        // five rows less one must already be four in the model.
        rows.erase(rows.begin() + p->row());
        t->deleteRowsAtIndexPaths_withRowAnimation({Ref<OBIndexPath>(p)}, UXTableViewRowAnimationNone);
    }
    void tableView_moveRowAtIndexPath_toIndexPath(UXTableView*, OBIndexPath* from, OBIndexPath* to) override {
        calls.push_back("move " + key(from) + " " + key(to));
        auto& a = model[size_t(from->section())];
        // The label is copied out before the erase destroys it. The target index counts rows with
        // the moved one already gone: for 0 to 2, r0 leaves r1 r2 r3 r4 and goes back in at 2,
        // giving r1 r2 r0 r3 r4.
        std::string moved = a[size_t(from->row())];
        a.erase(a.begin() + from->row());
        auto& b = model[size_t(to->section())];
        b.insert(b.begin() + to->row(), moved);
    }
    // Differs from the usual 44, so geometry shows which rows were really measured.
    GFFloat tableView_heightForRowAtIndexPath(UXTableView*, OBIndexPath* p) override {
        heightAsked.push_back(key(p));
        return 50;
    }
    void tableView_didSelectRowAtIndexPath(UXTableView*, OBIndexPath* p) override { calls.push_back("select " + key(p)); }
    void tableView_didHighlightRowAtIndexPath(UXTableView*, OBIndexPath* p) override { highlights.push_back("on " + key(p)); }
    void tableView_didUnhighlightRowAtIndexPath(UXTableView*, OBIndexPath* p) override { highlights.push_back("off " + key(p)); }
    // Kept apart from calls, so that tests of selection need not list the highlights each tap
    // causes.
    std::vector<std::string> highlights;
    void tableView_didDeselectRowAtIndexPath(UXTableView*, OBIndexPath* p) override { calls.push_back("deselect " + key(p)); }
    void tableView_willBeginEditingRowAtIndexPath(UXTableView*, OBIndexPath* p) override { calls.push_back("willEdit " + key(p)); }
    void tableView_didEndEditingRowAtIndexPath(UXTableView*, OBIndexPath* p) override { calls.push_back("didEndEdit " + key(p)); }
};

// A source that also gives heights, for the estimated and grouped cases: a class of its own, so the
// other cases' source never answers heights, however often the program runs them.
class THeightsSource : public TTableSource {};

// A table whose unselected circle is an image of its own.
class TTintedTable : public UXTableView {
public:
    TTintedTable() = default;
    Ref<UXImage> circle = UXImage::imageWithGFImage(GFImage::makeByDrawing({22, 22}, 1, false, [](GFContext&) {}));
    // Hands out the same image each time, which lets a test recognise it by identity.
    Ref<UXImage> impl_image() { return circle; }
};

void registerTestClasses() {
    // The registry outlives a single test and SetUp runs before each one, so the definitions are
    // made on the first call only.
    static bool once = [] {
        auto& r = OBRegistry::shared();
        // The row height method is deliberately absent from this list: the class has one, but
        // tables using this source do not ask it and keep 44-point rows.
        r.def<TTableSource, OBObject>("TTableSource")
            .adopts("UXTableViewDataSource")
            .adopts("UXTableViewDelegate")
            .exposed("numberOfSectionsInTableView:", &TTableSource::numberOfSectionsInTableView)
            .exposed("tableView:numberOfRowsInSection:", &TTableSource::tableView_numberOfRowsInSection)
            .exposed("tableView:cellForRowAtIndexPath:", &TTableSource::tableView_cellForRowAtIndexPath)
            .exposed("tableView:commitEditingStyle:forRowAtIndexPath:", &TTableSource::tableView_commitEditingStyle_forRowAtIndexPath)
            .exposed("tableView:moveRowAtIndexPath:toIndexPath:", &TTableSource::tableView_moveRowAtIndexPath_toIndexPath)
            .exposed("tableView:didSelectRowAtIndexPath:", &TTableSource::tableView_didSelectRowAtIndexPath)
            .exposed("tableView:didHighlightRowAtIndexPath:", &TTableSource::tableView_didHighlightRowAtIndexPath)
            .exposed("tableView:didUnhighlightRowAtIndexPath:", &TTableSource::tableView_didUnhighlightRowAtIndexPath)
            .exposed("tableView:didDeselectRowAtIndexPath:", &TTableSource::tableView_didDeselectRowAtIndexPath)
            .exposed("tableView:willBeginEditingRowAtIndexPath:", &TTableSource::tableView_willBeginEditingRowAtIndexPath)
            .exposed("tableView:didEndEditingRowAtIndexPath:", &TTableSource::tableView_didEndEditingRowAtIndexPath);
        // Dispatched under the selector the table sends for its unselected circle, so this answer
        // takes the place of the table's own.
        r.def<TTintedTable, UXTableView>("TTintedTable").dispatched("_multiselectNotCheckmarkImage", &TTintedTable::impl_image);
        // Adds just the height selector; the rest is inherited from the parent's registration.
        r.def<THeightsSource, TTableSource>("THeightsSource")
            .exposed("tableView:heightForRowAtIndexPath:", &THeightsSource::tableView_heightForRowAtIndexPath);
        return true;
    }();
    (void)once;
}

class UXTableViewTest : public UXToolkitTest {
protected:
    void SetUp() override {
        // Comes before any source or table is made, so their classes are known to the runtime by
        // then.
        registerTestClasses();
        window = makeVisibleWindow({320, 480});
        source = adopt(new TTableSource());
        driver = UXTouchDriver::driverForWindow(window.get());
    }
    // Replaces the model with one section labelled r0 to r(n-1). It does not tell a table, so it
    // is called before the table is made.
    void rows(size_t n) {
        source->model = {{}};
        for (size_t i = 0; i < n; ++i) source->model[0].push_back("r" + std::to_string(i));
    }
    Ref<UXTableView> makeTable() {
        Ref<UXTableView> t = UXTableView::makeWithFrame_style({{0, 0}, {320, 480}}, UXTableViewStylePlain);
        t->setContentInsetAdjustmentBehavior(UXScrollViewContentInsetAdjustmentNever);  // offsets as the content's
        t->setDataSource(source.get());
        t->setDelegate(source.get());
        window->addSubview(t.get());
        // This first layout already asks for the visible rows, which is why tests that count later
        // requests clear the log first.
        t->layoutIfNeeded();
        return t;
    }
    // The label of each visible cell, checked against the model at its index path.
    std::vector<std::string> shown(UXTableView* t) {
        std::vector<std::string> out;
        // Only visible rows are walked, so each is expected to have a cell to read the label from.
        for (const auto& p : t->indexPathsForVisibleRows()) {
            std::string text = t->cellForRowAtIndexPath(p.get())->textLabel()->text();
            EXPECT_EQ(text, source->model[size_t(p->section())][size_t(p->row())]) << "at " << TTableSource::key(p.get());
            out.push_back(text);
        }
        return out;
    }
    static Ref<OBIndexPath> ip(int64_t row, int64_t section = 0) { return OBIndexPath::indexPathForRow_inSection(row, section); }

    Ref<UXWindow> window;
    Ref<TTableSource> source;
    Ref<UXTouchDriver> driver;
};

using Strings = std::vector<std::string>;

}  // namespace

TEST_F(UXTableViewTest, OnlyVisibleRowsAreAsked) {
    rows(1000);
    Ref<UXTableView> t = makeTable();
    EXPECT_EQ(source->asked.size(), 11u);  // 480 / 44 rounds up to 11
    EXPECT_EQ(source->asked.front(), "0.0");
    EXPECT_EQ(source->asked.back(), "0.10");
    EXPECT_DOUBLE_EQ(t->contentSize().height, 44000);
    source->asked.clear();
    // 440 is ten rows down, so rows 10 to 20 show. Row 10 already has its cell from the first
    // screen, leaving 11 to 20 to be asked.
    t->setContentOffset({0, 440});
    t->layoutIfNeeded();
    EXPECT_EQ(source->asked, (Strings{"0.11", "0.12", "0.13", "0.14", "0.15", "0.16", "0.17", "0.18", "0.19", "0.20"}));
    // The point is in content coordinates: 490 / 44 is 11.1, hence row 11, whose top is 11 * 44 =
    // 484.
    EXPECT_EQ(TTableSource::key(t->indexPathForRowAtPoint({10, 440 + 50}).get()), "0.11");
    EXPECT_TRUE(GFRectEqualToRect(t->rectForRowAtIndexPath(ip(11).get()), GFRectMake(0, 484, 320, 44)));
}

TEST_F(UXTableViewTest, MadeCellsStayNearTheVisibleCountOverALongScroll) {
    rows(1000);
    Ref<UXTableView> t = makeTable();
    // A step of 23 is about half a row, so rows are often cut at both edges and twelve can show at
    // once. The last offset is 1892 * 23 = 43516, exactly the top of row 989, which leaves the
    // eleven rows 989 to 999.
    for (GFFloat y = 0; y <= 44000 - 480; y += 23) {
        t->setContentOffset({0, y});
        t->layoutIfNeeded();
    }
    // Twelve cells can be needed at the same time, so the limit allows one to spare.
    EXPECT_LE(source->made, 13);
    EXPECT_EQ(source->asked.back(), "0.999");
    EXPECT_EQ(t->visibleCells().size(), 11u);
}

TEST_F(UXTableViewTest, EstimatedHeightsAreAskedOnlyForRowsThatShow) {
    // Swapped before rows is called, because rows fills whichever source is current.
    source = adopt(new THeightsSource());
    rows(1000);
    Ref<UXTableView> t = UXTableView::makeWithFrame_style({{0, 0}, {320, 480}}, UXTableViewStylePlain);
    t->setContentInsetAdjustmentBehavior(UXScrollViewContentInsetAdjustmentNever);
    // Must be set before the first layout, so the table is put together here and not by makeTable.
    t->setEstimatedRowHeight(44);
    t->setDataSource(source.get());
    t->setDelegate(source.get());
    window->addSubview(t.get());
    t->layoutIfNeeded();
    EXPECT_EQ(source->heightAsked.size(), 11u);  // the eleven the estimate showed, no more
    // The nine rows above have been measured at 50 each and no longer count as 44.
    EXPECT_DOUBLE_EQ(t->rectForRowAtIndexPath(ip(9).get()).origin.y, 450);
    EXPECT_DOUBLE_EQ(t->contentSize().height, 11 * 50 + 989 * 44);
    // At the measured 50 points 480 / 50 is 9.6, so ten rows fill the height and the eleventh
    // drops out.
    EXPECT_EQ(t->visibleCells().size(), 10u);
}

TEST_F(UXTableViewTest, BatchUpdatesMoveCellsAndSelectionOrRaise) {
    // Each update changes the model and the table together. The expected labels and the cells
    // asked for are checked apart, since a right result could also come from asking for every cell
    // again.
    struct Case {
        const char* name;
        std::function<void(TTableSource&, UXTableView&)> update;
        Strings after;
        Strings asked;  // cells asked by the update
        bool raises;
    };
    // Wraps one row of section 0 in a list; the insert and reload cases use it too.
    auto del = [](int64_t r) { return std::vector<Ref<OBIndexPath>>{OBIndexPath::indexPathForRow_inSection(r, 0)}; };
    const Case cases[] = {
        {"delete", [&](TTableSource& s, UXTableView& t) {
             s.model[0].erase(s.model[0].begin() + 1);
             t.deleteRowsAtIndexPaths_withRowAnimation(del(1), UXTableViewRowAnimationFade);
         }, {"r0", "r2", "r3", "r4"}, {}, false},
        {"insert", [&](TTableSource& s, UXTableView& t) {
             s.model[0].insert(s.model[0].begin(), "n");
             t.insertRowsAtIndexPaths_withRowAnimation(del(0), UXTableViewRowAnimationNone);
         }, {"n", "r0", "r1", "r2", "r3", "r4"}, {"0.0"}, false},
        {"delete old 1, insert new 3", [&](TTableSource& s, UXTableView& t) {
             // Deletions count in the old rows and insertions in the new, whatever the order of
             // the calls. Taking out old row 1 leaves r0 r2 r3 r4, and n at new row 3 gives r0 r2
             // r3 n r4.
             s.model[0] = {"r0", "r2", "r3", "n", "r4"};
             t.beginUpdates();
             t.insertRowsAtIndexPaths_withRowAnimation(del(3), UXTableViewRowAnimationNone);
             t.deleteRowsAtIndexPaths_withRowAnimation(del(1), UXTableViewRowAnimationNone);
             t.endUpdates();
         }, {"r0", "r2", "r3", "n", "r4"}, {"0.3"}, false},
        {"move", [&](TTableSource& s, UXTableView& t) {
             // The moved row keeps its cell, so no cell is asked for.
             s.model[0] = {"r1", "r2", "r3", "r4", "r0"};
             t.moveRowAtIndexPath_toIndexPath(OBIndexPath::indexPathForRow_inSection(0, 0).get(),
                                              OBIndexPath::indexPathForRow_inSection(4, 0).get());
         }, {"r1", "r2", "r3", "r4", "r0"}, {}, false},
        {"nested", [&](TTableSource& s, UXTableView& t) {
             s.model[0] = {"m", "r1", "r2", "r3", "r4"};
             t.beginUpdates();
             t.beginUpdates();
             t.deleteRowsAtIndexPaths_withRowAnimation(del(0), UXTableViewRowAnimationNone);
             t.endUpdates();
             // The inner end must not apply anything yet. Had it done so, the deletion would
             // predict four rows against a model of five, and the table would raise.
             EXPECT_EQ(t.numberOfRowsInSection(0), 5);
             t.insertRowsAtIndexPaths_withRowAnimation(del(0), UXTableViewRowAnimationNone);
             t.endUpdates();
         }, {"m", "r1", "r2", "r3", "r4"}, {"0.0"}, false},
        {"reload", [&](TTableSource& s, UXTableView& t) {
             s.model[0][2] = "x";
             t.reloadRowsAtIndexPaths_withRowAnimation(del(2), UXTableViewRowAnimationNone);
         }, {"r0", "r1", "x", "r3", "r4"}, {"0.2"}, false},
        {"counts that do not add up", [&](TTableSource&, UXTableView& t) {
             // The model keeps its five rows while the deletion predicts four.
             t.deleteRowsAtIndexPaths_withRowAnimation(del(1), UXTableViewRowAnimationNone);
         }, {"r0", "r1", "r2", "r3", "r4"}, {}, true},
        {"a row past the end", [&](TTableSource& s, UXTableView& t) {
             // The counts agree here, 5 - 1 = 4, so it is the row number that must raise: row 7 is
             // not among the old five.
             s.model[0].pop_back();
             t.deleteRowsAtIndexPaths_withRowAnimation(del(7), UXTableViewRowAnimationNone);
         }, {"r0", "r1", "r2", "r3", "r4"}, {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rows(5);
        Ref<UXTableView> t = makeTable();
        t->selectRowAtIndexPath_animated_scrollPosition(ip(3).get(), false, UXTableViewScrollPositionNone);
        // The selection is followed by label, because its row number changes: deleting row 1 moves
        // r3 from row 3 to row 2.
        std::string selectedLabel = source->model[0][3];
        source->asked.clear();
        std::vector<std::string> before = source->model[0];
        if (c.raises) {
            try {
                c.update(*source, *t);
                ADD_FAILURE() << "no exception";
            } catch (const OBException& e) {
                EXPECT_EQ(e.name(), OBInternalInconsistencyException);
                EXPECT_NE(e.reason().find("section 0"), std::string::npos) << e.reason();
            }
            // A refused update leaves the table at its old rows, so the model goes back to them
            // too before the labels are compared.
            source->model[0] = before;
            EXPECT_EQ(t->numberOfRowsInSection(0), 5);
        } else {
            c.update(*source, *t);
        }
        EXPECT_EQ(shown(t.get()), c.after);
        EXPECT_EQ(source->asked, c.asked);
        Ref<OBIndexPath> selected = t->indexPathForSelectedRow();
        if (std::find(c.after.begin(), c.after.end(), selectedLabel) != c.after.end()) {
            ASSERT_TRUE(selected);
            EXPECT_EQ(source->model[0][size_t(selected->row())], selectedLabel);
        }
        // All cases share one window, so each table is taken out before the next is added.
        t->removeFromSuperview();
    }
}

TEST_F(UXTableViewTest, DataSourceAnswersAreOutsideInput) {
    rows(5);
    source->forcedCount = -3;
    Ref<UXTableView> t = makeTable();
    EXPECT_EQ(t->numberOfRowsInSection(0), 0);
    source->forcedCount.reset();
    source->returnNoCell = true;
    // Reloading stands outside the try because it must not raise; the missing cell only comes to
    // light when layout asks for it.
    t->reloadData();
    try {
        t->layoutIfNeeded();
        ADD_FAILURE() << "no exception";
    } catch (const OBException& e) {
        EXPECT_EQ(e.name(), OBInternalInconsistencyException);
        EXPECT_NE(e.reason().find("section 0, row 0"), std::string::npos) << e.reason();
    }
}

TEST_F(UXTableViewTest, ATableWhoseDataSourceWentShowsNoRowsAndRaisesNothing) {
    rows(20);
    Ref<UXTableView> t = makeTable();
    ASSERT_EQ(t->numberOfRowsInSection(0), 20);
    t->setContentOffset({0, 440});  // rows not made yet are asked at the next layout
    // Drops the last strong reference, so the source is destroyed here.
    source = nullptr;               // the table holds its data source weakly
    EXPECT_NO_THROW(t->layoutIfNeeded());
    // A second pass checks that the first left the table in a state it can lay out again.
    EXPECT_NO_THROW(t->layoutIfNeeded());
    EXPECT_EQ(t->numberOfRowsInSection(0), 0);
    EXPECT_TRUE(t->indexPathsForVisibleRows().empty());
}

TEST_F(UXTableViewTest, DeleteThroughControlAndConfirmationCommitsOnce) {
    rows(5);
    Ref<UXTableView> t = makeTable();
    t->setEditing(true);
    t->layoutIfNeeded();
    UXTableViewCell* cell = t->cellForRowAtIndexPath(ip(0).get());
    EXPECT_EQ(cell->stateMask(), uint64_t(UXTableViewCellStateShowingEditControlMask));
    // Hits the control at the left edge, halfway down the 44-point first row.
    driver->tap({19, 22});
    ASSERT_TRUE(cell->showingDeleteConfirmation());
    EXPECT_EQ(cell->deleteConfirmationButton()->currentTitle(), "Delete");
    driver->tap({320 - 41, 22});
    // By now r1 has moved up under the same spot. The log still holds a single commit, so the
    // repeated tap deleted nothing more.
    driver->tap({320 - 41, 22});
    EXPECT_EQ(source->calls, Strings{"commit 0.0"});
    EXPECT_EQ(shown(t.get()), (Strings{"r1", "r2", "r3", "r4"}));
}

TEST_F(UXTableViewTest, SwipeToDeleteShowsTheConfirmationOutsideEditing) {
    rows(5);
    Ref<UXTableView> t = makeTable();
    // y 66 lies in row 1, which spans 44 to 88. The drag is purely sideways and must not scroll
    // the table.
    driver->swipe({250, 66}, {-120, 0});
    UXTableViewCell* cell = t->cellForRowAtIndexPath(ip(1).get());
    ASSERT_TRUE(cell->showingDeleteConfirmation());
    EXPECT_DOUBLE_EQ(t->contentOffset().y, 0);
    driver->tap({320 - 41, 66});
    // Outside editing mode the delegate hears the row's editing begin and end around the commit.
    EXPECT_EQ(source->calls, (Strings{"willEdit 0.1", "commit 0.1", "didEndEdit 0.1"}));
    EXPECT_EQ(t->numberOfRowsInSection(0), 4);
}

TEST_F(UXTableViewTest, TheReorderControlMovesARow) {
    rows(5);
    Ref<UXTableView> t = makeTable();
    t->setEditing(true);
    t->layoutIfNeeded();
    // The drag starts on the right side of row 0 and goes down two rows and 4 points, to y 114,
    // inside row 2's span of 88 to 132. Passing over row 1 must not commit a move of its own.
    driver->pan({300, 22}, {300, 22 + 88 + 4}, 0.5, 10);
    EXPECT_EQ(source->calls, Strings{"move 0.0 0.2"});
    t->layoutIfNeeded();
    EXPECT_EQ(shown(t.get()), (Strings{"r1", "r2", "r0", "r3", "r4"}));
    EXPECT_DOUBLE_EQ(t->contentOffset().y, 0);
}

TEST_F(UXTableViewTest, SingleAndMultipleSelection) {
    rows(5);
    Ref<UXTableView> t = makeTable();
    driver->tap({160, 66});
    driver->tap({160, 154});
    // The old row is let go before the new one is selected. y 66 falls in row 1 and y 154 in row
    // 3.
    EXPECT_EQ(source->calls, (Strings{"select 0.1", "deselect 0.1", "select 0.3"}));
    EXPECT_TRUE(t->cellForRowAtIndexPath(ip(3).get())->isSelected());
    source->calls.clear();
    t->setAllowsMultipleSelection(true);
    driver->tap({160, 22});
    // Row 3 is still selected from the single-selection part, so with multiple selection on this
    // tap deselects it, and the other rows stay as they are.
    driver->tap({160, 154});
    driver->tap({160, 110});
    EXPECT_EQ(source->calls, (Strings{"select 0.0", "deselect 0.3", "select 0.2"}));
    std::vector<std::string> selected;
    for (const auto& p : t->indexPathsForSelectedRows()) selected.push_back(TTableSource::key(p.get()));
    EXPECT_EQ(selected, (Strings{"0.0", "0.2"}));
}

TEST_F(UXTableViewTest, TheDelegateHearsARowHighlightedAndLetGo) {
    rows(5);
    Ref<UXTableView> t = makeTable();
    driver->tap({160, 66});
    EXPECT_EQ(source->highlights, (Strings{"on 0.1", "off 0.1"}));
    // Undelayed, the row highlights as the finger comes down; a cancelled touch lets it go.
    t->setDelaysContentTouches(false);
    // The finger is kept down so that the highlight can be read before the touch ends.
    const size_t finger = driver->touchDown({160, 154});
    EXPECT_TRUE(t->cellForRowAtIndexPath(ip(3).get())->isHighlighted());
    driver->touchCancel(finger);
    EXPECT_EQ(source->highlights, (Strings{"on 0.1", "off 0.1", "on 0.3", "off 0.3"}));
    EXPECT_FALSE(t->cellForRowAtIndexPath(ip(3).get())->isHighlighted());
}

TEST_F(UXTableViewTest, MultiSelectEditingAsksTheTableForTheCircle) {
    rows(3);
    // Built by hand since makeTable makes a plain UXTableView, which would not give the test's own
    // circle.
    Ref<TTintedTable> t = UXView::makeWithFrame<TTintedTable>({{0, 0}, {320, 480}});
    t->setContentInsetAdjustmentBehavior(UXScrollViewContentInsetAdjustmentNever);
    t->setDataSource(source.get());
    t->setDelegate(source.get());
    t->setAllowsMultipleSelectionDuringEditing(true);
    t->setEditing(true);
    window->addSubview(t.get());
    t->layoutIfNeeded();
    UXTableViewCell* cell = t->cellForRowAtIndexPath(ip(0).get());
    bool found = false;
    // The view holding the circle has no accessor used here, so the cell's subviews are searched
    // for an image view with that very image.
    for (const auto& sub : cell->subviews())
        if (auto* iv = dynamic_cast<UXImageView*>(sub.get()); iv && iv->image() == t->circle) found = true;
    EXPECT_TRUE(found);
    driver->tap({160, 22});
    EXPECT_EQ(source->calls, Strings{"select 0.0"});
}

namespace {

// Two titled sections of twenty rows, with an index.
class TIndexedSource : public TTableSource {
public:
    std::vector<std::string> sectionIndexTitlesForTableView(UXTableView*) override { return {"A", "B"}; }
    std::string tableView_titleForHeaderInSection(UXTableView*, int64_t s) override { return s ? "Bees" : "Ants"; }
};

}  // namespace

TEST_F(UXTableViewTest, PlainHeadersFloatAndTheIndexJumpsToItsSection) {
    // Registered here and not in registerTestClasses, which stands above this class's declaration.
    // Rows and cells come through the parent's registration.
    static bool once = [] {
        OBRegistry::shared()
            .def<TIndexedSource, TTableSource>("TIndexedSource")
            .exposed("sectionIndexTitlesForTableView:", &TIndexedSource::sectionIndexTitlesForTableView)
            .exposed("tableView:titleForHeaderInSection:", &TIndexedSource::tableView_titleForHeaderInSection);
        return true;
    }();
    (void)once;
    Ref<TIndexedSource> indexed = adopt(new TIndexedSource());
    indexed->model = {std::vector<std::string>(20, "a"), std::vector<std::string>(20, "b")};
    Ref<UXTableView> t = UXTableView::makeWithFrame_style({{0, 0}, {320, 480}}, UXTableViewStylePlain);
    t->setContentInsetAdjustmentBehavior(UXScrollViewContentInsetAdjustmentNever);
    // No delegate is set, so the rows have the table's own height of 44.
    t->setDataSource(indexed.get());
    window->addSubview(t.get());
    t->layoutIfNeeded();
    // Section 0 takes a 28-point header and 20 * 44 = 880 of rows, so section 1 starts at 908.
    EXPECT_DOUBLE_EQ(t->rectForSection(1).origin.y, 28 + 20 * 44);
    t->setContentOffset({0, 300});
    t->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(t->headerViewForSection(0)->frame().origin.y, 300);  // pinned to the top edge
    // Ten points before section 0 ends at 908. Its 28-point header may not pass that end, so it
    // stops at 908 - 28 = 880, above the visible top of 898.
    t->setContentOffset({0, 28 + 20 * 44 - 10});
    t->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(t->headerViewForSection(0)->frame().origin.y, 20 * 44);  // pushed up by the section's end
    ASSERT_TRUE(t->sectionIndexView());
    // Back to the top first, so that reaching 908 can only come from the touch on the index.
    t->setContentOffset({0, 0});
    t->sectionIndexTouchedAtIndex(1);
    EXPECT_DOUBLE_EQ(t->contentOffset().y, 28 + 20 * 44);
    auto* header = dynamic_cast<UXTableViewHeaderFooterView*>(t->headerViewForSection(1));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->textLabel()->text(), "Bees");
}

TEST_F(UXTableViewTest, GroupedTablesAskEveryHeightAtReload) {
    source = adopt(new THeightsSource());
    rows(30);
    Ref<UXTableView> t = UXTableView::makeWithFrame_style({{0, 0}, {320, 480}}, UXTableViewStyleGrouped);
    t->setDataSource(source.get());
    t->setDelegate(source.get());
    window->addSubview(t.get());
    t->layoutIfNeeded();
    // Without an estimate all thirty heights are needed for the content size, though only about
    // ten rows fit on screen.
    EXPECT_EQ(source->heightAsked.size(), 30u);
    EXPECT_DOUBLE_EQ(t->rectForRowAtIndexPath(ip(0).get()).origin.y, 18);  // an untitled grouped header
    // 18 above, 1500 of rows and 18 below make 1536.
    EXPECT_DOUBLE_EQ(t->contentSize().height, 18 + 30 * 50 + 18);
}

TEST_F(UXTableViewTest, InsetGroupedSectionsAreRoundedCardsStandingInFromTheSides) {
    // A section of three has a first, a middle and a last row; a section of one is first and last
    // at once.
    source->model = {{"a", "b", "c"}, {"alone"}};
    Ref<UXTableView> t = UXTableView::makeWithFrame_style({{0, 0}, {320, 480}}, UXTableViewStyleInsetGrouped);
    t->setContentInsetAdjustmentBehavior(UXScrollViewContentInsetAdjustmentNever);
    t->setDataSource(source.get());
    t->setDelegate(source.get());
    window->addSubview(t.get());
    t->layoutIfNeeded();
    const uint32_t top = UXLayerMinXMinYCorner | UXLayerMaxXMinYCorner, bottom = UXLayerMinXMaxYCorner | UXLayerMaxXMaxYCorner;
    struct Case {
        int64_t section, row;
        uint32_t corners;
        bool separator;
    };
    // A card's last row has no separator, and the lone row rounds all four corners.
    const Case cases[] = {{0, 0, top, true}, {0, 1, 0, true}, {0, 2, bottom, false}, {1, 0, top | bottom, false}};
    for (const Case& c : cases) {
        Ref<OBIndexPath> p = OBIndexPath::indexPathForRow_inSection(c.row, c.section);
        EXPECT_EQ(t->rectForRowAtIndexPath(p.get()).origin.x, 16);
        // 16 points are taken from both sides, leaving 288.
        EXPECT_EQ(t->rectForRowAtIndexPath(p.get()).size.width, 320 - 32);
        UXTableViewCell* cell = t->cellForRowAtIndexPath(p.get());
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->frame().origin.x, 16);
        EXPECT_EQ(cell->layer()->maskedCorners(), c.corners) << c.section << "." << c.row;
        // A middle row has no masked corners and must have no radius either.
        EXPECT_EQ(cell->layer()->cornerRadius(), c.corners ? 10 : 0);
        EXPECT_EQ(cell->isSeparatorHidden(), !c.separator) << c.section << "." << c.row;
    }
    // Drawn: the first card's outer corner shows the table's grey, a little way in the cell's white.
    t->setBackgroundColor(UXColor::colorWithWhite_alpha(0.5, 1));
    Ref<UXImage> shot = t->snapshotImage(1);
    const GFRect first = t->rectForRowAtIndexPath(OBIndexPath::indexPathForRow_inSection(0, 0).get());
    // One pixel in from the corner is still outside a 10-point arc, so the half grey shows, about
    // 128 and under the 160 limit. Twelve in is past the arc, where the cell's white must exceed
    // 240.
    const GFPixel corner = shot->gfImage()->pixelAt(size_t(first.origin.x) + 1, size_t(first.origin.y) + 1);
    const GFPixel inside = shot->gfImage()->pixelAt(size_t(first.origin.x) + 12, size_t(first.origin.y) + 12);
    EXPECT_LT(corner.red, 160) << "rounded away";
    EXPECT_GT(inside.red, 240);
}
