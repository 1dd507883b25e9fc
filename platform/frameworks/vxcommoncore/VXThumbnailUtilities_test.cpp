/*
 * Checks the proportional fit as plain arithmetic, then scaling and bitmap contexts by looking at
 * single pixels. The scaling test uses a picture whose two halves differ in colour, so a
 * stretched, shifted or mirrored result shows up in the samples near its edges. Each test also
 * covers input that must give nothing: a missing image or context, or a size with an empty side.
 */
#include "platform/frameworks/vxcommoncore/VXThumbnailUtilities.h"

#include "platform/draw/GFColor.h"
#include "platform/draw/GFContext.h"
#include "platform/draw/GFImage.h"

#include <gtest/gtest.h>

namespace {

// width × height: red on the left half, blue on the right.
Ref<GFImage> halves(size_t width, size_t height) {
    std::vector<uint32_t> pixels(width * height);
    for (size_t y = 0; y < height; ++y)
        for (size_t x = 0; x < width; ++x) pixels[y * width + x] = x < width / 2 ? 0xffff0000u : 0xff0000ffu;
    // The last argument is the length of a row in bytes: four for each pixel, with no padding
    // between rows.
    return GFImage::makeWithPixels(width, height, GFBitmapFormat::RGBA, reinterpret_cast<const uint8_t*>(pixels.data()),
                                   width * 4);
}

TEST(VXThumbnailUtilities, ProportionalFitsKeepTheShapeInWholePixels) {
    struct Case {
        GFSize source, destination;
        int64_t options;
        GFSize fitted;
    };
    // In the fifth case the factor is min(10 / 1000, 10 / 1) = 0.01, so the height of 0.01 floors
    // to 0 and is raised to 1. The third and fourth differ only in the option: the factor of 4 is
    // used in one and cut to 1 in the other.
    const Case cases[] = {
        {{600, 800}, {300, 300}, 0, {225, 300}},
        {{800, 600}, {300, 300}, 0, {300, 225}},
        {{100, 50}, {400, 400}, 0, {400, 200}},                           // enlarged
        {{100, 50}, {400, 400}, VXThumbnailOptionNoUpscale, {100, 50}},   // kept
        {{1000, 1}, {10, 10}, 0, {10, 1}},                                // at least a pixel a side
        {{0, 50}, {400, 400}, 0, {0, 0}},
        {{100, 50}, {0, 400}, 0, {0, 0}},
    };
    for (const auto& c : cases) {
        GFSize got = VXThumbnailUtilities::proportionalScaleSize_toDestinationSize_options(c.source, c.destination, c.options);
        EXPECT_EQ(got.width, c.fitted.width) << c.source.width << "x" << c.source.height;
        EXPECT_EQ(got.height, c.fitted.height) << c.source.width << "x" << c.source.height;
    }
}

TEST(VXThumbnailUtilities, ScalingGivesAnImageOfTheSize) {
    Ref<GFImage> source = halves(200, 100);
    Ref<GFImage> filled = VXThumbnailUtilities::scaleImage_toSize_options(source.get(), {50, 50}, VXThumbnailOptionHighQuality);
    ASSERT_TRUE(filled);
    EXPECT_EQ(filled->width(), 50u);
    EXPECT_EQ(filled->height(), 50u);
    // Sampled close to the left and right edges, well away from the colour border at column 25
    // where the filter mixes both. The tolerance allows for the filter's rounding.
    EXPECT_TRUE(filled->pixelAt(2, 25).isNear({255, 0, 0, 255}, 4));
    EXPECT_TRUE(filled->pixelAt(47, 25).isNear({0, 0, 255, 255}, 4));

    // The 200 × 100 source shrinks by 0.25 to 50 × 25 and is drawn 12 up from the bottom, so it
    // covers rows 13 to 37 counted from the top. Row 2 lies above it and row 25 inside it.
    Ref<GFImage> fitted = VXThumbnailUtilities::scaleImage_toSize_options(source.get(), {50, 50}, VXThumbnailOptionPreserveAspect);
    ASSERT_TRUE(fitted);
    EXPECT_EQ(fitted->width(), 50u);
    EXPECT_EQ(fitted->pixelAt(25, 2).alpha, 0);  // clear above the centred 50 × 25 picture
    EXPECT_TRUE(fitted->pixelAt(2, 25).isNear({255, 0, 0, 255}, 8));
    EXPECT_TRUE(fitted->pixelAt(47, 25).isNear({0, 0, 255, 255}, 8));

    EXPECT_FALSE(VXThumbnailUtilities::scaleImage_toSize_options(nullptr, {50, 50}, 0));
    EXPECT_FALSE(VXThumbnailUtilities::scaleImage_toSize_options(source.get(), {0, 50}, 0));
}

TEST(VXThumbnailUtilities, ABitmapContextBecomesTheImageDrawnInIt) {
    // The fractional width shows that a context rounds its sides up, 30.5 to 31, where scaleImage
    // rounds to the nearest pixel.
    Ref<GFContext> context = VXThumbnailUtilities::newBitmapContextForSize({30.5, 20});
    ASSERT_TRUE(context);
    EXPECT_EQ(context->width(), 31u);
    EXPECT_EQ(context->height(), 20u);
    context->setFillColorRGBA(1, 1, 1, 1);
    context->fillRect(GFRectMake(0, 0, 31, 10));  // the lower half: y goes up
    Ref<GFImage> image = VXThumbnailUtilities::finalizeBitmap(context.get());
    ASSERT_TRUE(image);
    // Image rows count from the top, so the filled lower half of the context holds row 19, while
    // row 0 stays clear.
    EXPECT_EQ(image->pixelAt(0, 19), (GFPixel{255, 255, 255, 255}));
    EXPECT_EQ(image->pixelAt(0, 0).alpha, 0);
    EXPECT_FALSE(VXThumbnailUtilities::newBitmapContextForSize({0, 10}));
    EXPECT_FALSE(VXThumbnailUtilities::finalizeBitmap(nullptr));
}

}  // namespace
