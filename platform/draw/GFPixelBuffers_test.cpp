/*
 * Checks which buffers the shared store keeps, which it hands out again, and that a bitmap drawn
 * over a reused one starts clear. The store is one for the whole process, so the fixture empties
 * it around each test and the byte counts start from zero.
 */
#include "GFPixelBuffers.h"

#include "GFContext.h"
#include "GFImage.h"

#include <gtest/gtest.h>

namespace {

class GFPixelBuffersTest : public ::testing::Test {
protected:
    void SetUp() override { GFPixelBuffers::clear(); }
    void TearDown() override { GFPixelBuffers::clear(); }
};

GFPixelBytes filled(size_t bytes) { return GFPixelBytes(bytes, 0xAB); }

TEST_F(GFPixelBuffersTest, AGivenBufferComesBackEmptyForTheNextOfAboutItsSize) {
    const size_t size = size_t(1) << 20;
    GFPixelBytes first = filled(size);
    const uint8_t* storage = first.data();
    GFPixelBuffers::give(std::move(first));
    EXPECT_EQ(GFPixelBuffers::keptBytes(), size);
    // Far smaller than the kept one: a new buffer, the kept one stays.
    GFPixelBytes small = GFPixelBuffers::take(size / 4);
    // The request is 256 KB, less than half of the kept 1 MB, so the kept buffer is passed over as
    // too large.
    EXPECT_NE(small.data(), storage);
    EXPECT_EQ(GFPixelBuffers::keptBytes(), size);
    GFPixelBytes again = GFPixelBuffers::take(size - 4096);
    EXPECT_EQ(again.data(), storage);
    EXPECT_TRUE(again.empty());
    EXPECT_EQ(GFPixelBuffers::keptBytes(), 0u);
}

TEST_F(GFPixelBuffersTest, KeepsOnlyLargeBuffersWithinItsBounds) {
    GFPixelBuffers::give(filled(GFPixelBuffers::kSmallest - 1));
    GFPixelBuffers::give(filled(GFPixelBuffers::kMostKeptBytes + 1));
    // One buffer was a byte too small to keep, the other a byte over the whole store's bound.
    EXPECT_EQ(GFPixelBuffers::keptBytes(), 0u);
    const size_t size = GFPixelBuffers::kMostKeptBytes / 3;
    // Three of these fit within 32 MB with two bytes to spare, so the fourth and fifth each push
    // out the oldest.
    for (int i = 0; i < 5; ++i) GFPixelBuffers::give(filled(size));
    EXPECT_EQ(GFPixelBuffers::keptBytes(), 3 * size);
    // The first small buffer pushes out a big one by bytes, the third and fourth by count; the
    // last two replace small ones.
    for (int i = 0; i < 6; ++i) GFPixelBuffers::give(filled(GFPixelBuffers::kSmallest));
    EXPECT_EQ(GFPixelBuffers::keptBytes(), GFPixelBuffers::kMostKept * GFPixelBuffers::kSmallest);
}

TEST_F(GFPixelBuffersTest, ABitmapOverAReusedBufferStartsClear) {
    // An image's pixels freed dirty are the next context's: it must still start transparent (black when opaque).
    for (GFBitmapFormat format : {GFBitmapFormat::RGBA, GFBitmapFormat::RGB}) {
        GFPixelBuffers::clear();
        const size_t width = 512, height = 512;
        Ref<GFImage> dirty = GFImage::makeWithPixelBuffer(width, height, format, filled(width * height * 4), width * 4, 1);
        ASSERT_TRUE(dirty);
        // Dropping the only reference frees the image, whose 1 MB of 0xAB bytes goes to the store.
        dirty = nullptr;
        ASSERT_EQ(GFPixelBuffers::keptBytes(), width * height * 4);
        Ref<GFContext> context = GFContext::makeBitmap(width, height, format);
        ASSERT_TRUE(context);
        // An empty store shows that the context took the dirty buffer; without that the pixel
        // checks would prove nothing.
        EXPECT_EQ(GFPixelBuffers::keptBytes(), 0u);
        const GFPixel expected = format == GFBitmapFormat::RGB ? GFPixel{0, 0, 0, 255} : GFPixel{0, 0, 0, 0};
        for (size_t y = 0; y < height; y += 37)
            for (size_t x = 0; x < width; x += 41) ASSERT_TRUE(context->pixelAt(x, y).isNear(expected, 0)) << x << "," << y;
        // The strides of 37 and 41 stop short of the last row and column, so the final pixel is
        // checked by itself.
        ASSERT_TRUE(context->pixelAt(width - 1, height - 1).isNear(expected, 0));
    }
}

}  // namespace
