#include "PFXTable.h"

#include "app/import/drawables/PFXTablesTesting.h"
#include "app/import/drawables/QCTableStrokeFlattener.h"
#include "app/textbook/model/HXTableInfo.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBLog.h"
#include "platform/frameworks/rvreading/storage/RVWPDrawableAttachment.h"

#include <gtest/gtest.h>

namespace {

struct TableRead : pfxtables::Read {
    using pfxtables::Read::Read;
    // The tables inline in the body, in order.
    std::vector<Ref<HXTableInfo>> tables() {
        std::vector<Ref<HXTableInfo>> out;
        for (uint64_t i = 0; i < storage->length(); ++i)
            if (auto* a = dynamic_cast<RVWPDrawableAttachment*>(storage->attachmentAtCharIndex(i).get()))
                if (auto* t = dynamic_cast<HXTableInfo*>(a->drawable().get())) out.emplace_back(t);
        return out;
    }
    static std::string cellText(HXTableInfo* table, uint16_t row, uint16_t column) {
        RVWPStorage* cell = table->cellStorageAtRow_column(row, column);
        return cell ? cell->string() : "(none)";
    }
};

double widthOf(const RVDStroke* stroke) { return stroke ? stroke->width() : 0; }

const RVTCell* cellAt(HXTableInfo* table, uint16_t row, uint8_t column) {
    return table->tableModel()->cellAtCellID(RVUColumnRowCoordinate::make(row, column));
}

}  // namespace

TEST(PFXTable, ATwoByTwoTableWithASpanAndBordersReadsIntoCellsStrokesAndAMerge) {
    TableRead read("td { border: 1pt solid black } .wide { border-top: 3pt solid black }",
                   "<p>before</p><table><tr><td class=\"wide\" colspan=\"2\">A</td></tr>"
                   "<tr><td>B</td><td style=\"border-left: 2pt solid red\">C</td></tr></table><p>after</p>");
    std::vector<Ref<HXTableInfo>> tables = read.tables();
    ASSERT_EQ(tables.size(), 1u);
    HXTableInfo* table = tables[0].get();
    RVTTableModel* model = table->tableModel();
    ASSERT_EQ(model->numberOfRows(), 2u);
    ASSERT_EQ(model->numberOfColumns(), 2u);
    EXPECT_EQ(TableRead::cellText(table, 0, 0), "A");
    EXPECT_EQ(TableRead::cellText(table, 1, 0), "B");
    EXPECT_EQ(TableRead::cellText(table, 1, 1), "C");
    EXPECT_EQ(TableRead::cellText(table, 0, 1), "(none)") << "covered by the span";
    ASSERT_EQ(model->mergedRanges().size(), 1u);
    EXPECT_EQ(model->mergedRanges()[0], (RVTCellRange{{0, 0, 0}, {2, 1}}));
    EXPECT_EQ(cellAt(table, 0, 0)->valueType, RVTCell::kValueTypeRichText);
    EXPECT_EQ(cellAt(table, 0, 1)->valueType, RVTCell::kValueTypeEmpty);

    Ref<QCTableStrokeFlattener> flattener = QCTableStrokeFlattener::makeWithTableInfo(table);
    struct Case { const char* what; bool horizontal; uint64_t column, row; double width; };
    for (const Case& c : {Case{"the span's top", true, 0, 0, 3}, Case{"the span's top continues", true, 1, 0, 3},
                          Case{"inside the span", false, 1, 0, 0}, Case{"the span's bottom over B", true, 0, 1, 1},
                          Case{"and over C", true, 1, 1, 1}, Case{"B's right wins over C's own left", false, 1, 1, 1},
                          Case{"the table's right edge", false, 2, 1, 1}, Case{"the table's bottom", true, 1, 2, 1}}) {
        RVDStroke* stroke = c.horizontal ? flattener->horizontalStrokeStartingAtColumn_row(c.column, c.row)
                                         : flattener->verticalStrokeStartingAtColumn_row(c.column, c.row);
        EXPECT_EQ(widthOf(stroke), c.width) << c.what;
    }
    EXPECT_NE(read.text().find("before"), std::string::npos);
    EXPECT_NE(read.text().find("after"), std::string::npos) << "the read goes on past the table";
}

