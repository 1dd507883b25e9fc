/*
 * Checks the key-time helper alone, then a whole animation turned around, turned back and written
 * to while reversed. The number helpers convert between plain lists and boxed ones so that
 * expectations can be compared as floats.
 */
#include "app/shell/presenting/FLReversibleKeyframeAnimation.h"

#include "platform/ui/UXMediaTimingFunction.h"

#include <gtest/gtest.h>

namespace {
std::vector<float> floats(const OBArray& list) {
    std::vector<float> out;
    for (const OBValue& v : list) out.push_back(float(v.doubleValue()));
    return out;
}
OBArray numbers(std::initializer_list<double> list) {
    OBArray out;
    for (double d : list) out.push_back(OBValue(d));
    return out;
}
}  // namespace

// The rows cover one inner time, two inner times that must also change places, and the lists of
// two, one and no entries that are returned untouched.
TEST(FLReversibleKeyframeAnimationTest, ReversedKeyTimesTable) {
    struct Case {
        std::initializer_list<double> times;
        std::vector<float> reversed;
    } cases[] = {
        {{0, 0.25, 1}, {0, 0.75f, 1}},
        {{0, 0.2, 0.5, 1}, {0, 0.5f, 0.8f, 1}},
        {{0, 1}, {0, 1}},
        {{0.5}, {0.5f}},
        {{}, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(floats(FLReversibleKeyframeAnimation::reverseKeyTimes(numbers(c.times))), c.reversed);
}

TEST(FLReversibleKeyframeAnimationTest, TurningAroundReversesEveryListAndTurningBackRestoresThem) {
    Ref<FLReversibleKeyframeAnimation> a = FLReversibleKeyframeAnimation::animationWithKeyPath("opacity");
    a->setValues(numbers({0, 0.3, 1}));
    a->setKeyTimes(numbers({0, 0.25, 1}));
    // Two segments for three values. After turning, the curve (0.42, 0, 1, 1) from index 0 is
    // expected at index 1 as (0, 0, 0.58, 1).
    a->setTimingFunctions({UXMediaTimingFunction::functionWithControlPoints(0.42f, 0, 1, 1),
                           UXMediaTimingFunction::functionWithControlPoints(0, 0, 0.58f, 1)});
    a->setReversed(true);
    EXPECT_EQ(floats(a->values()), (std::vector<float>{1, 0.3f, 0}));
    EXPECT_EQ(floats(a->keyTimes()), (std::vector<float>{0, 0.75f, 1}));
    ASSERT_EQ(a->timingFunctions().size(), 2u);
    // The segment that ends the reversed animation takes the reverse of the one that began the forward one.
    EXPECT_TRUE(a->timingFunctions()[1]->isEqual(UXMediaTimingFunction::functionWithControlPoints(0, 0, 1 - 0.42f, 1).get()));
    a->setReversed(false);
    EXPECT_EQ(floats(a->values()), (std::vector<float>{0, 0.3f, 1}));
    // 0.25 and 0.75 are exact in binary, so the round trip through 1 - t can be compared without a
    // tolerance.
    EXPECT_EQ(floats(a->keyTimes()), (std::vector<float>{0, 0.25f, 1}));
    float first[2];
    a->timingFunctions()[0]->getControlPointAtIndex_values(1, first);
    EXPECT_NEAR(first[0], 0.42f, 1e-6);

    a->setReversed(true);
    // No key times are set to match here; only the order of the values is under test.
    a->setValues(numbers({5, 6}));
    EXPECT_EQ(floats(a->values()), (std::vector<float>{6, 5})) << "values set on a reversed animation are stored reversed";
}
