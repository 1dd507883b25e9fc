#pragma once
// The date-components class's "VXAdditions": the days, hours, minutes and
// seconds of a duration.

#include "platform/core/OBCalendar.h"

// "initWithDuration:": day, hour, minute and second set, each truncated toward
// zero; a negative duration gives negative components.
OBDateComponents dateComponentsWithDuration(double seconds);
