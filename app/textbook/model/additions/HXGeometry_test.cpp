/*
 * Checks the ratios, including sizes that must fall back to 1, and the centring functions.
 */
#include "HXGeometry.h"

#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(HXGeometry, FitFillAndCentre) {
    struct Case { GFSize size, target; GFFloat fit, fill; };
    const Case cases[] = {{{200, 100}, {100, 100}, 0.5, 1}, {{100, 0}, {50, 50}, 1, 1}, {{-1, 5}, {50, 50}, 1, 1},
                          {{50, 25}, {100, 100}, 2, 4}, {{NAN, 10}, {50, 50}, 1, 1}, {{INFINITY, 10}, {50, 50}, 1, 1},
                          {{10, 10}, {INFINITY, 50}, 1, 1}, {{10, 10}, {NAN, NAN}, 1, 1}};
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(HXScaleToFitSizeInSize(c.size, c.target), c.fit);
        EXPECT_DOUBLE_EQ(HXScaleToFillSizeInSize(c.size, c.target), c.fill);
    }
    // The origin is 100 + (50 - 10) / 2 = 120 across and 100 + (50 - 20) / 2 = 115 down.
    EXPECT_EQ(HXCenterRectOverRect({{0, 0}, {10, 20}}, {{100, 100}, {50, 50}}), (GFRect{{120, 115}, {10, 20}}));
    EXPECT_EQ(HXScaleRectAroundCenter({{10, 10}, {20, 20}}, 2), (GFRect{{0, 0}, {40, 40}}));
    // The centred origin is (15.3 - 10) / 2 = 2.65. The expected value goes through the same
    // rounding, so the test does not depend on the screen's scale.
    EXPECT_EQ(HXCenterRectOverRectRounded({{0, 0}, {10, 10}}, {{0, 0}, {15.3, 15.3}}),
              RVDRoundedRectForMainScreen({{2.65, 2.65}, {10, 10}}));
}
