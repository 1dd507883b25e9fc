#include "GFImage.h"

#include "GFColor.h"
#include "GFContext.h"
#include "GFTesting.h"
#include "platform/core/OBError.h"
#include "platform/testing/OBTestPNG.h"
#include "platform/testing/OBTestPeakMemory.h"

#include <gtest/gtest.h>
#include <png.h>
#include <filesystem>

#include <vector>

namespace {

const GFPixel kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255};

// Columns of colour from the left, each the given number of pixels wide, full height; drawn top-left first.
Ref<GFImage> columns(const std::vector<std::pair<Ref<GFColor>, int>>& bands, GFFloat height, GFFloat scale = 1,
                     bool opaque = false) {
    GFFloat width = 0;
    for (const auto& b : bands) width += b.second;
    return GFImage::makeByDrawing(GFSize{width / scale, height / scale}, scale, opaque, [&](GFContext& c) {
        GFFloat x = 0;
        for (const auto& [color, w] : bands) {
            c.setFillColor(color);
            c.fillRect(GFRectMake(x / scale, 0, w / scale, height / scale));
            x += w;
        }
    });
}

TEST(GFImage, PNGRoundTripKeepsSizeAlphaAndColour) {
    Ref<GFImage> image = columns({{GFColor::makeRGB(1, 0, 0), 4}, {GFColor::makeRGB(0, 0, 1, 0.5), 4}}, 6);
    ASSERT_TRUE(image);
    Ref<OBError> error;
    OBData png = image->pngData(&error);
    ASSERT_FALSE(png.empty()) << (error ? error->description() : "");
    Ref<GFImage> back = GFImage::makeWithData(png, 2, &error);
    ASSERT_TRUE(back) << (error ? error->description() : "");
    EXPECT_EQ(back->width(), 8u);
    EXPECT_EQ(back->height(), 6u);
    EXPECT_EQ(back->scale(), 2);
    EXPECT_EQ(back->size(), (GFSize{4, 3}));
    EXPECT_TRUE(back->hasAlpha());
    EXPECT_TRUE(gfPixelNear(*back, 1, 1, kRed, 0));
    EXPECT_TRUE(gfPixelNear(*back, 6, 5, {0, 0, 128, 128}, 1));

    size_t w = 0, h = 0;
    ASSERT_TRUE(GFImage::pixelSizeOfData(png, &w, &h));
    EXPECT_EQ(w, 8u);
    EXPECT_EQ(h, 6u);

    // An opaque image comes back without alpha.
    Ref<GFImage> opaque = columns({{GFColor::makeRGB(0, 1, 0), 3}}, 2, 1, true);
    Ref<GFImage> opaqueBack = GFImage::makeWithData(opaque->pngData());
    ASSERT_TRUE(opaqueBack);
    EXPECT_FALSE(opaqueBack->hasAlpha());
    EXPECT_TRUE(gfPixelNear(*opaqueBack, 2, 1, kGreen, 0));
}

// The row-by-row encoder writes the bytes the encoder's own whole-image fast mode writes for the same straight
// pixels (sRGB chunk, no filters, zlib level 3): pages written before and after it are the same files.
TEST(GFImage, PNGIsTheWholeImageEncodersFastOutput) {
    for (bool opaque : {true, false}) {
        Ref<GFImage> image = columns({{GFColor::makeRGB(1, 0, 0), 40}, {GFColor::makeRGB(0, 0, 1, opaque ? 1 : 0.5), 300},
                                      {GFColor::makeRGB(0.2, 0.7, 0.1), 60}},
                                     90, 1, opaque);
        ASSERT_TRUE(image);
        const size_t channels = opaque ? 3 : 4;
        std::vector<uint8_t> straight(image->width() * image->height() * channels);
        for (size_t y = 0; y < image->height(); ++y)
            for (size_t x = 0; x < image->width(); ++x) {
                const GFPixel p = image->pixelAt(x, y);
                uint8_t* out = &straight[(y * image->width() + x) * channels];
                auto unpremultiplied = [&](uint8_t c) { return p.alpha ? uint8_t(std::min(255, (c * 255 + p.alpha / 2) / p.alpha)) : uint8_t(0); };
                out[0] = unpremultiplied(p.red), out[1] = unpremultiplied(p.green), out[2] = unpremultiplied(p.blue);
                if (!opaque) out[3] = p.alpha;
            }
        png_image png{};
        png.version = PNG_IMAGE_VERSION;
        png.width = png_uint_32(image->width());
        png.height = png_uint_32(image->height());
        png.format = opaque ? PNG_FORMAT_RGB : PNG_FORMAT_RGBA;
        png.flags = PNG_IMAGE_FLAG_FAST;
        png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(png);
        std::vector<uint8_t> expected(size);
        ASSERT_TRUE(png_image_write_to_memory(&png, expected.data(), &size, 0, straight.data(), 0, nullptr)) << png.message;
        expected.resize(size);
        const OBData written = image->pngData();
        EXPECT_EQ(std::vector<uint8_t>(written.bytes(), written.bytes() + written.size()), expected) << "opaque " << opaque;
    }
}

