/*
 * Tests the image functions on small synthetic pictures whose pixels can be worked out by hand.
 * columns() paints vertical colour bands at a chosen scale, and at() reads a result back by point,
 * so the same expectation holds at any scale. Assertion captures count the reports for refused
 * input, and the last test also looks at the disk.
 */
#include "app/mediacore/imaging/UXImage+VXAdditions.h"

#include "platform/core/OBAssertion.h"
#include "platform/draw/GFColor.h"
#include "platform/draw/GFContext.h"
#include "platform/draw/GFPath.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXScreen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace {

const GFPixel kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kClear{0, 0, 0, 0};

// Columns of colour (width in points each), full height, at the scale.
Ref<UXImage> columns(const std::vector<std::pair<GFPixel, int>>& bands, GFFloat height, GFFloat scale = 1) {
    GFFloat width = 0;
    for (const auto& b : bands) width += b.second;
    // The bitmap and the image wrapped around it get the same scale, so band widths stay in
    // points.
    Ref<GFImage> pixels = GFImage::makeByDrawing(GFSize{width, height}, scale, false, [&](GFContext& c) {
        GFFloat x = 0;
        for (const auto& [p, w] : bands) {
            c.setFillColorRGBA(p.red / 255.0, p.green / 255.0, p.blue / 255.0, p.alpha / 255.0);
            c.fillRect(GFRectMake(x, 0, w, height));
            x += w;
        }
    });
    return UXImage::imageWithGFImage_scale_orientation(pixels, scale, UXImageOrientation::Up);
}

// The pixel under a point of the image.
GFPixel at(const Ref<UXImage>& image, GFFloat x, GFFloat y) {
    GFFloat s = image->scale();
    // The cast truncates, so point 0.1 at scale 2 reads pixel 0.
    return image->gfImage()->pixelAt(size_t(x * s), size_t(y * s));
}

Ref<UXColor> rgb(GFFloat r, GFFloat g, GFFloat b, GFFloat a = 1) { return UXColor::colorWithRed_green_blue_alpha(r, g, b, a); }

}  // namespace

TEST(UXImageVXAdditions, StretchesKeepCapsAndTileTheMiddle) {
    // 20 wide: red 5, green 10, blue 5.
    Ref<UXImage> image = columns({{kRed, 5}, {kGreen, 10}, {kBlue, 5}}, 4);
    EXPECT_EQ(imageWithWidth_leftCapWidth_rightCapWidth(image.get(), 30, 0, 0).get(), image.get());
    EXPECT_FALSE(imageWithWidth_leftCapWidth(image.get(), 9, 5));  // the middle would be −1
    // An equal width takes the branch that does not tile: 15 points from the left, then the right
    // cap, which together rebuild the source.
    Ref<UXImage> same = imageWithWidth_leftCapWidth(image.get(), 20, 5);
    ASSERT_TRUE(same);
    EXPECT_EQ(same->size().width, 20);
    for (GFFloat x : {2.0, 10.0, 17.0}) EXPECT_EQ(at(same, x, 2), at(image, x, 2)) << x;
    Ref<UXImage> wide = imageWithWidth_leftCapWidth(image.get(), 40, 5);
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->size().width, 40);
    EXPECT_EQ(at(wide, 2, 2), kRed);
    EXPECT_EQ(at(wide, 20, 2), kGreen);  // the 10-point middle tiles over 30
    EXPECT_EQ(at(wide, 33, 2), kGreen);
    EXPECT_EQ(at(wide, 37, 2), kBlue);
    // 12 leaves a middle of 2, so the left piece covers 0 to 7 and the blue cap 7 to 12. Points 6
    // and 9 lie on either side of that seam.
    Ref<UXImage> narrow = imageWithWidth_leftCapWidth(image.get(), 12, 5);  // the middle cut out
    EXPECT_EQ(at(narrow, 6, 2), kGreen);
    EXPECT_EQ(at(narrow, 9, 2), kBlue);
}

