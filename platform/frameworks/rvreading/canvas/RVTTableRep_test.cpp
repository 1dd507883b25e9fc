/*
 * Draws small tables into images and reads single pixels back, then shows a table on a canvas and
 * asks its rep about points and taps. The drawing tests finish the model first (sizes, merges,
 * cell styles) and draw last, with a clip that starts at the origin, so a pixel's coordinates are
 * the canvas point's. The point and tap tests need the table shown before they can look up its
 * rep. Most tables sit at (10, 10) with 20-point cells, so grid lines fall at 10, 30 and 50.
 */
#include "RVTTableRep.h"

#include "platform/frameworks/rvreading/canvas/RVDCanvasTesting.h"
#include "platform/frameworks/rvreading/canvas/RVDImager.h"
#include "platform/frameworks/rvreading/canvas/RVTTableChrome.h"
#include "platform/frameworks/rvreading/infos/RVTTableSelection.h"
#include "platform/frameworks/rvreading/infos/RVTWPTableInfo.h"
#include "platform/frameworks/rvreading/layout/RVTTableLayout.h"
#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"
#include "platform/frameworks/rvreading/styles/RVSPropertyMap.h"
#include "platform/frameworks/rvreading/styles/RVSStylesheet.h"
#include "platform/frameworks/rvreading/persistence/RVPData.h"
#include "platform/frameworks/rvreading/values/RVDColorFill.h"
#include "platform/frameworks/rvreading/values/RVDImageFill.h"
#include "platform/draw/GFContext.h"
#include "platform/frameworks/rvutility/RVUColor.h"
#include "platform/frameworks/rvutility/RVUImage.h"

#include <gtest/gtest.h>

namespace {

// The table covers 10 to 50 both ways and the drawn image 0 to 60, which leaves a 10-point margin
// where anything drawn outside the grid would show.
class RVTTableRepTest : public RVDCanvasTest {
protected:
    // A 2 × 2 table of 20-point cells at (10, 10).
    Ref<RVTWPTableInfo> table() {
        // Row heights come before column widths, and each list adds up to the 40 points of the
        // geometry.
        return RVTWPTableInfo::makeWithContext_geometry_rowHeights_columnWidths(
            context.get(), RVDInfoGeometry::makeWithPosition_size_angle({10, 10}, {40, 40}), {20, 20}, {20, 20});
    }
    static Ref<RVDStroke> stroke(double r, double g, double b, double width) {
        return RVDStroke::strokeWithColor_width(RVUColor::colorWithRed_green_blue_alpha(r, g, b, 1).get(), width);
    }
    // Draws without a canvas. The result can be null, so each test asserts it before it reads
    // pixels.
    Ref<GFImage> draw(RVTWPTableInfo* info) {
        Ref<RVDImager> imager = RVDImager::makeWithDocumentRoot(nullptr);
        imager->setUnscaledClipRect({{0, 0}, {60, 60}});
        imager->setInfos({Ref<RVDDrawableInfo>(info)});
        return imager->newImage();
    }
    // A tolerance of 40 lets a slightly blended colour pass, yet the pure colours used here differ
    // by 255 in at least one channel and can't be taken for each other.
    static bool isNear(const GFPixel& p, GFPixel q) { return p.isNear(q, 40); }
};

}  // namespace

// The line at x = 30 is shared: the first cell's right edge says blue, the second cell's left edge
// says green, and one of them has to win.
TEST_F(RVTTableRepTest, DrawsTheStrokesItsCellsSayAndNothingWhereNoneIsSaid) {
    Ref<RVTWPTableInfo> info = table();
    RVTTableModel* model = info->tableModel();
    RVTCell first;  // the top-left cell: a red 4-point top, and a blue right edge its neighbour overrides
    first.style.strokes[RVTCellEdgeTop] = RVTCellStroke::said(stroke(1, 0, 0, 4));
    first.style.strokes[RVTCellEdgeRight] = RVTCellStroke::said(stroke(0, 0, 1, 4));
    ASSERT_TRUE(model->setCell_atCellID(first, RVUColumnRowCoordinate::make(0, 0)));
    RVTCell second;
    second.style.strokes[RVTCellEdgeLeft] = RVTCellStroke::said(stroke(0, 1, 0, 4));
    // The coordinate takes the row first, whatever its name suggests: (0, 1) is row 0, column 1,
    // the right-hand neighbour.
    ASSERT_TRUE(model->setCell_atCellID(second, RVUColumnRowCoordinate::make(0, 1)));
    Ref<GFImage> image = draw(info.get());
    ASSERT_TRUE(image);
    EXPECT_TRUE(isNear(image->pixelAt(20, 10), {255, 0, 0, 255})) << "the top edge of the first cell";
    // The middle of the second cell's top edge. That cell says a left stroke only, and the first
    // cell's red must not run on past x = 30.
    EXPECT_EQ(image->pixelAt(40, 10).alpha, 0) << "no top edge over the second";
    EXPECT_TRUE(isNear(image->pixelAt(30, 20), {0, 255, 0, 255})) << "the right-hand cell's left edge wins";
    // The same vertical line one row further down, between two cells that were never set.
    EXPECT_EQ(image->pixelAt(30, 40).alpha, 0) << "the lower row says no strokes";
    EXPECT_EQ(image->pixelAt(20, 50).alpha, 0);
}

