/*
 * Pins the edge results of the range helpers with small numbers, and checks that an engine text
 * can come back as its own key.
 */
#include "HXUtilities.h"

#include "platform/core/OBAssertion.h"

#include <gtest/gtest.h>

TEST(HXUtilities, RangeExtensionsAndBoundedMinimum) {
    EXPECT_EQ(HXRangeExtendBackward(OBMakeRange(3, 2), 5), OBMakeRange(0, 5));
    EXPECT_EQ(HXRangeExtendBackward(OBMakeRange(3, 2), 1), OBMakeRange(2, 3));
    EXPECT_EQ(HXRangeExtendForward(OBMakeRange(3, 2), 10, 8), OBMakeRange(3, 5));
    // An unchecked 5 + UINT64_MAX would wrap to 4, so the growth has to be held to the 3 indexes
    // left before the limit.
    EXPECT_EQ(HXRangeExtendForward(OBMakeRange(3, 2), UINT64_MAX, 8), OBMakeRange(3, 5));  // no wrap
    {
        OBAssertionCapture capture;
        EXPECT_EQ(HXRangeExtendForward(OBMakeRange(3, 2), 10, 4), OBMakeRange(3, 1));
        // Start 6 already lies past the limit, so the range is cut to empty while its start stays
        // put.
        EXPECT_EQ(HXRangeExtendForward(OBMakeRange(6, 2), 1, 4), OBMakeRange(6, 0));
        EXPECT_TRUE(capture.contains("Extending range that is already beyond end"));
    }
    EXPECT_EQ(HXMinIndexIgnoringNotFound(7, OBNotFound), 7u);
    EXPECT_EQ(HXMinIndexIgnoringNotFound(OBNotFound, 3), 3u);
    EXPECT_EQ(HXMinIndexIgnoringNotFound(OBNotFound, OBNotFound), OBNotFound);
    EXPECT_EQ(HXMinIndexIgnoringNotFound(4, 9), 4u);
}

TEST(HXUtilities, EngineTextsFallBackToTheirKey) {
    EXPECT_NE(HXBundle(), nullptr);
    EXPECT_EQ(HXLocalizedString("-"), "-");
}
