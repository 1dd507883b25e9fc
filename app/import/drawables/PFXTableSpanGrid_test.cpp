/*
 * Exercises the span grid by itself, with no HTML or table behind it. The row helper makes the
 * calls in the order the grid expects: open the row, place each cell, decide its edges, close the
 * row. The tests then finalize and compare edges with the strokes the helper handed back. The last
 * test drives spans and rows past the limits to see where they are cut.
 */
#include "PFXTableSpanGrid.h"

#include <gtest/gtest.h>

namespace {

using Grid = PFXTableSpanGrid;

Ref<RVDStroke> line(double width) { return RVDStroke::strokeWithColor_width(nullptr, width); }

// Places a row of cells given as (column span, row span), each bordered with its own stroke on every side.
std::vector<std::pair<Grid::Placed, Ref<RVDStroke>>> row(Grid& grid, std::vector<std::pair<uint32_t, uint32_t>> cells) {
    std::vector<std::pair<Grid::Placed, Ref<RVDStroke>>> out;
    grid.startRow();
    for (auto [columns, rows] : cells) {
        std::optional<Grid::Placed> placed = grid.addCellWithSize(columns, rows);
        // A cell that was not placed has no edges to decide and is left out, so indexes into the
        // result count placed cells only.
        if (!placed) continue;
        // The widths tell the cells apart: 11 and 12 in the first row, 21 and 22 in the second.
        Ref<RVDStroke> stroke = line(1 + double(out.size()) + grid.numberOfOpenedRows() * 10);
        grid.decideEdgesOfCell(*placed, {stroke, stroke, stroke, stroke});
        out.emplace_back(*placed, stroke);
    }
    grid.endRow();
    return out;
}

}  // namespace

TEST(PFXTableSpanGrid, InnerEdgesOfATwoByTwoTableHoldTheStrokeOfTheCellBeforeOrAbove) {
    Grid grid(1000, 255);
    auto first = row(grid, {{1, 1}, {1, 1}});
    auto second = row(grid, {{1, 1}, {1, 1}});
    grid.finalize();
    ASSERT_EQ(grid.numberOfRows(), 2u);
    ASSERT_EQ(grid.numberOfColumns(), 2u);
    EXPECT_EQ(grid.strokeOfVerticalEdge(1, 0), first[0].second) << "the left cell's right border wins the shared edge";
    EXPECT_EQ(grid.strokeOfHorizontalEdge(1, 1), first[1].second) << "the upper cell's bottom border wins";
    // The outer right, bottom and left edges each touch a single cell, so that cell's own stroke
    // must be there.
    EXPECT_EQ(grid.strokeOfVerticalEdge(2, 1), second[1].second);
    EXPECT_EQ(grid.strokeOfHorizontalEdge(2, 0), second[0].second);
    EXPECT_EQ(grid.strokeOfVerticalEdge(0, 1), second[0].second);
}

