#include "app/mediacore/base/OBDateComponents+VXAdditions.h"

#include <gtest/gtest.h>

#include <vector>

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
