/*
 * Checks the answer with no switch, then each query under each of the five releases, switching
 * through the scope class so that the process-wide value is back to none when a test ends.
 */
#include "app/accessibility/app/VXAccessibilityRelease.h"

#include <gtest/gtest.h>

TEST(VXAccessibilityRelease, PlatformAnswersVUnlessSwitched) {
    EXPECT_EQ(VXAccessibilityCurrentRelease(), VXAccessibilityRelease::V);
    {
        VXAccessibilityReleaseScope scope(VXAccessibilityRelease::Q);
        EXPECT_EQ(VXAccessibilityCurrentRelease(), VXAccessibilityRelease::Q);
    }
    EXPECT_EQ(VXAccessibilityCurrentRelease(), VXAccessibilityRelease::V);
}

TEST(VXAccessibilityRelease, EachTestOnEachRelease) {
    using R = VXAccessibilityRelease;
    struct Case {
        R release;
        bool pOrEarlier, exactlyQ, qOrLater, rOrEarlier, uOrLater, vOrLater;
    };
    // Row R: qOrLater and rOrEarlier both hold, since 2 >= 1 and 2 <= 2. No release lies between R
    // and U, so rOrEarlier and uOrLater are opposite in each row.
    const Case cases[] = {
        {R::P, true, false, false, true, false, false},
        {R::Q, false, true, true, true, false, false},
        {R::R, false, false, true, true, false, false},
        {R::U, false, false, true, false, true, false},
        {R::V, false, false, true, false, true, true},
    };
    for (const Case& c : cases) {
        // Rebuilt on each turn; its destructor clears the switch before the next row.
        VXAccessibilityReleaseScope scope(c.release);
        SCOPED_TRACE(int(c.release));
        EXPECT_EQ(VXAccessibilityIsReleasePOrEarlier(), c.pOrEarlier);
        EXPECT_EQ(VXAccessibilityIsExactlyReleaseQ(), c.exactlyQ);
        EXPECT_EQ(VXAccessibilityIsReleaseQOrLater(), c.qOrLater);
        EXPECT_EQ(VXAccessibilityIsReleaseROrEarlier(), c.rOrEarlier);
        EXPECT_EQ(VXAccessibilityIsReleaseUOrLater(), c.uOrLater);
        EXPECT_EQ(VXAccessibilityIsReleaseVOrLater(), c.vOrLater);
    }
}
