/*
 * Checks the colour conversions against fixed strings in both rounding styles, then the component
 * constructor, its report on null and the order of brightness values.
 */
#include "app/mediacore/base/UXColor+VXAdditions.h"

#include "platform/core/OBAssertion.h"
#include "platform/ui/UXColor.h"
#include <gtest/gtest.h>

TEST(UXColorVXAdditions, HexadecimalFormsBothWays) {
    struct Case { Ref<UXColor> color; const char* hex; const char* rgba; };
    const Case cases[] = {
        {UXColor::whiteColor(), "FFFFFF", "FFFFFFFF"},
        {UXColor::colorWithWhite_alpha(0.5, 1), "808080", "7F7F7FFF"},
        {colorWithHexValue(0xFF12A4C9), "12A4C9", "12A4C9FF"},  // the top byte is ignored
        {darkerTexturedBackgroundColor(), "383B42", "383B42FF"},
        {colorWithARGBHexValue(0x80FF0000), "FF0000", "FF000080"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hexValue(c.color.get()), c.hex);
        EXPECT_EQ(rgbaHexValue(c.color.get()), c.rgba);
    }
    GFFloat r, g, b, a;
    colorWithARGBHexValue(0x80FF0000)->getRed_green_blue_alpha(&r, &g, &b, &a);
    // The alpha byte 0x80 is 128, and the comparison is made in float because the conversion
    // rounds to float.
    EXPECT_FLOAT_EQ(float(a), 128.0f / 255.0f);
}

TEST(UXColorVXAdditions, ComponentsAndBrightness) {
    const double components[] = {0.25, 0.5, 1};
    // 0.25 * 255 = 63.75 rounds to 64 (40), 0.5 gives 127.5, a tie that goes to the even 128 (80),
    // and 1 gives 255 (FF).
    EXPECT_EQ(hexValue(vx_colorWithRGBComponents(components).get()), "4080FF");
    // The capture has to exist before the null call, so that the report lands in it.
    OBAssertionCapture capture;
    EXPECT_EQ(vx_colorWithRGBComponents(nullptr), nullptr);
    ASSERT_EQ(capture.reports().size(), 1u);
    EXPECT_EQ(capture.reports()[0].message, "invalid nil value for 'components'");
    EXPECT_EQ(brightness(UXColor::blackColor().get()), 0);
    EXPECT_EQ(brightness(UXColor::whiteColor().get()), 1);
    // Green comes to 150/255 and blue to 29/255, since 0.114 * 255 = 29.07.
    EXPECT_GT(brightness(colorWithHexValue(0x00FF00).get()), brightness(colorWithHexValue(0x0000FF).get()));
}
