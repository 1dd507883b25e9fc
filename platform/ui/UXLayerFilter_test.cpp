/*
 * Renders a small two-colour layer tree into a 4 by 2 bitmap and compares single pixels with
 * values worked out by hand, to pin down what filters do to colours and how they animate. The
 * fixture supplies the tree, the rendering and a named multiply filter. Each test puts filters on
 * the root layer, then samples column 0 for white or column 3 for red. A tolerance of 1 absorbs
 * rounding.
 */
#include "platform/ui/UXLayerFilter.h"

#include "platform/draw/GFContext.h"
#include "platform/ui/UXBasicAnimation.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXTesting.h"

#include <cmath>

namespace {

// The tree is a member built anew for each test, so filters and animations set in one test never
// reach another.
class UXLayerFilterTest : public UXToolkitTest {
protected:
    // A status bar: white with a red mark.
    Ref<UXLayer> bar = [] {
        Ref<UXLayer> l = UXLayer::make();
        l->setBounds({{0, 0}, {4, 2}});
        l->setBackgroundColor(GFColor::white());
        Ref<UXLayer> mark = UXLayer::make();
        mark->setFrame({{2, 0}, {2, 2}});
        mark->setBackgroundColor(GFColor::makeRGB(1, 0, 0));
        l->addSublayer(mark.get());
        return l;
    }();
    Ref<GFContext> render(bool presentation = false) {
        Ref<GFContext> c = GFContext::makeBitmap(GFSize{4, 2}, 1, GFBitmapFormat::RGBA, true);
        if (presentation) bar->renderPresentationInContext(c.get());
        else bar->renderInContext(c.get());
        return c;
    }
    static Ref<UXLayerFilter> dim(double white) {
        Ref<UXLayerFilter> f = UXLayerFilter::filterWithType(std::string(UXFilterMultiplyColor));
        // The key path "filters.dim.inputColor" finds the filter by this name.
        f->setName("dim");
        f->setInput_forKey(OBValue(UXColor::colorWithWhite_alpha(white, 1)), "inputColor");
        return f;
    }
};

}  // namespace

TEST_F(UXLayerFilterTest, TheStatusBarFadeDarkensBy04) {
    bar->setFilters(OBValue(OBArray{OBValue(dim(0.4))}));
    Ref<GFContext> c = render();
    // 0.4 · 255 = 102; the zero components of red stay 0, and the colour's alpha of 1 leaves the
    // pixel's alpha at 255.
    EXPECT_TRUE(gfPixelNear(*c, 0, 0, {102, 102, 102, 255}, 1));
    EXPECT_TRUE(gfPixelNear(*c, 3, 0, {102, 0, 0, 255}, 1));
}

TEST_F(UXLayerFilterTest, FiltersAnimateByListAndByNamedInput) {
    bar->setFilters(OBValue(OBArray{OBValue(dim(1))}));
    Ref<UXBasicAnimation> fade = UXBasicAnimation::animationWithKeyPath("filters");
    fade->setToValue(OBValue(OBArray{OBValue(dim(0.4))}));
    fade->setDuration(1);
    bar->addAnimation_forKey(fade.get(), "fade");
    // With no from value the fade starts at the layer's own 1, so halfway to 0.4 is 0.7, and 0.7 ·
    // 255 = 178.5.
    OBTestPump::runFor(0.5);
    EXPECT_TRUE(gfPixelNear(*render(true), 0, 0, {179, 179, 179, 255}, 1));  // 0.7 of white
    bar->removeAllAnimations();
    Ref<UXBasicAnimation> byName = UXBasicAnimation::animationWithKeyPath("filters.dim.inputColor");
    byName->setToValue(OBValue(UXColor::colorWithWhite_alpha(0, 1)));
    byName->setDuration(1);
    bar->addAnimation_forKey(byName.get(), "name");
    // A quarter of the way from 1 to 0 leaves 0.75, and 0.75 · 255 = 191.25.
    OBTestPump::runFor(0.25);
    EXPECT_TRUE(gfPixelNear(*render(true), 0, 0, {191, 191, 191, 255}, 1));
    // The model's filter was never touched.
    EXPECT_TRUE(gfPixelNear(*render(), 0, 0, {255, 255, 255, 255}));
}

TEST_F(UXLayerFilterTest, VibrancyMixesItsColoursByLuminance) {
    Ref<UXLayerFilter> vibrant = UXLayerFilter::filterWithType(std::string(UXFilterVibrantDark));
    vibrant->setInput_forKey(OBValue(GFColor::makeRGB(0.49, 0.49, 0.49, 1)), "inputColor0");
    vibrant->setInput_forKey(OBValue(GFColor::makeRGB(1, 1, 1, 0.85)), "inputColor1");
    bar->setFilters(OBValue(OBArray{OBValue(vibrant)}));
    Ref<GFContext> c = render();
    EXPECT_TRUE(gfPixelNear(*c, 0, 0, {217, 217, 217, 217}, 1));  // white: colour 1 at 0.85
    // Red: L = 0.2126, so 0.49 + 0.51 L grey at alpha 1 − 0.15 L.
    double l = 0.2126, grey = 0.49 + 0.51 * l, alpha = 1 - 0.15 * l;
    // Expected pixels are premultiplied: grey is about 0.598 and alpha 0.968, which gives 148 for
    // the colour and 247 for the alpha.
    auto v = uint8_t(std::lround(grey * alpha * 255));
    EXPECT_TRUE(gfPixelNear(*c, 3, 0, {v, v, v, uint8_t(std::lround(alpha * 255))}, 1));
}
