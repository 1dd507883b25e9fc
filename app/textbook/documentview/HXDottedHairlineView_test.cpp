/*
 * Checks the hairline by drawing it into a bitmap and reading pixels back: which edges carry dots
 * for a narrow, a low and a square view, and in what colour. One helper does the drawing by
 * calling drawRect directly, so no display pass is involved.
 */
#include "HXDottedHairlineView.h"

#include "platform/draw/GFContext.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXGraphics.h"
#include "platform/ui/UXTesting.h"

#include <gtest/gtest.h>

namespace {

class HXDottedHairlineViewTest : public UXToolkitTest {
protected:
    // The view drawn on white into a bitmap of its size (one pixel a point).
    Ref<GFContext> draw(HXDottedHairlineView* view) {
        const GFSize size = view->bounds().size;
        Ref<GFContext> bitmap = GFContext::makeBitmap(size_t(size.width), size_t(size.height));
        bitmap->setFillColorRGBA(1, 1, 1, 1);
        bitmap->fillRect({{0, 0}, size});
        // drawRect draws into whatever context is current, so the bitmap is pushed before the call
        // and popped after it.
        UXGraphicsPushContext(bitmap.get());
        view->drawRect(view->bounds());
        UXGraphicsPopContext();
        return bitmap;
    }
    // Measured against the white ground by the red channel alone, so this suits a black line but
    // not a red one.
    static bool inked(const GFContext& bitmap, size_t x, size_t y) { return bitmap.pixelAt(x, y).red < 200; }
};

TEST_F(HXDottedHairlineViewTest, ShapeFollowsTheSizeAndDotsAlternate) {
    struct Case {
        GFSize size;
        bool vertical, horizontal, outline;
    } cases[] = {
        {{1, 20}, true, false, false},
        {{20, 1}, false, true, false},
        {{10, 10}, true, true, true},
    };
    for (const Case& c : cases) {
        Ref<HXDottedHairlineView> view = HXDottedHairlineView::make({{0, 0}, c.size});
        Ref<GFContext> bitmap = draw(view.get());
        const size_t w = size_t(c.size.width), h = size_t(c.size.height);
        // Along the line from the origin: dots and gaps alternate, one point each.
        auto alternates = [&](bool down) {
            int dots = 0, gaps = 0;
            // The end pixels are skipped. A side of 20 leaves pixels 1 to 18, evenly nine dots and
            // nine gaps; a side of 1 leaves none, and the zero counts answer false.
            for (size_t i = 1; i + 1 < (down ? h : w); ++i) (inked(*bitmap, down ? 0 : i, down ? i : 0) ? dots : gaps)++;
            return dots >= 3 && gaps >= 3 && std::abs(dots - gaps) <= 1;
        };
        EXPECT_EQ(alternates(true), c.vertical) << c.size.width << "x" << c.size.height;
        EXPECT_EQ(alternates(false), c.horizontal) << c.size.width << "x" << c.size.height;
        if (c.outline) {
            // The far edges are dotted too, and the inside is left alone.
            int far = 0;
            for (size_t i = 0; i < h; ++i) far += inked(*bitmap, w - 1, i);
            EXPECT_GE(far, 3);
            EXPECT_FALSE(inked(*bitmap, w / 2, h / 2));
        }
        EXPECT_EQ(bitmap->pixelAt(0, 1).red, bitmap->pixelAt(0, 1).blue) << "black by default";
    }
}

TEST_F(HXDottedHairlineViewTest, DrawsInItsColourAndAwakeningMakesItBlackAgain) {
    Ref<HXDottedHairlineView> view = HXDottedHairlineView::make({{0, 0}, {1, 20}});
    view->setColor(UXColor::colorWithRed_green_blue_alpha(1, 0, 0, 1).get());
    Ref<GFContext> bitmap = draw(view.get());
    int red = 0;
    // White is high in red and green alike, so low green is what tells a red dot from a gap.
    for (size_t y = 0; y < 20; ++y) red += bitmap->pixelAt(0, y).red > 200 && bitmap->pixelAt(0, y).green < 100;
    EXPECT_GE(red, 5);
    view->awakeFromNib();
    EXPECT_TRUE(view->color()->isEqual(UXColor::blackColor().get()));
}

}  // namespace
