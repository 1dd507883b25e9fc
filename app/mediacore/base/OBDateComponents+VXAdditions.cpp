#include "app/mediacore/base/OBDateComponents+VXAdditions.h"

#include "platform/media/OBMediaTime.h"

#include <cmath>

OBDateComponents dateComponentsWithDuration(double seconds) {
    constexpr int64_t kDay = 86400, kHour = 3600, kMinute = 60;
    OBDateComponents c;
    // Truncating NaN, an infinity or a number past the 64-bit range is undefined.
    if (!std::isfinite(seconds) || std::fabs(seconds) >= 9.2e18) return c;
    c.day = int64_t(std::trunc(seconds / double(kDay)));
    int64_t rest = int64_t(seconds) % kDay;  // keeps the sign of the duration
    c.hour = rest / kHour;
    c.minute = (rest - c.hour * kHour) / kMinute;
    c.second = rest - c.hour * kHour - c.minute * kMinute;
    return c;
}

OBDateComponents dateComponentsWithCMTime(const OBMediaTime& time) { return dateComponentsWithDuration(time.seconds()); }