TEST_F(RVTTableRepTest, RulesEveryLineWithTheDefaultButInsideAMerge) {
    Ref<RVTWPTableInfo> info = table();
    RVTTableModel* model = info->tableModel();
    // No cell says a stroke of its own in this test, so whatever is ruled comes from this default.
    model->setDefaultStroke(stroke(0, 0, 0, 2));
    // The range's origin is row then column, but its size is columns then rows: {2, 1} joins the
    // two cells of the top row. Swapped, it would join the left column and the pixels below would
    // fail.
    ASSERT_TRUE(model->mergeRange({{0, 0, 0}, {2, 1}}));
    Ref<GFImage> image = draw(info.get());
    ASSERT_TRUE(image);
    const GFPixel black{0, 0, 0, 255};
    EXPECT_TRUE(isNear(image->pixelAt(20, 30), black)) << "the line between the rows";
    EXPECT_TRUE(isNear(image->pixelAt(30, 40), black)) << "the line between the columns in the lower row";
    // The right edge lies at x = 50, and pixel 49 is the last one inside it, so the 2-point line
    // has to reach inwards.
    EXPECT_TRUE(isNear(image->pixelAt(49, 20), black)) << "the table's right edge";
    // The point (30, 20) is on the column line in the merged top row. The same line at (30, 40),
    // in the lower row, must still be ruled.
    EXPECT_EQ(image->pixelAt(30, 20).alpha, 0) << "no line inside the merged cells";
}

TEST_F(RVTTableRepTest, FillsTheTableFromItsTableStyleAndEachCellOverItsMerge) {
    Ref<RVSStylesheet> sheet = RVSStylesheet::makeWithContext_canCullStyles(context.get(), false);
    // The preset's styles go into the sheet first, and the network is then looked up in that sheet
    // under the same index.
    RVTTableStyleNetwork::createStylesInStylesheet_presetIndex(sheet.get(), 0);
    Ref<RVTTableStyleNetwork> network = RVTTableStyleNetwork::networkFromStylesheet_presetIndex(sheet.get(), 0);
    Ref<RVSPropertyMap> map = RVSPropertyMap::make();
    map->setObject_forProperty(OBValue(RVDColorFill::colorWithColor(RVUColor::colorWithRed_green_blue_alpha(1, 0, 0, 1).get())), 516);
    // The red fill goes on a variation of the network's table style, and the network is pointed at
    // it before the table is made from the network.
    network->setTableStyle(sheet->variationOfStyle_propertyMap(network->tableStyle().get(), map.get()));
    // Three rows of two 20-point cells at (10, 10); the first row's cells merged and blue, the last cell green.
    Ref<RVTWPTableInfo> info = RVTWPTableInfo::makeWithContext_geometry_rows_columns_styles(
        context.get(), RVDInfoGeometry::makeWithPosition_size_angle({10, 10}, {40, 60}), 3, 2, network);
    ASSERT_TRUE(info);
    RVTTableModel* model = info->tableModel();
    // This maker takes counts, not sizes, so the 20-point cells are set by hand: 3 × 20 = 60 and 2
    // × 20 = 40, as in the geometry. The pixels read below depend on it.
    for (uint16_t i = 0; i < 3; ++i) model->setHeight_ofRow(20, i);
    for (uint16_t i = 0; i < 2; ++i) model->setWidth_ofColumn(20, i);
    ASSERT_TRUE(model->mergeRange({{0, 0, 0}, {2, 1}}));
    RVTCell blue, green;
    // A cell's fill may be a colour fill or a bare colour; blue takes the first form and green the
    // second, and both have to draw.
    blue.style.fill = RVDColorFill::colorWithColor(RVUColor::colorWithRed_green_blue_alpha(0, 0, 1, 1).get());
    green.style.fill = RVUColor::colorWithRed_green_blue_alpha(0, 1, 0, 1);
    // The blue goes to the merge's top-left cell alone. The cell at (0, 1), which the merge
    // covers, gets no fill of its own.
    ASSERT_TRUE(model->setCell_atCellID(blue, RVUColumnRowCoordinate::make(0, 0)));
    ASSERT_TRUE(model->setCell_atCellID(green, RVUColumnRowCoordinate::make(2, 1)));
    Ref<RVDImager> imager = RVDImager::makeWithDocumentRoot(nullptr);
    // Taller than the clip in draw(), because three rows starting at 10 end at 70.
    imager->setUnscaledClipRect({{0, 0}, {60, 80}});
    imager->setInfos({Ref<RVDDrawableInfo>(info)});
    Ref<GFImage> image = imager->newImage();
    ASSERT_TRUE(image);
    EXPECT_TRUE(isNear(image->pixelAt(20, 20), {0, 0, 255, 255})) << "the merge's first cell";
    EXPECT_TRUE(isNear(image->pixelAt(40, 20), {0, 0, 255, 255})) << "its fill runs over the merge";
    // Row 1, column 0: no cell was set there, so the table style's red shows through.
    EXPECT_TRUE(isNear(image->pixelAt(20, 40), {255, 0, 0, 255})) << "a cell without a fill shows the table's";
    EXPECT_TRUE(isNear(image->pixelAt(40, 60), {0, 255, 0, 255}));
    // At y = 40 the point is level with the middle row, but x = 55 is past the right edge at 50,
    // so the table's red must have stopped.
    EXPECT_EQ(image->pixelAt(55, 40).alpha, 0) << "nothing outside the grid";
}

