/*
 * Checks the table model through a real table info: sizes and cut ranges, growing and shrinking,
 * merges with the default strokes around them, and names taken from header cells. The model comes
 * from the table, so the tests can change one and read the other. The tests mostly use small
 * square grids, where the first index past the end is easy to see.
 */
#include "RVTTableModel.h"

#include "platform/frameworks/rvreading/infos/RVTWPTableInfo.h"
#include "platform/frameworks/rvreading/infos/RVTTableStrokeDefaults.h"
#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"
#include "platform/frameworks/rvreading/styles/RVSStylesheet.h"
#include "platform/testing/OBValidationRows.h"

#include <gtest/gtest.h>

TEST(RVTTableModel, AnswersTheTablesSizeRangeAndNameAndCutsRangesToIt) {
    auto context = RVPObjectContext::make();
    Ref<RVTWPTableInfo> table = RVTWPTableInfo::makeWithContext_geometry_rowHeights_columnWidths(
        context.get(), RVDInfoGeometry::makeWithPosition_size_angle({0, 0}, {90, 60}), {20, 20, 20}, {30, 60});
    ASSERT_TRUE(table);
    table->setTableName("Table 1");
    RVTTableModel* model = table->tableModel();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model, table->tableModel());  // one model a table
    EXPECT_EQ(model->numberOfRows(), 3u);
    EXPECT_EQ(model->numberOfColumns(), 2u);
    EXPECT_EQ(model->range(), (RVTCellRange{{0, 0, 0}, {2, 3}}));
    EXPECT_EQ(model->tableName(), "Table 1");
    struct Case { RVTCellRange in, out; };
    // The table has 3 rows and 2 columns. The 9 by 9 range from row 1 is cut to 2 by 2; row 3 and
    // column 2 are the first ones outside; a range of 0 columns is empty wherever it starts. The
    // last case would wrap round if the ends were added in 16 bits.
    for (const Case& c : {Case{{{1, 1, 0}, {1, 1}}, {{1, 1, 0}, {1, 1}}}, Case{{{1, 0, 0}, {9, 9}}, {{1, 0, 0}, {2, 2}}},
                          Case{{{3, 0, 0}, {1, 1}}, {}}, Case{{{0, 2, 0}, {1, 1}}, {}}, Case{{{0, 0, 0}, {0, 5}}, {}},
                          Case{{{65535, 255, 0}, {65535, 65535}}, {}}})
        EXPECT_EQ(model->rangeIntersectingTable(c.in), c.out) << c.in.origin.row << ", " << int(c.in.origin.column);

    using R = OBValidationRow;
    // Checks the names and type encodings the runtime sees: S is an unsigned short, C an unsigned
    // char and @ an object. A change of a field's width or order in the cell or range types shows
    // up here.
    const std::vector<R> rows = {
        {R::Method, "RVTTableModel", "numberOfColumns", "S"},
        {R::Method, "RVTTableModel", "numberOfRows", "S"},
        {R::Method, "RVTTableModel", "range", "{?={?=SCC}{?=SS}}"},
        {R::Method, "RVTTableModel", "tableName", "@"},
        // A find result in a table is spoken with its cell's text, asked by name.
        {R::Method, "RVTTableModel", "stringForCellID:", "@", {"{?=SCC}"}},
    };
    for (const std::string& failure : obValidationFailures(rows)) ADD_FAILURE() << failure;
}

namespace {
// All rows and columns are 10 wide or high, while the geometry stays 100 by 100 whatever the
// counts are.
Ref<RVTWPTableInfo> gridOf(RVPObjectContext* context, size_t rows, size_t columns) {
    return RVTWPTableInfo::makeWithContext_geometry_rowHeights_columnWidths(
        context, RVDInfoGeometry::makeWithPosition_size_angle({0, 0}, {100, 100}), std::vector<double>(rows, 10),
        std::vector<double>(columns, 10));
}
}  // namespace