TEST(GFImage, JPEGRoundTripKeepsSizeAndApproximateColour) {
    Ref<GFImage> image = columns({{GFColor::makeRGB(1, 0, 0), 16}, {GFColor::makeRGB(0, 0, 1), 16}}, 16);
    Ref<OBError> error;
    OBData jpeg = image->jpegData(0.9, &error);
    ASSERT_FALSE(jpeg.empty());
    Ref<GFImage> back = GFImage::makeWithData(jpeg, 1, &error);
    ASSERT_TRUE(back) << (error ? error->description() : "");
    EXPECT_EQ(back->width(), 32u);
    EXPECT_EQ(back->height(), 16u);
    EXPECT_FALSE(back->hasAlpha());
    EXPECT_EQ(back->orientation(), GFImageOrientation::Up);
    EXPECT_TRUE(gfPixelNear(*back, 4, 8, kRed, 12));
    EXPECT_TRUE(gfPixelNear(*back, 27, 8, kBlue, 12));
    // Lower quality makes smaller files.
    EXPECT_LT(image->jpegData(0.1).size(), jpeg.size());
}

TEST(GFImage, JPEGOrientationAndThumbnails) {
    // Stored sideways: red on the left; orientation 6 turns it clockwise, so red comes out on top.
    Ref<GFImage> stored = columns({{GFColor::makeRGB(1, 0, 0), 32}, {GFColor::makeRGB(0, 0, 1), 32}}, 16);
    OBData jpeg = gfJPEGWithExifOrientation(stored->jpegData(0.95), 6);
    Ref<GFImage> image = GFImage::makeWithData(jpeg);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->orientation(), GFImageOrientation::Right);
    EXPECT_EQ(image->size(), (GFSize{16, 64}));
    Ref<GFImage> upright = image->imageWithOrientationApplied();
    EXPECT_EQ(upright->width(), 16u);
    EXPECT_EQ(upright->height(), 64u);
    EXPECT_TRUE(gfPixelNear(*upright, 8, 8, kRed, 12));
    EXPECT_TRUE(gfPixelNear(*upright, 8, 56, kBlue, 12));

    // Thumbnails: the longer side at most the maximum, turned upright, never enlarged.
    Ref<GFImage> thumb = GFImage::makeThumbnail(jpeg, 32);
    ASSERT_TRUE(thumb);
    EXPECT_EQ(thumb->width(), 8u);
    EXPECT_EQ(thumb->height(), 32u);
    EXPECT_TRUE(gfPixelNear(*thumb, 4, 3, kRed, 16));
    Ref<GFImage> big = columns({{GFColor::makeRGB(0, 1, 0), 400}}, 200);
    Ref<GFImage> pngThumb = GFImage::makeThumbnail(big->pngData(), 100, true);
    ASSERT_TRUE(pngThumb);
    EXPECT_EQ(pngThumb->width(), 100u);
    EXPECT_EQ(pngThumb->height(), 50u);
    EXPECT_TRUE(gfPixelNear(*pngThumb, 50, 25, kGreen, 1));
    EXPECT_EQ(GFImage::makeThumbnail(big->pngData(), 1000)->width(), 400u);
}

