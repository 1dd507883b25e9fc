/*
 * Checks the rectangle mapping on opposite corners and on sources of zero length.
 */
#include "app/import/reader/QCAffineTransformUtils.h"

#include "platform/core/OBAssertion.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(QCAffineTransformUtils, MapsOneRectangleOntoAnother) {
    // The factors are 2 and 1. Corner (10, 20) lies (5, 10) from its centre, scales to (10, 10),
    // and lands at (120, 120) from centre (110, 110).
    const GFAffineTransform t = getAffineTransformMappingRectToRect({{0, 0}, {10, 20}}, {{100, 100}, {20, 20}});
    const GFPoint a = GFPointApplyAffineTransform({0, 0}, t), b = GFPointApplyAffineTransform({10, 20}, t);
    EXPECT_DOUBLE_EQ(a.x, 100);
    EXPECT_DOUBLE_EQ(a.y, 100);
    EXPECT_DOUBLE_EQ(b.x, 120);
    EXPECT_DOUBLE_EQ(b.y, 120);
    // Zero width onto zero width keeps the factor 1, while height 5 onto 10 gives 2.
    EXPECT_EQ(getScaleFactorsBetweenRects({{0, 0}, {0, 5}}, {{3, 3}, {0, 10}}), std::make_pair(1.0, 2.0));
}

TEST(QCAffineTransformUtils, AZeroSourceOntoALengthIsReportedAndMapsByOne) {
    OBAssertionCapture capture;
    EXPECT_EQ(getScaleFactorBetweenLengths(0, 5), 1.0f);
    EXPECT_TRUE(capture.contains("Trying to map a zero-length segment onto a nonzero-length one"));
    const GFAffineTransform t = getAffineTransformMappingRectToRect({{0, 0}, {0, 0}}, {{10, 10}, {4, 4}});
    for (double v : {t.a, t.b, t.c, t.d, t.tx, t.ty}) EXPECT_TRUE(std::isfinite(v));
}

}  // namespace