TEST(RVTTableModel, GrowsAtItsEndKeepingCellsAndRefusesPastItsBounds) {
    auto context = RVPObjectContext::make();
    Ref<RVTWPTableInfo> table = gridOf(context.get(), 1, 1);
    RVTTableModel* model = table->tableModel();
    RVTCell cell;
    cell.setRichTextPayload(RVWPStorage::makeWithContext_string_kind_stylesheet_paragraphStyle_listStyle(
        context.get(), "a", RVWPStorageKindBody, nullptr));
    // The cell is passed by copy, so its rich text can still be compared with the table's storage
    // after the table has grown.
    ASSERT_TRUE(model->setCell_atCellID(cell, RVUColumnRowCoordinate::make(0, 0)));
    ASSERT_TRUE(model->insertColumnsAtEnd(2));
    ASSERT_TRUE(model->insertRowsAtEnd(1));
    EXPECT_EQ(model->numberOfColumns(), 3u);
    EXPECT_EQ(model->numberOfRows(), 2u);
    EXPECT_EQ(table->cellStorageAtRow_column(0, 0), cell.richText.get()) << "the storage moves with its cell";
    model->setWidth_ofColumn(40, 2);
    model->setHeight_ofRow(-5, 1);
    EXPECT_EQ(table->columnWidths()[2], 40);
    EXPECT_EQ(table->rowHeights()[1], 0) << "a negative height counts as 0";
    // The table already has 3 columns, so adding the full maximum must go past the bound; the
    // count checked afterwards shows that a refused call adds no part of it.
    EXPECT_FALSE(model->insertColumnsAtEnd(RVTWPTableInfo::kMaxColumns));
    EXPECT_FALSE(model->insertRowsAtEnd(RVTWPTableInfo::kMaxRows));
    EXPECT_EQ(model->numberOfColumns(), 3u);
    // With 2 rows, row 2 is the first one outside.
    EXPECT_FALSE(model->setCell_atCellID(cell, RVUColumnRowCoordinate::make(2, 0)));
    RVTCell out;
    EXPECT_EQ(RVTCellAtCellID(model, RVUColumnRowCoordinate::make(0, 0), &out), 0);
    EXPECT_EQ(out.valueType, RVTCell::kValueTypeRichText);
    // This address lies inside the table, so the failure comes from the cell lookup and not from
    // the bounds check.
    EXPECT_EQ(RVTCellAtCellID(model, RVUColumnRowCoordinate::make(1, 1), &out), 1) << "no cell set there";
}

TEST(RVTTableModel, MergesRangesInsideTheTableAndItsDefaultsSkipTheirInsides) {
    auto context = RVPObjectContext::make();
    Ref<RVTWPTableInfo> table = gridOf(context.get(), 2, 2);
    RVTTableModel* model = table->tableModel();
    EXPECT_FALSE(model->mergeRange({{0, 0, 0}, {1, 1}})) << "one cell is no merge";
    // Starts inside at column 1 but would need columns 1 and 2 of a 2-column table. It is refused,
    // not cut to fit.
    EXPECT_FALSE(model->mergeRange({{1, 1, 0}, {2, 1}})) << "past the table";
    // Joins the two cells of row 0; row 1 stays unmerged, which gives the checks below one row of
    // each kind.
    ASSERT_TRUE(model->mergeRange({{0, 0, 0}, {2, 1}}));
    EXPECT_EQ(model->mergedRangeContainingCellID({0, 1, 0}), (RVTCellRange{{0, 0, 0}, {2, 1}}));
    EXPECT_TRUE(model->mergedRangeContainingCellID({1, 0, 0}).isEmpty());
    // The vertical query takes the column first: this is the line between columns 0 and 1, in row
    // 0. The next check asks about the same line in row 1, where nothing is merged.
    EXPECT_TRUE(model->isVerticalEdgeInsideMerge(1, 0));
    EXPECT_FALSE(model->isVerticalEdgeInsideMerge(1, 1));
    EXPECT_FALSE(model->isHorizontalEdgeInsideMerge(1, 0)) << "the merge's bottom edge is outside it";

    Ref<RVDStroke> rule = RVDStroke::strokeWithColor_width(nullptr, 1);
    model->setDefaultStroke(rule);
    RVTTableStrokeDefaults* defaults = RVTTableStrokeDefaultsCreate(model, 2, 2, 0, 0, 0);
    ASSERT_NE(defaults, nullptr);
    // The line between the two columns has one segment a row. The merge hides the one in row 0, so
    // a single run from 1 to 2 remains.
    const RVTStrokeRunArray* middle = RVTTableStrokeDefaultsForColumn(defaults, 1);
    RVTStrokeRunArrayReadLock(middle);
    ASSERT_EQ(RVTStrokeRunArrayGetCount(middle), 1u);
    const RVTStrokeRun run = RVTStrokeRunArrayGetStrokeRun(middle, 0);
    EXPECT_EQ(run.start, 1u) << "the merged row's segment has no rule";
    EXPECT_EQ(run.end, 2u);
    EXPECT_EQ(run.stroke, rule);
    EXPECT_EQ(RVTStrokeRunArrayGetStrokeRun(middle, 1).stroke, nullptr);
    RVTStrokeRunArrayUnlock(middle);
    // The merge only touches the table's top line from below, so both of its segments keep the
    // rule: 0 to 1 and 1 to 2 become 0 to 2.
    const RVTStrokeRunArray* top = RVTTableStrokeDefaultsForRow(defaults, 0);
    ASSERT_EQ(RVTStrokeRunArrayGetCount(top), 1u) << "adjacent segments join into one run";
    EXPECT_EQ(RVTStrokeRunArrayGetStrokeRun(top, 0).end, 2u);
    EXPECT_EQ(RVTTableStrokeDefaultsForRow(defaults, 3), nullptr);
    // Pairs with the create call above; the run arrays obtained from the defaults are not used
    // after it.
    RVTTableStrokeDefaultsRelease(defaults);
}

