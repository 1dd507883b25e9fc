/*
 * Checks blur, scaling and colour adjustment against results worked out by arithmetic, from a
 * single lit pixel or a flat colour. Named filters take their keyed inputs first and are then
 * asked for outputImage; the static calls return the image directly, or null and an OBError.
 */
#include "platform/draw/GFImageFilter.h"

#include "platform/draw/GFContext.h"
#include "platform/draw/GFTesting.h"

#include <cmath>

namespace {

// Colours are given already premultiplied by alpha; x and y must be below size, as the index is
// not checked.
Ref<GFImage> onePixel(size_t size, size_t x, size_t y, GFPixel p) {
    std::vector<uint32_t> words(size * size, 0);
    words[y * size + x] = p.argb();
    return GFImage::makeWithPixels(size, size, GFBitmapFormat::RGBA, reinterpret_cast<const uint8_t*>(words.data()),
                                   size * 4);
}

}  // namespace

TEST(GFImageFilter, APixelBlursToAGaussianWithin1Over255) {
    // One opaque white pixel in a 9 × 9 image: the blur is its own 2-D kernel, scaled by 255.
    const double sigma = 1.5;
    Ref<GFImageFilter> blur = GFImageFilter::filterWithName(GFGaussianBlurFilter);
    blur->setValue_forKey(OBValue(onePixel(9, 4, 4, {255, 255, 255, 255})), "inputImage");
    blur->setValue_forKey(OBValue(sigma), "inputRadius");
    Ref<GFImage> out = blur->outputImage();
    ASSERT_TRUE(out);
    // 3 × 1.5 = 4.5, rounded up to 5. The output gains that on each side, so input pixel 4 is
    // found at 9.
    size_t reach = 5;  // ⌈3 σ⌉
    EXPECT_EQ(out->width(), 9 + 2 * reach);
    EXPECT_TRUE(GFRectEqualToRect(blur->outputExtent(), GFRectMake(-5, -5, 19, 19)));
    // The 2-D kernel is a product of two 1-D ones, so dividing by this sum twice makes the weights
    // add up to 1. The centre pixel then comes to about 255 / 3.76² ≈ 18.
    double norm = 0;
    for (int i = -int(reach); i <= int(reach); ++i) norm += std::exp(-i * i / (2 * sigma * sigma));
    for (int dy = -3; dy <= 3; ++dy)
        for (int dx = -3; dx <= 3; ++dx) {
            double g = std::exp(-(dx * dx + dy * dy) / (2 * sigma * sigma)) / (norm * norm) * 255;
            GFPixel p = out->pixelAt(size_t(4 + int(reach) + dx), size_t(4 + int(reach) + dy));
            EXPECT_NEAR(p.alpha, g, 1.0) << dx << "," << dy;
            EXPECT_EQ(p.red, p.alpha);  // premultiplied white stays white
        }
}

TEST(GFImageFilter, RadiiFromOutsideBlurNothingOrFailWithoutAllocating) {
    Ref<GFImage> image = onePixel(4, 1, 1, {255, 0, 0, 255});
    for (double radius : {double(NAN), -3.0, 0.0}) {
        Ref<GFImage> out = GFImageFilter::gaussianBlur(*image, radius);
        ASSERT_TRUE(out);
        EXPECT_EQ(out->width(), 4u);
        EXPECT_TRUE(gfPixelNear(*out, 1, 1, {255, 0, 0, 255}, 0));
    }
    // With a reach of three radii, 20000 would need 4 + 2 × 60000 = 120004 pixels a side. The
    // other two fit no integer, and converting such a double to one is undefined.
    for (double radius : {20000.0, 1e300, double(INFINITY)}) {
        Ref<OBError> error;
        EXPECT_FALSE(GFImageFilter::gaussianBlur(*image, radius, &error));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->domain(), GFImageErrorDomain);
        EXPECT_EQ(error->code(), 3);
    }
    Ref<OBError> error;
    EXPECT_FALSE(GFImageFilter::lanczosScale(*image, 1e6, 1, &error));
    EXPECT_EQ(error->code(), 3);
    EXPECT_FALSE(GFImageFilter::filterWithName("GFNoSuchFilter"));
}

