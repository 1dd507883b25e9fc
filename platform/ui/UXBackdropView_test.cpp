/*
 * Draws a striped view into a small bitmap with a backdrop or visual effect view on top, then
 * reads single pixels to tell blurred, sharp and tinted areas apart. The stripes make that
 * possible: without a tint, a sharp pixel is 0 or 255 and a blurred one lies near their mean. Each
 * test starts with fresh stripes from the fixture, adds its view to them and calls render() once
 * the state it wants to measure is set.
 */
#include "platform/ui/UXBackdropView.h"

#include "platform/draw/GFContext.h"
#include "platform/ui/UXBackdropEffectView.h"
#include "platform/ui/UXBackdropViewSettings.h"
#include "platform/ui/UXBlurEffect.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXLayerFilter.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXVibrancyEffect.h"
#include "platform/ui/UXVisualEffectView.h"

#include <cstdlib>

namespace {

class UXBackdropViewTest : public UXToolkitTest {
protected:
    // Black and white stripes two points wide, 40 × 20.
    Ref<UXView> stripes = [] {
        Ref<UXView> v = UXView::make({{0, 0}, {40, 20}});
        v->layer()->setContentsScale(1);
        v->layer()->setContents(GFImage::makeByDrawing({40, 20}, 1, true, [](GFContext& c) {
            c.setFillColor(GFColor::white());
            // White stripes start at multiples of 4, so columns 16 and 20 are white while 18 and
            // 22 are black. The tests pick their columns by this.
            for (int x = 0; x < 40; x += 4) c.fillRect({{GFFloat(x), 0}, {2, 20}});
        }));
        return v;
    }();
    Ref<GFContext> render() {
        // Layout comes first so that subviews have their final frames when the layer tree is
        // drawn.
        stripes->layoutIfNeeded();
        Ref<GFContext> c = GFContext::makeBitmap(GFSize{40, 20}, 1, GFBitmapFormat::RGBA, true);
        stripes->layer()->renderInContext(c.get());
        return c;
    }
    static int red(GFContext& c, size_t x) { return c.pixelAt(x, 10).red; }
    static Ref<UXBackdropViewSettings> plainBlur(GFFloat radius) {
        // Style 0 brings a saturation and a tint of its own; both are neutralised so that blur is
        // the one effect left to measure.
        Ref<UXBackdropViewSettings> s = UXBackdropViewSettings::settingsForPrivateStyle(0);
        s->setBlurRadius(radius);
        s->setSaturationDeltaFactor(1);
        s->setColorTint(nullptr);
        return s;
    }
};

}  // namespace

TEST_F(UXBackdropViewTest, BlursWhatLiesBehindItInsideOnly) {
    Ref<UXBackdropView> backdrop = UXBackdropView::makeWithFrame_settings({{12, 0}, {16, 20}}, plainBlur(2).get());
    stripes->addSubview(backdrop.get());
    ASSERT_TRUE(backdrop->effectView());
    Ref<GFContext> c = render();
    // The backdrop spans columns 12 to 27, and the loop leaves out two at each end. Equal parts of
    // black and white average about 128.
    for (size_t x = 14; x < 26; ++x) EXPECT_NEAR(red(*c, x), 128, 16) << x;  // stripes blurred to grey
    // Columns 8 to 11 and 28 to 31 touch the backdrop's edges, so blur spilling over would show
    // there first.
    for (size_t x : {0, 1, 2, 3, 8, 9, 10, 11, 28, 29, 30, 31}) {
        int expected = (x % 4) < 2 ? 255 : 0;
        EXPECT_EQ(red(*c, x), expected) << x;  // sharp outside
    }
}

