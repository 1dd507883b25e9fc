/*
 * Reads text boxes written as styled aside elements and checks where their text ends up: in a
 * rectangle shape, in an outline drawn by an svg, or nowhere when the box is empty.
 */
#include "app/import/drawables/PFXShapeWithText.h"

#include "app/import/drawables/PFXDrawablesTesting.h"
#include "platform/frameworks/rvreading/infos/RVWPShapeInfo.h"

#include <gtest/gtest.h>

namespace {

using pfxdrawables::Read;

TEST(PFXShapeWithText, ATextBoxHoldsTheTextReadInside) {
    Read read("<div><aside style=\"width: 120pt; height: 40pt\"><p>Boxed words</p></aside></div><p>after</p>");
    ASSERT_TRUE(read.ok);
    auto* box = read.result<RVWPShapeInfo>(0);
    ASSERT_TRUE(box);
    ASSERT_TRUE(box->containedStorage());
    EXPECT_NE(box->containedStorage()->string().find("Boxed words"), std::string::npos);
    EXPECT_EQ(read.text().find("Boxed"), std::string::npos) << "not in the body";
    EXPECT_NE(read.text().find("after"), std::string::npos);
    EXPECT_EQ(box->geometry()->size().width, 120);
}

TEST(PFXShapeWithText, AnOutlineSvgInsideTakesTheText) {
    Read read("<div><aside style=\"width: 100pt; height: 50pt\">" +
              pfxdrawables::svg("<path d=\"M0 0 L100 0 L50 50 Z\"/>") + "<p>In the triangle</p></aside></div>");
    ASSERT_TRUE(read.ok);
    auto* outline = read.result<RVWPShapeInfo>(0);
    ASSERT_TRUE(outline);
    ASSERT_TRUE(outline->containedStorage());
    EXPECT_NE(outline->containedStorage()->string().find("In the triangle"), std::string::npos);
    // The triangle holds the text itself, so no second, rectangular shape may appear beside it.
    EXPECT_EQ(read.count(), 1u);
}

TEST(PFXShapeWithText, AnEmptyBoxGivesNothing) {
    Read read("<div><aside style=\"width: 100pt; height: 50pt\"></aside></div>");
    ASSERT_TRUE(read.ok);
    // An empty storage makes no rectangle, even though the box has a width and height of its own.
    EXPECT_EQ(read.count(), 0u);
}

}  // namespace
