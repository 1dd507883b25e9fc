/*
 * Builds small tables, shows them, and checks what the table rep and its elements answer to the
 * selectors accessibility code sends. Each test makes a model with table(), passes it to show(),
 * and only then asks for the rep, its elements or a cell. Most questions go by selector name
 * through obSend, so the tests cover the registered selectors as well as the C++ methods. Layout,
 * selection and model are then changed in place, and the same questions are asked again without
 * another show() of that table.
 */
#include "app/accessibility/engine/tables/RVTTableAccessibilityTesting.h"
#include "app/accessibility/engine/tables/RVTTableCellAccessibilityElement.h"
#include "app/accessibility/engine/tables/RVTTableColumnIndexAccessibilityElement.h"
#include "app/accessibility/engine/tables/RVTTableRowIndexAccessibilityElement.h"
#include "platform/frameworks/rvreading/infos/RVTTableSelection.h"

namespace {

// Adds to the shared fixture a way to compare a whole element list in one expectation, covering
// kind, position and order together.
class RVTTableRepAccessibility : public RVTTableAccessibilityTest {
protected:
    // What the elements are, in order: "r,c" for a cell, "A" for a column's band, "1" for a row's.
    std::vector<std::string> shapeOf(const std::vector<Ref<OBObject>>& elements) {
        // Cells print zero-based indexes while row bands print one-based numbers, so "1,0" is a
        // cell of the second row and "2" is that row's band. An element of any other kind adds
        // nothing, which leaves the result shorter than the input.
        std::vector<std::string> out;
        for (const Ref<OBObject>& e : elements) {
            if (auto* c = dynamic_cast<RVTTableCellAccessibilityElement*>(e.get()))
                out.push_back(std::to_string(c->cellID().row) + "," + std::to_string(c->cellID().column));
            else if (auto* col = dynamic_cast<RVTTableColumnIndexAccessibilityElement*>(e.get()))
                out.push_back(rvaxColumnLetters(col->columnIndex()));
            else if (auto* row = dynamic_cast<RVTTableRowIndexAccessibilityElement*>(e.get()))
                out.push_back(std::to_string(row->rowIndex() + 1));
        }
        return out;
    }
    using Strings = std::vector<std::string>;
};

TEST_F(RVTTableRepAccessibility, IsAContainerOfItsCellsRowByRowLabelledByNameAndSize) {
    Ref<RVTWPTableInfo> t = table({{"a", "b", "c"}, {"d", "e", "f"}}, "Prices");
    show({t});
    RVTTableRep* rep = tableRep(t.get());
    ASSERT_NE(rep, nullptr);
    EXPECT_FALSE(obSend<bool>(rep, obSel("isAccessibilityElement")));
    EXPECT_TRUE(obSend<uint64_t>(rep, obSel("accessibilityTraits")) & RVAccessibilityTraitTouchContainer);
    EXPECT_EQ(text(rep, "accessibilityLabel"), "Prices, 2 rows, 3 columns");
    EXPECT_EQ(shapeOf(elementsOf(t.get())), (Strings{"0,0", "0,1", "0,2", "1,0", "1,1", "1,2"}));
    // Two separate requests must give the identical element, not merely an equal one, since a
    // reader holds on to elements between calls.
    EXPECT_EQ(elementsOf(t.get()).front(), elementsOf(t.get()).front()) << "the list is kept";
    Ref<RVTWPTableInfo> one = table({{"x"}});
    show({one});
    EXPECT_EQ(text(tableRep(one.get()), "accessibilityLabel"), "table, 1 row, 1 column");
    // What a book names its table is spoken as text, bounded.
    Ref<RVTWPTableInfo> odd = table({{"x"}}, "%@ %n %s" + std::string(3000, 'z'));
    show({odd});
    const std::string label = text(tableRep(odd.get()), "accessibilityLabel");
    // rfind with position 0 is a starts-with test: the percent sequences must come through
    // literally at the front, not be expanded as a format. The size limit then shows that the 3000
    // letters were cut.
    EXPECT_EQ(label.rfind("%@ %n %s", 0), 0u);
    EXPECT_LT(label.size(), 1100u);
}

TEST_F(RVTTableRepAccessibility, KeepsElementsByPositionAsTheTableGrowsAndDetachesWhatShrinkingRemoves) {
    Ref<RVTWPTableInfo> t = table({{"a", "b", "c"}, {"d", "e", "f"}, {"g", "h", "i"}});
    show({t});
    const std::vector<Ref<OBObject>> before = elementsOf(t.get());
    ASSERT_EQ(before.size(), 9u);
    // Only the model changes here, so the next elementsOf has to notice the new size by itself.
    ASSERT_TRUE(t->tableModel()->insertColumnsAtEnd(1));
    const std::vector<Ref<OBObject>> grown = elementsOf(t.get());
    EXPECT_EQ(shapeOf(grown), (Strings{"0,0", "0,1", "0,2", "0,3", "1,0", "1,1", "1,2", "1,3", "2,0", "2,1", "2,2", "2,3"}));
    EXPECT_EQ(grown[0], before[0]);
    // The flat index moves with the column count: cell (1, 1) is 1*3+1 = 4 in the three-column
    // list and 1*4+1 = 5 once there are four. Identity must follow the position in the table, not
    // the place in the list.
    EXPECT_EQ(grown[5], before[4]) << "cell (1, 1) is the same element";
    ASSERT_TRUE(t->tableModel()->removeColumnsAtEnd(1));
    ASSERT_TRUE(t->tableModel()->removeRowsAtEnd(1));
    const std::vector<Ref<OBObject>> shrunk = elementsOf(t.get());
    EXPECT_EQ(shapeOf(shrunk), (Strings{"0,0", "0,1", "0,2", "1,0", "1,1", "1,2"}));
    // Index 7 of the old list is 2*3+1, cell (2, 1), which lies in the removed row. The references
    // in "before" keep it alive, so it can still be questioned.
    auto* gone = dynamic_cast<RVTTableCellAccessibilityElement*>(before[7].get());
    ASSERT_NE(gone, nullptr);
    EXPECT_EQ(gone->tableRep(), nullptr) << "the removed row's cells answer no table";
    EXPECT_EQ(gone->value(), "");
    EXPECT_EQ(text(gone, "accessibilityValue"), "empty");
    EXPECT_FALSE(obSend<uint64_t>(gone, obSel("accessibilityTraits")) & UXAccessibilityTraitSelected);
}

TEST_F(RVTTableRepAccessibility, AnElementKeptAfterItsTableWentAnswersNothing) {
    // Declared outside the block so that this reference outlives both the shown table and the
    // local model reference.
    Ref<OBObject> kept;
    {
        Ref<RVTWPTableInfo> t = table({{"a", "b"}});
        show({t});
        kept = cell(t.get(), 0, 1);
        ASSERT_TRUE(kept);
        EXPECT_EQ(text(kept.get(), "accessibilityValue"), "b");
        // Showing nothing takes the table off the canvas while the element is still held, as a
        // reader might hold it.
        show({});
    }
    auto* element = dynamic_cast<RVTTableCellAccessibilityElement*>(kept.get());
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->tableRep(), nullptr);
    EXPECT_EQ(text(element, "accessibilityValue"), "empty");
    EXPECT_TRUE(obSend<std::vector<Ref<OBObject>>>(element, obSel("accessibilityHeaderElements")).empty());
    EXPECT_FALSE(obSend<bool>(element, obSel("rvaxSelect")));
}