// A cell filled with a picture draws the picture over the cell (a red top half over a blue one, stretched).
TEST_F(RVTTableRepTest, ACellsImageFillDrawsItsPicture) {
    // Blue covers the whole bitmap first and red then paints over half of it, so the order of the
    // two fills matters.
    Ref<GFContext> bitmap = GFContext::makeBitmap(size_t(10), size_t(10));
    bitmap->setFillColorRGBA(0, 0, 1, 1);
    bitmap->fillRect({{0, 0}, {10, 10}});
    bitmap->setFillColorRGBA(1, 0, 0, 1);
    bitmap->fillRect({{0, 5}, {10, 5}});  // the bitmap's y runs up: its top rows
    Ref<RVPData> picture = RVPData::makeWithData_filename_context(bitmap->makeImage()->pngData(), "cell.png", context.get());
    Ref<RVSStylesheet> sheet = RVSStylesheet::makeWithContext_canCullStyles(context.get(), false);
    RVTTableStyleNetwork::createStylesInStylesheet_presetIndex(sheet.get(), 0);
    Ref<RVTTableStyleNetwork> network = RVTTableStyleNetwork::networkFromStylesheet_presetIndex(sheet.get(), 0);
    Ref<RVTWPTableInfo> info = RVTWPTableInfo::makeWithContext_geometry_rows_columns_styles(
        context.get(), RVDInfoGeometry::makeWithPosition_size_angle({10, 10}, {40, 40}), 1, 1, network);
    ASSERT_TRUE(info);
    RVTTableModel* model = info->tableModel();
    model->setHeight_ofRow(40, 0);
    model->setWidth_ofColumn(40, 0);
    RVTCell cell;
    // Stretching takes the 10 × 10 picture to the 40 × 40 cell, four times its size: the five red
    // rows cover y from 10 to 30 and the blue ones 30 to 50. The pixels at 15 and 45 lie well
    // inside each half.
    cell.style.fill = RVDImageFill::imageFillWithData_technique_tintColor(picture.get(), RVDImageFillTechniqueStretch, nullptr);
    ASSERT_TRUE(cell.style.fill);
    ASSERT_TRUE(model->setCell_atCellID(cell, RVUColumnRowCoordinate::make(0, 0)));
    Ref<RVDImager> imager = RVDImager::makeWithDocumentRoot(nullptr);
    imager->setUnscaledClipRect({{0, 0}, {60, 60}});
    imager->setInfos({Ref<RVDDrawableInfo>(info)});
    Ref<GFImage> image = imager->newImage();
    ASSERT_TRUE(image);
    EXPECT_TRUE(isNear(image->pixelAt(30, 15), {255, 0, 0, 255})) << "the picture's top half";
    EXPECT_TRUE(isNear(image->pixelAt(30, 45), {0, 0, 255, 255})) << "its bottom half";
}

