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
