#pragma once
// The date-components class's "VXAdditions": the days, hours, minutes and
// seconds of a duration.

#include "platform/core/OBCalendar.h"

struct OBMediaTime;

// "initWithDuration:": day, hour, minute and second set, each truncated toward
// zero; a negative duration gives negative components. A duration that is no
// finite number of seconds within the 64-bit range leaves all four undefined.
OBDateComponents dateComponentsWithDuration(double seconds);
// "initWithCMTime:": the same for the media time's seconds.
OBDateComponents dateComponentsWithCMTime(const OBMediaTime& time);
