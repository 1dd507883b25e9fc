/*
 * Checks the curling page's shading through its public calls: the gradient's shape for each side
 * and colour mode, its opacity as the curl moves, its fades, and its removal. No animation is run
 * to its end; the tests look at the layers' own values and at which animations are attached.
 * Further checks cover the image taken from a snapshot and the place of the gutter image.
 */
#include "FLPageBookCurlView.h"

#include "platform/core/OBRuntime.h"
#include "platform/draw/GFImage.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXGradientLayer.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXAnimation.h"
#include "platform/ui/UXTesting.h"

#include <gtest/gtest.h>

namespace {

class PageBookCurlViewTest : public UXToolkitTest {};

TEST_F(PageBookCurlViewTest, TheShadingIsDarkestAtTheSpineSideAndFollowsTheCurl) {
    // One row for each pairing of side and colour mode. firstAlpha belongs to the leftmost stop,
    // which is the outer edge of a left page and the spine edge of a right one.
    struct Case {
        bool left, inverted;
        double firstAlpha, start, end, percent, opacity;
    };
    // Inverted colours follow the curl at half speed.
    const Case cases[] = {{true, false, 0.23, 0, 1, 0.5, 0.5f},
                          {false, false, 0.13, 0, 1, 0.5, 0.5f},
                          {true, true, 0, 0.36, 1, 0.5, 0.25f},
                          {false, true, 0.22, 0, 0.64, 0.5, 0.25f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.left) + std::to_string(c.inverted));
        Ref<FLPageBookCurlView> page = FLPageBookCurlView::makeWithImage_borderColor_isLeft(nullptr, nullptr, c.left);
        // The page has no image and so no size of its own. The frame and the colour mode must be
        // in place before the gradient is turned on, as they are read at that moment.
        page->setFrame({{0, 0}, {300, 400}});
        page->setUseInvertedColors(c.inverted);
        page->setShouldHaveGradient(true);
        UXGradientLayer* shade = page->largeGradientLayer();
        ASSERT_NE(shade, nullptr);
        EXPECT_EQ(shade->superlayer(), page->layer());
        EXPECT_EQ(shade->frame(), page->bounds());
        ASSERT_EQ(shade->colors().array().size(), 3u);
        auto* first = obCast<UXColor>(shade->colors().array()[0].object()).get();
        ASSERT_NE(first, nullptr);
        EXPECT_NEAR(first->alphaComponent(), c.firstAlpha, 1e-6);
        EXPECT_EQ(shade->startPoint(), (GFPoint{c.start, 0.5}));
        EXPECT_NEAR(shade->endPoint().x, c.end, 1e-9);
        EXPECT_EQ(shade->opacity(), 0) << "without animation only the curl raises it";
        Ref<UXLayer> gutter = UXLayer::make();
        page->setSmallGradientLayer(gutter.get());
        page->updateCurlPercent(c.percent);
        EXPECT_FLOAT_EQ(shade->opacity(), c.opacity);
        EXPECT_FLOAT_EQ(gutter->opacity(), c.opacity);
        // 2.5 is past the end in both modes: halved for inverted colours it is still 1.25. A value
        // such as 1.5 would be halved to 0.75 and accepted.
        page->updateCurlPercent(2.5);
        EXPECT_FLOAT_EQ(shade->opacity(), c.opacity) << "past the end nothing changes";
        // Taken away, the shading goes and the gutter, which is not the page's, stays where it is.
        Ref<UXLayer> holder = UXLayer::make();
        // With a parent of its own, the gutter would show a null superlayer below if the page had
        // removed it.
        holder->addSublayer(gutter.get());
        page->setShouldHaveGradient(false);
        EXPECT_EQ(page->largeGradientLayer(), nullptr);
        EXPECT_EQ(page->smallGradientLayer(), nullptr);
        EXPECT_EQ(gutter->superlayer(), holder.get());
    }
}

