/*
 * Checks the fade by drawing presentation layers into a 4×4 bitmap and reading one pixel while the
 * test clock is stepped by hand. One test adds the transition to a layer itself, the other goes
 * through the view's cross-dissolve call and its completion block.
 */
#include "platform/ui/UXLayerTransition.h"

#include "platform/draw/GFContext.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXView.h"

namespace {
class UXLayerTransitionTest : public UXToolkitTest {
protected:
    static Ref<GFContext> shown(UXLayer* layer) {
        Ref<GFContext> c = GFContext::makeBitmap(GFSize{4, 4}, 1, GFBitmapFormat::RGBA, true);
        layer->renderPresentationInContext(c.get());
        return c;
    }
};
}  // namespace

TEST_F(UXLayerTransitionTest, AHalfWayFadeBlendsBothLooks) {
    Ref<UXLayer> layer = UXLayer::make();
    layer->setBounds({{0, 0}, {4, 4}});
    layer->setBackgroundColor(GFColor::makeRGB(1, 0, 0));
    // Red is committed before the transition is added, which makes it the old look.
    commit();
    Ref<UXLayerTransition> fade = UXLayerTransition::animation();
    fade->setDuration(1);
    layer->addAnimation_forKey(fade.get(), "transition");
    UXTransaction::begin();
    // With actions on, the colour change could start an implicit animation of its own and disturb
    // the blended pixel.
    UXTransaction::setDisableActions(true);
    layer->setBackgroundColor(GFColor::makeRGB(0, 0, 1));
    UXTransaction::commit();
    EXPECT_TRUE(gfPixelNear(*shown(layer.get()), 1, 1, {255, 0, 0, 255}));
    OBTestPump::runFor(0.5);
    // Half of red plus half of blue: 255 × 0.5 ≈ 128 in both channels, and the two shares keep
    // alpha full.
    EXPECT_TRUE(gfPixelNear(*shown(layer.get()), 1, 1, {128, 0, 128, 255}, 2));
    OBTestPump::runFor(0.5);
    EXPECT_FALSE(layer->hasAnimations());
    EXPECT_TRUE(gfPixelNear(*shown(layer.get()), 1, 1, {0, 0, 255, 255}));
}

TEST_F(UXLayerTransitionTest, ViewCrossDissolveFadesAndCompletes) {
    Ref<UXView> view = UXView::makeWithFrame<UXView>({{0, 0}, {4, 4}});
    view->setBackgroundColor(UXColor::colorWithWhite_alpha(1, 1));
    commit();
    bool finished = false;
    UXView::transitionWithView_duration_options_animations_completion(
        view.get(), 0.4, UXViewAnimationOptionTransitionCrossDissolve | UXViewAnimationOptionCurveLinear,
        [&] { view->setBackgroundColor(UXColor::blackColor()); }, [&](bool f) { finished = f; });
    OBTestPump::runFor(0.2);
    // 0.2 of 0.4 seconds on a linear curve is a mix of 0.5, half white and half black.
    EXPECT_TRUE(gfPixelNear(*shown(view->layer()), 1, 1, {128, 128, 128, 255}, 2));
    EXPECT_FALSE(finished);
    OBTestPump::runFor(0.2);
    EXPECT_TRUE(finished);
}
