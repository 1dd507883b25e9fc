/*
 * Checks the backdrop's view tree, its band heights and the processed wallpaper through the public
 * accessors. The picture test switches the shared device model to get different screen scales, so
 * the model must be set before a view is built and is put back after each test.
 */
#include "app/shell/flow/FLBlurryWallpaperView.h"

#include "app/mediacore/themes/VXThemdEdorahelf.h"
#include "platform/system/PSDevice.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXGradientLayer.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXTesting.h"

namespace {

// The 1000-point fill is larger than the sides used here, so the picture is one flat colour and
// its middle is not affected by where exactly it is sampled.
Ref<UXImage> picture(size_t side) {
    return UXImage::imageWithGFImage(GFImage::makeByDrawing({GFFloat(side), GFFloat(side)}, 1, true, [](GFContext& c) {
        c.setFillColor(GFColor::makeRGB(0.8, 0.3, 0.2));
        c.fillRect({{0, 0}, {1000, 1000}});
    }));
}

class FLBlurryWallpaperViewTest : public UXToolkitTest {
protected:
    // The current device is shared by the tests, so a model left in place would change the screen
    // scale for later ones.
    void TearDown() override {
        PSDevice::currentDevice()->setModel(PSDeviceModel::phone());
        UXToolkitTest::TearDown();
    }
};

}  // namespace

TEST_F(FLBlurryWallpaperViewTest, TheTreeAndTheBandFollowTheLayout) {
    Ref<FLBlurryWallpaperView> wallpaper = FLBlurryWallpaperView::make({{0, 0}, {320, 568}});
    ASSERT_EQ(wallpaper->subviews().size(), 2u);
    EXPECT_EQ(wallpaper->subviews()[0].get(), wallpaper->containerView());
    EXPECT_EQ(wallpaper->subviews()[1].get(), wallpaper->topFixedGradientView());
    EXPECT_EQ(wallpaper->containerView()->subviews()[0].get(), wallpaper->wallpaperImageView());
    EXPECT_EQ(wallpaper->containerView()->subviews()[1].get(), wallpaper->scrimView());
    EXPECT_TRUE(wallpaper->containerView()->clipsToBounds());
    EXPECT_TRUE(wallpaper->layer()->hitTestsAsOpaque());
    EXPECT_TRUE(wallpaper->topFixedGradientView()->gradientLayer()->colors().isNull());  // no theme yet

    struct Case {
        GFSize size;
        GFFloat band;
    } cases[] = {{{320, 568}, 284}, {{568, 320}, GFFloat(320 * double(2.0f / 3.0f))}};
    // Portrait takes half the height, 568 / 2 = 284; landscape takes the single-precision two
    // thirds of 320, about 213.33.
    for (const Case& c : cases) {
        wallpaper->setFrame({{0, 0}, c.size});
        wallpaper->layoutIfNeeded();
        EXPECT_DOUBLE_EQ(wallpaper->topFixedGradientView()->frame().size.height, c.band);
        EXPECT_EQ(wallpaper->topFixedGradientView()->frame().size.width, c.size.width);
    }
    Ref<UXColor> scrim = UXColor::colorWithRed_green_blue_alpha(0, 0, 0, 0.5);
    wallpaper->setScrimColor(scrim);
    EXPECT_EQ(wallpaper->scrimColor(), scrim.get());
    EXPECT_EQ(wallpaper->scrimLayer(), wallpaper->scrimView()->layer());
}

TEST_F(FLBlurryWallpaperViewTest, ThePictureIsBlurredForTheScreensScaleAndBuiltOnce) {
    // Scale 1 covers the path that skips the enlargement.
    PSDeviceModel single = PSDeviceModel::phone();
    single.scale = 1;
    for (const PSDeviceModel& model : {single, PSDeviceModel::tablet()}) {
        PSDevice::currentDevice()->setModel(model);
        const double s = UXScreen::mainScreen()->scale();
        Ref<FLBlurryWallpaperView> wallpaper = FLBlurryWallpaperView::make({{0, 0}, {320, 480}});
        Ref<UXImage> image = picture(200);
        wallpaper->setWallpaperImage(image.get());
        Ref<UXImage> shown = wallpaper->wallpaperImageView()->image();
        ASSERT_TRUE(shown) << s;
        // Enlarged s times, then grown by three blur radii (30 points at the scale) on each side.
        const size_t pixels = size_t(200 * s) + 2 * size_t(3 * 30 * s);
        // At scale 1 this is 200 + 2 × 90 = 380 pixels; at scale 2 it would be 400 + 2 × 180 =
        // 760, again 380 points wide.
        EXPECT_EQ(shown->gfImage()->width(), pixels) << s;
        EXPECT_DOUBLE_EQ(wallpaper->wallpaperImageView()->frame().size.width, pixels / s);
        wallpaper->layoutIfNeeded();
        // Half of the 320-point width: the picture is wider than the view, yet stays centred.
        EXPECT_DOUBLE_EQ(wallpaper->wallpaperImageView()->center().x, 160);
        // More saturated than the source in its middle.
        GFPixel middle = shown->gfImage()->pixelAt(pixels / 2, pixels / 2);
        // The source's blue is a quarter of its red (0.2 to 0.8), so a ratio under a tenth shows
        // that the saturation step ran.
        EXPECT_LT(middle.blue, 0.1 * middle.red) << s;
        wallpaper->setWallpaperImage(image.get());
        EXPECT_EQ(wallpaper->wallpaperImageView()->image().get(), shown.get());  // the same image is not rebuilt
        wallpaper->setWallpaperImage(nullptr);
        EXPECT_EQ(wallpaper->wallpaperImageView()->image(), nullptr);
    }
}