TEST_F(RVTTableRepAccessibility, ASelectedTableWithItsBandsListsColumnsThenEachRowBeforeItsCells) {
    Ref<RVTWPTableInfo> t = table({{"a", "b"}, {"c", "d"}});
    show({t});
    RVTTableRep* rep = tableRep(t.get());
    // Visible tabs are not enough for the bands to be listed; the table must be selected too. The
    // last expectation checks the other half: still selected, but with tabs hidden, it lists the
    // four cells alone.
    rep->tableLayout()->setTabsVisible(true);
    EXPECT_EQ(elementsOf(t.get()).size(), 4u) << "not selected: the cells alone";
    select(t.get());
    EXPECT_EQ(shapeOf(elementsOf(t.get())), (Strings{"A", "B", "1", "0,0", "0,1", "2", "1,0", "1,1"}));
    EXPECT_EQ(text(elementsOf(t.get())[0].get(), "accessibilityLabel"), "column A");
    rep->tableLayout()->setTabsVisible(false);
    EXPECT_EQ(elementsOf(t.get()).size(), 4u);
}

TEST_F(RVTTableRepAccessibility, TheFocusGoesToASelectedColumnsBandOrElseTheAnchorCell) {
    Ref<RVTWPTableInfo> t = table({{"a", "b", "c"}, {"d", "e", "f"}, {"g", "h", "i"}});
    show({t});
    RVTTableRep* rep = tableRep(t.get());
    EXPECT_EQ(obSend<Ref<OBObject>>(rep, obSel("rvaxFocusedElement")).get(), rep) << "nothing selected: the rep";
    rep->tableLayout()->setTabsVisible(true);
    select(t.get());
    // A range is an origin of row and column, then a size of columns by rows: this one starts at
    // row 0, column 1, and is 1 column wide and 3 rows high, the whole of the middle column.
    Ref<RVTTableSelection> column =
        RVTTableSelection::makeWithTableModel_range_type(t->tableModel(), {{0, 1, 0}, {1, 3}}, RVTTableSelection::Columns);
    rep->p_setSelection_mode_atPoint(column.get(), 3, {});
    Ref<OBObject> focused = obSend<Ref<OBObject>>(rep, obSel("rvaxFocusedElement"));
    auto* band = dynamic_cast<RVTTableColumnIndexAccessibilityElement*>(focused.get());
    ASSERT_NE(band, nullptr);
    EXPECT_EQ(band->columnIndex(), 1);
    EXPECT_TRUE(obSend<uint64_t>(band, obSel("accessibilityTraits")) & UXAccessibilityTraitSelected);
    // For a column selection the row part is the filler 0xFFFF and the row count is 0, so only
    // column 1 and the width of 1 carry meaning.
    EXPECT_EQ(obSend<RVTCellRange>(rep, obSel("rvaxRangeOfSelectedColumnsOrRows")), (RVTCellRange{{0xFFFF, 1, 0}, {1, 0}}));
    Ref<RVTTableSelection> cells =
        RVTTableSelection::makeWithTableModel_range_type(t->tableModel(), {{1, 1, 0}, {2, 2}}, RVTTableSelection::Cells);
    rep->p_setSelection_mode_atPoint(cells.get(), 3, {});
    EXPECT_EQ(obSend<Ref<OBObject>>(rep, obSel("rvaxFocusedElement")), cell(t.get(), 1, 1));
    // A plain cell selection has no column or row range to report. Its 2 by 2 block from (1, 1)
    // gives the four selected cells expected next.
    EXPECT_EQ(obSend<RVTCellRange>(rep, obSel("rvaxRangeOfSelectedColumnsOrRows")), RVTInvalidCellRange);
    EXPECT_EQ(obSend<std::vector<Ref<OBObject>>>(rep, obSel("rvaxSelectedCells")).size(), 4u);
}

