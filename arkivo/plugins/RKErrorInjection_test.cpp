#include "arkivo/plugins/RKErrorInjection.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {
std::vector<bool> answers(int calls) {
    std::vector<bool> seen;
    for (int i = 0; i < calls; ++i) seen.push_back(RKShouldInjectError());
    return seen;
}
}  // namespace

TEST(RKErrorInjection, TheCounterPicksTheCallThatFailsOnceOrFromThenOn) {
    ::unsetenv("RKErrorInjectionCounterBase");
    EXPECT_EQ(answers(2), (std::vector<bool>{false, false})) << "off until a counter is set";
    RKSetErrorInjectionCounter(2);
    EXPECT_EQ(answers(5), (std::vector<bool>{false, false, true, false, false}));
    EXPECT_EQ(RKGetErrorInjectionCounter(), -1);
    RKSetErrorInjectionCounter(2);
    RKSetErrorInjectionRepeats(true);
    EXPECT_EQ(answers(5), (std::vector<bool>{false, false, true, true, true}));
    EXPECT_EQ(RKGetInjectedErrorCount(), 3);
    RKSetErrorInjectionCounter(1);
    EXPECT_EQ(RKGetInjectedErrorCount(), 0) << "setting the counter clears the count and the repeat flag";
    RKSetErrorInjectionDisabled(true);
    EXPECT_EQ(answers(3), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(RKGetErrorInjectionCounter(), 1) << "disabled calls do not count down";
    RKSetErrorInjectionDisabled(false);
    EXPECT_EQ(answers(2), (std::vector<bool>{false, true}));
}

TEST(RKErrorInjection, TheEnvironmentBaseShiftsEveryCounter) {
    ::setenv("RKErrorInjectionCounterBase", "5", 1);
    RKSetErrorInjectionCounter(0);
    EXPECT_EQ(answers(6), (std::vector<bool>{false, false, false, false, false, true}));
    ::unsetenv("RKErrorInjectionCounterBase");
    EXPECT_EQ(RKGetErrorInjectionValue(), 1u);
    RKSetErrorInjectionValue(7);
    EXPECT_EQ(RKGetErrorInjectionValue(), 7u);
}
