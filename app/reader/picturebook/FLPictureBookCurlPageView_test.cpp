/*
 * Checks a curl page on its own, outside any container: spine placement, mirroring, shading and
 * the text description. The first and third tests run a table of cases, with a fresh page for
 * each, since spine and gradient are made once and keep the settings they were made with.
 */
#include "app/reader/picturebook/FLPictureBookCurlPageView.h"

#include "platform/core/OBRuntime.h"
#include "platform/draw/GFImage.h"
#include "platform/ui/UXAnimation.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXGradientLayer.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXTesting.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class FLPictureBookCurlPageViewTest : public UXToolkitTest {};

Ref<UXImage> pageImage() {
    // 4 x 4 pixels of 4 bytes make 64 bytes, with 16 to a row.
    return UXImage::imageWithGFImage(GFImage::makeWithPixelBuffer(4, 4, GFBitmapFormat::RGBA, std::vector<uint8_t>(64, 200), 16));
}

TEST_F(FLPictureBookCurlPageViewTest, APageWithoutPictureIsWhiteWithItsSpineOnTheSpineEdge) {
    struct Case {
        bool right, drawsSpine;
    };
    // Left with spine, right with spine, and left without. The trace prints the two flags as
    // digits, so 01 is the left page with a spine.
    for (const Case c : {Case{false, true}, Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(std::to_string(c.right) + std::to_string(c.drawsSpine));
        Ref<FLPictureBookCurlPageView> page = FLPictureBookCurlPageView::make({{0, 0}, {300, 400}});
        // Scale, side and spine flag come before setImage(nullptr), because that call adds the
        // spine and reads all three.
        page->setScale(0.5);
        page->setRight(c.right);
        page->setDrawsSpine(c.drawsSpine);
        page->setImage(nullptr);
        // The spine is already on the page at this point, so finding the image view first shows
        // that it was put underneath.
        UXImageView* imageView = dynamic_cast<UXImageView*>(page->subviews().front().get());
        ASSERT_NE(imageView, nullptr) << "the image view lies underneath everything";
        EXPECT_EQ(imageView->frame(), page->bounds());
        EXPECT_EQ(imageView->contentMode(), UXViewContentModeScaleAspectFit);
        EXPECT_TRUE(imageView->backgroundColor()->isEqual(UXColor::whiteColor().get()));
        if (!c.drawsSpine) {
            EXPECT_EQ(page->gutter(), nullptr);
            continue;
        }
        ASSERT_NE(page->gutter(), nullptr);
        ASSERT_NE(page->gutter()->image(), nullptr) << "the spine picture is in the reader's bundle";
        const GFFloat width = page->gutter()->image()->size().width * 0.5;
        const GFRect spine = page->gutter()->frame();
        EXPECT_DOUBLE_EQ(spine.size.width, width);
        EXPECT_DOUBLE_EQ(spine.size.height, 400);
        // The middle of the picture is compared, not its origin: 0 for a right page and the full
        // width of 300 for a left one.
        EXPECT_DOUBLE_EQ(spine.origin.x + width / 2, c.right ? 0 : 300) << "centred on the spine edge";
        // Once is enough, and a picture clears the white.
        page->addGutter(c.right);
        // Now the page gets a real picture after a second request for the spine; the two subviews
        // counted next are the image view and a single spine.
        page->setImage(pageImage().get());
        EXPECT_EQ(page->subviews().size(), 2u);
        EXPECT_TRUE(imageView->backgroundColor()->isEqual(UXColor::clearColor().get()));
        page->reset();
        EXPECT_EQ(page->gutter(), nullptr);
        EXPECT_EQ(page->image(), nullptr);
    }
}

TEST_F(FLPictureBookCurlPageViewTest, EachMirrorFlipsTheContentOnceMore) {
    Ref<FLPictureBookCurlPageView> page = FLPictureBookCurlPageView::make({{0, 0}, {100, 100}});
    // The same value is passed twice on purpose of the check: it is the call that flips, not a
    // change of the flag.
    page->setMirror(true);
    EXPECT_DOUBLE_EQ(page->layer()->sublayerTransform().m11, -1);
    EXPECT_TRUE(page->isMirror());
    page->setMirror(true);
    EXPECT_DOUBLE_EQ(page->layer()->sublayerTransform().m11, 1) << "twice leaves the content unflipped";
}

TEST_F(FLPictureBookCurlPageViewTest, TheShadingFollowsAFingerCurlAndFadesOutOnCancel) {
    struct Case {
        bool right, night;
        // The gradient's first alpha and its horizontal start and end, then the progress fed in
        // and the opacity expected from it.
        double firstAlpha, startX, endX, percent, opacity;
    };
    // By day both sides shade the full width and differ in the first alpha. By night the ranges
    // mirror each other, 0 to 0.64 and 0.36 to 1, and progress 0.6 is halved to 0.3.
    const Case cases[] = {{true, false, 0.13, 0, 1, 0.6, 0.6},
                          {false, false, 0.23, 0, 1, 0.6, 0.6},
                          {true, true, 0.22, 0, 0.64, 0.6, 0.3},
                          {false, true, 0, 0.36, 1, 0.6, 0.3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.right) + std::to_string(c.night));
        Ref<FLPictureBookCurlPageView> page = FLPictureBookCurlPageView::make({{0, 0}, {300, 400}});
        page->setRight(c.right);
        page->setUseNightColors(c.night);
        // Must come before the gradient is switched on, to show that progress without a layer is
        // harmless.
        page->updateCurlPercent(0.5);  // no shading yet: nothing happens
        page->setShouldHaveGradient(true);
        Ref<UXGradientLayer> shade(page->largeGradientLayer());  // held: the page lets it go below
        ASSERT_NE(shade, nullptr);
        EXPECT_EQ(shade->superlayer(), page->layer());
        EXPECT_EQ(shade->frame(), page->bounds());
        auto* first = obCast<UXColor>(shade->colors().array()[0].object()).get();
        ASSERT_NE(first, nullptr);
        EXPECT_NEAR(first->alphaComponent(), c.firstAlpha, 1e-6);
        EXPECT_NEAR(shade->startPoint().x, c.startX, 1e-9);
        EXPECT_NEAR(shade->endPoint().x, c.endX, 1e-9);
        EXPECT_EQ(shade->opacity(), 0) << "not animated: only the curl raises it";
        page->updateCurlPercent(c.percent);
        EXPECT_FLOAT_EQ(shade->opacity(), float(c.opacity));
        // Day gives 1 x 1 = 1 and night 3 x 0.5 = 1.5. Neither is below 1, so the earlier opacity
        // has to survive.
        page->updateCurlPercent(c.night ? 3 : 1);
        EXPECT_FLOAT_EQ(shade->opacity(), float(c.opacity)) << "a full shade is never reached";
        page->pageCurlWillCancel();
        Ref<UXAnimation> out = shade->animationForKey("largeGradientOrderOut");
        ASSERT_NE(out, nullptr);
        EXPECT_DOUBLE_EQ(out->duration(), 0.1);
        // The fade stays on the layer when it ends, so the shade does not jump back to its earlier
        // opacity.
        EXPECT_FALSE(out->isRemovedOnCompletion());
        // Switching off drops the page's reference and detaches the layer; the reference held by
        // the test keeps it alive for the last check.
        page->setShouldHaveGradient(false);
        EXPECT_EQ(page->largeGradientLayer(), nullptr);
        EXPECT_EQ(shade->superlayer(), nullptr);
    }
    // Animated, the shading fades in over the duration.
    Ref<FLPictureBookCurlPageView> page = FLPictureBookCurlPageView::make({{0, 0}, {300, 400}});
    // Animation flag and duration are read when the gradient is made, so both are set first.
    page->setShouldAnimate(true);
    page->setDuration(0.3);
    page->setShouldHaveGradient(true);
    Ref<UXAnimation> in = page->largeGradientLayer()->animationForKey("largeGradientOrderIn");
    ASSERT_NE(in, nullptr);
    EXPECT_DOUBLE_EQ(in->duration(), 0.3);
}

TEST_F(FLPictureBookCurlPageViewTest, TheDescriptionNamesTheSideTheTopViewThePageAndTheMask) {
    Ref<FLPictureBookCurlPageView> page = FLPictureBookCurlPageView::make({{0, 0}, {100, 100}});
    // A value other than the default 0, so the text proves that the offset is printed.
    page->setPageOffset(7);
    const std::string text = page->description();
    EXPECT_NE(text.find(" isRight=No topView="), std::string::npos) << text;
    EXPECT_NE(text.find(" pageOffset=7 mask=<nil>"), std::string::npos) << text;
    Ref<UXView> live = UXView::make();
    // The page starts as a left one; laying the live view on it as a right page has to change the
    // side in the text as well.
    page->setTopView_isRightPage(live.get(), true);
    EXPECT_EQ(page->topView(), live.get());
    EXPECT_EQ(live->frame(), page->bounds());
    EXPECT_TRUE(page->clipsToBounds());
    EXPECT_NE(page->description().find(" isRight=Yes"), std::string::npos);
}

}  // namespace
