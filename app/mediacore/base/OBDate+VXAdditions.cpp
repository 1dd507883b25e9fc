/*
 * Compares, shifts and formats dates, and turns seconds into duration texts. Day and week tests
 * compare Gregorian components, while shifts and the bounds of days, weeks and months use the
 * current calendar. Most date texts come from formatters kept per thread; one of these is shared
 * by several functions, each of which sets its pattern before use. Durations are cut to whole
 * seconds within the 32-bit range before they are split into hours, minutes and seconds.
 */
#include "app/mediacore/base/OBDate+VXAdditions.h"

#include "app/mediacore/base/VXApplication.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBCalendar.h"
#include "platform/core/OBDateFormatter.h"
#include "platform/core/OBLocale.h"
#include "platform/core/OBStringFormat.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

constexpr uint64_t kDayUnits = OBCalendarUnitYear | OBCalendarUnitMonth | OBCalendarUnitDay;
constexpr uint64_t kWeekUnits = OBCalendarUnitYear | OBCalendarUnitWeekOfYear;

Ref<OBCalendar> gregorian() { return OBCalendar::calendarWithIdentifier("gregorian"); }

// Two dates match when the chosen units agree in the Gregorian calendar, whatever calendar the
// user has set. Units left out, such as the hour, do not count.
bool sameComponents(OBDate a, OBDate b, uint64_t units) {
    Ref<OBCalendar> cal = gregorian();
    return cal->components_fromDate(units, a) == cal->components_fromDate(units, b);
}

// Calendar arithmetic, not a fixed number of seconds: a day added across a daylight-saving change
// keeps the clock time. If the calendar gives no result the date comes back unchanged.
OBDate adding(OBDate date, OBCalendarUnit unit, int64_t value) {
    return OBCalendar::currentCalendar()->dateByAddingUnit_value_toDate_options(unit, value, date).value_or(date);
}

// Only year, month and day are taken from the date, so its own time is dropped before the given
// one is set. A time the calendar cannot form returns the original date.
OBDate dayAt(OBDate date, int64_t hour, int64_t minute, int64_t second) {
    Ref<OBCalendar> cal = OBCalendar::currentCalendar();
    OBDateComponents c = cal->components_fromDate(kDayUnits, date);
    c.hour = hour;
    c.minute = minute;
    c.second = second;
    return cal->dateFromComponents(c).value_or(date);
}

int64_t weekOfYear(OBDate date) { return OBCalendar::currentCalendar()->component_fromDate(OBCalendarUnitWeekOfYear, date); }

// The main string table's text for the English key.
std::string text(std::string_view key) { return OBBundle::localizedStringForClass(obClassOf<VXApplication>(), key); }

// The template names the wanted fields and the locale decides their order and punctuation. The
// pattern is set on every call because the formatter is shared and may still hold another
// function's pattern.
std::string formatted(OBDate date, std::string_view tmpl) {
    OBDateFormatter* f = dateFormatter();
    f->setDateFormat(OBDateFormatter::dateFormatFromTemplate_options_locale(tmpl, 0, OBLocale::currentLocale().get()).value_or(""));
    return f->stringFromDate(date);
}

// Hours are not wrapped at 24, and total keeps the whole count for choosing a layout. For example
// 3725 gives h 1, m 2, s 5. Negative input makes the parts negative too: -75 gives m -1, s -15.
struct Clock {
    int32_t h, m, s;
    int64_t total;
};

// Whole seconds, truncated toward zero. A duration that is no number (an
// indefinite media time) reads as 0 and one past the 32-bit range as its end,
// as the device's own conversion gives them; C++ leaves both undefined.
int64_t wholeSeconds(double seconds) {
    // This test must come before the clamp, which passes a NaN through unchanged to the integer
    // conversion.
    if (std::isnan(seconds)) return 0;
    return int64_t(std::clamp(seconds, double(INT32_MIN), double(INT32_MAX)));
}

