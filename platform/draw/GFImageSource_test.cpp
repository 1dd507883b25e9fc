/*
 * Makes sources from a temporary file and from bytes in memory, then checks the count, thumbnails
 * and pixel size they report. The picture is red on the left and blue on the right, so a turn
 * shows in where the colours land as well as in the size.
 */
#include "GFImageSource.h"

#include "GFColor.h"
#include "GFContext.h"
#include "GFImage.h"
#include "GFTesting.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

const GFPixel kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255};

// 64 × 16: red on the left half, blue on the right.
Ref<GFImage> halves() {
    return GFImage::makeByDrawing(GFSize{64, 16}, 1, true, [](GFContext& c) {
        c.setFillColorRGBA(1, 0, 0, 1);
        c.fillRect(GFRectMake(0, 0, 32, 16));
        c.setFillColorRGBA(0, 0, 1, 1);
        c.fillRect(GFRectMake(32, 0, 32, 16));
    });
}

// The stream is a temporary that closes at the end of its statement, so the file is complete
// before the path is returned. Deleting it is left to the caller.
std::string writeTemp(const std::string& name, const OBData& data) {
    std::string path = (std::filesystem::temp_directory_path() / name).string();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data.bytes()), std::streamsize(data.length()));
    return path;
}

}  // namespace

TEST(GFImageSource, OneImageAThumbnailNoLargerThanTheSideAndTurnedUpright) {
    OBData jpeg = gfJPEGWithExifOrientation(halves()->jpegData(0.95), 6);
    std::string path = writeTemp("gf-image-source-" + std::to_string(getpid()) + ".jpg", jpeg);
    Ref<GFImageSource> source = GFImageSource::makeWithPath(path);
    // The source must already hold the bytes: everything below works with the file gone.
    std::filesystem::remove(path);
    ASSERT_TRUE(source);
    EXPECT_EQ(source->count(), 1u);
    OBDictionary options{{std::string(GFImageSourceCreateThumbnailWithTransform), OBValue(true)},
                         {std::string(GFImageSourceThumbnailMaxPixelSize), OBValue(32)}};
    Ref<GFImage> thumb = source->createThumbnailAtIndex(0, options);
    ASSERT_TRUE(thumb);
    EXPECT_EQ(thumb->width(), 8u);   // upright: 16 wide, 64 tall, halved
    EXPECT_EQ(thumb->height(), 32u);
    // Orientation 6 turns the stored picture clockwise, so its left half, red, ends up on top. The
    // samples lie well away from the colour boundary at row 16, and the tolerance of 16 allows for
    // JPEG loss.
    EXPECT_TRUE(gfPixelNear(*thumb, 4, 4, kRed, 16));
    EXPECT_TRUE(gfPixelNear(*thumb, 4, 28, kBlue, 16));
    EXPECT_FALSE(source->createThumbnailAtIndex(1, options));
    // Without options there is neither a turn nor a size limit, so the stored width of 64 remains.
    Ref<GFImage> sideways = source->createThumbnailAtIndex(0, {});
    ASSERT_TRUE(sideways);
    EXPECT_EQ(sideways->width(), 64u);
}

TEST(GFImageSource, UnreadableAndForeignFilesHoldNoImages) {
    EXPECT_FALSE(GFImageSource::makeWithPath("/nonexistent/picture.png"));
    Ref<GFImageSource> text = GFImageSource::makeWithData(OBData("not a picture", 13));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->count(), 0u);
    EXPECT_FALSE(text->createImageAtIndex(0));
    // A PNG cut short says it holds one image but decodes to nothing.
    OBData png = halves()->pngData();
    // The PNG signature and IHDR chunk take the first 33 bytes, so 100 bytes still give a size,
    // and with it a count of 1. The whole PNG must be longer than 100 bytes for this to cut
    // anything.
    Ref<GFImageSource> cut = GFImageSource::makeWithData(OBData(png.bytes(), 100));
    EXPECT_EQ(cut->count(), 1u);
    EXPECT_FALSE(cut->createThumbnailAtIndex(0, {}));
}

TEST(GFImageSource, ThePixelSizeIsReadFromTheHeader) {
    Ref<GFImageSource> png = GFImageSource::makeWithData(halves()->pngData());
    size_t width = 0, height = 0;
    ASSERT_TRUE(png->pixelSizeAtIndex(0, &width, &height));
    EXPECT_EQ(width, 64u);
    EXPECT_EQ(height, 16u);
    EXPECT_FALSE(png->pixelSizeAtIndex(1, &width, &height));
    EXPECT_FALSE(GFImageSource::makeWithData(OBData("plain", 5))->pixelSizeAtIndex(0, &width, &height));
}