TEST(GFImageFilter, ColourControlsSaturateBrightenAndContrast) {
    Ref<GFImage> image = onePixel(1, 0, 0, {200, 100, 50, 255});
    // The weights add up to 1: 42.5 + 71.54 + 3.605 = 117.645, so zero saturation turns each
    // channel to 118.
    double grey = (0.2125 * 200 + 0.7154 * 100 + 0.0721 * 50);
    struct Case { double s, b, c; GFPixel expected; };
    auto g = uint8_t(std::lround(grey));
    // Brightness adds 0.2 × 255 = 51 to each channel. Contrast stretches around 127.5: at 2, 200
    // gives 272.5, clamped to 255; 100 gives 72.5; 50 gives -27.5, clamped to 0.
    for (Case k : {Case{1, 0, 1, {200, 100, 50, 255}}, Case{0, 0, 1, {g, g, g, 255}},
                   Case{1, 0.2, 1, {251, 151, 101, 255}}, Case{1, 0, 2, {255, 73, 0, 255}}}) {
        Ref<GFImage> out = GFImageFilter::colorControls(*image, k.s, k.b, k.c);
        EXPECT_TRUE(gfPixelNear(*out, 0, 0, k.expected, 1)) << k.s << " " << k.b << " " << k.c;
    }
    // Half-transparent pixels keep their alpha and stay premultiplied.
    Ref<GFImage> faint = onePixel(1, 0, 0, {100, 50, 25, 128});
    EXPECT_TRUE(gfPixelNear(*GFImageFilter::colorControls(*faint, 1, 0, 1), 0, 0, {100, 50, 25, 128}, 1));
}

TEST(GFImageFilter, LanczosScaleKeepsFlatColourAndSizes) {
    Ref<GFImage> flat = GFImage::makeByDrawing({8, 6}, 1, false, [](GFContext& c) {
        c.setFillColor(GFColor::makeRGB(0.2, 0.6, 1));
        c.fillRect({{0, 0}, {8, 6}});
    });
    Ref<GFImageFilter> scale = GFImageFilter::filterWithName(GFLanczosScaleTransformFilter);
    scale->setValue_forKey(OBValue(flat), "inputImage");
    scale->setValue_forKey(OBValue(0.5), "inputScale");
    scale->setValue_forKey(OBValue(2.0), "inputAspectRatio");
    Ref<GFImage> out = scale->outputImage();
    ASSERT_TRUE(out);
    // The aspect ratio widens only: 8 × 0.5 × 2 = 8 across, but 6 × 0.5 = 3 down.
    EXPECT_EQ(out->width(), 8u);
    EXPECT_EQ(out->height(), 3u);
    for (size_t x = 0; x < 8; ++x) EXPECT_TRUE(gfPixelNear(*out, x, 1, flat->pixelAt(0, 0), 1)) << x;
    Ref<GFImage> up = GFImageFilter::lanczosScale(*flat, 3, 1);
    EXPECT_EQ(up->width(), 24u);
    EXPECT_TRUE(gfPixelNear(*up, 0, 0, flat->pixelAt(0, 0), 1));
}

TEST(GFImageFilter, BlurExtendingEdgesKeepsFlatColourAndSize) {
    Ref<GFImage> flat = GFImage::makeByDrawing({6, 4}, 1, true, [](GFContext& c) {
        c.setFillColor(GFColor::makeRGB(0, 0.5, 1));
        c.fillRect({{0, 0}, {6, 4}});
    });
    // A reach of three radii is 9 pixels, more than the whole picture, so each result depends on
    // what is assumed past the border; counting it as clear would change the flat colour.
    Ref<GFImage> out = GFImageFilter::gaussianBlurExtendingEdges(*flat, 3);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->width(), 6u);
    for (size_t x = 0; x < 6; ++x) EXPECT_TRUE(gfPixelNear(*out, x, 0, flat->pixelAt(0, 0), 1)) << x;
}