// A PNG thumbnail is read row by row into its own size: a 12,000² image costs its thumbnail, not 576 MB.
TEST(GFImage, PNGThumbnailsCostTheirOwnSize) {
    OBData png = OBTestPNG::twoHalves(12000, 6000, 0xFF0000, 0x0000FF);
    OBTestPeakMemory cost;
    Ref<GFImage> thumb = GFImage::makeThumbnail(png, 1000);
    ASSERT_TRUE(thumb);
    EXPECT_LT(cost.growth(), uint64_t(64) << 20);
    EXPECT_EQ(thumb->width(), 1000u);
    EXPECT_EQ(thumb->height(), 500u);
    EXPECT_TRUE(gfPixelNear(*thumb, 10, 250, kRed, 1));
    EXPECT_TRUE(gfPixelNear(*thumb, 990, 250, kBlue, 1));
    // Transparency is averaged premultiplied; a damaged file is still refused.
    Ref<GFImage> half = columns({{GFColor::makeRGB(0, 1, 0, 0.5), 300}, {GFColor::makeRGB(0, 0, 0, 0), 300}}, 30);
    Ref<GFImage> small = GFImage::makeThumbnail(half->pngData(), 60);
    ASSERT_TRUE(small);
    EXPECT_EQ(small->width(), 60u);
    EXPECT_TRUE(gfPixelNear(*small, 10, 1, GFPixel{0, 128, 0, 128}, 2));
    EXPECT_EQ(small->pixelAt(50, 1).alpha, 0);
    EXPECT_FALSE(GFImage::makeThumbnail(png.subdata(0, png.size() / 2), 100));
}

TEST(GFImage, UnreadableDataAnswersAnError) {
    Ref<GFImage> image = columns({{GFColor::makeRGB(1, 0, 0), 8}}, 8);
    OBData png = image->pngData(), jpeg = image->jpegData(0.8);
    struct Case {
        OBData data;
        int64_t code;
    };
    const Case cases[] = {
        {OBData::fromString("not an image at all"), GFImageErrorUnknownFormat},
        {png.subdata(0, png.size() / 2), GFImageErrorCorruptData},
        {jpeg.subdata(0, 40), GFImageErrorCorruptData},
        {OBData(), GFImageErrorUnknownFormat},
    };
    for (const Case& c : cases) {
        Ref<OBError> error;
        EXPECT_FALSE(GFImage::makeWithData(c.data, 1, &error));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->domain(), GFImageErrorDomain);
        EXPECT_EQ(error->code(), c.code) << error->localizedDescription();
    }
    EXPECT_FALSE(GFImage::pixelSizeOfData(OBData::fromString("GIF89a"), nullptr, nullptr));
    // Files that are not images: missing, a folder, a device that never ends.
    for (const std::string& path : {std::string("/nonexistent/cover.png"), std::filesystem::temp_directory_path().string(),
                                   std::string("/dev/zero")}) {
        Ref<OBError> error;
        EXPECT_FALSE(GFImage::makeWithContentsOfFile(path, 1, &error)) << path;
        EXPECT_TRUE(error) << path;
    }
}

TEST(GFImage, StretchingKeepsTheCaps) {
    Ref<GFImage> image =
        columns({{GFColor::makeRGB(1, 0, 0), 5}, {GFColor::makeRGB(0, 1, 0), 10}, {GFColor::makeRGB(0, 0, 1), 5}}, 10);
    struct Case {
        GFFloat width;
        GFImageResizingMode mode;
        size_t redEnd, blueStart;  // columns
    };
    const Case cases[] = {
        {40, GFImageResizingMode::Stretch, 5, 35},
        {40, GFImageResizingMode::Tile, 5, 35},
        {20, GFImageResizingMode::Stretch, 5, 15},
        {6, GFImageResizingMode::Stretch, 3, 3},  // caps wider than the result shrink in proportion
    };
    for (const Case& c : cases) {
        Ref<GFImage> wide = image->stretchedToSize({c.width, 10}, GFEdgeInsetsMake(0, 5, 0, 5), c.mode);
        ASSERT_TRUE(wide);
        ASSERT_EQ(wide->width(), size_t(c.width));
        for (size_t x = 0; x < wide->width(); ++x)
            for (size_t y : {size_t(0), size_t(9)}) {
                GFPixel expected = x < c.redEnd ? kRed : x >= c.blueStart ? kBlue : kGreen;
                ASSERT_TRUE(gfPixelNear(*wide, x, y, expected)) << "width " << c.width << " column " << x;
            }
    }

    // At scale 2 the caps are in points; top and bottom caps keep their rows too.
    Ref<GFImage> rows = GFImage::makeByDrawing({4, 6}, 2, false, [](GFContext& c) {
        c.setFillColor(GFColor::makeRGB(1, 0, 0));
        c.fillRect(GFRectMake(0, 0, 4, 1));
        c.setFillColor(GFColor::makeRGB(0, 1, 0));
        c.fillRect(GFRectMake(0, 1, 4, 4));
        c.setFillColor(GFColor::makeRGB(0, 0, 1));
        c.fillRect(GFRectMake(0, 5, 4, 1));
    });
    Ref<GFImage> tall = rows->stretchedToSize({4, 20}, GFEdgeInsetsMake(1, 0, 1, 0));
    ASSERT_TRUE(tall);
    EXPECT_EQ(tall->height(), 40u);
    EXPECT_EQ(tall->scale(), 2);
    EXPECT_TRUE(gfPixelNear(*tall, 3, 1, kRed));
    EXPECT_TRUE(gfPixelNear(*tall, 3, 2, kGreen));
    EXPECT_TRUE(gfPixelNear(*tall, 3, 37, kGreen));
    EXPECT_TRUE(gfPixelNear(*tall, 3, 38, kBlue));
}

