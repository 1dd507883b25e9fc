/*
 * Feeds the cover check empty data, undecodable text, a flat image and an almost flat one, then a
 * real cover from the fixtures.
 */
#include "app/reader/bookmodel/covers/DXBookInfo+CoverImages.h"

#include "platform/draw/GFImage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(DXBookInfo, UndesirableCoverImages) {
    auto png = [](size_t width, size_t height, bool flat) {
        std::vector<uint8_t> pixels(width * height * 4, 0xFF);
        // Only the top left pixel's red byte changes, to 10 hex, while the other pixels stay
        // opaque white: the smallest departure from flat.
        if (!flat) pixels[0] = 0x10;
        Ref<GFImage> image = GFImage::makeWithPixels(width, height, GFBitmapFormat::RGBA, pixels.data(),
                                                     width * 4);
        return image->pngData();
    };
    EXPECT_TRUE(isUndesirableImageData(OBData()));
    EXPECT_TRUE(isUndesirableImageData(OBData::fromString("not an image")));
    EXPECT_TRUE(isUndesirableImageData(png(40, 60, true)));
    EXPECT_FALSE(isUndesirableImageData(png(40, 60, false)));
    EXPECT_FALSE(isUndesirableImageData(
        *OBData::dataWithContentsOfFile(std::string(VYN_SOURCE_DIR) + "/tests/fixtures/epub/F1-reflowable/OEBPS/images/cover.png")));
}