TEST_F(UXBackdropViewTest, GraphicsQuality10TurnsTheBlurOffAndKeepsTheTint) {
    Ref<UXBackdropViewSettings> low = UXBackdropViewSettings::settingsForPrivateStyle_graphicsQuality(2030, 10);
    EXPECT_FALSE(low->blursBackground());
    Ref<UXBackdropView> backdrop = UXBackdropView::makeWithFrame_privateStyle({{12, 0}, {16, 20}}, 2030);
    stripes->addSubview(backdrop.get());
    EXPECT_TRUE(backdrop->effectView());
    backdrop->transitionToSettings(low.get());
    EXPECT_FALSE(backdrop->effectView());  // an effect view only where it blurs
    Ref<GFContext> c = render();
    // White under 0.11 grey at 0.73, and black under it: still sharp.
    EXPECT_NEAR(red(*c, 16), 255 * 0.27 + 0.11 * 0.73 * 255, 2);
    // The tint adds 0.11 × 0.73 × 255, about 20.5. Over white, 0.27 of 255 comes through as well,
    // which makes about 89.3.
    EXPECT_NEAR(red(*c, 18), 0.11 * 0.73 * 255, 2);
    // A style given by number is looked up at the default quality, so the blur returns.
    backdrop->transitionToPrivateStyle(2010);
    EXPECT_EQ(backdrop->inputSettings()->style(), 2010);
    EXPECT_TRUE(backdrop->effectView());
}

TEST_F(UXBackdropViewTest, MaskViewsLimitTheBlurAndKeepGroupSettings) {
    Ref<UXBackdropView> backdrop = UXBackdropView::makeWithFrame_settings({{12, 0}, {16, 20}}, plainBlur(2).get());
    stripes->addSubview(backdrop.get());
    Ref<UXView> leftHalf = UXView::make({{0, 0}, {8, 20}});
    leftHalf->setBackgroundColor(UXColor::blackColor());
    backdrop->addSubview(leftHalf.get());
    backdrop->updateMaskViewsForView_flags(leftHalf.get(), UXBackdropMaskBlur);
    // The mask was drawn during the call above, so its view can go. Left in place, its black fill
    // would cover the pixels under test.
    leftHalf->removeFromSuperview();
    Ref<GFContext> c = render();
    // The mask covers the backdrop's first 8 points, which are columns 12 to 19 of the stripes; 20
    // and 22 lie beyond it.
    EXPECT_NEAR(red(*c, 14), 128, 16);                       // blurred where the mask is
    EXPECT_EQ(red(*c, 20), 255);                             // sharp past it
    EXPECT_EQ(red(*c, 22), 0);
    backdrop->setGroupName("toolbar");
    backdrop->setDisablesOccludedBackdropBlurs(true);
    EXPECT_EQ(backdrop->groupName(), "toolbar");
    EXPECT_TRUE(backdrop->disablesOccludedBackdropBlurs());
    bool listed = false;
    for (const auto& b : UXBackdropView::allBackdropViews()) listed = listed || b.get() == backdrop.get();
    EXPECT_TRUE(listed);
}

TEST_F(UXBackdropViewTest, VisualEffectViewsBlurOrGiveTheirContentVibrancy) {
    Ref<UXVisualEffectView> dark = UXVisualEffectView::makeWithEffect(UXBlurEffect::effectWithStyle(UXBlurEffectStyleDark).get());
    dark->setFrame({{12, 0}, {16, 20}});
    stripes->addSubview(dark.get());
    ASSERT_TRUE(dark->backdropView());
    // Column 18 lies over a black stripe and 20 over a white one, so near-equal values mean that
    // the blur took effect.
    Ref<GFContext> c = render();
    // Blurred stripes under the dark tint: even, and darker than their mean.
    EXPECT_NEAR(red(*c, 18), red(*c, 20), 3);
    EXPECT_LT(red(*c, 20), 100);
    Ref<UXVisualEffectView> vibrant =
        UXVisualEffectView::makeWithEffect(UXVibrancyEffect::effectForBlurEffect(UXBlurEffect::effectWithStyle(UXBlurEffectStyleDark).get()).get());
    // A vibrancy effect makes no backdrop view; it shows up as a filter on the content view's
    // layer instead.
    EXPECT_FALSE(vibrant->backdropView());
    OBValue filters = vibrant->contentView()->layer()->filters();
    ASSERT_TRUE(filters.isArray());
    EXPECT_EQ(filters.array().front().objectAs<UXLayerFilter>()->type(), UXFilterVibrantDark);
}
