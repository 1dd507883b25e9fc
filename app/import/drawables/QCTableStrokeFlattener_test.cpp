/*
 * Builds small real tables, flattens them and looks up single grid-line segments. The first test
 * runs a list of cases on who wins a shared edge; the second probes the borders of both matrices.
 * Strokes are compared by pointer, so the flattener must hand back the very objects given to the
 * table.
 */
#include "QCTableStrokeFlattener.h"

#include "platform/core/OBAssertion.h"
#include "platform/frameworks/rvreading/infos/RVTWPTableInfo.h"
#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"

#include <functional>

#include <gtest/gtest.h>

namespace {

// Owns the table and its strokes. The flattener holds plain pointers to strokes, so a Table has to
// stay alive while its flattener is queried.
struct Table {
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<RVTWPTableInfo> info;
    Ref<RVDStroke> rule = RVDStroke::strokeWithColor_width(nullptr, 1);
    Ref<RVDStroke> thick = RVDStroke::strokeWithColor_width(nullptr, 4);
    Ref<RVDStroke> thin = RVDStroke::strokeWithColor_width(nullptr, 0.5);

    Table(size_t rows, size_t columns, bool ruled) {
        info = RVTWPTableInfo::makeWithContext_geometry_rowHeights_columnWidths(
            context.get(), RVDInfoGeometry::makeWithPosition_size_angle({0, 0}, {100, 100}),
            std::vector<double>(rows, 10), std::vector<double>(columns, 10));
        // With this default every grid line starts out with the same stroke, so any other answer
        // must come from a cell.
        if (ruled) model()->setDefaultStroke(rule);
    }
    RVTTableModel* model() { return info->tableModel(); }
    // A cell saying the given edges.
    void cell(uint16_t row, uint8_t column, std::vector<std::pair<RVTCellEdge, RVTCellStroke>> edges) {
        RVTCell c;
        // Edges not listed keep the state of a new RVTCell, which the cases rely on as unsaid.
        for (auto& [edge, stroke] : edges) c.style.strokes[size_t(edge)] = stroke;
        // A fatal assertion in a helper leaves only the helper, so the calling test would still
        // run on.
        ASSERT_TRUE(model()->setCell_atCellID(c, RVUColumnRowCoordinate::make(row, column)));
    }
};

}  // namespace

TEST(QCTableStrokeFlattener, CellsOverrideTheLineDefaultsLaterCellsWinning) {
    struct Case {
        const char* what;
        std::function<void(Table&)> cells;
        bool horizontal;
        uint64_t column, row;
        Ref<RVDStroke> Table::*expected;  // null member: no stroke
    };
    const std::vector<Case> cases = {
        {"no cell strokes: the line's default", [](Table&) {}, true, 1, 1, &Table::rule},
        {"no cell strokes: the right edge's default", [](Table&) {}, false, 2, 1, &Table::rule},
        {"a bottom stroke changes the line below",
         [](Table& t) { t.cell(0, 1, {{RVTCellEdgeBottom, RVTCellStroke::said(t.thick)}}); }, true, 1, 1, &Table::thick},
        {"the lower cell's top beats it",
         [](Table& t) {
             t.cell(0, 1, {{RVTCellEdgeBottom, RVTCellStroke::said(t.thick)}});
             t.cell(1, 1, {{RVTCellEdgeTop, RVTCellStroke::said(t.thin)}});
         },
         true, 1, 1, &Table::thin},
        {"the right-hand cell's left beats its neighbour's right",
         [](Table& t) {
             t.cell(0, 0, {{RVTCellEdgeRight, RVTCellStroke::said(t.thick)}});
             t.cell(0, 1, {{RVTCellEdgeLeft, RVTCellStroke::said(t.thin)}});
         },
         false, 1, 0, &Table::thin},
        {"a cell saying no left stroke clears the default",
         [](Table& t) { t.cell(1, 0, {{RVTCellEdgeLeft, RVTCellStroke::said(nullptr)}}); }, false, 0, 1, nullptr},
        {"an unsaid edge keeps the default",
         [](Table& t) { t.cell(1, 0, {{RVTCellEdgeTop, RVTCellStroke::said(t.thick)}}); }, false, 0, 1, &Table::rule},
        {"the bottom edge at the row count", [](Table& t) { t.cell(1, 0, {{RVTCellEdgeBottom, RVTCellStroke::said(t.thick)}}); },
         true, 0, 2, &Table::thick},
    };
    for (const Case& c : cases) {
        // A fresh table for each case, since the case's cells change the model.
        Table t(2, 2, true);
        c.cells(t);
        Ref<QCTableStrokeFlattener> flattener = QCTableStrokeFlattener::makeWithTableInfo(t.info.get());
        ASSERT_TRUE(flattener);
        RVDStroke* found = c.horizontal ? flattener->horizontalStrokeStartingAtColumn_row(c.column, c.row)
                                        : flattener->verticalStrokeStartingAtColumn_row(c.column, c.row);
        EXPECT_EQ(found, c.expected ? (t.*c.expected).get() : nullptr) << c.what;
    }
}

TEST(QCTableStrokeFlattener, ACoordinateOutsideAMatrixIsReportedAndAnswersNone) {
    // Two rows and three columns give a horizontal matrix 3 wide and 3 high, and a vertical one 4
    // wide and 2 high. Horizontal 2, 2 is thus the last valid entry, while horizontal column 3 and
    // vertical row 2 are the first ones outside.
    Table t(2, 3, true);
    Ref<QCTableStrokeFlattener> flattener = QCTableStrokeFlattener::makeWithTableInfo(t.info.get());
    OBAssertionCapture capture;
    EXPECT_EQ(flattener->horizontalStrokeStartingAtColumn_row(2, 2), t.rule.get()) << "the last column's bottom";
    EXPECT_TRUE(capture.reports().empty());
    EXPECT_EQ(flattener->horizontalStrokeStartingAtColumn_row(3, 0), nullptr) << "the column count is outside";
    EXPECT_EQ(flattener->verticalStrokeStartingAtColumn_row(0, 2), nullptr) << "the row count is outside";
    // A column too large for the coordinate type must not wrap round to column 0, which does have
    // a stroke.
    EXPECT_EQ(flattener->verticalStrokeStartingAtColumn_row(1u << 20, 0), nullptr);
    // One report for each of the three failed lookups, and none from the valid one.
    EXPECT_EQ(capture.reports().size(), 3u);
    EXPECT_TRUE(capture.contains("Matrix coordonate out of range"));
    EXPECT_FALSE(QCTableStrokeFlattener::makeWithTableInfo(nullptr));
}
