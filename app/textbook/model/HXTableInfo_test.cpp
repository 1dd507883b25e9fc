/*
 * Checks both ways of making a textbook table: from explicit sizes, and from counts on a style
 * network. Each is tried with input that must give a table and input that must give null, and the
 * tables made are then asked for their sizes, classes or style.
 */
#include "HXTableInfo.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/frameworks/rvreading/infos/RVTTableStyleNetwork.h"
#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"
#include "platform/frameworks/rvreading/styles/RVSStylesheet.h"

#include <cmath>
#include <gtest/gtest.h>

TEST(HXTableInfo, RefusesWhatTheEngineTableRefusesAndNamesItsRep) {
    struct Row {
        std::vector<double> rows, columns;
        bool made;
    };
    // One good table, then one fault at a time: no rows, a negative width, a height that is not a
    // number, and one row over the limit.
    const Row cases[] = {{{20, 20}, {50, 60, 70}, true},
                         {{}, {50}, false},
                         {{20}, {-1}, false},
                         {{NAN}, {50}, false},
                         {std::vector<double>(RVTWPTableInfo::kMaxRows + 1, 10), {50}, false}};
    for (const Row& c : cases) {
        Ref<HXTableInfo> table =
            HXTableInfo::makeWithContext_geometry_rowHeights_columnWidths(nullptr, RVDInfoGeometry::make(), c.rows, c.columns);
        ASSERT_EQ(bool(table), c.made) << c.rows.size() << " x " << c.columns.size();
        // A refused case has no table to question, and the assertion above has already confirmed
        // that this was expected.
        if (!table) continue;
        EXPECT_EQ(table->numberOfRows(), c.rows.size());
        EXPECT_EQ(table->numberOfColumns(), c.columns.size());
        EXPECT_EQ(table->layoutClass(), obClassNamed("RVTTableLayout"));
        // Its rep is the textbook's table rep, when the reps are linked.
        EXPECT_EQ(table->repClass(), obClassNamed("HXTableRep"));
    }
}

TEST(HXTableInfo, MadeOnItsStyleNetworkItHoldsTheNetworkAndItsTableStyle) {
    auto context = RVPObjectContext::make();
    Ref<RVSStylesheet> sheet = RVSStylesheet::makeWithContext_canCullStyles(context.get(), false);
    // The preset's styles have to be in the stylesheet before the network can be read back from
    // it.
    RVTTableStyleNetwork::createStylesInStylesheet_presetIndex(sheet.get(), 0);
    Ref<RVTTableStyleNetwork> network = RVTTableStyleNetwork::networkFromStylesheet_presetIndex(sheet.get(), 0);
    ASSERT_TRUE(network);
    Ref<HXTableInfo> table = HXTableInfo::makeWithContext_geometry_rows_columns_styles(
        context.get(), RVDInfoGeometry::makeWithPosition_size_angle({0, 0}, {100, 0}), 1, 1, network);
    ASSERT_TRUE(table);
    EXPECT_EQ(table->numberOfRows(), 1u);
    EXPECT_EQ(table->numberOfColumns(), 1u);
    // Made from counts, the single row starts at height 0.
    EXPECT_EQ(table->rowHeights(), std::vector<double>{0});
    EXPECT_EQ(table->tableStyleNetwork(), network);
    // Reading by name must reach the same network object as the direct call.
    EXPECT_EQ(obSendBoxed(table.get(), obSel("tableStyleNetwork"), {}).objectAs<RVTTableStyleNetwork>(), network);
    EXPECT_EQ(table->tableStyle(), network->tableStyle().get());
    // The info follows the network: a variation set on it is the table's style.
    Ref<RVSStyle> other = RVSStyle::makeWithContext_name_overridePropertyMap_isVariation(context.get(), "other", nullptr, true);
    network->setTableStyle(other);
    EXPECT_EQ(table->tableStyle(), other.get());

    struct Counts { uint16_t rows, columns; };
    // Each pair breaks one bound and keeps the other count at 1, so a refusal points to that
    // bound. The braces forbid narrowing, so this compiles only while each limit plus one fits in
    // uint16_t.
    for (const Counts& c : {Counts{0, 1}, Counts{1, 0}, Counts{RVTWPTableInfo::kMaxRows + 1, 1},
                            Counts{1, RVTWPTableInfo::kMaxColumns + 1}})
        EXPECT_FALSE(HXTableInfo::makeWithContext_geometry_rows_columns_styles(context.get(), RVDInfoGeometry::make(), c.rows,
                                                                              c.columns, network))
            << c.rows << " x " << c.columns;
    // Without a network the table is still made, with its three columns but no table style.
    Ref<HXTableInfo> bare = HXTableInfo::makeWithContext_geometry_rows_columns_styles(context.get(), RVDInfoGeometry::make(), 2, 3, nullptr);
    ASSERT_TRUE(bare);
    EXPECT_FALSE(bare->tableStyle());
    EXPECT_EQ(bare->columnWidths().size(), 3u);
}
