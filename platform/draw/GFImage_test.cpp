#include "GFImage.h"

#include "GFColor.h"
#include "GFContext.h"
#include "GFTesting.h"
#include "platform/core/OBError.h"
#include "platform/testing/OBTestPNG.h"
#include "platform/testing/OBTestPeakMemory.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <unistd.h>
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

// The image's pixels as the PNG encoder is to write them: straight colour, three bytes a pixel or four.
std::vector<uint8_t> straightPixels(const GFImage& image, size_t channels) {
    std::vector<uint8_t> straight(image.width() * image.height() * channels);
    for (size_t y = 0; y < image.height(); ++y)
        for (size_t x = 0; x < image.width(); ++x) {
            const GFPixel p = image.pixelAt(x, y);
            uint8_t* out = &straight[(y * image.width() + x) * channels];
            auto unpremultiplied = [&](uint8_t c) { return p.alpha ? uint8_t(std::min(255, (c * 255 + p.alpha / 2) / p.alpha)) : uint8_t(0); };
            out[0] = unpremultiplied(p.red), out[1] = unpremultiplied(p.green), out[2] = unpremultiplied(p.blue);
            if (channels == 4) out[3] = p.alpha;
        }
    return straight;
}

// A picture that gives deflate both runs and noise to work on: bands of pseudo-random pixels between gradients,
// with varied, premultiplied alpha unless opaque.
Ref<GFImage> busyPicture(size_t width, size_t height, bool opaque) {
    std::vector<uint8_t> bytes(width * height * 4);
    uint32_t seed = 12345;
    for (size_t y = 0; y < height; ++y)
        for (size_t x = 0; x < width; ++x) {
            seed = seed * 1103515245 + 12345;
            const bool noise = (y / 5) % 3 == 0;
            const uint8_t alpha = opaque ? 255 : uint8_t((x * 3 + y) % 256);
            uint8_t* p = &bytes[(y * width + x) * 4];  // blue, green, red, alpha
            for (int c = 0; c < 3; ++c) {
                const unsigned value = noise ? (seed >> (8 * c + 5)) & 0xFF : unsigned(x + y * c) & 0xFF;
                p[c] = uint8_t(value % (alpha + 1u));
            }
            p[3] = alpha;
        }
    return GFImage::makeWithPixelBuffer(width, height, opaque ? GFBitmapFormat::RGB : GFBitmapFormat::RGBA, std::move(bytes),
                                        width * 4);
}

// Our own reading of a PNG: every chunk's CRC checked, the IDAT chunks' data inflated as one zlib stream, each
// row's filter byte none (the encoder filters nothing).
std::optional<std::vector<uint8_t>> inflatedPixels(const OBData& png, size_t width, size_t height, size_t channels) {
    auto word = [&](size_t at) { return uint32_t(png.bytes()[at]) << 24 | png.bytes()[at + 1] << 16 | png.bytes()[at + 2] << 8 | png.bytes()[at + 3]; };
    std::vector<uint8_t> stream;
    bool ended = false;
    for (size_t at = 8; !ended && at + 12 <= png.size();) {
        const size_t length = word(at);
        if (at + 12 + length > png.size() || crc32(0, png.bytes() + at + 4, uInt(length + 4)) != word(at + 8 + length)) return std::nullopt;
        const std::string type(reinterpret_cast<const char*>(png.bytes()) + at + 4, 4);
        if (type == "IDAT") stream.insert(stream.end(), png.bytes() + at + 8, png.bytes() + at + 8 + length);
        ended = type == "IEND";
        at += 12 + length;
    }
    std::optional<OBData> rows = ended ? OBData(std::move(stream)).inflated() : std::nullopt;
    const size_t rowLength = 1 + width * channels;
    if (!rows || rows->size() != height * rowLength) return std::nullopt;
    std::vector<uint8_t> pixels;
    for (size_t y = 0; y < height; ++y) {
        const uint8_t* row = rows->bytes() + y * rowLength;
        if (row[0] != 0) return std::nullopt;
        pixels.insert(pixels.end(), row + 1, row + rowLength);
    }
    return pixels;
}

std::vector<uint8_t> libpngPixels(const OBData& png, size_t channels) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.bytes(), png.size())) return {};
    image.format = channels == 4 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return {};
    return pixels;
}

// The pixels as Python's imaging library decodes the file (its own PNG reader over zlib), or nothing without it.
std::optional<std::vector<uint8_t>> pilPixels(const OBData& png) {
    const char* python = "/usr/bin/python3";
    if (std::system((std::string(python) + " -c 'import PIL' 2>/dev/null").c_str()) != 0) return std::nullopt;
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("gfimage-png-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "in.png", std::ios::binary).write(reinterpret_cast<const char*>(png.bytes()), std::streamsize(png.size()));
    const std::string script = "import sys; from PIL import Image; im = Image.open(sys.argv[1]); im.load(); "
                               "open(sys.argv[2], \"wb\").write(im.tobytes())";
    const int status = std::system((std::string(python) + " -c '" + script + "' " + (dir / "in.png").string() + " " +
                                    (dir / "out").string()).c_str());
    std::ifstream in(dir / "out", std::ios::binary);
    std::vector<uint8_t> pixels{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::filesystem::remove_all(dir);
    return status == 0 ? pixels : std::vector<uint8_t>();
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
        std::vector<uint8_t> straight = straightPixels(*image, opaque ? 3 : 4);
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

// A page-sized picture is deflated in strips on several threads; the file still decodes to the same pixels in
// libpng, in a reading of our own and in another PNG reader. Heights not a multiple of the strips give strips of
// unequal size, down to one row each (rows longer than deflate's window); a single row or column stays on the
// one-stream path.
TEST(GFImage, PNGOfALargePictureDecodesToItsPixelsEverywhere) {
    struct Case {
        size_t width, height;
        bool opaque;
    } cases[] = {{768, 1021, true}, {600, 1023, false}, {32767, 9, false}, {4000, 1, false}, {1, 4000, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + (c.opaque ? " RGB" : " RGBA"));
        Ref<GFImage> image = busyPicture(c.width, c.height, c.opaque);
        ASSERT_TRUE(image);
        const size_t channels = c.opaque ? 3 : 4;
        const std::vector<uint8_t> expected = straightPixels(*image, channels);
        Ref<OBError> error;
        const OBData png = image->pngData(&error);
        ASSERT_FALSE(png.empty()) << (error ? error->description() : "");
        EXPECT_TRUE(libpngPixels(png, channels) == expected) << "libpng";
        EXPECT_TRUE(inflatedPixels(png, c.width, c.height, channels) == expected) << "our own reading";
        std::optional<std::vector<uint8_t>> pil = pilPixels(png);
        if (pil) EXPECT_TRUE(*pil == expected) << "Python's imaging library";
        else ADD_FAILURE() << "/usr/bin/python3 with PIL (python3-pil) is missing: run scripts/setup";
        EXPECT_EQ(image->pngData(), png) << "the same bytes each time";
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
