/*
 * Draws a filtered image through a filter context into the bound frame buffer, renders the same
 * output straight to a bitmap, and expects the two to agree. The source has a different colour in
 * each half, so a result drawn upside down would fail. The second test needs no filter: it asks
 * for parts beyond an image's extent, then walks through the refusals and their error codes. Both
 * lean on the fixture for the current context, for a target that is left bound and for reading
 * pixels back.
 */
#include "RVDGLFilterContext.h"

#include "platform/core/OBError.h"
#include "platform/draw/GFImageFilter.h"
#include "platform/frameworks/rvreading/gl/RVDGLTesting.h"

#include <cmath>
#include <cstring>

namespace {

using RVDGLFilterContextTest = RVDGLTest;

// Red over its top half, blue under it.
Ref<GFImage> twoTone(size_t width, size_t height) {
    std::vector<uint8_t> bytes(width * height * 4);
    for (size_t y = 0; y < height; ++y)
        for (size_t x = 0; x < width; ++x) {
            // The halves split by whole rows: a height of 16 makes rows 0 to 7 red, and an odd
            // height gives the extra row to blue.
            const uint32_t word = y < height / 2 ? 0xffff0000u : 0xff0000ffu;
            std::memcpy(&bytes[(y * width + x) * 4], &word, 4);
        }
    return GFImage::makeWithPixelBuffer(width, height, GFBitmapFormat::RGBA, std::move(bytes), width * 4);
}

}  // namespace

TEST_F(RVDGLFilterContextTest, ReadbackOfABlurDrawnIntoTheBoundFrameBufferMatchesItsBitmap) {
    EXPECT_EQ(RVDGLGetCurrentContext(), context.get());
    Ref<RVDGLFilterContext> filters = RVDGLFilterContext::makeWithGLContext(RVDGLGetCurrentContext());
    ASSERT_TRUE(filters);
    EXPECT_FALSE(filters->isColorManaged());
    Ref<GFImageFilter> blur = GFImageFilter::filterWithName(GFGaussianBlurFilter);
    blur->setValue_forKey(OBValue(twoTone(16, 16)), "inputImage");
    blur->setValue_forKey(OBValue(2.0), "inputRadius");
    Ref<GFImage> output = blur->outputImage();
    ASSERT_TRUE(output);
    const GFRect extent = blur->outputExtent();
    // The radius of 2 adds 6 pixels on each side, so 16 becomes 16 + 2 × 6 = 28 and the origin
    // moves to −6.
    EXPECT_EQ(extent, GFRectMake(-6, -6, 28, 28)) << "three radii a side";

    // Larger than the 28 pixels drawn, so that stray drawing has somewhere to show up. The
    // reference must be held until the last read.
    Ref<RVDGLFrameBuffer> show = target(40, 40);
    ASSERT_TRUE(show);
    // The output starts at −6 but the buffer at 0, so the source's first pixel lands at (6, 6).
    ASSERT_TRUE(filters->drawImage_inRect_fromRect(*output, extent, GFRectMake(0, 0, 28, 28), extent));
    Ref<GFImage> drawn = read(28, 28);
    Ref<GFImage> bitmap = RVDGLFilterContext::createImage_fromRect(*output, extent, extent);
    ASSERT_TRUE(drawn && bitmap);
    ASSERT_EQ(bitmap->width(), 28u);
    for (size_t y = 0; y < 28; y += 3)
        for (size_t x = 0; x < 28; x += 3)
            EXPECT_TRUE(pixel(*drawn, x, y).isNear(pixel(*bitmap, x, y), 2)) << x << "," << y;
    // Row 8 is source row 2, in the red half; row 18 is source row 12, in the blue.
    EXPECT_GT(pixel(*drawn, 14, 8).red, 200) << "the top stays on top";
    EXPECT_GT(pixel(*drawn, 14, 18).blue, 200);
    EXPECT_EQ(pixel(*drawn, 0, 0).alpha, 0) << "edges fade to clear";
    EXPECT_EQ(pixel(*read(40, 40), 35, 35).alpha, 0) << "nothing outside the rectangle";
}

TEST_F(RVDGLFilterContextTest, BitmapsOfPartsPastTheOutputAreTransparentThereAndLimitsAreKept) {
    Ref<GFImage> image = twoTone(8, 8);
    const GFRect extent = GFRectMake(0, 0, 8, 8);
    // A quarter more on every side, as the effects ask.
    Ref<GFImage> wide = RVDGLFilterContext::createImage_fromRect(*image, extent, GFRectMake(-2, -2, 12, 12));
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->width(), 12u);
    EXPECT_EQ(pixel(*wide, 0, 0).alpha, 0);
    // The bitmap starts at −2, so its (2, 2) is the image's (0, 0) and its (9, 9) the image's (7,
    // 7).
    EXPECT_EQ(pixel(*wide, 2, 2), pixel(*image, 0, 0));
    EXPECT_EQ(pixel(*wide, 9, 9), pixel(*image, 7, 7));
    EXPECT_EQ(pixel(*wide, 11, 11).alpha, 0);

    struct Case { GFRect rect; int64_t code; };
    // Code 2 answers an empty or NaN side, code 3 a size that is too large: 40000 × 1 is long but
    // small in area, 20000 × 20000 is 400 million pixels.
    for (const Case& k : {Case{GFRectMake(0, 0, 0, 5), 2}, Case{GFRectMake(0, 0, NAN, 5), 2},
                          Case{GFRectMake(0, 0, 40000, 1), 3}, Case{GFRectMake(0, 0, 20000, 20000), 3}}) {
        Ref<OBError> error;
        EXPECT_FALSE(RVDGLFilterContext::createImage_fromRect(*image, extent, k.rect, &error));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code(), k.code);
    }
    Ref<RVDGLFrameBuffer> show = target(8, 8);
    Ref<RVDGLFilterContext> filters = RVDGLFilterContext::makeWithGLContext(context.get());
    Ref<OBError> error;
    EXPECT_FALSE(filters->drawImage_inRect_fromRect(*image, extent, GFRectMake(0, 0, 0, 0), extent, &error));
    EXPECT_FALSE(RVDGLFilterContext::makeWithGLContext(nullptr));
    // The filter context still exists here, but drawing also needs a current GL context and fails
    // with code 4.
    GLContext::clearCurrent();
    EXPECT_EQ(RVDGLGetCurrentContext(), nullptr);
    EXPECT_FALSE(filters->drawImage_inRect_fromRect(*image, extent, GFRectMake(0, 0, 8, 8), extent, &error));
    EXPECT_EQ(error->code(), 4);
    // Made current again before the buffer and the filter context go out of scope.
    ASSERT_TRUE(context->makeCurrent());
}