// The cells a point names, selection by tap and the header bands.
TEST_F(RVTTableRepTest, NamesTheCellUnderAPointAndItsHeaderBandsOnlyWhileTheyShow) {
    Ref<RVTWPTableInfo> info = table();
    // The rep is looked up on the canvas, so the info has to be shown first.
    show({info});
    auto* rep = dynamic_cast<RVTTableRep*>(canvas->repForInfo(info.get()));
    ASSERT_NE(rep, nullptr);
    struct Case { GFPoint point; RVTCellID hit, closest; };
    const RVTCellID none = RVTInvalidCellID;
    // Points are canvas points. (45, 35) is (35, 25) within the table, so row 1, column 1. (5, 35)
    // lies left of the grid and hits nothing, but its closest cell is in row 1, column 0; (45, 90)
    // lies below and falls back to the last row.
    for (const Case& c : {Case{{15, 15}, {0, 0, 0}, {0, 0, 0}}, Case{{45, 35}, {1, 1, 0}, {1, 1, 0}},
                          Case{{5, 35}, none, {1, 0, 0}}, Case{{45, 90}, none, {1, 1, 0}}})
        EXPECT_TRUE(RVTTableRepGetCellIDForCanvasPoint(rep, c.point) == c.hit &&
                    RVTTableRepGetClosestCellIDForCanvasPoint(rep, c.point) == c.closest)
            << c.point.x << ", " << c.point.y;
    EXPECT_EQ(rep->tableChrome(), nullptr);
    rep->tableLayout()->setTabsVisible(true);
    ASSERT_NE(rep->tableChrome(), nullptr);
    // The point that hit nothing above now names row 1, with 0xFF in place of a column. In the
    // column band it's the row that gives way, to 0xFFFF.
    EXPECT_EQ(RVTTableRepGetCellIDForCanvasPoint(rep, {5, 35}), (RVTCellID{1, 0xFF, 0})) << "the row band";
    EXPECT_EQ(RVTTableRepGetCellIDForCanvasPoint(rep, {45, 5}), (RVTCellID{0xFFFF, 1, 0})) << "the column band";
    EXPECT_EQ(rep->tableChrome()->columnBandFrame().size.height, RVTTableChrome::kBandThickness);
}

// Tap points are measured from the table's own corner, not the canvas's: (25, 5) is row 0, column
// 1, though the table sits at (10, 10).
TEST_F(RVTTableRepTest, ATapSelectsTheCellARowOrAColumnAndTellsTheLayoutMaster) {
    Ref<RVTWPTableInfo> info = table();
    show({info});
    auto* rep = dynamic_cast<RVTTableRep*>(canvas->repForInfo(info.get()));
    ASSERT_NE(rep, nullptr);
    EXPECT_EQ(rep->editorSelection(), nullptr);
    EXPECT_TRUE(rep->handleSingleTapAtPoint({25, 5}));
    ASSERT_NE(rep->editorSelection(), nullptr);
    EXPECT_TRUE(rep->selectionRegion()->equalsCellRange({{0, 1, 0}, {1, 1}}));
    // The layout master must follow the rep's selection, or the two would disagree on what is
    // selected.
    EXPECT_EQ(rep->masterLayout()->dynamicSelectionRegion(), rep->selectionRegion());
    rep->tableLayout()->setTabsVisible(true);
    // Five points above the grid there is only the column band, which is why the tabs are made
    // visible before this tap.
    EXPECT_TRUE(rep->handleSingleTapAtPoint({25, -5}));
    EXPECT_EQ(rep->editorSelection()->selectionType(), RVTTableSelection::Columns);
    // One column wide and two rows high: the whole of column 1.
    EXPECT_TRUE(rep->selectionRegion()->equalsCellRange({{0, 1, 0}, {1, 2}}));
    // Beyond the grid and its bands the tap isn't taken.
    EXPECT_FALSE(rep->handleSingleTapAtPoint({-30, -30}));
    // (5, 25) is row 1, column 0. The info names that cell as edited until endEditingCell, after
    // which its ID is no longer valid.
    EXPECT_TRUE(rep->handleDoubleTapAtPoint({5, 25}));
    EXPECT_EQ(info->editingCellID(), (RVTCellID{1, 0, 0}));
    rep->endEditingCell();
    EXPECT_FALSE(RVTCellIDIsValid(info->editingCellID()));
}
