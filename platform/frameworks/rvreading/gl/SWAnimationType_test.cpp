/*
 * Checks that the five animation kinds convert between numbers and names both ways and that other
 * input reads as none.
 */
#include "platform/frameworks/rvreading/gl/SWAnimationType.h"

#include <gtest/gtest.h>

#include <cstdint>

TEST(SWAnimationType, NumbersAndNamesConvertBothWaysAndUnknownsAreNone) {
    const struct { int64_t number; const char* name; } kinds[] = {
        {0, "none"}, {1, "buildIn"}, {2, "buildOut"}, {3, "transition"}, {4, "actionBuild"}};
    for (const auto& k : kinds) {
        EXPECT_EQ(SWAnimationTypeAsString(k.number), k.name);
        EXPECT_EQ(SWAnimationTypeAsNumber(k.name).longLongValue(), k.number) << k.name;
        EXPECT_EQ(SWAnimationTypeAsNumber(k.number).longLongValue(), k.number);
        EXPECT_TRUE(SWAnimationTypeAsNumber(k.number).isNumber());
    }
    // The nearest values on either side of 0 to 4, and the largest integer.
    for (int64_t odd : {int64_t(-1), int64_t(5), INT64_MAX}) {
        EXPECT_EQ(SWAnimationTypeAsString(odd), "none");
        EXPECT_EQ(SWAnimationTypeAsNumber(odd).longLongValue(), 0);
    }
    // Names must match exactly: other capitals, a trailing space or a mere prefix do not count.
    for (const char* odd : {"", "BuildIn", "transition ", "build"}) EXPECT_EQ(SWAnimationTypeAsNumber(odd).longLongValue(), 0) << odd;
}
