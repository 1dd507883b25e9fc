/*
 * Checks shrinking, scaling, centring, aspect growth and rounding against worked numbers. The size
 * table runs through both fitting functions, so a row shows whether they agree or whether
 * enlarging sets them apart. Unusable input is expected back as a zero size, not as a NaN or an
 * infinity.
 */
#include "platform/frameworks/rvreading/layout/RVDGeometryFunctions.h"

#include <gtest/gtest.h>

#include <limits>

namespace {
constexpr GFFloat kNaN = std::numeric_limits<GFFloat>::quiet_NaN();
constexpr GFFloat kInf = std::numeric_limits<GFFloat>::infinity();

// The two answers differ when the size is smaller than max on both sides: 50x25 within 100x100
// stays 50x25 shrunk and becomes 100x50 scaled.
struct SizeCase {
    GFSize size, max, shrunk, scaled;
};

TEST(RVDGeometryFunctions, ShrinkNeverEnlargesScaleDoesBothKeepAspect) {
    const SizeCase cases[] = {
        {{200, 100}, {100, 100}, {100, 50}, {100, 50}},
        {{50, 25}, {100, 100}, {50, 25}, {100, 50}},
        {{100, 400}, {100, 100}, {25, 100}, {25, 100}},
        {{100, 100}, {100, 100}, {100, 100}, {100, 100}},
        {{0, 100}, {100, 100}, {0, 0}, {0, 0}},
        {{kNaN, 100}, {100, 100}, {0, 0}, {0, 0}},
        {{100, 100}, {kInf, 100}, {0, 0}, {0, 0}},
        {{-5, 10}, {100, 100}, {0, 0}, {0, 0}},
    };
    for (const auto& c : cases) {
        const GFSize shrunk = RVDShrinkSizeToFitInSize(c.size, c.max), scaled = RVDScaleSizeWithinSize(c.size, c.max);
        EXPECT_DOUBLE_EQ(shrunk.width, c.shrunk.width) << c.size.width << "x" << c.size.height;
        EXPECT_DOUBLE_EQ(shrunk.height, c.shrunk.height);
        EXPECT_DOUBLE_EQ(scaled.width, c.scaled.width);
        EXPECT_DOUBLE_EQ(scaled.height, c.scaled.height);
    }
}

TEST(RVDGeometryFunctions, CentreAndAspectExpansion) {
    // The centre of the second rect is (50, 25); taking off half of 20x10 gives (40, 20), and the
    // first rect's old origin plays no part.
    const GFRect centred = RVDCenterRectOverRect({{500, 500}, {20, 10}}, {{0, 0}, {100, 50}});
    EXPECT_DOUBLE_EQ(centred.origin.x, 40);
    EXPECT_DOUBLE_EQ(centred.origin.y, 20);
    EXPECT_DOUBLE_EQ(centred.size.width, 20);

    const GFSize wider = RVDSizeExpandedToMatchAspectRatio({100, 100}, {2, 1});
    EXPECT_DOUBLE_EQ(wider.width, 200);
    EXPECT_DOUBLE_EQ(wider.height, 100);
    const GFSize taller = RVDSizeExpandedToMatchAspectRatio({100, 100}, {1, 4});
    EXPECT_DOUBLE_EQ(taller.width, 100);
    EXPECT_DOUBLE_EQ(taller.height, 400);
    // An aspect with a zero side gives no usable ratio, so the size is expected back unchanged.
    const GFSize kept = RVDSizeExpandedToMatchAspectRatio({100, 50}, {0, 1});
    EXPECT_DOUBLE_EQ(kept.width, 100);
    EXPECT_DOUBLE_EQ(kept.height, 50);

    const GFSize rounded = RVDRoundedSize({10.4, 10.6});
    EXPECT_DOUBLE_EQ(rounded.width, 10);
    EXPECT_DOUBLE_EQ(rounded.height, 11);
}
}  // namespace