TEST_F(RVTTableRepAccessibility, SelectingARowsBandTapsItsHeaderAndSelectsTheRow) {
    Ref<RVTWPTableInfo> t = table({{"a", "b"}, {"c", "d"}});
    show({t});
    RVTTableRep* rep = tableRep(t.get());
    rep->tableLayout()->setTabsVisible(true);
    select(t.get());
    // Only the row of this cell ID matters for the row direction; 0xFF fills the column, as no
    // single column is meant.
    Ref<OBObject> rowBand = obSend<Ref<OBObject>>(rep, obSel("rvaxColumnOrRowIndexElementForCellID:inDirection:"), RVTCellID{1, 0xFF, 0},
                                                  RVTTableDirectionRow);
    ASSERT_TRUE(rowBand);
    EXPECT_EQ(text(rowBand.get(), "accessibilityLabel"), "row 2");
    EXPECT_TRUE(obSend<bool>(rowBand.get(), obSel("accessibilityActivate")));
    ASSERT_NE(rep->editorSelection(), nullptr);
    EXPECT_EQ(rep->editorSelection()->selectionType(), RVTTableSelection::Rows);
    // Row 1 from column 0, two columns wide and one row high, is the full second row.
    EXPECT_TRUE(rep->selectionRegion()->equalsCellRange({{1, 0, 0}, {2, 1}}));
    EXPECT_TRUE(obSend<uint64_t>(rowBand.get(), obSel("accessibilityTraits")) & UXAccessibilityTraitSelected);
}