// An infinite duration is clamped to 2147483647 and so splits into 596523 hours, 14 minutes and 7
// seconds.
Clock clock(double seconds) {
    int64_t s = wholeSeconds(seconds);
    return {int32_t(s / 3600), int32_t((s / 60) % 60), int32_t(s % 60), s};
}

}  // namespace

bool isEqualToDay(OBDate self, OBDate date) { return sameComponents(self, date, kDayUnits); }
bool isEqualToWeek(OBDate self, OBDate date) { return sameComponents(self, date, kWeekUnits); }
OBDate dateWithDeltaDays(OBDate self, int64_t days) { return adding(self, OBCalendarUnitDay, days); }
OBDate dateWithDeltaWeeks(OBDate self, int64_t weeks) { return adding(self, OBCalendarUnitWeekOfYear, weeks); }
bool isToday(OBDate self) { return isEqualToDay(self, OBDate::now()); }
bool isFuture(OBDate self) { return self > OBDate::now(); }
bool wasYesterday(OBDate self) { return isEqualToDay(self, dateWithDeltaDays(OBDate::now(), -1)); }
bool isThisWeek(OBDate self) { return isEqualToWeek(self, OBDate::now()); }
bool wasLastWeek(OBDate self) { return isEqualToWeek(self, dateWithDeltaWeeks(OBDate::now(), -1)); }
// A rolling span that ends now, not a calendar week. A date exactly one week old is already
// outside it, and so is a future one.
bool wasLessThanAWeekAgo(OBDate self) { return !isFuture(self) && self > dateWithDeltaWeeks(OBDate::now(), -1); }
bool isNextWeek(OBDate self) { return isEqualToWeek(self, dateWithDeltaWeeks(OBDate::now(), 1)); }

// The first day of the week is the current calendar's. The start is preset to the date itself,
// which is what comes back if the calendar leaves it unset; the length is asked for but not used.
OBDate dateAtWeekStart(OBDate self) {
    OBDate start = self;
    double length = 0;
    OBCalendar::currentCalendar()->rangeOfUnit_startDate_interval_forDate(OBCalendarUnitWeekOfYear, &start, &length, self);
    return start;
}

OBDate dateForBeginningOfDay(OBDate self) { return dayAt(self, 0, 0, 0); }
// The result is a whole second, so a moment such as 23:59:59.5 lies after it.
OBDate dateForEndOfDay(OBDate self) { return dayAt(self, 23, 59, 59); }

// Leaving the day out of the request and setting it to 1 turns 17 May 14:30 into 1 May 00:00.
OBDate dateForBeginningOfMonth(OBDate self) {
    Ref<OBCalendar> cal = OBCalendar::currentCalendar();
    OBDateComponents c = cal->components_fromDate(OBCalendarUnitYear | OBCalendarUnitMonth, self);
    c.day = 1;
    c.hour = c.minute = c.second = 0;
    return cal->dateFromComponents(c).value_or(self);
}

bool lastWeek(OBDate self) { return weekOfYear(self) + 1 == weekOfYear(OBDate::now()); }
bool thisWeek(OBDate self) { return weekOfYear(self) == weekOfYear(OBDate::now()); }

std::string daysFromToday(OBDate self) {
    if (isToday(self)) return text("Today");
    // Counts started spans of 24 hours, not midnights: two hours ago but before midnight is 0.08
    // of a day and rounds up to 1, and 30 hours ago gives 2.
    int n = int(std::ceil(float(OBDate::now().timeIntervalSinceDate(self) / 86400.0)));
    return obStringWithFormat(text(n == 1 ? "%d Day Ago" : "%d Days Ago"), n);
}

// The pointer is borrowed and belongs to the calling thread, so don't keep it or pass it to
// another. Its pattern is whatever the last caller set; set your own before formatting.
OBDateFormatter* dateFormatter() {
    return OBDateFormatter::formatterForCurrentThread("VXAdditions.dateFormatter", [](OBDateFormatter& f) {
               f.setLocale(OBLocale::autoupdatingCurrentLocale());
           }).get();
}

