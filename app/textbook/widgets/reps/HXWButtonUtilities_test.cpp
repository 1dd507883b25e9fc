#include "HXWButtonUtilities.h"

#include "platform/draw/GFColor.h"
#include "platform/draw/GFImage.h"
#include "platform/frameworks/rvutility/RVUImage.h"
#include "platform/ui/UXTesting.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class HXWButtonUtilitiesTest : public UXToolkitTest {
protected:
    static Ref<GFImage> arrow(int64_t direction, bool highlighted, double scale = 2) {
        Ref<RVUImage> image = HXWButtonUtilities::navigationArrowImageWithSize_direction_color_highlighted_contentsScale(
            {30, 30}, direction, GFColor::makeRGB(1, 0, 0).get(), highlighted, scale);
        return image ? image->GFImageForNaturalSize() : nullptr;
    }
    // Columns of the left and right halves that hold chevron ink, along the middle row.
    static std::pair<int, int> inkLeftAndRight(const GFImage& image) {
        int left = 0, right = 0;
        const size_t y = image.height() / 2, w = image.width();
        for (size_t x = w / 6; x < w - w / 6; ++x)
            if (image.pixelAt(x, y).alpha > 128) (x < w / 2 ? left : right)++;
        return {left, right};
    }
};

}  // namespace

TEST_F(HXWButtonUtilitiesTest, AChevronInARingPointingEitherWay) {
    Ref<GFImage> forward = arrow(1, false), back = arrow(HXWButtonUtilities::kDirectionBack, false);
    ASSERT_TRUE(forward);
    ASSERT_TRUE(back);
    EXPECT_EQ(forward->width(), 60u) << "the size times the contents scale";
    // The ring: the middle of the left edge is inked faintly (0.4 of the colour's strength).
    const auto ring = forward->pixelAt(1, 30);
    EXPECT_GT(ring.alpha, 40);
    EXPECT_LT(ring.alpha, 160);
    EXPECT_GT(ring.red, ring.green);
    // The chevron's point lies right of centre going forward, left going back.
    const auto [fl, fr] = inkLeftAndRight(*forward);
    const auto [bl, br] = inkLeftAndRight(*back);
    EXPECT_GT(fr, 0);
    EXPECT_GT(bl, 0);
    EXPECT_NE(fl > fr, bl > br) << "mirrored";
}

TEST_F(HXWButtonUtilitiesTest, HighlightedIsFainterAndAnUnusableSizeGivesNone) {
    Ref<GFImage> plain = arrow(1, false), lit = arrow(1, true);
    ASSERT_TRUE(plain && lit);
    EXPECT_GT(plain->pixelAt(1, 30).alpha, lit->pixelAt(1, 30).alpha);
    EXPECT_FALSE(arrow(1, false, 0));
    EXPECT_FALSE(arrow(1, false, NAN));
    EXPECT_FALSE(HXWButtonUtilities::navigationArrowImageWithSize_direction_color_highlighted_contentsScale(
        {0, 30}, 1, GFColor::black().get(), false, 1));
}