TEST(PFXTable, HangingCellsPushLaterOnesRightAndHostileSpansAreCutWithALogLine) {
    {
        TableRead read("", "<table><tr><td rowspan=\"2\">A</td><td>B</td></tr><tr><td>C</td></tr></table>");
        ASSERT_EQ(read.tables().size(), 1u);
        HXTableInfo* table = read.tables()[0].get();
        EXPECT_EQ(TableRead::cellText(table, 1, 1), "C") << "placed after the hanging cell";
        EXPECT_EQ(table->tableModel()->mergedRanges().at(0), (RVTCellRange{{0, 0, 0}, {1, 2}}));
    }
    {
        OBLogCapture log;
        TableRead read("", "<table><tr><td colspan=\"100000000\" rowspan=\"100000000\">A</td><td>gone</td></tr></table>"
                           "<p>after</p>");
        ASSERT_EQ(read.tables().size(), 1u);
        HXTableInfo* table = read.tables()[0].get();
        EXPECT_EQ(table->numberOfColumns(), RVTWPTableInfo::kMaxColumns);
        EXPECT_EQ(table->numberOfRows(), RVTWPTableInfo::kMaxRows);
        EXPECT_EQ(table->allWPStorages().size(), 1u) << "the cell past the bounds is left out";
        EXPECT_TRUE(log.contains("A table is cut"));
        EXPECT_NE(read.text().find("after"), std::string::npos);
        Ref<QCTableStrokeFlattener> flattener = QCTableStrokeFlattener::makeWithTableInfo(table);
        OBAssertionCapture capture;
        EXPECT_EQ(flattener->horizontalStrokeStartingAtColumn_row(254, 1000), nullptr) << "inside the cut grid";
        EXPECT_TRUE(capture.reports().empty());
    }
}

TEST(PFXTable, ColumnsAndRowsTakeTheirSizesAndCellsTheirStyles) {
    TableRead read("td { padding: 2pt 4pt } .nw { white-space: nowrap; background-color: #ff0000 }",
                   "<table><col style=\"width: 25%\"/><col/><tr><td class=\"nw\">A</td><td style=\"padding: 0\">B</td></tr>"
                   "</table>");
    ASSERT_EQ(read.tables().size(), 1u);
    HXTableInfo* table = read.tables()[0].get();
    ASSERT_EQ(table->numberOfColumns(), 2u);
    const double width = table->columnWidths()[0] + table->columnWidths()[1];
    EXPECT_DOUBLE_EQ(table->columnWidths()[0], width / 4) << "a quarter of the table; the other column takes the rest";
    const RVTCell* a = cellAt(table, 0, 0);
    const RVTCell* b = cellAt(table, 0, 1);
    ASSERT_TRUE(a && b);
    EXPECT_FALSE(a->style.wraps);
    EXPECT_TRUE(a->style.fill);
    EXPECT_EQ(a->style.padding, (std::array<double, 4>{4, 2, 4, 2}));
    EXPECT_TRUE(b->style.wraps);
    EXPECT_EQ(b->style.padding, (std::array<double, 4>{0, 0, 0, 0}));
    EXPECT_FALSE(cellAt(table, 0, 1)->style.strokes[RVTCellEdgeRight].stroke) << "no border said, none drawn";
}

TEST(PFXTable, RowsColumnsAndCellsOutsideATableAreSkippedAndAMissingNetworkIsReported) {
    {
        TableRead read("", "<p>x</p><tr><td>lost</td></tr><col/><p>y</p>");
        EXPECT_EQ(read.text().find("lost"), std::string::npos);
        EXPECT_TRUE(read.tables().empty());
    }
    OBAssertionCapture capture;
    TableRead read("", "<table><tr><td>A</td></tr></table>", false);
    EXPECT_TRUE(capture.contains("invalid nil value for 'styles'"));
    EXPECT_EQ(read.tables().size(), 1u) << "reading goes on";
}