TEST(GFImage, CropTintMirrorAndAverage) {
    Ref<GFImage> image = columns({{GFColor::makeRGB(1, 0, 0), 4}, {GFColor::makeRGB(0, 0, 1), 4}}, 8, 2);
    ASSERT_EQ(image->scale(), 2);

    Ref<GFImage> crop = image->imageInRect(GFRectMake(2, 2, 4, 4));
    ASSERT_TRUE(crop);
    EXPECT_EQ(crop->width(), 4u);
    EXPECT_EQ(crop->scale(), 2);
    EXPECT_TRUE(gfPixelNear(*crop, 1, 0, kRed, 0));
    EXPECT_TRUE(gfPixelNear(*crop, 2, 3, kBlue, 0));
    EXPECT_EQ(image->imageInRect(GFRectMake(6, 6, 10, 10))->width(), 2u);  // cut to the image
    EXPECT_FALSE(image->imageInRect(GFRectMake(2, 2, 0, 4)));
    EXPECT_FALSE(image->imageInRect(GFRectMake(20, 20, 2, 2)));

    Ref<GFImage> mirrored = image->mirrored();
    EXPECT_TRUE(gfPixelNear(*mirrored, 0, 0, kBlue, 0));
    EXPECT_TRUE(gfPixelNear(*mirrored, 7, 7, kRed, 0));

    EXPECT_TRUE(image->averagePixel().isNear({128, 0, 128, 255}, 1));
    EXPECT_TRUE(image->averageColor()->isEqualToColor(GFColor::makeRGB(0.5, 0, 0.5).get(), 0.01));

    // Grey shading tinted red: the colour takes the shading; clear stays clear.
    Ref<GFImage> shaded = columns({{GFColor::makeGray(0.5), 2}, {GFColor::clear(), 2}}, 2);
    Ref<GFImage> tinted = shaded->tintedWithColor(*GFColor::makeRGB(1, 0, 0));
    ASSERT_TRUE(tinted);
    EXPECT_TRUE(gfPixelNear(*tinted, 0, 0, {128, 0, 0, 255}, 2));
    EXPECT_TRUE(gfPixelNear(*tinted, 3, 1, {0, 0, 0, 0}, 0));
}

TEST(GFImage, DrawnImagesStartAtTheTopLeft) {
    Ref<GFImage> image = GFImage::makeByDrawing({3, 2}, 1, false, [](GFContext& c) {
        c.setFillColor(GFColor::makeRGB(1, 0, 0));
        c.fillRect(GFRectMake(0, 0, 1, 1));
    });
    ASSERT_TRUE(image);
    EXPECT_TRUE(gfPixelNear(*image, 0, 0, kRed, 0));
    EXPECT_TRUE(gfPixelNear(*image, 0, 1, {0, 0, 0, 0}, 0));
    EXPECT_EQ(image->argbAt(0, 0), 0xFFFF0000u);
    EXPECT_FALSE(GFImage::makeByDrawing({0, 2}, 1, false, nullptr));
    EXPECT_FALSE(GFImage::makeWithPixels(2, 2, GFBitmapFormat::RGBA, image->bytes(), 4));  // rows too short
}

