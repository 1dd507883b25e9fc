/*
 * Checks that a text box keeps its storage and has a rectangular outline, and how text wraps and
 * tables treat numbers out of range. A wrap corrects bad values one by one, while the table maker
 * answers null for the whole table.
 */
#include "RVDShapeInfo.h"

#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/infos/RVDExteriorTextWrap.h"
#include "platform/frameworks/rvreading/infos/RVTWPTableInfo.h"
#include "platform/frameworks/rvreading/infos/RVWPShapeInfo.h"
#include "platform/frameworks/rvreading/styles/RVSStylesheet.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
Ref<RVWPStorage> text(RVPObjectContext* ctx, std::string_view s) {
    // The stylesheet's temporary Ref lives to the end of this statement, so the plain pointer
    // holds during the call.
    return RVWPStorage::makeWithContext_string_kind_stylesheet_paragraphStyle_listStyle(
        ctx, s, RVWPStorageKindTextBox, RVSStylesheet::makeWithContext_canCullStyles(ctx, false).get());
}
}  // namespace

TEST(RVDShapeInfo, TextBoxesHoldTheirStorageAndNameTheirClasses) {
    auto ctx = RVPObjectContext::make();
    auto storage = text(ctx.get(), "Hello");
    auto box = RVWPShapeInfo::makeWithContext_geometry_style_wpStorage(
        ctx.get(), RVDInfoGeometry::makeWithPosition_size_angle({0, 0}, {100, 50}), nullptr, storage);
    // Compared by address: it must be this very storage, not another with the same text.
    EXPECT_EQ(box->containedStorage(), storage.get());
    // No path source was passed in, so the box has to supply one. ASSERT ends the test here on
    // null, because the next line follows the pointer.
    ASSERT_NE(box->pathSource(), nullptr);
    EXPECT_TRUE(box->pathSource()->bezierPath()->isRectangular());
    // The layout and rep classes come with the canvas; unregistered they answer none.
    EXPECT_EQ(box->layoutClass(), obClassNamed("RVWPShapeLayout"));
}

TEST(RVDShapeInfo, WrapsAndTablesTakeOnlySaneNumbers) {
    struct Wrap { int32_t type, direction, fit; double margin; int32_t outType, outDirection, outFit; double outMargin; };
    // Each row is four inputs, then the four values expected. In the second row type 99 becomes 1,
    // while direction -4, fit 7 and the NAN margin become 0. In the third only the margin changes,
    // from -3 to 0, and in the last 1e12 is cut to kMaxMargin.
    const Wrap cases[] = {
        {2, 1, 1, 6, 2, 1, 1, 6},
        {99, -4, 7, NAN, 1, 0, 0, 0},
        {0, 2, 0, -3, 0, 2, 0, 0},
        {3, 0, 1, 1e12, 3, 0, 1, RVDExteriorTextWrap::kMaxMargin},
    };
    for (const Wrap& c : cases) {
        auto wrap = RVDExteriorTextWrap::makeWithType_direction_fitType_margin(c.type, c.direction, c.fit, c.margin);
        EXPECT_EQ(wrap->type(), c.outType);
        EXPECT_EQ(wrap->direction(), c.outDirection);
        EXPECT_EQ(wrap->fitType(), c.outFit);
        EXPECT_DOUBLE_EQ(wrap->margin(), c.outMargin);
    }
    auto ctx = RVPObjectContext::make();
    auto geometry = RVDInfoGeometry::make();
    // Three refusals in turn: no rows, a height that is not a number, and one row more than
    // kMaxRows.
    EXPECT_EQ(RVTWPTableInfo::makeWithContext_geometry_rowHeights_columnWidths(ctx.get(), geometry, {}, {10}), nullptr);
    EXPECT_EQ(RVTWPTableInfo::makeWithContext_geometry_rowHeights_columnWidths(ctx.get(), geometry, {NAN}, {10}), nullptr);
    EXPECT_EQ(RVTWPTableInfo::makeWithContext_geometry_rowHeights_columnWidths(
                  ctx.get(), geometry, std::vector<double>(RVTWPTableInfo::kMaxRows + 1, 10), {10}),
              nullptr);
    auto table = RVTWPTableInfo::makeWithContext_geometry_rowHeights_columnWidths(ctx.get(), geometry, {10, 10}, {20, 20, 20});
    ASSERT_TRUE(table);
    auto cell = text(ctx.get(), "cell");
    // With two rows and three columns, (1, 2) is the last cell and row 2 is already past the end.
    EXPECT_TRUE(table->setCellStorage_atRow_column(cell, 1, 2));
    EXPECT_FALSE(table->setCellStorage_atRow_column(cell, 2, 0));
    EXPECT_EQ(table->cellStorageAtRow_column(1, 2), cell.get());
    EXPECT_EQ(table->cellStorageAtRow_column(9, 9), nullptr);
    // Only the accepted cell counts; the refused one at row 2 must have left nothing behind.
    EXPECT_EQ(table->allWPStorages().size(), 1u);
}