std::string dateStringFromDate_withDateStyle_timeStyle_isRelative(OBDate date, uint64_t dateStyle, uint64_t timeStyle,
                                                                  bool isRelative) {
    // The key holds every setting that differs, so each combination has its own formatter and none
    // needs changing after setup. A short relative date uses "VXAdditions.1-0-1".
    std::string key = obStringWithFormat("VXAdditions.%lu-%lu-%d", dateStyle, timeStyle, isRelative ? 1 : 0);
    Ref<OBDateFormatter> f = OBDateFormatter::formatterForCurrentThread(key, [&](OBDateFormatter& f) {
        f.setLocale(OBLocale::autoupdatingCurrentLocale());
        f.setDateStyle(OBDateFormatterStyle(dateStyle));
        f.setTimeStyle(OBDateFormatterStyle(timeStyle));
        f.setDoesRelativeDateFormatting(isRelative);
    });
    return f->stringFromDate(date);
}

// In these wrappers the numbers are formatter styles: 0 none, 1 short, 2 medium and 3 long, first
// for the date and then for the time.
std::string shortDateStringFromDateNoRel(OBDate date) { return dateStringFromDate_withDateStyle_timeStyle_isRelative(date, 1, 0, false); }
std::string shortDateStringFromDate(OBDate date) { return dateStringFromDate_withDateStyle_timeStyle_isRelative(date, 1, 0, true); }
std::string mediumDateStringFromDate(OBDate date) { return dateStringFromDate_withDateStyle_timeStyle_isRelative(date, 2, 0, true); }
std::string xxxmediumDateStringFromDate(OBDate date) { return mediumDateStringFromDate(date); }
std::string longDateStringFromDate(OBDate date) { return dateStringFromDate_withDateStyle_timeStyle_isRelative(date, 3, 0, true); }
std::string shortTimeStringFromDate(OBDate date) { return dateStringFromDate_withDateStyle_timeStyle_isRelative(date, 0, 1, true); }
std::string longDayStringFromDate(OBDate date) { return formatted(date, "EEEE"); }
std::string dayOfWeekFromDate(OBDate date) { return formatted(date, "EEEE"); }
std::string monthYearFromDate(OBDate date) { return formatted(date, "MMMM YYYY"); }

std::optional<std::string> amPMStringFromDate(OBDate date) {
    // "hh:mma", with the hour in the locale's own cycle ("jj"), as the platform's
    // template conversion gives it: a 24-hour locale's format has no marker.
    std::string format =
        OBDateFormatter::dateFormatFromTemplate_options_locale("jj:mma", 0, OBLocale::currentLocale().get()).value_or("");
    size_t marker = format.find('a');
    if (marker == std::string::npos) return std::nullopt;
    OBDateFormatter* f = dateFormatter();
    // With "h:mm a" the marker is at index 5 and the pattern becomes "a"; "HH:mm" has no marker
    // and has already returned nullopt.
    f->setDateFormat(format.substr(marker));
    return f->stringFromDate(date);
}

std::string shortStandardTimeStringFromDate(OBDate date) {
    // Made once with the locale of that moment and shared: its first use belongs on the main thread.
    static OBDateFormatter* standard = [] {
        Ref<OBDateFormatter> f = OBDateFormatter::make();
        f->setLocale(OBLocale::currentLocale());
        f->setTimeStyle(OBDateFormatterShortStyle);
        f->setDateStyle(OBDateFormatterNoStyle);
        return f.leak();
    }();
    return standard->stringFromDate(date);
}

// Yesterday is tested apart from the week because it often falls in this one, and would then show
// as a weekday. On a Thursday, Wednesday gets the relative medium date and Tuesday its weekday
// name.
std::string postTimeStringFromDate(OBDate date) {
    if (isToday(date)) return shortTimeStringFromDate(date);
    if (wasYesterday(date) || !isThisWeek(date)) return mediumDateStringFromDate(date);
    return longDayStringFromDate(date);
}

