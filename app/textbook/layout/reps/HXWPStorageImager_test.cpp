/*
 * Checks the imager from its size rounding, through the layout and pixels of a one-line picture,
 * to its refusal of pictures that are too large. The pixel checks multiply by the screen scale, so
 * they hold on screens of different scales.
 */
#include "HXWPStorageImager.h"

#include "HXImagingTesting.h"

#include "platform/core/OBAssertion.h"
#include "platform/draw/GFImage.h"
#include "platform/frameworks/rvreading/textlayout/RVWPColumn.h"
#include "platform/frameworks/rvutility/RVUDevice.h"
#include "platform/frameworks/rvutility/RVUImage.h"

#include <gtest/gtest.h>

using namespace hximagingtest;

TEST(HXWPStorageImager, SizesAreWholePointsAndOnePointTaller) {
    // Fractions round up and whole sizes stay, then the height gains its point: 0.2 by 0 gives 1
    // by 1, and an empty frame still gives a height of 1.
    const std::pair<GFSize, GFSize> rows[] = {
        {{120.3, 17.6}, {121, 19}}, {{100, 9}, {100, 10}}, {{0.2, 0}, {1, 1}}, {{0, 0}, {0, 1}}};
    for (auto [frame, expected] : rows)
        EXPECT_TRUE(GFSizeEqualToSize(HXWPStorageImager::imageSizeForColumnFrame({{0, 0}, frame}), expected))
            << frame.width << " x " << frame.height;
}

TEST(HXWPStorageImager, OneLineIsAsWideAsItsTextAndDrawnTopDown) {
    Text text;
    Ref<HXWPStorageImager> imager = HXWPStorageImager::makeWithStorage(text.storage("Hello world").get());
    EXPECT_FALSE(imager->wpColumnHelper());
    const GFSize size = imager->sizeForMaxSize({200, 100});
    EXPECT_TRUE(GFSizeEqualToSize(size, {44, 10})) << size.width << " x " << size.height;
    // Only this pointer's address is used later, to show that drawing replaced the column; it must
    // not be dereferenced after that.
    RVWPColumn* measured = imager->wpColumnHelper();
    ASSERT_TRUE(measured);
    // The picture is a point taller than the column, so it is laid out again at its own size.
    Ref<RVUImage> image = imager->imageWithSize(size);
    ASSERT_TRUE(image);
    EXPECT_NE(imager->wpColumnHelper(), measured);
    const Ref<GFImage>& pixels = image->GFImageForNaturalSize();
    const double scale = RVUScreenScale();
    EXPECT_EQ(pixels->width(), size_t(44 * scale));
    EXPECT_EQ(pixels->height(), size_t(10 * scale));
    // Ink in the line's rows at the top; the extra point at the bottom stays clear.
    auto inkInRow = [&](size_t y) {
        for (size_t x = 0; x < pixels->width(); ++x)
            if (pixels->pixelAt(x, y).alpha > 0) return true;
        return false;
    };
    // At screen scale 2 the picture is 20 rows high: row 8 must have ink, and row 19, in the added
    // point, must not.
    EXPECT_TRUE(inkInRow(size_t(4 * scale)));
    EXPECT_FALSE(inkInRow(pixels->height() - 1));
}

TEST(HXWPStorageImager, APicturePastTheDrawingLimitsIsNoneAndReported) {
    Text text;
    Ref<HXWPStorageImager> imager = HXWPStorageImager::makeWithStorage(text.storage("Hello").get());
    OBAssertionCapture capture;
    const GFSize rows[] = {{40000, 20}, {20, 1e9}};
    for (GFSize size : rows) EXPECT_FALSE(imager->imageWithUnscaledSize_viewScale(size, 1)) << size.width;
    // A modest size is refused too once scaled: 100 by 20 points at 1000 is at least 100,000 wide
    // on a screen of scale 1 or more.
    EXPECT_FALSE(imager->imageWithUnscaledSize_viewScale({100, 20}, 1000));
    EXPECT_EQ(capture.reports().size(), 3u);
    EXPECT_TRUE(capture.contains("past the drawing limits"));
    // A legitimate size still draws.
    EXPECT_TRUE(HXWPStorageImager::imageForStorage_maxSize_viewScale(text.storage("Hello").get(), {300, 100}, 2));
}
