#include "RVTTableModel.h"

#include "platform/frameworks/rvreading/infos/RVTWPTableInfo.h"
#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"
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
    for (const Case& c : {Case{{{1, 1, 0}, {1, 1}}, {{1, 1, 0}, {1, 1}}}, Case{{{1, 0, 0}, {9, 9}}, {{1, 0, 0}, {2, 2}}},
                          Case{{{3, 0, 0}, {1, 1}}, {}}, Case{{{0, 2, 0}, {1, 1}}, {}}, Case{{{0, 0, 0}, {0, 5}}, {}},
                          Case{{{65535, 255, 0}, {65535, 65535}}, {}}})
        EXPECT_EQ(model->rangeIntersectingTable(c.in), c.out) << c.in.origin.row << ", " << int(c.in.origin.column);

    using R = OBValidationRow;
    const std::vector<R> rows = {
        {R::Method, "RVTTableModel", "numberOfColumns", "S"},
        {R::Method, "RVTTableModel", "numberOfRows", "S"},
        {R::Method, "RVTTableModel", "range", "{?={?=SCC}{?=SS}}"},
        {R::Method, "RVTTableModel", "tableName", "@"},
    };
    for (const std::string& failure : obValidationFailures(rows)) ADD_FAILURE() << failure;
}
