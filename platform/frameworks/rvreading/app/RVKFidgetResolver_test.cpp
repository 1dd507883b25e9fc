#include "RVKFidgetResolver.h"

#include "platform/dispatch/OBClock.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(RVKFidgetResolver, AValueTouchedOnlyInTheLastInstantIsAFidget) {
    OBManualClockScope clock{1000};
    Ref<RVKFidgetResolver> r = RVKFidgetResolver::makeWithFidgetThreshold(0.02);
    EXPECT_FALSE(r->hasValue());
    EXPECT_EQ(r->nonFidgetValue(), 0);
    struct Step {
        double after;   // seconds since the step before
        double pushed;  // NaN: nothing pushed, only asked
        double settled;
    };
    const Step steps[] = {
        {0, 3, 3},        // the first value stands for itself
        {0.5, 3, 3},      // the same value again changes nothing
        {0.005, 4, 3},    // a wobble to the next dot at lift-off
        {0.01, NAN, 3},   // still within the threshold
        {0.02, NAN, 4},   // held long enough: it counts
        {0.3, 5, 4},
        {0.001, 6, 4},    // two quick wobbles in a row
        {0.001, NAN, 4},
    };
    for (const Step& s : steps) {
        OBClock::shared().advance(s.after);
        if (!std::isnan(s.pushed)) r->pushValue(s.pushed);
        EXPECT_EQ(r->nonFidgetValue(), s.settled) << s.pushed;
    }
    r->reset();
    EXPECT_FALSE(r->hasValue());
    // A threshold that is not a time counts as none: every value counts at once.
    Ref<RVKFidgetResolver> none = RVKFidgetResolver::makeWithFidgetThreshold(NAN);
    none->pushValue(1);
    none->pushValue(2);
    EXPECT_EQ(none->nonFidgetValue(), 2);
}

}  // namespace
