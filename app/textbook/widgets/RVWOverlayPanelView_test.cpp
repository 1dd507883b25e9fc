/*
 * Checks the overlay panel through its public interface: the state of a new panel, hairline
 * colours and frames, switching between appearances, the shadow's frame, and the pixels drawn.
 * Most checks read views and layers directly, without a window; the last test puts two panels in a
 * window and samples an image of the screen.
 */
#include "RVWOverlayPanelView.h"

#include "platform/core/OBAssertion.h"
#include "platform/draw/GFImage.h"
#include "platform/frameworks/rvutility/RVUColor.h"
#include "platform/ui/UXBackdropView.h"
#include "platform/ui/UXBackdropViewSettings.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXTesting.h"

#include <gtest/gtest.h>

namespace {

// Each test gets a fresh panel of 320 by 44, made after the toolkit base class is constructed. The
// expected frames below are worked out from that size.
class RVWOverlayPanelViewTest : public UXToolkitTest {
protected:
    Ref<RVWOverlayPanelView> panel = RVWOverlayPanelView::makeWithFrame({{0, 0}, {320, 44}});
};

// A null colour gives false, so a missing hairline colour fails the check instead of crashing it.
// The tolerance absorbs rounding in the stored components.
bool colorIs(const RVUColor* c, double r, double g, double b, double a) {
    return c && std::abs(c->redComponent() - r) < 1e-6 && std::abs(c->greenComponent() - g) < 1e-6 &&
           std::abs(c->blueComponent() - b) < 1e-6 && std::abs(c->alphaComponent() - a) < 1e-6;
}

TEST_F(RVWOverlayPanelViewTest, ANewPanelIsLightOnABackdropBehindEverything) {
    EXPECT_EQ(panel->appearance(), RVWOverlayPanelView::RVWOverlayAppearanceLight);
    ASSERT_TRUE(panel->backgroundView());
    EXPECT_EQ(panel->backgroundView()->superview(), panel.get());
    // Subviews are listed from back to front, so the first one lies behind the rest.
    EXPECT_EQ(panel->subviews().front().get(), panel->backgroundView()) << "sent to the back";
    EXPECT_EQ(panel->backgroundView()->frame(), panel->bounds());
    auto* backdrop = dynamic_cast<UXBackdropView*>(panel->backgroundView());
    ASSERT_TRUE(backdrop);
    EXPECT_EQ(backdrop->inputSettings()->style(), RVWOverlayPanelView::kLightBackdropStyle);
    EXPECT_TRUE(backdrop->inputSettings()->colorTint()->isEqual(GFColor::makeGray(250.0 / 255.0, 0.9).get()));
    ASSERT_TRUE(panel->layerHostingView());
    EXPECT_EQ(panel->layerHostingView()->frame(), panel->bounds());
    EXPECT_FALSE(panel->topHairlineEnabled());
    EXPECT_FALSE(panel->topHairlineLayer()) << "made with the first colour";
}

// Starts with dark so that the later switch to light shows enabled hairlines being recoloured, not
// just coloured once.
TEST_F(RVWOverlayPanelViewTest, HairlinesTakeTheToneOfTheAppearanceOnePixelHigh) {
    panel->setAppearance(RVWOverlayPanelView::RVWOverlayAppearanceDark);
    panel->setTopHairlineEnabled(true);
    panel->setBottomHairlineEnabled(true);
    EXPECT_TRUE(colorIs(panel->topHairlineColor(), 1, 1, 1, 0.15));
    ASSERT_TRUE(panel->topHairlineLayer());
    // Taken from the screen itself, so the expected height is right at whatever scale the tests
    // run.
    const GFFloat pixel = 1 / UXScreen::mainScreen()->scale();
    EXPECT_EQ(panel->topHairlineLayer()->frame(), (GFRect{{0, 0}, {320, pixel}}));
    const GFRect bottom = panel->bottomHairlineLayer()->frame();
    // Compared with a tolerance because 44 minus a pixel need not be exact, for instance when the
    // pixel is a third of a point.
    EXPECT_NEAR(bottom.origin.y, 44 - pixel, 1e-9);
    EXPECT_NEAR(bottom.size.height, pixel, 1e-9);
    EXPECT_EQ(panel->topHairlineLayer()->superlayer(), panel->layerHostingView()->layer());
    EXPECT_EQ(panel->topHairlineLayer()->zPosition(), 1);

    panel->setAppearance(RVWOverlayPanelView::RVWOverlayAppearanceLight);
    EXPECT_TRUE(colorIs(panel->topHairlineColor(), 0, 0, 0, 0.3));
    EXPECT_TRUE(colorIs(panel->bottomHairlineColor(), 0, 0, 0, 0.3));
    EXPECT_TRUE(panel->topHairlineLayer()->backgroundColor()->isEqual(panel->topHairlineColor()->gfColor().get()));

    panel->setTopHairlineEnabled(false);
    EXPECT_FALSE(panel->topHairlineColor());
    EXPECT_FALSE(panel->topHairlineLayer()->backgroundColor()) << "the layer stays, uncoloured";
    EXPECT_TRUE(panel->bottomHairlineEnabled());
}

TEST_F(RVWOverlayPanelViewTest, ClearLeavesNoBackgroundAndAnUnknownValueIsReportedAndIgnored) {
    Ref<UXLayer> shadow = UXLayer::make();
    // shadowOpacity() is 0 without a layer too, so the checks for 0 and later 1 need a real one.
    panel->setBakedShadowLayer(shadow.get());
    panel->setAppearance(RVWOverlayPanelView::RVWOverlayAppearanceClear);
    EXPECT_EQ(panel->appearance(), RVWOverlayPanelView::RVWOverlayAppearanceClear);
    EXPECT_FALSE(panel->backgroundView()->superview());
    EXPECT_EQ(panel->shadowOpacity(), 0);

    // Must exist before the call below in order to catch its report.
    OBAssertionCapture reports;
    panel->setAppearance(7);
    EXPECT_TRUE(reports.contains("Unrecognized RVWOverlayAppearance value 7"));
    EXPECT_EQ(panel->appearance(), RVWOverlayPanelView::RVWOverlayAppearanceClear);

    // The same background view comes back for a dark panel.
    UXView* kept = panel->backgroundView();
    // The raw pointer taken above stays valid because the panel holds its background view even
    // while it is detached.
    panel->setAppearance(RVWOverlayPanelView::RVWOverlayAppearanceDark);
    EXPECT_EQ(panel->backgroundView(), kept);
    EXPECT_EQ(kept->superview(), panel.get());
    EXPECT_EQ(panel->shadowOpacity(), 1);
}

TEST_F(RVWOverlayPanelViewTest, TheBakedShadowFollowsTheInsetGrownByFourPoints) {
    Ref<UXLayer> shadow = UXLayer::make();
    panel->setBakedShadowLayer(shadow.get());
    // The layer is given first, since a new inset moves the layer that is there at that moment. No
    // layout pass is needed before the frame is read.
    panel->setAdditionalShadowInset({0, 0, -30, 0});
    // The width is 320 plus 4 on either side. The bottom inset of -30 adds 30 to the height,
    // giving 82.
    EXPECT_EQ(shadow->frame(), (GFRect{{-4, -4}, {328, 44 + 30 + 8}}));
    // Works because a new panel in these tests has a backdrop; a plain background would drop the
    // name.
    panel->setBackdropGroupName("shared");
    EXPECT_EQ(panel->backdropGroupName(), "shared");
    panel->alphaAnimationWillBegin();
    EXPECT_FALSE(panel->layer()->allowsGroupOpacity());
    panel->alphaAnimationDidEnd();
    EXPECT_TRUE(panel->layer()->allowsGroupOpacity());
}

// A plain blend over the 0.5 grey gives about 0.93 for light, or 238 of 255, and 0.1 for dark, or
// 26. The limits of 200 and 60 leave room for what the backdrop itself adds.
TEST_F(RVWOverlayPanelViewTest, APanelDrawsItsToneOverWhatLiesBehind) {
    Ref<UXWindow> window = makeVisibleWindow({320, 100});
    window->setBackgroundColor(UXColor::colorWithWhite_alpha(0.5, 1));
    Ref<RVWOverlayPanelView> light = RVWOverlayPanelView::makeWithFrame({{0, 0}, {320, 44}});
    Ref<RVWOverlayPanelView> dark = RVWOverlayPanelView::makeWithFrame({{0, 50}, {320, 44}});
    dark->setAppearance(RVWOverlayPanelView::RVWOverlayAppearanceDark);
    window->addSubview(light.get());
    window->addSubview(dark.get());
    commit();
    // At scale 1 points and pixels agree: y 20 falls in the light panel and y 70 in the dark one,
    // which starts at 50.
    Ref<GFImage> image = UXWindow::screenImage(1)->gfImage();
    EXPECT_GT(image->pixelAt(160, 20).red, 200) << "light";
    EXPECT_LT(image->pixelAt(160, 70).red, 60) << "dark";
}

}  // namespace