TEST_F(RVTTableRepAccessibility, HitsTheCellUnderAPointTheBandsOnlyWhileShownAndSelected) {
    Ref<RVTWPTableInfo> t = table({{"a", "b"}, {"c", "d"}});
    show({t});
    RVTTableRep* rep = tableRep(t.get());
    const OBSel hit = obSel("_accessibilityHitTest:withEvent:");
    // The grid starts at (50, 50) with cells 40 wide and 20 high, so (100, 75) falls in column 1
    // and row 1. The x of 45 used below is 5 left of the grid, level with row 1. The null event is
    // cast so that it is passed as an OBObject pointer and not as nullptr_t.
    EXPECT_EQ(obSend<Ref<OBObject>>(rep, hit, GFPoint{100, 75}, static_cast<OBObject*>(nullptr)), cell(t.get(), 1, 1));
    EXPECT_EQ(obSend<Ref<OBObject>>(rep, hit, GFPoint{45, 75}, static_cast<OBObject*>(nullptr)), cell(t.get(), 1, 0))
        << "on a row's band while the bands are hidden: the closest cell";
    rep->tableLayout()->setTabsVisible(true);
    select(t.get());
    Ref<OBObject> band = obSend<Ref<OBObject>>(rep, hit, GFPoint{45, 75}, static_cast<OBObject*>(nullptr));
    ASSERT_NE(dynamic_cast<RVTTableRowIndexAccessibilityElement*>(band.get()), nullptr);
    EXPECT_EQ(dynamic_cast<RVTTableRowIndexAccessibilityElement*>(band.get())->rowIndex(), 1);
}

TEST_F(RVTTableRepAccessibility, ARangeHoldingOnlyAMergeHasNoCellsAndMergedCellsShareTheMergesFrame) {
    Ref<RVTWPTableInfo> t = table({{"a", "b", "c"}, {"d", "e", "f"}, {"g", "h", "i"}});
    ASSERT_TRUE(t->tableModel()->mergeRange({{0, 0, 0}, {2, 2}}));
    show({t});
    RVTTableRep* rep = tableRep(t.get());
    const OBSel inRange = obSel("rvaxChildrenCellsInRange:");
    // The range is exactly the merge, and even its origin cell is left out. Over the full 3 by 3
    // table, the 4 merged cells drop out of 9 and leave 5.
    EXPECT_TRUE(obSend<std::vector<Ref<OBObject>>>(rep, inRange, RVTCellRange{{0, 0, 0}, {2, 2}}).empty());
    EXPECT_EQ(obSend<std::vector<Ref<OBObject>>>(rep, inRange, RVTCellRange{{0, 0, 0}, {3, 3}}).size(), 5u);
    const GFRect first = obSend<GFRect>(cell(t.get(), 0, 0).get(), obSel("frameInUnscaledCanvas"));
    EXPECT_EQ(first, obSend<GFRect>(cell(t.get(), 1, 1).get(), obSel("frameInUnscaledCanvas")));
    // Two columns of 40 and two rows of 20 make the merge 80 by 40. Cell (2, 2) begins right past
    // its corner, at 50+80 = 130 and 50+40 = 90.
    EXPECT_EQ(first, (GFRect{{50, 50}, {80, 40}}));
    EXPECT_EQ(obSend<GFRect>(cell(t.get(), 2, 2).get(), obSel("frameInUnscaledCanvas")), (GFRect{{130, 90}, {40, 20}}));
    EXPECT_EQ(elementsOf(t.get()).size(), 9u) << "covered cells stay in the list";
}

}  // namespace
