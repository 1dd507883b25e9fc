/*
 * Checks the colour built from a component array, and that a null array yields null with one
 * report.
 */
#include "app/mediacore/imaging/UXColor+VXAdditions.h"

#include "platform/core/OBAssertion.h"
#include "platform/ui/UXColor.h"

#include <gtest/gtest.h>

TEST(UXColorVXAdditions, ThreeComponentsMakeAnOpaqueColourAndNullIsReported) {
    // A fourth value of 0.1 would show up as a nearly clear colour if it were taken as alpha.
    const double parts[] = {31 / 255.0, 32 / 255.0, 33 / 255.0, 0.1};  // the fourth is not read
    Ref<UXColor> c = vx_colorWithRGBComponents(parts);
    ASSERT_TRUE(c);
    EXPECT_TRUE(c->isEqual(UXColor::colorWithRed_green_blue_alpha(31 / 255.0, 32 / 255.0, 33 / 255.0, 1).get()));

    OBAssertionCapture capture;
    EXPECT_EQ(vx_colorWithRGBComponents(nullptr), nullptr);
    ASSERT_EQ(capture.reports().size(), 1u);
    EXPECT_TRUE(capture.contains("invalid nil value for 'components'"));
}
