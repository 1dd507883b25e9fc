/*
 * Checks, against small tables built in memory, which region a selection covers and which of its
 * cells an enumeration visits. The first test makes selections from single cell IDs, with a merged
 * range in the grid. The second makes one selection over a whole table and varies the flags. It
 * then compares the runtime's registered methods with a list of expected type encodings. Both
 * tests borrow the model as a raw pointer from the table, so the table's reference has to live as
 * long as the model is used.
 */
#include "RVTTableSelection.h"

#include "platform/frameworks/rvreading/infos/RVTEditingState.h"
#include "platform/frameworks/rvreading/infos/RVTTableModel.h"
#include "platform/frameworks/rvreading/infos/RVTWPTableInfo.h"
#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"
#include "platform/testing/OBValidationRows.h"

#include <gtest/gtest.h>

namespace {
// Gives each row and column a size of 10, whatever the counts; the 100 by 100 geometry does not
// follow them. The tests look at cell places only, so the mismatch has no effect on them.
Ref<RVTWPTableInfo> grid(RVPObjectContext* context, size_t rows, size_t columns) {
    return RVTWPTableInfo::makeWithContext_geometry_rowHeights_columnWidths(
        context, RVDInfoGeometry::makeWithPosition_size_angle({0, 0}, {100, 100}), std::vector<double>(rows, 10),
        std::vector<double>(columns, 10));
}
// Collects the cells as row and column pairs in the order the block receives them, so comparing
// the result with a list checks the order as well as the set. The block leaves its stop argument
// alone, so the enumeration runs to its end.
std::vector<std::pair<int, int>> visited(const RVTTableSelection* s, RVTTableModel* model, uint64_t flags) {
    std::vector<std::pair<int, int>> out;
    s->enumerateSelectedCellsInTable_withFlags_usingBlock(model, flags, [&](RVTCellID c, bool*) { out.push_back({c.row, c.column}); });
    return out;
}
}  // namespace

TEST(RVTTableSelection, SelectsACellOrTheWholeMergeHoldingItAndNothingOutsideTheTable) {
    auto context = RVPObjectContext::make();
    Ref<RVTWPTableInfo> table = grid(context.get(), 3, 3);
    RVTTableModel* model = table->tableModel();
    // The range starts at row 1, column 1 and is two cells each way, so it covers (1,1), (1,2),
    // (2,1) and (2,2).
    ASSERT_TRUE(model->mergeRange({{1, 1, 0}, {2, 2}}));
    Ref<RVTTableSelection> one = RVTTableSelection::makeWithTableModel_andCellID(model, {0, 2, 0});
    ASSERT_TRUE(one);
    EXPECT_TRUE(one->cellRegion()->equalsCellRange({{0, 2, 0}, {1, 1}}));
    EXPECT_EQ(one->selectionType(), RVTTableSelection::Cells);
    // The ID names the last cell of the merge, not its origin. The region must grow to the whole 2
    // by 2 range, while the anchor stays at the cell that was asked for, (2,2).
    Ref<RVTTableSelection> merged = RVTTableSelection::makeWithTableModel_andCellID(model, {2, 2, 0});
    ASSERT_TRUE(merged);
    EXPECT_TRUE(merged->cellRegion()->equalsCellRange({{1, 1, 0}, {2, 2}}));
    EXPECT_EQ(merged->anchorCellID(), (RVTCellID{2, 2, 0}));
    // Row 3 and column 3 are the first ones past a 3 by 3 grid, so these catch a bound that is off
    // by one; the invalid ID stands for no cell at all.
    for (RVTCellID outside : {RVTCellID{3, 0, 0}, RVTCellID{0, 3, 0}, RVTInvalidCellID})
        EXPECT_FALSE(RVTTableSelection::makeWithTableModel_andCellID(model, outside)) << outside.row << "," << int(outside.column);
    EXPECT_FALSE(RVTTableSelection::makeWithTableModel_andCellID(nullptr, {0, 0, 0}));
}

TEST(RVTTableSelection, EnumeratesEmptyAndHiddenCellsOnlyWhenAskedAndStops) {
    auto context = RVPObjectContext::make();
    Ref<RVTWPTableInfo> table = grid(context.get(), 2, 3);
    RVTTableModel* model = table->tableModel();
    // A range's size gives columns before rows: {2, 1} joins (0,1) and (0,2) in the top row, which
    // leaves (0,2) hidden under (0,1).
    ASSERT_TRUE(model->mergeRange({{0, 1, 0}, {2, 1}}));
    RVTCell number;
    number.setNumberValue(RVTCell::kValueTypeNumber, 4);
    // The covered cell (0,2) gets a value too, so it counts as hidden and not as empty. The bottom
    // row stays without values, which gives the flags below both kinds of cell to tell apart.
    for (uint8_t c = 0; c < 3; ++c) ASSERT_TRUE(model->setCell_atCellID(number, RVUColumnRowCoordinate::make(0, c)));
    Ref<RVTTableSelection> all = RVTTableSelection::makeWithTableModel_range_type(model, {{0, 0, 0}, {3, 2}}, RVTTableSelection::Rows);
    ASSERT_TRUE(all);
    using V = std::vector<std::pair<int, int>>;
    // With no flags only cells that are both filled and visible appear. Asking for hidden cells
    // adds (0,2); asking for empty cells adds the three of row 1 but still leaves out (0,2).
    EXPECT_EQ(visited(all.get(), model, 0), (V{{0, 0}, {0, 1}}));
    EXPECT_EQ(visited(all.get(), model, RVTTableSelection::kIncludeHiddenCells), (V{{0, 0}, {0, 1}, {0, 2}}));
    EXPECT_EQ(visited(all.get(), model, RVTTableSelection::kIncludeEmptyCells), (V{{0, 0}, {0, 1}, {1, 0}, {1, 1}, {1, 2}}));
    // With this value all six cells of the 2 by 3 grid are visited, the hidden one and the empty
    // ones included.
    EXPECT_EQ(visited(all.get(), model, 0xA0).size(), 6u);
    int seen = 0;
    // The assignment takes the result of the comparison, so stop becomes true at the second cell.
    // A count of 2 shows that no further cell is visited after that, although six are available.
    all->enumerateSelectedCellsInTable_withFlags_usingBlock(model, 0xA0, [&](RVTCellID, bool* stop) { *stop = ++seen == 2; });
    EXPECT_EQ(seen, 2);
    EXPECT_EQ(RVTEditingState::makeWithSelection_editingMode(all, RVTEditingState::Cells)->selection(), all.get());

    using R = OBValidationRow;
    // Each row names a class, a selector, its return encoding and, where it takes any, its
    // argument encodings. A changed signature in the registration shows up here even when the C++
    // calls above still compile.
    const std::vector<R> rows = {
        {R::Method, "RVTTableSelection", "anchorCellID", "{?=SCC}"},
        {R::Method, "RVTTableSelection", "cellRegion", "@"},
        {R::Method, "RVTTableSelection", "enumerateSelectedCellsInTable:withFlags:usingBlock:", "v", {"@", "Q", "@?"}},
        {R::Method, "RVTTableSelection", "initWithTableModel:andCellID:", "@", {"@", "{?=SCC}"}},
        {R::Method, "RVTTableSelection", "selectionType", "i"},
        {R::Method, "RVTEditingState", "editingMode", "i"},
        {R::Method, "RVTEditingState", "selection", "@"},
    };
    for (const std::string& failure : obValidationFailures(rows)) ADD_FAILURE() << failure;
}
