/*
 * Checks how a duration or media time splits into days, hours, minutes and seconds, and that
 * values which cannot be split leave the components unset.
 */
#include "app/mediacore/base/OBDateComponents+VXAdditions.h"

#include "platform/media/OBMediaTime.h"

#include <gtest/gtest.h>

#include <vector>

// 90061 is 86400 + 3600 + 60 + 1, one of each unit, and 86399 is the last second before a day
// appears. For -3661 each nonzero part carries the sign.
TEST(OBDateComponentsVXAdditions, SplitsADurationIntoDaysHoursMinutesAndSeconds) {
    struct Case {
        double seconds;
        int64_t day, hour, minute, second;
    };
    const Case cases[] = {
        {90061, 1, 1, 1, 1}, {59.9, 0, 0, 0, 59}, {86399, 0, 23, 59, 59}, {-3661, 0, -1, -1, -1}, {0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        OBDateComponents d = dateComponentsWithDuration(c.seconds);
        EXPECT_EQ((std::vector<int64_t>{d.day, d.hour, d.minute, d.second}), (std::vector<int64_t>{c.day, c.hour, c.minute, c.second}))
            << c.seconds;
    }
}

TEST(OBDateComponentsVXAdditions, MediaTimesSplitByTheirSecondsAndNonNumbersStayUndefined) {
    // This is 90061.5 seconds; the half second is dropped.
    OBDateComponents d = dateComponentsWithCMTime(OBMediaTime::make(90061'500'000'000, 1'000'000'000));
    EXPECT_EQ((std::vector<int64_t>{d.day, d.hour, d.minute, d.second}), (std::vector<int64_t>{1, 1, 1, 1}));

    // Value 0 at scale 600 would be a plain zero, so only the added flag can make the result
    // undefined.
    OBMediaTime indefinite = OBMediaTime::make(0, 600);
    indefinite.flags |= OBMediaTimeFlagsIndefinite;
    OBMediaTime infinite = OBMediaTime::make(0, 600);
    infinite.flags |= OBMediaTimeFlagsPositiveInfinity;
    for (const OBDateComponents& c : {dateComponentsWithCMTime(OBMediaTime{}), dateComponentsWithCMTime(indefinite),
                                      dateComponentsWithCMTime(infinite), dateComponentsWithDuration(1e300)}) {
        // Compared with untouched components, not with zeros: a real duration of 0 sets all four
        // fields to 0.
        EXPECT_EQ(c, OBDateComponents{});
    }
}