// The future test must come first, or a time later today would be shown as a bare time. After
// that, three days ago gives a weekday and eight days ago a short date.
std::string mailLikeDescriptionFromDate(OBDate date) {
    if (isFuture(date)) return shortDateStringFromDateNoRel(date);
    if (isToday(date)) return shortTimeStringFromDate(date);
    if (!wasLessThanAWeekAgo(date) || wasYesterday(date)) return shortDateStringFromDate(date);
    return dayOfWeekFromDate(date);
}

// Hours appear only from 3600 seconds on: 75 gives "1:15" and 3725 gives "1:02:05" with the
// English formats. A translated format must take the same arguments in the same order.
std::string stringWithDuration(double seconds) {
    Clock c = clock(seconds);
    if (c.total < 3600) return obStringWithFormat(text("%d:%02d"), c.m, c.s);
    return obStringWithFormat(text("%d:%02d:%02d"), c.h, c.m, c.s);
}

// The sign is taken from the whole seconds and the rest formatted as a positive number, so -75
// gives "-1:15". Zero has no sign, and nor does -0.4, which is cut to 0.
std::string stringWithDuration_explicitPositive(double seconds, bool explicitPositive) {
    const int64_t whole = wholeSeconds(seconds);
    const std::string sign = whole < 0 ? "-" : (explicitPositive && whole > 0 ? "+" : "");
    return sign + stringWithDuration(std::fabs(double(whole)));
}

// Gives the playing time at a speed: 600 seconds at rate 2 becomes "5:00". A rate that is zero,
// negative, infinite or NaN is ignored and the duration stays as it was.
std::string stringWithDuration_explicitPositive_adjustedForRate(double seconds, bool explicitPositive, double rate) {
    const bool usable = std::isfinite(rate) && rate > 0;
    return stringWithDuration_explicitPositive(usable ? seconds / rate : seconds, explicitPositive);
}

// From an hour on, the seconds are dropped and the same two-field format carries hours and
// minutes, so 3725 gives "1:02".
std::string stringWithDurationSongWithHours(double seconds) {
    Clock c = clock(seconds);
    if (c.total < 3600) return obStringWithFormat(text("%d:%02d"), c.m, c.s);
    return obStringWithFormat(text("%d:%02d"), c.h, c.m);
}

std::string downloadDurationStringFromTime_Phone(double seconds) { return stringWithDuration(seconds); }
std::string downloadDurationStringFromTime(double seconds) { return stringWithDurationRentalDuration(seconds); }

// Leftover seconds are dropped, so 3659 is "1 hour" and 7500 is "2 hours, 5 minutes". Each
// singular and plural mix has its own whole phrase as a key, which lets a translation word it
// freely. Negative durations end up as "less than a minute".
std::string stringWithDurationRentalDuration(double seconds) {
    Clock c = clock(seconds);
    if (c.total < 3600) {
        if (c.m <= 0) return text("less than a minute");
        if (c.m == 1) {
            // Within the first full minute, 61 to 104 seconds read "about a minute", while exactly
            // 60 and 105 to 119 read "1 minute".
            if (c.total >= 61 && c.total <= 104) return text("about a minute");
            return obStringWithFormat(text("%d minute"), 1);
        }
        return obStringWithFormat(text("%d minutes"), c.m);
    }
    bool oneHour = c.total < 7200;
    if (c.m == 0) return obStringWithFormat(text(oneHour ? "%d hour" : "%d hours"), c.h);
    if (c.m == 1) return obStringWithFormat(text(oneHour ? "%d hour, %d minute" : "%d hours, %d minute"), c.h, 1);
    return obStringWithFormat(text(oneHour ? "%d hour, %d minutes" : "%d hours, %d minutes"), c.h, c.m);
}

// Minutes are not split into hours here: 3725 seconds gives "62 minutes", and less than a minute
// counts as 0.
std::string stringWithDurationLongMinutes(double seconds) {
    return obStringWithFormat(text("%d minutes"), int32_t(wholeSeconds(seconds) / 60));
}
