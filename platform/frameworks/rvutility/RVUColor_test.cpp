/*
 * Checks that colours built from HSB and from RGB meet in the same components, that the
 * near-equality forgives rounding and nothing coarser, and that the component getters also answer
 * through the runtime by selector name.
 */
#include "platform/frameworks/rvutility/RVUColor.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXColor.h"

#include <gtest/gtest.h>

TEST(RVUColor, HSBAndRGBAgreeAndTheToolkitColourGoesBothWays) {
    struct Case { double h, s, b, red, green, blue; };
    // With saturation 0 the hue has no effect and all three channels equal the brightness, hence
    // the grey row; hue 2/3 at brightness 0.5 lights blue alone, to 0.5.
    const Case cases[] = {
        {0, 1, 1, 1, 0, 0},
        {1.0 / 3, 1, 1, 0, 1, 0},
        {2.0 / 3, 1, 0.5, 0, 0, 0.5},
        {0, 0, 0.25, 0.25, 0.25, 0.25},
    };
    for (const auto& c : cases) {
        auto hsb = RVUColor::colorWithHue_saturation_brightness_alpha(c.h, c.s, c.b, 0.5);
        auto rgb = RVUColor::colorWithRed_green_blue_alpha(c.red, c.green, c.blue, 0.5);
        EXPECT_TRUE(hsb->isAlmostEqualToColor(rgb.get())) << c.h;
        double parts[4];
        hsb->getRGBAComponents(parts);
        EXPECT_NEAR(parts[0], c.red, 1e-9);
        EXPECT_NEAR(parts[2], c.blue, 1e-9);
        EXPECT_DOUBLE_EQ(parts[3], 0.5);
        EXPECT_NEAR(rgb->brightnessComponent(), c.b, 1e-9);

        Ref<::UXColor> toolkit = rgb->UXColor();
        auto back = RVUColor::colorWithUXColor(toolkit.get());
        // Exact equality here, unlike the HSB comparison above: the trip through the toolkit's
        // colour must not cost any rounding.
        EXPECT_TRUE(back->isEqual(rgb.get()));
    }
    EXPECT_EQ(RVUColor::colorWithUXColor(nullptr), nullptr);
}

TEST(RVUColor, AlmostEqualAllowsRoundingOnly) {
    auto base = RVUColor::colorWithRed_green_blue_alpha(0.2, 0.4, 0.6, 1);
    EXPECT_TRUE(base->isAlmostEqualToColor(RVUColor::colorWithRed_green_blue_alpha(51 / 255.0, 102 / 255.0, 0.6, 1).get()));
    // Red is off by 0.01, ten times the tolerance, so one channel is enough to fail.
    EXPECT_FALSE(base->isAlmostEqualToColor(RVUColor::colorWithRed_green_blue_alpha(0.21, 0.4, 0.6, 1).get()));
    EXPECT_FALSE(base->isAlmostEqualToColor(nullptr));
}

TEST(RVUColor, ComponentsAnswerByName) {
    auto color = RVUColor::colorWithHue_saturation_brightness_alpha(0.5, 1, 1, 1);
    EXPECT_NEAR(obSend<double>(color.get(), obSel("hueComponent")), 0.5, 1e-9);
    EXPECT_NEAR(obSend<double>(color.get(), obSel("greenComponent")), 1, 1e-9);
}