TEST(UXImageVXAdditions, CropAtScaleTwoCutsPixels) {
    // 4 × 4 points at scale 2: red, green, blue, red columns.
    Ref<UXImage> image = columns({{kRed, 1}, {kGreen, 1}, {kBlue, 1}, {kRed, 1}}, 4, 2);
    Ref<UXImage> cut = imageWithCropRect(image.get(), GFRectMake(1, 1, 2, 2));
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->gfImage()->width(), 4u);  // pixels (2, 2, 4, 4)
    EXPECT_EQ(cut->scale(), 2);
    EXPECT_EQ(cut->size(), (GFSize{2, 2}));
    // Pixel 0 of the cut is pixel 2 of the source, the first green one; pixel 3 is source pixel 5,
    // the last blue one.
    EXPECT_EQ(cut->gfImage()->pixelAt(0, 0), kGreen);
    EXPECT_EQ(cut->gfImage()->pixelAt(3, 3), kBlue);
    EXPECT_FALSE(imageWithCropRect(image.get(), GFRectMake(1, 1, 0, 2)));
}

TEST(UXImageVXAdditions, TintCompositeRemovingAPathAndMirroring) {
    // Opaque white on the left, clear on the right.
    Ref<UXImage> shape = columns({{GFPixel{255, 255, 255, 255}, 4}, {kClear, 4}}, 4);
    Ref<UXImage> tinted = imageWithTint(shape.get(), rgb(1, 0, 0).get());
    ASSERT_TRUE(tinted);
    // White times the tint gives the tint itself, and the clear half must stay clear.
    EXPECT_EQ(at(tinted, 1, 1), kRed);
    EXPECT_EQ(at(tinted, 6, 1), kClear);

    Ref<UXImage> base = columns({{kRed, 8}}, 8);
    Ref<UXImage> over = columns({{kBlue, 2}}, 2);
    // The 2-point square covers 1 to 3 both ways, so (2, 2) lies inside it and (5, 5) outside.
    Ref<UXImage> composite = imageWithComposite_blendMode_dstRect(base.get(), over.get(), GFBlendMode::Normal, GFRectMake(1, 1, 2, 2));
    ASSERT_TRUE(composite);
    EXPECT_EQ(at(composite, 2, 2), kBlue);  // the rect measured from the top
    EXPECT_EQ(at(composite, 5, 5), kRed);
    Ref<UXImage> multiplied = imageWithComposite_blendMode(base.get(), columns({{GFPixel{128, 128, 128, 255}, 8}}, 8).get(),
                                                           GFBlendMode::Multiply);
    // Full red times 128 / 255 is 128, and the other channels stay 0. The tolerance allows for
    // rounding.
    EXPECT_TRUE(at(multiplied, 4, 4).isNear(GFPixel{128, 0, 0, 255}, 2));

    Ref<UXImage> square = columns({{kGreen, 8}}, 8, 2);
    // At scale 2 this hole clears 8 x 8 of the 16 x 16 pixels, so (1, 1) is inside and (6, 6)
    // outside.
    Ref<GFPath> hole = GFPath::makeWithRect(GFRectMake(0, 0, 4, 4));
    Ref<UXImage> cut = imageByRemovingPath(square.get(), hole.get());
    ASSERT_TRUE(cut);
    EXPECT_EQ(at(cut, 1, 1), kClear);   // top left gone
    EXPECT_EQ(at(cut, 6, 6), kGreen);
    EXPECT_EQ(hole->boundingBox(), GFRectMake(0, 0, 8, 8));  // scaled in place

    Ref<UXImage> halves = columns({{kRed, 2}, {kBlue, 2}}, 2);
    Ref<UXImage> mirrored = mirroredImage(halves.get());
    ASSERT_TRUE(mirrored);
    EXPECT_EQ(mirrored->size(), (GFSize{8, 2}));
    std::vector<GFPixel> row;
    // One sample in the middle of each 2-point band; the two blue bands meet at the seam.
    for (GFFloat x : {0.5, 2.5, 4.5, 6.5}) row.push_back(at(mirrored, x, 1));
    EXPECT_EQ(row, (std::vector<GFPixel>{kRed, kBlue, kBlue, kRed}));
    EXPECT_TRUE(stretchableMirroredImage(halves.get())->isResizable());
}

