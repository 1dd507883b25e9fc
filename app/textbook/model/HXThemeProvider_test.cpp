/*
 * Checks the fixed provider through its dispatched accessors, then the luminance and contrast
 * helpers for colours.
 */
#include "HXThemeProvider.h"

#include "app/textbook/model/RVUColor+HXAdditions.h"

#include <gtest/gtest.h>

TEST(HXThemeProvider, FixedProviderAnswersBlackOnWhite) {
    auto provider = HXThemeProvider::make();
    EXPECT_TRUE(provider->backgroundColor()->isAlmostEqualToColor(RVUColor::whiteColor().get()));
    EXPECT_TRUE(provider->textColor()->isAlmostEqualToColor(RVUColor::blackColor().get()));
    EXPECT_FALSE(provider->forceThemeColors());
    EXPECT_FALSE(provider->shouldInvertContent());
    EXPECT_EQ(provider->annotationPageTheme(), 4);
    EXPECT_EQ(provider->annotationBlendMode(), 0);
}

TEST(HXThemeProvider, RelativeLuminanceAndContrast) {
    struct Case { double r, g, b, luminance; };
    // Pure red gives just the red weight, 0.2126. The last grey sits on the 0.03928 threshold,
    // where a channel is still linearised by dividing by 12.92.
    const Case cases[] = {{1, 1, 1, 1}, {0, 0, 0, 0}, {1, 0, 0, 0.2126}, {0.03928, 0.03928, 0.03928, 0.03928 / 12.92}};
    // Alpha is 0.5 throughout, yet the expected values ignore it.
    for (const auto& c : cases)
        EXPECT_NEAR(relativeLuminance(RVUColor::colorWithRed_green_blue_alpha(c.r, c.g, c.b, 0.5).get()), c.luminance, 1e-9);
    // (1 + 0.05) / (0 + 0.05) = 21.
    EXPECT_NEAR(HXContrastRatio(RVUColor::whiteColor().get(), RVUColor::blackColor().get()), 21, 1e-9);
    auto darkGrey = RVUColor::colorWithWhite_alpha(0.15, 1);
    // Grey 0.15 has a luminance near 0.0196, so the ratio is about 0.0696 / 0.05 = 1.39.
    EXPECT_LT(HXContrastRatio(darkGrey.get(), RVUColor::blackColor().get()), 1.4);
}
