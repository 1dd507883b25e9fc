/*
 * Writes a real PNG and a text file into a temporary folder and checks what the operation makes of
 * them, then checks page numbers without any file.
 */
#include "app/mediacore/imaging/VXFileRenderingCacheOperation.h"

#include "platform/core/OBRange.h"
#include "platform/core/OBURL.h"
#include "platform/draw/GFContext.h"
#include "platform/draw/GFImage.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/ui/UXImage.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

Ref<UXImage> generate(const std::string& path, uint64_t index, GFSize size) {
    auto op = VXFileRenderingCacheOperation::make();
    // An empty path leaves the URL unset, which is how the no-URL case is reached.
    if (!path.empty()) op->setUrl(OBURL::fileURLWithPath(path).get());
    op->setThumbnailIndex(index);
    return op->generateImage(size);
}

}  // namespace

TEST(VXFileRenderingCacheOperation, RendersAThumbnailOfTheFileAtTheSize) {
    OBTemporaryDeviceRoot root;
    std::string png = root.path() + "/page.png";
    // Twice the requested size on both sides, so the result has to be scaled down while the
    // proportions stay the same.
    Ref<GFImage> picture = GFImage::makeByDrawing(GFSize{80, 40}, 1, true, [](GFContext& c) {
        c.setFillColorRGBA(0, 0, 1, 1);
        c.fillRect(GFRectMake(0, 0, 80, 40));
    });
    ASSERT_TRUE(picture->writeToFile(png, GFImageFileType::PNG));
    Ref<UXImage> image = generate(png, 0, {40, 20});
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), (GFSize{40, 20}));
    EXPECT_EQ(image->gfImage()->pixelAt(20, 10).blue, 255);

    std::string text = root.path() + "/notes.txt";
    std::ofstream(text) << "no picture here";
    struct Case {
        std::string path;
        uint64_t index;
    };
    // Four ways to null: no URL, a file that is not an image, a file that does not exist, and
    // index 1 in a PNG whose one image has index 0.
    for (const Case& c : {Case{"", 0}, Case{text, 0}, Case{root.path() + "/missing.png", 0}, Case{png, 1}})
        EXPECT_FALSE(generate(c.path, c.index, {40, 20})) << c.path << " " << c.index;
}

TEST(VXFileRenderingCacheOperation, PageNumbersCountFromOne) {
    auto op = VXFileRenderingCacheOperation::make();
    // A new operation starts at index 0, hence page 1.
    EXPECT_EQ(op->pageNumber(), 1u);
    op->setThumbnailIndex(4);
    EXPECT_EQ(op->pageNumber(), 5u);
    op->setThumbnailIndex(OBNotFound);
    EXPECT_EQ(op->pageNumber(), OBNotFound);
    EXPECT_EQ(op->serializeFormat(), 1);
}
