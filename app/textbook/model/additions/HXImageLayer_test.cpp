/*
 * Checks the reduced sizes, the refusal of pictures that claim too much, and the call without a
 * block. Pictures are made in memory and handed over through provider blocks, as real ones would
 * be. The refusal cases use a real header with long sides, a JPEG with a rewritten header, and
 * bytes that are no picture.
 */
#include "HXImageLayer.h"

#include "platform/core/OBAssertion.h"
#include "platform/draw/GFContext.h"
#include "platform/draw/GFImage.h"
#include "platform/testing/OBTestPNG.h"

#include <cfloat>
#include <cmath>
#include <gtest/gtest.h>

namespace {
HXImageLayer::ImageProviderBlock sourceOf(const OBData& data) {
    // The block holds its own copy of the data object and opens a new source on each call.
    return [data] { return GFImageSource::makeWithData(data); };
}

// A small JPEG whose frame header is rewritten to claim sides of the given size.
OBData jpegClaiming(uint16_t width, uint16_t height) {
    Ref<GFImage> image = GFImage::makeByDrawing({16, 16}, 1, true, [](GFContext& c) {
        c.setFillColorRGBA(1, 0, 0, 1);
        c.fillRect({{0, 0}, {16, 16}});
    });
    const OBData jpeg = image->jpegData(0.8);
    std::vector<uint8_t> bytes(jpeg.bytes(), jpeg.bytes() + jpeg.size());
    // Finds the frame header by its marker, FF C0 for baseline or FF C2 for progressive. Two
    // length bytes and one precision byte follow the marker, so the height is at offsets 5 and 6
    // and the width at 7 and 8. The loop's bound keeps these offsets inside the data.
    for (size_t i = 0; i + 9 < bytes.size(); ++i)
        if (bytes[i] == 0xFF && (bytes[i + 1] == 0xC0 || bytes[i + 1] == 0xC2)) {
            // The high byte comes first: 65000 is 0xFDE8, written as FD and then E8.
            bytes[i + 5] = uint8_t(height >> 8), bytes[i + 6] = uint8_t(height);
            bytes[i + 7] = uint8_t(width >> 8), bytes[i + 8] = uint8_t(width);
            break;
        }
    return OBData(bytes.data(), bytes.size());
}
}  // namespace

TEST(HXImageLayer, ALargePictureIsDecodedReducedToTheMaximumSize) {
    struct Row {
        GFSize maxSize;
        GFSize image;
    };
    // A maximum of 200 by 100 scales by 200 / 4000 = 0.05, giving 200 by 150, and 100 by 300
    // bounds the longer side to 300. FLT_MAX is finite but past the limits, and infinity is not
    // finite; both give the full size.
    const Row rows[] = {{{200, 100}, {200, 150}}, {{100, 300}, {300, 225}}, {{FLT_MAX, FLT_MAX}, {4000, 3000}},
                        {{INFINITY, 10}, {4000, 3000}}};
    const OBData png = OBTestPNG::twoHalves(4000, 3000, 0x0000FF, 0xFF0000);
    for (const Row& row : rows) {
        Ref<HXImageLayer> layer = HXImageLayer::make();
        GFSize native{};
        layer->setImageProviderBlock_setLayerBounds_maxSize_outNativeSize(sourceOf(png), true, row.maxSize, &native);
        ASSERT_TRUE(layer->image()) << row.maxSize.width;
        EXPECT_EQ(layer->image()->width(), size_t(row.image.width)) << row.maxSize.width;
        EXPECT_EQ(layer->image()->height(), size_t(row.image.height));
        EXPECT_TRUE(GFRectEqualToRect(layer->bounds(), {{0, 0}, row.image}));
        EXPECT_TRUE(GFSizeEqualToSize(native, {4000, 3000}));
        EXPECT_EQ(layer->contents().get(), layer->image());
    }
}

TEST(HXImageLayer, APictureClaimingSidesPastTheLimitsIsNoImageAtAnyMaximum) {
    // The PNG has only 80,000 pixels, far fewer than the 12,000,000 decoded in the test above, so
    // it is its side that is refused. The last entry has no size to read at all.
    const std::pair<const char*, OBData> pictures[] = {
        {"png", OBTestPNG::twoHalves(40000, 2, 0x0000FF, 0xFF0000)},
        {"jpeg", jpegClaiming(65000, 65000)},
        {"not a picture", OBData("not a picture", 13)},
    };
    // The second maximum asks for full size, which must not get round the limits.
    const GFSize maxima[] = {{200, 100}, {FLT_MAX, FLT_MAX}};
    for (const auto& [name, data] : pictures)
        for (GFSize maxSize : maxima) {
            OBAssertionCapture capture;
            Ref<HXImageLayer> layer = HXImageLayer::make();
            // Bounds that are not zero beforehand show that the failure resets them.
            layer->setBounds({{0, 0}, {10, 10}});
            layer->setImageProviderBlock_setLayerBounds_maxSize_outNativeSize(sourceOf(data), true, maxSize, nullptr);
            EXPECT_FALSE(layer->image()) << name << " " << maxSize.width;
            EXPECT_FALSE(layer->contents());
            EXPECT_TRUE(GFRectEqualToRect(layer->bounds(), GFRectZero));
            EXPECT_TRUE(capture.contains("failed to generate thumbnail image")) << name;
        }
}

TEST(HXImageLayer, NoBlockChangesNothing) {
    Ref<HXImageLayer> layer = HXImageLayer::make();
    layer->setBounds({{0, 0}, {10, 10}});
    OBAssertionCapture capture;
    // Setting the layer bounds is asked for here, so bounds that stay 10 by 10 show that the call
    // returns before touching the layer.
    layer->setImageProviderBlock_setLayerBounds_maxSize_outNativeSize(nullptr, true, {100, 100}, nullptr);
    EXPECT_TRUE(capture.contains("invalid nil value for 'imageProviderBlock'"));
    EXPECT_TRUE(GFRectEqualToRect(layer->bounds(), {{0, 0}, {10, 10}}));
}