TEST(RVTTableModel, ShrinksAtItsEndForgettingTheCellsAndMergesThatNoLongerFit) {
    auto context = RVPObjectContext::make();
    Ref<RVTWPTableInfo> table = gridOf(context.get(), 3, 3);
    RVTTableModel* model = table->tableModel();
    RVTCell number;
    number.setNumberValue(RVTCell::kValueTypeNumber, 2.5);
    ASSERT_TRUE(model->setCell_atCellID(number, RVUColumnRowCoordinate::make(2, 2)));
    // Covers rows 1 and 2 and columns 0 and 1, so removing the last row cuts it while removing the
    // last column alone would not.
    ASSERT_TRUE(model->mergeRange({{1, 0, 0}, {2, 2}}));
    EXPECT_EQ(model->stringForCellID({2, 2, 0}), "2.5");
    EXPECT_TRUE(model->removeRowsAtEnd(1));
    EXPECT_EQ(model->numberOfRows(), 2u);
    EXPECT_TRUE(model->mergedRanges().empty()) << "the merge reached into the removed row";
    EXPECT_TRUE(model->removeColumnsAtEnd(1));
    // The table grows back to 3 by 3 before the lookup. Without that, row 2 and column 2 would be
    // out of bounds and the null would not prove that the cell was erased.
    EXPECT_TRUE(model->insertRowsAtEnd(1));
    EXPECT_TRUE(model->insertColumnsAtEnd(1));
    EXPECT_EQ(model->cellAtCellID(RVUColumnRowCoordinate::make(2, 2)), nullptr) << "a removed cell does not come back";
    // There are 3 rows again at this point, so removing 3 would leave none.
    EXPECT_FALSE(model->removeRowsAtEnd(3)) << "a table keeps a row";
    EXPECT_FALSE(model->removeColumnsAtEnd(0));
    EXPECT_EQ(table->masterLayout()->dynamicRowChange(), 0);
    EXPECT_EQ(table->masterLayout()->dynamicColumnChange(), 0);
}

TEST(RVTTableModel, NamesColumnsAndRowsByTheirHeaderCellsAndCellsByWhatTheyShow) {
    auto context = RVPObjectContext::make();
    Ref<RVTWPTableInfo> table = gridOf(context.get(), 3, 3);
    RVTTableModel* model = table->tableModel();
    Ref<RVSStylesheet> sheet = RVSStylesheet::makeWithContext_canCullStyles(context.get(), false);
    // Makes a rich-text cell with the given text; it captures the context and the stylesheet by
    // reference and so is only usable while they live.
    auto text = [&](const char* s) {
        RVTCell cell;
        cell.setRichTextPayload(RVWPStorage::makeWithContext_string_kind_stylesheet_paragraphStyle_listStyle(
            context.get(), s, RVWPStorageKindTextBox, sheet.get()));
        return cell;
    };
    ASSERT_TRUE(model->setCell_atCellID(text("Name"), RVUColumnRowCoordinate::make(0, 1)));
    ASSERT_TRUE(model->setCell_atCellID(text("Ada"), RVUColumnRowCoordinate::make(2, 0)));
    RVTCellRange where;
    // The cell that will name the column is already set, so the empty answer comes from the
    // missing header band alone.
    EXPECT_EQ(model->columnNameForCellID_cellRangeContainingName_restrictToBodyRange({2, 1, 0}, &where, true), "")
        << "no header rows yet";
    model->setHeaderBands(1, 1, 0);
    // One header row gives row min(1, 3) - 1 = 0, and the column is taken from the cell asked
    // about: row 0, column 1.
    EXPECT_EQ(model->columnNameForCellID_cellRangeContainingName_restrictToBodyRange({2, 1, 0}, &where, true), "Name");
    EXPECT_EQ(where, (RVTCellRange{{0, 1, 0}, {1, 1}}));
    EXPECT_EQ(model->rowNameForCellID_cellRangeContainingName_restrictToBodyRange({2, 2, 0}, nullptr, true), "Ada");
    // Row 7 is outside the 3 rows. The range still holds the result of the column lookup, so the
    // check after this shows that a failed lookup resets it.
    EXPECT_EQ(model->rowNameForCellID_cellRangeContainingName_restrictToBodyRange({7, 2, 0}, &where, true), "");
    EXPECT_EQ(where, RVTInvalidCellRange);
    EXPECT_EQ(RVTTableStringForCellAtCellID(model, {2, 0, 0}, nullptr), "Ada");
    EXPECT_EQ(RVTTableStringForCellAtCellID(nullptr, {2, 0, 0}, nullptr), "");
    ASSERT_TRUE(model->mergeRange({{1, 1, 0}, {2, 2}}));
    // The cell asked for is the merge's last one, not its first; any cell in it must give the
    // whole range.
    EXPECT_EQ(RVTTableMergeRangeAtCellID(model, {2, 2, 0}), (RVTCellRange{{1, 1, 0}, {2, 2}}));
    EXPECT_EQ(RVTTableMergeRangeAtCellID(model, {0, 0, 0}), RVTInvalidCellRange);
}