TEST_F(PageBookCurlViewTest, AnAnimatedShadingFadesInAndACancelFadesItOut) {
    Ref<UXView> snapshot = UXView::makeWithFrame<UXView>({{10, 0}, {200, 300}});
    // Four by four pixels of four bytes make 64 bytes, 16 to a row.
    Ref<GFImage> bitmap = GFImage::makeWithPixelBuffer(4, 4, GFBitmapFormat::RGBA, std::vector<uint8_t>(64, 255), 16);
    snapshot->layer()->setContents(bitmap);
    Ref<FLPageBookCurlView> page = FLPageBookCurlView::makeWithSnapshot_isLeft(snapshot.get(), true);
    EXPECT_EQ(page->frame(), snapshot->frame());
    ASSERT_NE(page->image(), nullptr);
    // The width is the bitmap's 4 pixels, not the view's 200 points, so the image came from the
    // layer's contents.
    EXPECT_EQ(page->image()->gfImage()->width(), 4u);
    page->setShouldAnimate(true);
    page->setDuration(0.3);
    page->setShouldHaveGradient(true);
    // The layer's own value is 1 from the start; only the attached animation makes it begin at 0.
    EXPECT_EQ(page->largeGradientLayer()->opacity(), 1);
    EXPECT_NE(page->largeGradientLayer()->animationForKey("largeGradientOrderIn"), nullptr);
    page->pageCurlWillCancel();
    EXPECT_NE(page->largeGradientLayer()->animationForKey("largeGradientOrderOut"), nullptr);
    EXPECT_TRUE(obRespondsToSelector(page.get(), obSel("updateCurlPercent:")));
}

TEST_F(PageBookCurlViewTest, AGutterImageSitsOnTheSpineEdgeAndTheShadingComesBackNew) {
    // At scale 1 the 300 by 400 bitmap gives a page of 300 by 400 points, with rows of 300 * 4 =
    // 1200 bytes.
    Ref<UXImage> pageImage = UXImage::imageWithGFImage_scale_orientation(
        GFImage::makeWithPixelBuffer(300, 400, GFBitmapFormat::RGBA, std::vector<uint8_t>(300 * 400 * 4, 255), 1200), 1,
        UXImageOrientation::Up);
    // Only 10 high, so the expected height of 400 shows that the gutter is stretched to the page.
    Ref<UXImage> gutterImage = UXImage::imageWithGFImage_scale_orientation(
        GFImage::makeWithPixelBuffer(40, 10, GFBitmapFormat::RGBA, std::vector<uint8_t>(40 * 10 * 4, 0), 160), 1,
        UXImageOrientation::Up);
    for (bool left : {true, false}) {
        Ref<FLPageBookCurlView> page =
            FLPageBookCurlView::makeWithImage_borderColor_isLeft_gutterImage(pageImage.get(), nullptr, left, gutterImage.get());
        ASSERT_EQ(page->subviews().size(), 1u);
        EXPECT_EQ(page->subviews().front()->frame(), (GFRect{{left ? 280.0 : -20.0, 0}, {40, 400}})) << left;
        page->setShouldHaveGradient(true);
        // Holding the first layer keeps its address in use, so a different pointer below proves
        // that a new layer was made.
        Ref<UXGradientLayer> first(page->largeGradientLayer());
        page->setShouldHaveGradient(false);
        // Turning it off a second time finds no layer and must do nothing.
        page->setShouldHaveGradient(false);
        EXPECT_EQ(page->largeGradientLayer(), nullptr);
        page->setShouldHaveGradient(true);
        ASSERT_NE(page->largeGradientLayer(), nullptr);
        EXPECT_NE(page->largeGradientLayer(), first.get());
        // A leftover shade from the first round would make this 3.
        EXPECT_EQ(page->layer()->sublayers().size(), 2u) << "the gutter image's and one shading";
    }
}

}  // namespace