// The gradient runs from the start colour at the edge the angle points to (measured with y up) to the end
// colour at the opposite edge, multiplied into the image and only where the image is.
TEST(UXImageVXAdditions, AGradientIsMultipliedIntoTheImageAlongItsAngle) {
    // 20 × 10: white 8, mid grey 8, clear 4.
    Ref<UXImage> image = columns({{GFPixel{255, 255, 255, 255}, 8}, {GFPixel{128, 128, 128, 255}, 8}, {kClear, 4}}, 10);
    auto red = rgb(1, 0, 0), blue = rgb(0, 0, 1);
    // Red (start) at the right edge, blue at the left: at x the red share is x / 20.
    Ref<UXImage> across = imageWithGradientAngle_startColor_endColor(image.get(), 0, red.get(), blue.get());
    ASSERT_TRUE(across);
    EXPECT_EQ(across->scale(), 1);
    EXPECT_EQ(across->size(), image->size());
    // The samples fall on both sides of the change from white to grey at 8, and stop before the
    // clear band at 16.
    for (int x : {0, 5, 7, 8, 12, 15}) {
        const double share = (x + 0.5) / 20, grey = x < 8 ? 1 : 128 / 255.0;
        // At x = 12 the share is 12.5 / 20 = 0.625, so red is 128 * 0.625 = 80 and blue 128 *
        // 0.375 = 48. Sampling at pixel centres explains the added half.
        const GFPixel want{uint8_t(std::lround(255 * share * grey)), 0, uint8_t(std::lround(255 * (1 - share) * grey)), 255};
        for (int y : {0, 9}) EXPECT_TRUE(at(across, x + 0.5, y + 0.5).isNear(want, 3)) << x << "," << y;
    }
    EXPECT_EQ(at(across, 18, 5), kClear) << "nothing where the image is clear";
    // A quarter turn: red at the top, blue at the bottom, the same across a row.
    Ref<UXImage> upward = imageWithGradientAngle_startColor_endColor(image.get(), M_PI / 2, red.get(), blue.get());
    ASSERT_TRUE(upward);
    for (int y : {0, 4, 9}) {
        // Row 0 has a share of 0.95, which gives red 242 and blue 13.
        const double share = 1 - (y + 0.5) / 10;
        const GFPixel want{uint8_t(std::lround(255 * share)), 0, uint8_t(std::lround(255 * (1 - share))), 255};
        // Both columns lie in the white band, so no grey factor enters the expected colour.
        for (int x : {0, 7}) EXPECT_TRUE(at(upward, x + 0.5, y + 0.5).isNear(want, 3)) << x << "," << y;
    }
    // Only colours of red, green and blue make a gradient.
    EXPECT_FALSE(imageWithGradientAngle_startColor_endColor(image.get(), 0, UXColor::colorWithWhite_alpha(1, 1).get(), blue.get()));
    EXPECT_FALSE(imageWithGradientAngle_startColor_endColor(image.get(), 0, red.get(), nullptr));
    EXPECT_FALSE(imageWithGradientAngle_startColor_endColor(nullptr, 0, red.get(), blue.get()));
}

TEST(UXImageVXAdditions, PixelAndAverageColours) {
    Ref<UXImage> red = columns({{kRed, 4}}, 4, 2);
    uint32_t packed = colorAtPixelX_y(red.get(), 1, 1);
    // The packed value should be 0xFFFF0000: alpha in the top byte, then red, with green and blue
    // zero in the low 16 bits.
    EXPECT_EQ(packed >> 24, 255u);
    EXPECT_EQ((packed >> 16) & 0xFF, 255u);
    EXPECT_EQ(packed & 0xFFFF, 0u);
    {
        OBAssertionCapture capture;
        // 4 is the first x outside, counted in points, although the bitmap is 8 pixels wide.
        EXPECT_EQ(colorAtPixelX_y(red.get(), 4, 0), 0xFFFFFFFFu);
        EXPECT_EQ(capture.reports().size(), 1u);
    }
    Ref<UXImage> halves = columns({{kRed, 4}, {kBlue, 4}}, 8);
    uint32_t average = averageColor(halves.get());
    EXPECT_EQ(average >> 24, 255u);
    // Half of 255 is 127.5 for red and for blue; the margin leaves room for the way the scaler
    // weighs its samples.
    EXPECT_NEAR(int((average >> 16) & 0xFF), 128, 4);
    EXPECT_NEAR(int(average & 0xFF), 128, 4);
    EXPECT_NEAR(int((average >> 8) & 0xFF), 0, 2);
}

