/*
 * Draws single shapes into an image and checks chosen pixels for the colour that a fill, a stroke
 * or a line end should leave there. Each test builds an info and sets its style properties before
 * drawing, since the imager draws the state it finds. Points outside the shape are checked for
 * zero alpha, which shows that the paint stays within the outline.
 */
#include "RVDShapeRep.h"

#include "platform/draw/GFContext.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvasTesting.h"
#include "platform/frameworks/rvreading/canvas/RVDImager.h"
#include "platform/frameworks/rvreading/persistence/RVPData.h"
#include "platform/frameworks/rvreading/styles/RVDStroke.h"
#include "platform/frameworks/rvreading/values/RVDBezierPathSource.h"
#include "platform/frameworks/rvreading/values/RVDColorFill.h"
#include "platform/frameworks/rvreading/values/RVDGradient.h"
#include "platform/frameworks/rvreading/values/RVDLineEnd.h"
#include "platform/frameworks/rvreading/values/RVDMutableAngleGradient.h"
#include "platform/frameworks/rvreading/values/RVDMutableImageFill.h"

#include <numbers>

namespace {

class RVDShapeRepTest : public RVDCanvasTest {
protected:
    // The clip starts at the canvas origin, so a pixel's coordinates in the image are also canvas
    // coordinates; a test can place its samples from the shape's frame.
    Ref<GFImage> draw(const Ref<RVDInfo>& info, GFSize size = {100, 100}) {
        Ref<RVDImager> imager = RVDImager::makeWithDocumentRoot(nullptr);
        imager->setUnscaledClipRect({{0, 0}, size});
        imager->setInfos({info});
        return imager->newImage();
    }
    // The helper's plain colour is only a start; the fill under 516 replaces it, and the check
    // catches a style that refuses the value.
    Ref<RVDShapeInfo> filled(GFRect frame, const Ref<OBObject>& fill) {
        Ref<RVDShapeInfo> info = shape(frame, 0);
        EXPECT_TRUE(info->shapeStyle()->setValue_forProperty(OBValue(fill), 516));
        return info;
    }
    // A 10 × 10 picture: a red top-left quarter, blue elsewhere.
    Ref<RVPData> quarterPicture() {
        Ref<GFContext> bitmap = GFContext::makeBitmap(size_t(10), size_t(10));
        bitmap->setFillColorRGBA(0, 0, 1, 1);
        bitmap->fillRect({{0, 0}, {10, 10}});
        bitmap->setFillColorRGBA(1, 0, 0, 1);
        bitmap->fillRect({{0, 5}, {5, 5}});  // the bitmap's y runs up: its top rows
        return RVPData::makeWithData_filename_context(bitmap->makeImage()->pngData(), "q.png", context.get());
    }
    // The tolerance leaves room for blending: one pixel in from the end of a gradient 100 wide,
    // the colour is a little off pure red.
    static bool isRed(const GFPixel& p) { return p.isNear({255, 0, 0, 255}, 24); }
    static bool isBlue(const GFPixel& p) { return p.isNear({0, 0, 255, 255}, 24); }
    Ref<RVUColor> red = RVUColor::colorWithRed_green_blue_alpha(1, 0, 0, 1);
    Ref<RVUColor> blue = RVUColor::colorWithRed_green_blue_alpha(0, 0, 1, 1);
};

}  // namespace

TEST_F(RVDShapeRepTest, GradientFillsRunWhereTheySay) {
    const std::vector<Ref<RVDGradientStop>> stops{RVDGradientStop::gradientStopWithColor_fraction(red.get(), 0),
                                                  RVDGradientStop::gradientStopWithColor_fraction(blue.get(), 1)};
    Ref<GFImage> across = draw(filled({{0, 0}, {100, 20}}, RVDGradient::gradientWithStops_type(stops, RVDGradientTypeLinear)));
    ASSERT_TRUE(across);
    EXPECT_TRUE(isRed(across->pixelAt(1, 10)));
    EXPECT_TRUE(isBlue(across->pixelAt(98, 10)));
    // The shape is only 20 high, so this point lies below it.
    EXPECT_EQ(across->pixelAt(50, 50).alpha, 0);  // only inside the outline

    Ref<RVDMutableAngleGradient> down = RVDMutableAngleGradient::linearGradientWithGradientStops(stops);
    // A negative quarter turn runs the gradient down the image: red in the top row, blue in the
    // bottom one.
    down->setGradientAngle(-std::numbers::pi / 2);
    Ref<GFImage> image = draw(filled({{0, 0}, {100, 40}}, down));
    EXPECT_TRUE(isRed(image->pixelAt(50, 0)));
    EXPECT_TRUE(isBlue(image->pixelAt(50, 39)));
    EXPECT_TRUE(image->pixelAt(1, 20).isNear(image->pixelAt(98, 20), 4));  // the same all along a row
}

