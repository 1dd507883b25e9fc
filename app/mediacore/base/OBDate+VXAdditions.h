#pragma once
// VXAdditions on dates: calendar tests (same day, same week, today, yesterday,
// within a week), derived dates, and the texts the app shows for dates and
// durations. Texts and formats come from the main string table with the English
// text as key, so an untranslated key shows as itself. Date formatters are kept
// per thread, never shared between threads.

#include "platform/core/OBDate.h"

#include <cstdint>
#include <optional>
#include <string>

class OBDateFormatter;

// --- Calendar tests and derived dates (the receiver first) -------------------------------
bool isEqualToDay(OBDate self, OBDate date);    // same year, month, day (Gregorian)
bool isEqualToWeek(OBDate self, OBDate date);   // same calendar year and week of year (Gregorian)
OBDate dateWithDeltaDays(OBDate self, int64_t days);
OBDate dateWithDeltaWeeks(OBDate self, int64_t weeks);
bool isToday(OBDate self);
bool isFuture(OBDate self);
bool wasYesterday(OBDate self);
bool isThisWeek(OBDate self);
bool wasLastWeek(OBDate self);
bool wasLessThanAWeekAgo(OBDate self);
bool isNextWeek(OBDate self);
OBDate dateAtWeekStart(OBDate self);
OBDate dateForBeginningOfDay(OBDate self);
OBDate dateForEndOfDay(OBDate self);  // 23:59:59
OBDate dateForBeginningOfMonth(OBDate self);
bool lastWeek(OBDate self);  // week of year plus 1 is now's (years not compared)
bool thisWeek(OBDate self);  // the same week of year as now (years not compared)
std::string daysFromToday(OBDate self);

// --- Dates as text ---------------------------------------------------------------------------
// The calling thread's formatter (auto-updating current locale); its format is overwritten by each use.
OBDateFormatter* dateFormatter();
// Styles are the formatter's (none 0, short 1, medium 2, long 3).
std::string dateStringFromDate_withDateStyle_timeStyle_isRelative(OBDate date, uint64_t dateStyle, uint64_t timeStyle,
                                                                  bool isRelative);
std::string shortDateStringFromDateNoRel(OBDate date);
std::string shortDateStringFromDate(OBDate date);
std::string mediumDateStringFromDate(OBDate date);
std::string xxxmediumDateStringFromDate(OBDate date);
std::string longDateStringFromDate(OBDate date);
std::string shortTimeStringFromDate(OBDate date);
std::string longDayStringFromDate(OBDate date);
std::string dayOfWeekFromDate(OBDate date);
std::string monthYearFromDate(OBDate date);
// The day-period marker alone ("PM"); nothing in a 24-hour locale.
std::optional<std::string> amPMStringFromDate(OBDate date);
std::string shortStandardTimeStringFromDate(OBDate date);
std::string postTimeStringFromDate(OBDate date);
std::string mailLikeDescriptionFromDate(OBDate date);

// --- Durations (seconds) ---------------------------------------------------------------------
std::string stringWithDuration(double seconds);              // "m:ss" or "h:mm:ss"
// Signed: "-1:30", and "+1:30" when asked for an explicit plus (none on 0 or on what is no number).
std::string stringWithDuration_explicitPositive(double seconds, bool explicitPositive);
// The same for a span of media played at the rate (its listening time); a rate that is not
// above 0 or not finite counts as 1.
std::string stringWithDuration_explicitPositive_adjustedForRate(double seconds, bool explicitPositive, double rate);
std::string stringWithDurationSongWithHours(double seconds);  // "m:ss" or "h:mm"
std::string downloadDurationStringFromTime_Phone(double seconds);
std::string downloadDurationStringFromTime(double seconds);
std::string stringWithDurationRentalDuration(double seconds);  // "about a minute", "2 hours, 5 minutes"
std::string stringWithDurationLongMinutes(double seconds);
