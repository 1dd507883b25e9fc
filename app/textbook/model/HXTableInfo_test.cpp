#include "HXTableInfo.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"

#include <cmath>
#include <gtest/gtest.h>

TEST(HXTableInfo, RefusesWhatTheEngineTableRefusesAndNamesItsRep) {
    struct Row {
        std::vector<double> rows, columns;
        bool made;
    };
    const Row cases[] = {{{20, 20}, {50, 60, 70}, true},
                         {{}, {50}, false},
                         {{20}, {-1}, false},
                         {{NAN}, {50}, false},
                         {std::vector<double>(RVTWPTableInfo::kMaxRows + 1, 10), {50}, false}};
    for (const Row& c : cases) {
        Ref<HXTableInfo> table =
            HXTableInfo::makeWithContext_geometry_rowHeights_columnWidths(nullptr, RVDInfoGeometry::make(), c.rows, c.columns);
        ASSERT_EQ(bool(table), c.made) << c.rows.size() << " x " << c.columns.size();
        if (!table) continue;
        EXPECT_EQ(table->numberOfRows(), c.rows.size());
        EXPECT_EQ(table->numberOfColumns(), c.columns.size());
        EXPECT_EQ(table->layoutClass(), obClassNamed("RVTTableLayout"));
        // Its rep is the textbook's table rep, when the reps are linked.
        EXPECT_EQ(table->repClass(), obClassNamed("HXTableRep"));
    }
}
