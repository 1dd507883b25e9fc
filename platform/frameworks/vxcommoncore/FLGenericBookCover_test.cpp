#include "platform/frameworks/vxcommoncore/FLGenericBookCover.h"

#include <gtest/gtest.h>

TEST(FLGenericBookCover, DrawsAtTheAskedSizeWithTheSpineOnTheOpeningSide) {
    auto ltr = FLGenericBookCoverCreateImage("Title", "Author", {}, {100, 150});
    ASSERT_TRUE(ltr);
    EXPECT_EQ(ltr->width(), 100u);
    EXPECT_EQ(ltr->height(), 150u);
    auto rtl = FLGenericBookCoverCreateImage("Title", "Author", {1, true, false, false}, {100, 150});
    EXPECT_NE(ltr->argbAt(1, 75), ltr->argbAt(50, 75));
    EXPECT_EQ(rtl->argbAt(98, 75), ltr->argbAt(1, 75));
    EXPECT_EQ(ltr->argbAt(50, 75), FLGenericBookCoverCreateImage("Title", "Author", {}, {100, 150})->argbAt(50, 75));

    auto styled = FLGenericBookCoverCreateImageWithStyle("", "", {}, 0, 0, 7, {40, 60});
    ASSERT_TRUE(styled);
    EXPECT_EQ(styled->argbAt(20, 30), FLGenericBookCoverCreateImageWithStyle("", "", {}, 0, 0, 7, {40, 60})->argbAt(20, 30));
    for (GFSize bad : {GFSize{0, 10}, GFSize{10, 0}, GFSize{5000, 10}, GFSize{-1, -1}})
        EXPECT_FALSE(FLGenericBookCoverCreateImage("", "", {}, bad)) << bad.width << "x" << bad.height;
}

namespace {

// Pixels lighter than any cloth colour, in the rows from top to bottom (counted down) and the columns.
int lightPixels(const Ref<GFImage>& image, size_t top, size_t bottom, size_t left, size_t right) {
    int light = 0;
    for (size_t y = top; y < bottom; ++y)
        for (size_t x = left; x < right; ++x) {
            const uint32_t argb = image->argbAt(x, y);
            if (((argb >> 16) & 0xFF) > 0xE0 && ((argb >> 8) & 0xFF) > 0xE0 && (argb & 0xFF) > 0xE0) ++light;
        }
    return light;
}

}  // namespace

TEST(FLGenericBookCover, ShowsTheTitleAndAuthorInItsUpperPartOnTheReadingSide) {
    auto titled = FLGenericBookCoverCreateImage("Live Systems Manual", "Live Systems Project", {}, {150, 216});
    ASSERT_TRUE(titled);
    EXPECT_GT(lightPixels(titled, 0, 108, 0, 150), 40) << "the title and author";
    EXPECT_EQ(lightPixels(titled, 170, 216, 0, 150), 0) << "the lower part stays cloth";
    EXPECT_EQ(lightPixels(FLGenericBookCoverCreateImage("", "", {}, {150, 216}), 0, 216, 0, 150), 0);
    // Right to left: the lines end at the right margin, clear of the spine on the right.
    auto rtl = FLGenericBookCoverCreateImage("Short", "", {1, true, false, false}, {150, 216});
    EXPECT_GT(lightPixels(rtl, 0, 108, 75, 150), 0);
    EXPECT_EQ(lightPixels(rtl, 0, 108, 0, 60), 0);
    // A title a book could make endless is shaped only so far, and never past the cover.
    EXPECT_TRUE(FLGenericBookCoverCreateImage(std::string(100000, 'W'), std::string(5000, 'a'), {}, {75, 108}));
}