TEST_F(RVDShapeRepTest, ImageFillsAreLaidByTheirTechniqueUpright) {
    Ref<RVPData> picture = quarterPicture();
    // The 10 by 10 picture is drawn four times as large, so its red quarter covers 10 to 30 both
    // ways. The sample at (15, 45) falls at about (1, 9) in the picture, which is blue.
    Ref<GFImage> stretched = draw(filled({{10, 10}, {40, 40}}, RVDImageFill::imageFillWithData_technique_tintColor(
                                                                    picture.get(), RVDImageFillTechniqueStretch, nullptr)));
    ASSERT_TRUE(stretched);
    EXPECT_TRUE(isRed(stretched->pixelAt(15, 15)));   // the red quarter stays at the top left
    EXPECT_TRUE(isBlue(stretched->pixelAt(15, 45)));
    EXPECT_TRUE(isBlue(stretched->pixelAt(45, 45)));
    EXPECT_EQ(stretched->pixelAt(55, 55).alpha, 0);

    // Tiles of 10 by 10 start at the shape's corner (10, 10). So x = 12 is 2 into the first tile
    // and red, 17 is 7 into it and blue, and 22 is 2 into the second and red again.
    Ref<RVDMutableImageFill> tiles = RVDMutableImageFill::makeWithImageData_technique_tintColor_size_originalImageData(
        picture.get(), RVDImageFillTechniqueTile, nullptr, {10, 10}, nullptr);
    Ref<GFImage> tiled = draw(filled({{10, 10}, {40, 40}}, tiles));
    EXPECT_TRUE(isRed(tiled->pixelAt(12, 12)));
    EXPECT_TRUE(isBlue(tiled->pixelAt(17, 12)));
    EXPECT_TRUE(isRed(tiled->pixelAt(22, 12)));  // the next tile
    EXPECT_TRUE(isBlue(tiled->pixelAt(12, 17)));
    EXPECT_TRUE(isRed(tiled->pixelAt(42, 42)));
}

TEST_F(RVDShapeRepTest, LineEndsSitAtTheEndsOfAnOpenOutline) {
    Ref<RVDBezierPath> line = RVDBezierPath::make();
    line->moveToPoint({0, 0});
    line->lineToPoint({60, 0});
    Ref<RVDShapeStyle> style =
        RVDShapeStyle::makeWithContext_name_overridePropertyMap_isVariation(context.get(), "Line", nullptr, false);
    ASSERT_TRUE(style->setValue_forProperty(OBValue(RVDStroke::strokeWithColor_width(blue.get(), 4)), 517));
    ASSERT_TRUE(style->setValue_forProperty(OBValue(RVDLineEnd::lineEndWithIdentifier("filled arrow")), 521));
    // The line has no height of its own, so the geometry gives it 1. On the canvas it runs from
    // (20, 30) to (80, 30), and the head sits at its right end.
    Ref<RVDShapeInfo> info = RVDShapeInfo::makeWithContext_geometry_style_pathSource(
        context.get(), RVDInfoGeometry::makeWithPosition_size_angle({20, 30}, {60, 1}), style,
        RVDBezierPathSource::pathSourceWithBezierPath(line.get()));
    Ref<GFImage> image = draw(info);
    ASSERT_TRUE(image);
    EXPECT_TRUE(isBlue(image->pixelAt(50, 30)));  // the line
    // The stroke is 4 wide and reaches only 2 to each side of the line, so a sample 3 or more away
    // can be blue only through the arrow.
    EXPECT_TRUE(isBlue(image->pixelAt(70, 33)));  // the head's arrow, wider than the line
    EXPECT_TRUE(isBlue(image->pixelAt(70, 26)));
    EXPECT_EQ(image->pixelAt(24, 34).alpha, 0);   // no tail end
    EXPECT_EQ(image->pixelAt(85, 30).alpha, 0);   // the arrow ends at the line's end

    // A closed outline has no ends.
    Ref<RVDShapeInfo> box = shape({{10, 10}, {30, 30}}, 0xff0000);
    // The stroke reaches 2 points out from the box's left edge, to x = 8. Only a mark at the
    // corner could colour the sample at (3, 10), so a clear pixel there shows that none was drawn.
    box->shapeStyle()->setValue_forProperty(OBValue(RVDStroke::strokeWithColor_width(blue.get(), 4)), 517);
    box->shapeStyle()->setValue_forProperty(OBValue(RVDLineEnd::lineEndWithIdentifier("filled circle")), 521);
    Ref<GFImage> boxed = draw(box);
    EXPECT_EQ(boxed->pixelAt(3, 10).alpha, 0);
}
