/*
 * Draws the view into a small bitmap filled with green, first without a gradient and then with one
 * from red to blue, and reads single pixels back to see what was painted.
 */
#include "RVWBackgroundView.h"

#include "platform/draw/GFContext.h"
#include "platform/frameworks/rvreading/values/RVDGradient.h"
#include "platform/frameworks/rvutility/RVUColor.h"
#include "platform/ui/UXGraphics.h"
#include "platform/ui/UXTesting.h"

#include <gtest/gtest.h>

namespace {
class RVWBackgroundViewTest : public UXToolkitTest {};
}  // namespace

TEST_F(RVWBackgroundViewTest, PaintsItsGradientOverClearAndIsNeverOpaque) {
    Ref<RVWBackgroundView> view = RVWBackgroundView::make({{0, 0}, {100, 10}});
    EXPECT_FALSE(view->isOpaque());
    Ref<GFContext> bitmap = GFContext::makeBitmap(size_t(100), size_t(10));
    bitmap->setFillColorRGBA(0, 1, 0, 1);
    bitmap->fillRect({{0, 0}, {100, 10}});
    // The view draws into whatever context is current, so the bitmap is pushed around the call. It
    // is not refilled between draws.
    auto draw = [&] {
        UXGraphicsPushContext(bitmap.get());
        view->drawRect(view->bounds());
        UXGraphicsPopContext();
    };
    draw();
    EXPECT_EQ(bitmap->pixelAt(50, 5).green, 255) << "no gradient: nothing painted";
    view->setGradient(RVDGradient::linearGradientWithStartColor_endColor(RVUColor::colorWithRed_green_blue_alpha(1, 0, 0, 1).get(),
                                                                         RVUColor::colorWithRed_green_blue_alpha(0, 0, 1, 1).get())
                          .get());
    draw();
    // Pixel 2 of 100 lies about 2.5 percent along, which leaves red near 249 of 255; the limit of
    // 230 gives room for rounding.
    EXPECT_GT(bitmap->pixelAt(2, 5).red, 230);
    EXPECT_GT(bitmap->pixelAt(97, 5).blue, 230);
    EXPECT_LT(bitmap->pixelAt(50, 5).green, 20) << "the gradient replaced what was there";
}