TEST(PFXTableSpanGrid, SpansPlaceLaterCellsAfterThemAndMarkTheirEdges) {
    {
        Grid grid(1000, 255);
        auto cells = row(grid, {{2, 1}, {1, 1}});
        grid.finalize();
        EXPECT_EQ(cells[1].first.address.column, 2) << "the next cell comes after the span";
        EXPECT_EQ(grid.strokeOfHorizontalEdge(0, 1), cells[0].second) << "the top edge over the second column continues";
        EXPECT_EQ(grid.horizontalEdge(1, 1).stroke, cells[0].second) << "and so does the bottom edge";
        EXPECT_EQ(grid.verticalEdge(1, 0).mark, Grid::Mark::InsideCell);
        EXPECT_EQ(grid.strokeOfVerticalEdge(1, 0), nullptr);
    }
    {
        Grid grid(1000, 255);
        auto first = row(grid, {{1, 2}, {1, 1}});
        // Placing the cell with 2 rows grew the grid to 0 + 2 rows, although only one row was
        // opened.
        EXPECT_EQ(grid.numberOfRows(), 2u) << "the second row is there before any row opens it";
        auto second = row(grid, {{1, 1}});
        grid.finalize();
        EXPECT_EQ(second[0].first.address.row, 1);
        EXPECT_EQ(second[0].first.address.column, 1) << "placed after the hanging cell";
        EXPECT_EQ(grid.horizontalEdge(1, 0).mark, Grid::Mark::InsideCell);
        // The segment was marked as a continuation in row 1 and gets the stroke of row 0 in
        // finalize.
        EXPECT_EQ(grid.strokeOfVerticalEdge(0, 1), first[0].second) << "the left edge continues down the span";
    }
    {
        Grid grid(1000, 255);
        // The comma operator runs startRow before the cell is placed, within the one initializer.
        std::optional<Grid::Placed> single = (grid.startRow(), grid.addCellWithSize(1, 1));
        ASSERT_TRUE(single);
        Grid::Borders kept = grid.decideEdgesOfCell(*single, {line(1), line(2), line(3), line(4)});
        EXPECT_TRUE(kept.right && kept.bottom) << "a cell without spans keeps all four";
        // This cell starts at column 1, right after the single one, and reaches over columns 1 and
        // 2 and rows 0 and 1.
        std::optional<Grid::Placed> wide = grid.addCellWithSize(2, 2);
        kept = grid.decideEdgesOfCell(*wide, {line(1), line(2), line(3), line(4)});
        EXPECT_FALSE(kept.right || kept.bottom) << "a spanning cell leaves its far edges to the grid";
    }
}

TEST(PFXTableSpanGrid, HostileSpansAreHeldAndCellsPastTheBoundsAreCut) {
    struct Case { const char* value; uint32_t column, row; };
    // Both attributes count from 2 upwards, so 0, 1 and -5 all end as 1. The 23-digit number
    // overflows the parse and still comes out at each limit.
    for (const Case& c : {Case{"100000000", 1000, 65534}, Case{"2", 2, 2}, Case{"1", 1, 1}, Case{"0", 1, 1},
                          Case{"-5", 1, 1}, Case{"x", 1, 1}, Case{"3abc", 3, 3}, Case{nullptr, 1, 1},
                          Case{"99999999999999999999999", 1000, 65534}}) {
        EXPECT_EQ(Grid::columnSpanFromAttribute(c.value), c.column) << (c.value ? c.value : "(none)");
        EXPECT_EQ(Grid::rowSpanFromAttribute(c.value), c.row) << (c.value ? c.value : "(none)");
    }
    Grid grid(1000, 255);
    grid.startRow();
    // The span is cut twice: the attribute limit brings it to 1000, then the grid brings it to its
    // 255 columns. The second cut is what sets shortened.
    std::optional<Grid::Placed> wide = grid.addCellWithSize(Grid::columnSpanFromAttribute("100000000"), 1);
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->columns, 255) << "shortened to the table's last column";
    EXPECT_TRUE(wide->shortened);
    // The cursor stands at 255, which equals the column bound.
    EXPECT_FALSE(grid.addCellWithSize(1, 1)) << "no column is left in the row";
    grid.decideEdgesOfCell(*wide, {line(1), line(1), line(1), line(1)});
    grid.finalize();
    EXPECT_EQ(grid.numberOfColumns(), 255u);
    EXPECT_TRUE(grid.strokeOfVerticalEdge(255, 0)) << "the matrices follow the cut grid";
    EXPECT_EQ(grid.strokeOfVerticalEdge(256, 0), nullptr);

    Grid tall(1000, 255);
    tall.startRow();
    // The attribute limit leaves 65534 rows, and the grid's bound cuts them to 1000.
    std::optional<Grid::Placed> deep = tall.addCellWithSize(1, Grid::rowSpanFromAttribute("100000000"));
    ASSERT_TRUE(deep);
    EXPECT_EQ(deep->rows, 1000);
    // The deep cell has already stretched the grid to 1000 rows, but only one is opened; these
    // calls open the others, and the count then stays at 1000.
    for (int i = 0; i < 1200; ++i) tall.startRow();
    EXPECT_EQ(tall.numberOfOpenedRows(), 1000u) << "rows past the bounds are not opened";
    EXPECT_EQ(tall.numberOfRows(), 1000u);
}
