#include "RVWPTextMagnifierRenderer.h"

#include "platform/draw/GFImage.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXScreen.h"

#include <gtest/gtest.h>

TEST(RVWPTextMagnifierRenderer, DrawsTheRegionAroundThePointMagnifiedInItsPictureView) {
    // A white view with a red 10 × 10 square at (50, 50).
    Ref<UXView> page = UXView::make({{0, 0}, {200, 200}});
    page->setBackgroundColor(UXColor::colorWithWhite_alpha(1, 1));
    Ref<UXView> square = UXView::make({{50, 50}, {10, 10}});
    square->setBackgroundColor(UXColor::colorWithRed_green_blue_alpha(1, 0, 0, 1));
    page->addSubview(square.get());

    Ref<RVWPTextMagnifierRenderer> loupe = RVWPTextMagnifierRenderer::makeWithDiameter(40);
    EXPECT_FALSE(loupe->isUserInteractionEnabled());
    ASSERT_EQ(loupe->subviews().size(), 1u);
    EXPECT_EQ(loupe->subviews()[0].get(), loupe->pictureView());
    EXPECT_FALSE(loupe->image());

    const GFFloat scale = UXScreen::mainScreen() ? UXScreen::mainScreen()->scale() : 1;
    struct Case {
        GFPoint around;
        GFPoint probe;  // in the loupe's points
        bool red;
    };
    const Case cases[] = {
        {{55, 55}, {20, 20}, true},   // the square's middle at the centre
        {{55, 55}, {2, 20}, false},   // 18 points left of the centre: 9 page points, off the 5-point half-width
        {{55, 55}, {12, 20}, true},   // 8 points left: 4 page points, still on the square
        {{150, 150}, {20, 20}, false},
    };
    for (const Case& c : cases) {
        loupe->renderView_aroundPoint_magnification(page.get(), c.around, 2);
        ASSERT_TRUE(loupe->image());
        const Ref<GFImage>& picture = loupe->image()->gfImage();
        ASSERT_TRUE(picture);
        const GFPixel p = picture->pixelAt(size_t(c.probe.x * scale), size_t(c.probe.y * scale));
        EXPECT_EQ(p.isNear({255, 0, 0, 255}, 16), c.red) << c.around.x << " probe " << c.probe.x;
        if (!c.red) {
            EXPECT_TRUE(p.isNear({255, 255, 255, 255}, 16));
        }
    }
    loupe->renderView_aroundPoint_magnification(nullptr, {0, 0}, 2);  // nothing to draw: the picture stays
    EXPECT_TRUE(loupe->image());
}