TEST(GFImage, APixelBufferIsTakenOverOrCopiedByItsLayout) {
    // Two rows of 3 pixels: red, clear, blue; then clear.
    std::vector<uint8_t> tight(3 * 4 * 2, 0);
    tight[2] = tight[3] = 255;                  // red (B G R A bytes)
    tight[8] = tight[11] = 255;                 // blue
    const uint8_t* before = tight.data();
    auto taken = GFImage::makeWithPixelBuffer(3, 2, GFBitmapFormat::RGBA, tight, 12);
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->argbAt(0, 0), 0xFFFF0000u);
    EXPECT_EQ(taken->argbAt(2, 0), 0xFF0000FFu);
    EXPECT_EQ(taken->argbAt(0, 1), 0u);
    // Rows in the image's own storage are taken over; ordinary storage is copied once.
    GFPixelBytes moved(tight.begin(), tight.end());
    const uint8_t* movedBytes = moved.data();
    auto kept = GFImage::makeWithPixelBuffer(3, 2, GFBitmapFormat::RGBA, std::move(moved), 12);
    EXPECT_EQ(kept->bytes(), movedBytes);  // no copy
    EXPECT_NE(taken->bytes(), before);
    // Rows padded wider are copied into the image's own layout.
    std::vector<uint8_t> padded(16 * 2, 0);
    padded[2] = padded[3] = 255;
    auto copied = GFImage::makeWithPixelBuffer(3, 2, GFBitmapFormat::RGBA, padded, 16);
    ASSERT_TRUE(copied);
    EXPECT_EQ(copied->argbAt(0, 0), 0xFFFF0000u);
    EXPECT_FALSE(GFImage::makeWithPixelBuffer(3, 2, GFBitmapFormat::RGBA, std::vector<uint8_t>(8), 12));
    EXPECT_FALSE(GFImage::makeWithPixelBuffer(0, 2, GFBitmapFormat::RGBA, tight, 12));
}

}  // namespace

TEST(GFImage, ImageMaskFromItsOwnPixels) {
    // Black, white and mid-grey columns.
    Ref<GFImage> image = GFImage::makeByDrawing(GFSize{3, 1}, 2, false, [](GFContext& c) {
        c.setFillColorRGBA(0, 0, 0, 1);
        c.fillRect(GFRectMake(0, 0, 1, 1));
        c.setFillColorRGBA(1, 1, 1, 1);
        c.fillRect(GFRectMake(1, 0, 1, 1));
        c.setFillColorRGBA(0.5, 0.5, 0.5, 1);
        c.fillRect(GFRectMake(2, 0, 1, 1));
    });
    Ref<GFImage> mask = image->imageMask();
    ASSERT_TRUE(mask);
    EXPECT_EQ(mask->format(), GFBitmapFormat::A8);
    EXPECT_EQ(mask->scale(), 2);
    EXPECT_EQ(mask->pixelAt(0, 0).alpha, 255);
    EXPECT_EQ(mask->pixelAt(2, 0).alpha, 0);
    EXPECT_NEAR(mask->pixelAt(4, 0).alpha, 127, 2);
    Ref<GFImage> masked = image->imageMaskedWith(*mask);
    EXPECT_TRUE(gfPixelNear(*masked, 0, 0, GFPixel{0, 0, 0, 255}, 0));
    EXPECT_TRUE(gfPixelNear(*masked, 2, 0, GFPixel{0, 0, 0, 0}, 0));
    EXPECT_TRUE(gfPixelNear(*masked, 4, 0, GFPixel{64, 64, 64, 127}, 3));
}


TEST(GFImage, GIFsDecodeTheirFirstImageOnTheLogicalScreen) {
    auto image = GFImage::makeWithData(gfTestGIF(2, 2, 0, 0, 2, 2, {0, 1, 2, 3}));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->argbAt(0, 0), 0xFFFF0000u);
    EXPECT_EQ(image->argbAt(1, 0), 0xFF0000FFu);
    EXPECT_EQ(image->argbAt(0, 1), 0xFF00FF00u);
    EXPECT_EQ(image->argbAt(1, 1), 0xFFFFFFFFu);
    // An image smaller than its screen, with a transparent index: clear around it and where it says.
    image = GFImage::makeWithData(gfTestGIF(3, 3, 1, 1, 2, 1, {1, 3}, 3));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->argbAt(0, 0), 0u);
    EXPECT_EQ(image->argbAt(1, 1), 0xFF0000FFu);
    EXPECT_EQ(image->argbAt(2, 1), 0u);
    size_t w = 0, h = 0;
    EXPECT_TRUE(GFImage::pixelSizeOfData(gfTestGIF(3, 3, 1, 1, 2, 1, {1, 3}), &w, &h));
    EXPECT_EQ(w, 3u);
    // Data that ends early keeps what was drawn; a screen past the limits is refused before decoding.
    OBData full = gfTestGIF(2, 2, 0, 0, 2, 2, {0, 1, 2, 3});
    image = GFImage::makeWithData(OBData(full.bytes(), full.size() - 4));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->argbAt(0, 0), 0xFFFF0000u);
    Ref<OBError> error;
    EXPECT_FALSE(GFImage::makeWithData(gfTestGIF(40000, 2, 0, 0, 1, 1, {0}), 1, &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), GFImageErrorTooLarge);
    EXPECT_FALSE(GFImage::makeWithData(OBData(full.bytes(), 9)));
}