TEST(UXImageVXAdditions, SolidColoursAndTheInvisibleImage) {
    Ref<UXImage> solid = imageWithSolidColor_atSize(rgb(0, 1, 0).get(), {3, 2});
    ASSERT_TRUE(solid);
    EXPECT_EQ(solid->scale(), 1);
    EXPECT_EQ(at(solid, 2, 1), kGreen);
    {
        OBAssertionCapture capture;
        EXPECT_FALSE(imageWithSolidColor_atSize(nullptr, {3, 2}));
        EXPECT_FALSE(imageWithSolidColor_atSize(rgb(0, 1, 0).get(), {0, 2}));
        // One report for the missing colour and one for the zero width.
        EXPECT_EQ(capture.reports().size(), 2u);
    }
    // Both calls must give the same object, not just equal pictures.
    EXPECT_EQ(invisibleImage(), invisibleImage());
    EXPECT_EQ(invisibleImage()->gfImage()->pixelAt(0, 0), kClear);
    EXPECT_EQ(at(imageWithColor(rgb(0, 0, 1).get()), 0, 0), kBlue);
    Ref<UXImage> rounded = imageWithColor_size_cornerRadius(rgb(1, 0, 0).get(), {10, 10}, 4);
    // The corner's circle is centred at (4, 4) with radius 4. Even the far corner of the first
    // pixel, (1, 1), is about 4.24 away, so that pixel is wholly clear.
    EXPECT_EQ(at(rounded, 0.1, 0.1).alpha, 0);  // the corner is cut
    EXPECT_EQ(at(rounded, 5, 5), kRed);
    // A 2-point square centred in 6 covers 2 to 4, so (3, 3) shows the image and (0.5, 0.5) the
    // backing.
    Ref<UXImage> backed = image_inRect_withBacking(columns({{kBlue, 2}}, 2).get(), GFRectMake(0, 0, 6, 6), rgb(1, 0, 0).get());
    EXPECT_EQ(at(backed, 3, 3), kBlue);
    EXPECT_EQ(at(backed, 0.5, 0.5), kRed);
    Ref<UXImage> self = vx_imageMaskedWithSelf(columns({{GFPixel{0, 0, 0, 255}, 1}, {GFPixel{255, 255, 255, 255}, 1}}, 1).get());
    // Black lets itself through the mask and white blocks itself.
    EXPECT_EQ(self->gfImage()->pixelAt(0, 0).alpha, 255);
    EXPECT_EQ(self->gfImage()->pixelAt(1, 0).alpha, 0);
}

TEST(UXImageVXAdditions, DumpsStayInTheCacheFolder) {
    OBTemporaryDeviceRoot root;
    Ref<UXImage> image = columns({{kRed, 2}}, 2);
    std::string path = dumpAsPNGToCachesNamed(image.get(), "page");
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(std::filesystem::path(path).filename(), "page.png");
    EXPECT_TRUE(std::filesystem::exists(path));
    // An upper-case extension counts, so no second one is added.
    EXPECT_EQ(std::filesystem::path(dumpAsPNGToCachesNamed(image.get(), "cover.PNG")).filename(), "cover.PNG");
    // Names that would leave the folder or name no file are refused with an empty path.
    for (const char* bad : {"../page", "a/b", "..", ".", ""}) EXPECT_EQ(dumpAsPNGToCachesNamed(image.get(), bad), "") << bad;
}
