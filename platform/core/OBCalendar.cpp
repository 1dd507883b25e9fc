/*
 * Answers questions about calendar fields, differences, sums and unit boundaries by driving one
 * mutable ICU calendar per object. A query loads its moment into that shared calendar with
 * setTime, or empties it with clear, then reads or moves its fields, so nothing may come between
 * the load and the last read; _lock guarantees this. The lock is recursive because public methods
 * call one another while holding it. The "same day", "today" and "yesterday" tests all narrow down
 * to startOfUnit: two dates match when their units start at the same moment. Units are walked
 * largest first, so each step starts from where the larger ones left off.
 */
#include "platform/core/OBCalendar.h"

#include "platform/core/OBICUSupport.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBTimeZone.h"

#include <unicode/calendar.h>

#include <cmath>
#include <limits>

// Defined here so that the header needs no ICU types. The ICU calendar is rebuilt when the locale
// changes, and the two optionals carry the caller's own week rules over to the new one.
struct OBCalendar::Impl {
    std::unique_ptr<icu::Calendar> cal;
    // Empty until setFirstWeekday is called; while empty, the week start that ICU picks for the
    // locale applies.
    std::optional<int32_t> firstWeekday;
    std::optional<int32_t> minimumDays;
};

namespace {

// The units in the order calendar arithmetic takes them, largest first.
constexpr OBCalendarUnit kOrder[] = {
    OBCalendarUnitEra,       OBCalendarUnitYear,       OBCalendarUnitYearForWeekOfYear, OBCalendarUnitQuarter,
    OBCalendarUnitMonth,     OBCalendarUnitWeekOfYear, OBCalendarUnitWeekOfMonth,       OBCalendarUnitWeekdayOrdinal,
    OBCalendarUnitDay,       OBCalendarUnitWeekday,    OBCalendarUnitHour,              OBCalendarUnitMinute,
    OBCalendarUnitSecond,    OBCalendarUnitNanosecond,
};

// Maps one unit to the ICU field that holds it. Callers must deal with quarters and nanoseconds
// before dereferencing the result, since those give an empty optional.
std::optional<UCalendarDateFields> fieldFor(OBCalendarUnit unit) {
    switch (unit) {
        case OBCalendarUnitEra: return UCAL_ERA;
        case OBCalendarUnitYear: return UCAL_YEAR;
        case OBCalendarUnitMonth: return UCAL_MONTH;
        case OBCalendarUnitDay: return UCAL_DATE;
        case OBCalendarUnitHour: return UCAL_HOUR_OF_DAY;
        case OBCalendarUnitMinute: return UCAL_MINUTE;
        case OBCalendarUnitSecond: return UCAL_SECOND;
        case OBCalendarUnitWeekday: return UCAL_DAY_OF_WEEK;
        case OBCalendarUnitWeekdayOrdinal: return UCAL_DAY_OF_WEEK_IN_MONTH;
        case OBCalendarUnitWeekOfMonth: return UCAL_WEEK_OF_MONTH;
        case OBCalendarUnitWeekOfYear: return UCAL_WEEK_OF_YEAR;
        case OBCalendarUnitYearForWeekOfYear: return UCAL_YEAR_WOY;
        default: return std::nullopt;  // quarters and nanoseconds are ours to compute
    }
}

// Works on the double itself, as ICU dates count in milliseconds. Using floor keeps the fraction
// positive before 1970: -0.25 gives 0.75, so 750000000.
int64_t nanosecondOf(OBDate date) {
    double t = date.timeIntervalSince1970();
    auto ns = int64_t(std::llround((t - std::floor(t)) * 1e9));
    // Rounding can reach a full second, as 0.9999999999 does. The cap keeps the result within 0 to
    // 999999999, because the seconds field has already been read without that carry.
    return ns >= 1000000000 ? 999999999 : ns;
}

// ICU fields and amounts are 32-bit. Saturating keeps the sign and direction of a huge value:
// 5000000000 becomes 2147483647, where a plain cast would give 705032704.
int32_t clamp32(int64_t v) {
    if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return int32_t(v);
}

// The ICU locale for a calendar: the locale with the calendar keyword.
icu::Locale calendarLocale(const OBLocale* locale, const std::string& identifier) {
    icu::Locale l = obICULocale(locale);
    UErrorCode status = U_ZERO_ERROR;
    // With an empty identifier no keyword is set, so ICU chooses the calendar from the locale
    // itself.
    if (!identifier.empty()) l.setKeywordValue("calendar", identifier.c_str(), status);
    return l;
}

}  // namespace

// Lets the loops over kOrder read the fields by unit. Undefined means "not set", and
// dateByAddingComponents_toDate_options skips such units.
int64_t OBDateComponents::valueForComponent(OBCalendarUnit unit) const {
    switch (unit) {
        case OBCalendarUnitEra: return era;
        case OBCalendarUnitYear: return year;
        case OBCalendarUnitMonth: return month;
        case OBCalendarUnitDay: return day;
        case OBCalendarUnitHour: return hour;
        case OBCalendarUnitMinute: return minute;
        case OBCalendarUnitSecond: return second;
        case OBCalendarUnitNanosecond: return nanosecond;
        case OBCalendarUnitWeekday: return weekday;
        case OBCalendarUnitWeekdayOrdinal: return weekdayOrdinal;
        case OBCalendarUnitQuarter: return quarter;
        case OBCalendarUnitWeekOfMonth: return weekOfMonth;
        case OBCalendarUnitWeekOfYear: return weekOfYear;
        case OBCalendarUnitYearForWeekOfYear: return yearForWeekOfYear;
    }
    // Reached when the argument is not exactly one known unit, for instance several units joined
    // with a bitwise or.
    return OBDateComponentUndefined;
}

// The counterpart of valueForComponent. An argument that is not one single unit matches no case
// and changes nothing.
void OBDateComponents::setValue_forComponent(int64_t value, OBCalendarUnit unit) {
    switch (unit) {
        case OBCalendarUnitEra: era = value; break;
        case OBCalendarUnitYear: year = value; break;
        case OBCalendarUnitMonth: month = value; break;
        case OBCalendarUnitDay: day = value; break;
        case OBCalendarUnitHour: hour = value; break;
        case OBCalendarUnitMinute: minute = value; break;
        case OBCalendarUnitSecond: second = value; break;
        case OBCalendarUnitNanosecond: nanosecond = value; break;
        case OBCalendarUnitWeekday: weekday = value; break;
        case OBCalendarUnitWeekdayOrdinal: weekdayOrdinal = value; break;
        case OBCalendarUnitQuarter: quarter = value; break;
        case OBCalendarUnitWeekOfMonth: weekOfMonth = value; break;
        case OBCalendarUnitWeekOfYear: weekOfYear = value; break;
        case OBCalendarUnitYearForWeekOfYear: yearForWeekOfYear = value; break;
    }
}

OBCalendar::OBCalendar(std::string identifier, Ref<OBLocale> locale, Ref<OBTimeZone> zone, std::unique_ptr<Impl> impl)
    : _identifier(std::move(identifier)), _locale(std::move(locale)), _zone(std::move(zone)), _impl(std::move(impl)) {}
OBCalendar::~OBCalendar() = default;

// The one place where calendars are created; it returns null when ICU fails or does not know the
// identifier. createInstance takes ownership of the time zone object passed to it.
Ref<OBCalendar> OBCalendar::make(std::string identifier, Ref<OBLocale> locale, Ref<OBTimeZone> zone) {
    UErrorCode status = U_ZERO_ERROR;
    auto impl = std::make_unique<Impl>();
    impl->cal.reset(icu::Calendar::createInstance(obICUTimeZone(zone.get()), calendarLocale(locale.get(), identifier), status));
    if (U_FAILURE(status) || !impl->cal) return nullptr;
    // The type ICU reports is stored, not the argument, which may be empty. rebuild later passes
    // it back as the keyword, so a calendar first chosen by locale keeps its kind when the locale
    // changes.
    std::string type = impl->cal->getType();
    if (!identifier.empty() && type != identifier) return nullptr;  // ICU falls back to Gregorian for names it does not know
    return adopt(new OBCalendar(type, std::move(locale), std::move(zone), std::move(impl)));
}

Ref<OBCalendar> OBCalendar::currentCalendar() {
    return make("", OBLocale::currentLocale(), OBTimeZone::defaultTimeZone());
}

Ref<OBCalendar> OBCalendar::calendarWithIdentifier(std::string_view identifier) {
    // An empty identifier would make the call below pick the locale's calendar, so it is turned
    // away here.
    if (identifier.empty()) return nullptr;
    return make(std::string(identifier), OBLocale::currentLocale(), OBTimeZone::defaultTimeZone());
}

// The new calendar is completed in a local variable and swapped in at the end, so a failure in ICU
// leaves the working one in place. The caller must hold _lock.
void OBCalendar::rebuild() {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Calendar> cal(
        icu::Calendar::createInstance(obICUTimeZone(_zone.get()), calendarLocale(_locale.get(), _identifier), status));
    if (U_FAILURE(status) || !cal) return;
    // A fresh ICU calendar takes its week rules from the locale. Rules the caller set by hand are
    // put back here, or setLocale would silently drop them.
    if (_impl->firstWeekday) cal->setFirstDayOfWeek(UCalendarDaysOfWeek(*_impl->firstWeekday));
    if (_impl->minimumDays) cal->setMinimalDaysInFirstWeek(uint8_t(*_impl->minimumDays));
    _impl->cal = std::move(cal);
}

// Needs no lock, as _identifier is set in the constructor and not changed afterwards.
std::string OBCalendar::calendarIdentifier() const { return _identifier; }

Ref<OBLocale> OBCalendar::locale() const {
    std::lock_guard lock(_lock);
    return _locale;
}

// Null stands for the current locale. Week rules and calendar data depend on the locale, so the
// ICU calendar is built anew and not adjusted.
void OBCalendar::setLocale(Ref<OBLocale> locale) {
    std::lock_guard lock(_lock);
    _locale = locale ? std::move(locale) : OBLocale::currentLocale();
    rebuild();
}

Ref<OBTimeZone> OBCalendar::timeZone() const {
    std::lock_guard lock(_lock);
    return _zone;
}

void OBCalendar::setTimeZone(Ref<OBTimeZone> zone) {
    std::lock_guard lock(_lock);
    _zone = zone ? std::move(zone) : OBTimeZone::defaultTimeZone();
    // A new zone leaves the week rules alone, so no rebuild is needed. The ICU calendar takes
    // ownership of the zone object and deletes it.
    _impl->cal->adoptTimeZone(obICUTimeZone(_zone.get()));
}

uint64_t OBCalendar::firstWeekday() const {
    std::lock_guard lock(_lock);
    UErrorCode status = U_ZERO_ERROR;
    return uint64_t(_impl->cal->getFirstDayOfWeek(status));
}

void OBCalendar::setFirstWeekday(uint64_t weekday) {
    // Values outside 1 (Sunday) to 7 (Saturday) are ignored and the old setting stays.
    if (weekday < 1 || weekday > 7) return;
    std::lock_guard lock(_lock);
    // Stored as well as applied, so that rebuild can repeat it after a change of locale.
    _impl->firstWeekday = int32_t(weekday);
    _impl->cal->setFirstDayOfWeek(UCalendarDaysOfWeek(weekday));
}

uint64_t OBCalendar::minimumDaysInFirstWeek() const {
    std::lock_guard lock(_lock);
    return uint64_t(_impl->cal->getMinimalDaysInFirstWeek());
}

// Decides which year a week split by New Year belongs to. With 4, a week that has three days in
// the new year still counts for the old one. Values outside 1 to 7 are ignored.
void OBCalendar::setMinimumDaysInFirstWeek(uint64_t days) {
    if (days < 1 || days > 7) return;
    std::lock_guard lock(_lock);
    _impl->minimumDays = int32_t(days);
    _impl->cal->setMinimalDaysInFirstWeek(uint8_t(days));
}

// Fills in the units whose bits are set and leaves the others undefined. ICU works out the fields
// when get asks for them after setTime.
OBDateComponents OBCalendar::components_fromDate(uint64_t units, OBDate date) const {
    std::lock_guard lock(_lock);
    icu::Calendar& cal = *_impl->cal;
    UErrorCode status = U_ZERO_ERROR;
    cal.setTime(obICUDate(date), status);
    OBDateComponents c;
    for (OBCalendarUnit unit : kOrder) {
        if (!(units & unit)) continue;
        int64_t v;
        if (unit == OBCalendarUnitNanosecond) v = nanosecondOf(date);
        else if (unit == OBCalendarUnitQuarter) v = cal.get(UCAL_MONTH, status) / 3 + 1;
        else v = cal.get(*fieldFor(unit), status) + (unit == OBCalendarUnitMonth ? 1 : 0);
        c.setValue_forComponent(v, unit);
    }
    return c;
}

int64_t OBCalendar::component_fromDate(OBCalendarUnit unit, OBDate date) const {
    return components_fromDate(unit, date).valueForComponent(unit);
}

// Relies on a side effect of fieldDifference: it returns the whole units up to the target and also
// moves the calendar forward by them. The next, smaller unit then measures what is left. From
// January 31 12:00 to March 10, 2024 13:00 the steps are 1 month (to February 29), 10 days and 1
// hour.
OBDateComponents OBCalendar::components_fromDate_toDate_options(uint64_t units, OBDate from, OBDate to, uint64_t) const {
    std::lock_guard lock(_lock);
    icu::Calendar& cal = *_impl->cal;
    UErrorCode status = U_ZERO_ERROR;
    cal.setTime(obICUDate(from), status);
    UDate target = obICUDate(to);
    OBDateComponents c;
    for (OBCalendarUnit unit : kOrder) {
        if (!(units & unit)) continue;
        if (unit == OBCalendarUnitNanosecond) {
            // Nanoseconds come last in kOrder, so this is the remainder after the larger units. It
            // is in milliseconds, hence the factor: 250 left over gives 250000000.
            c.nanosecond = int64_t(std::llround((target - cal.getTime(status)) * 1e6));
            continue;
        }
        std::optional<UCalendarDateFields> field = unit == OBCalendarUnitQuarter ? std::optional(UCAL_MONTH) : fieldFor(unit);
        if (unit == OBCalendarUnitWeekday || unit == OBCalendarUnitWeekdayOrdinal) field = UCAL_DATE;
        // A difference in weeks is a count of seven-day steps, so both week units use the same
        // field.
        if (unit == OBCalendarUnitWeekOfMonth || unit == OBCalendarUnitWeekOfYear) field = UCAL_WEEK_OF_YEAR;
        if (unit == OBCalendarUnitQuarter) {
            int32_t months = cal.fieldDifference(target, UCAL_MONTH, status);
            c.quarter = months / 3;
            // fieldDifference has moved the calendar by all the months. Those beyond full quarters
            // are taken back so that smaller units can count them: 8 months give 2 quarters, and
            // the calendar steps back 2 months.
            cal.add(UCAL_MONTH, -(months % 3), status);
            continue;
        }
        c.setValue_forComponent(cal.fieldDifference(target, *field, status), unit);
    }
    return c;
}

// Builds the moment from the fields that are set, read in this calendar's time zone. Empty is
// returned when ICU cannot compute a time from them.
std::optional<OBDate> OBCalendar::dateFromComponents(const OBDateComponents& c) const {
    std::lock_guard lock(_lock);
    icu::Calendar& cal = *_impl->cal;
    // Drops the moment left by the previous call; otherwise its hour or day would show through
    // wherever a component is undefined. Time zone and week rules are not affected.
    cal.clear();
    auto set = [&](int64_t v, UCalendarDateFields field, int32_t offset = 0) {
        if (v != OBDateComponentUndefined) cal.set(field, clamp32(v) + offset);
    };
    // Without a year the platform starts from year 1.
    if (c.year == OBDateComponentUndefined && c.yearForWeekOfYear == OBDateComponentUndefined) cal.set(UCAL_YEAR, 1);
    set(c.era, UCAL_ERA);
    set(c.year, UCAL_YEAR);
    // A quarter counts only when no month is given, and stands for its first month. Quarter 3
    // gives (3 - 1) * 3 = 6, which is July in ICU's count from 0.
    if (c.quarter != OBDateComponentUndefined && c.month == OBDateComponentUndefined) cal.set(UCAL_MONTH, clamp32((c.quarter - 1) * 3));
    set(c.month, UCAL_MONTH, -1);
    set(c.day, UCAL_DATE);
    set(c.yearForWeekOfYear, UCAL_YEAR_WOY);
    set(c.weekOfYear, UCAL_WEEK_OF_YEAR);
    set(c.weekOfMonth, UCAL_WEEK_OF_MONTH);
    set(c.weekdayOrdinal, UCAL_DAY_OF_WEEK_IN_MONTH);
    set(c.weekday, UCAL_DAY_OF_WEEK);
    set(c.hour, UCAL_HOUR_OF_DAY);
    set(c.minute, UCAL_MINUTE);
    set(c.second, UCAL_SECOND);
    UErrorCode status = U_ZERO_ERROR;
    UDate ms = cal.getTime(status);
    if (U_FAILURE(status)) return std::nullopt;
    OBDate date = obDateFromICU(ms);
    // Added after the conversion because the smallest ICU field is the millisecond, which is too
    // coarse for nanoseconds.
    if (c.nanosecond != OBDateComponentUndefined) date = date.dateByAddingTimeInterval(double(c.nanosecond) / 1e9);
    return date;
}

// Applies the units one after another, largest first, to the same calendar. The order matters: one
// month and one day from January 31, 2024 go to February 29 and then to March 1, while the day
// first would end on March 1 plus a month.
std::optional<OBDate> OBCalendar::dateByAddingComponents_toDate_options(const OBDateComponents& c, OBDate date,
                                                                        uint64_t options) const {
    std::lock_guard lock(_lock);
    icu::Calendar& cal = *_impl->cal;
    UErrorCode status = U_ZERO_ERROR;
    cal.setTime(obICUDate(date), status);
    bool wrap = options & OBCalendarWrapComponents;
    double extraSeconds = 0;
    for (OBCalendarUnit unit : kOrder) {
        int64_t v = c.valueForComponent(unit);
        // Zero is skipped together with undefined, as it moves nothing.
        if (v == OBDateComponentUndefined || v == 0) continue;
        if (unit == OBCalendarUnitNanosecond) {
            extraSeconds = double(v) / 1e9;
            continue;
        }
        UCalendarDateFields field = unit == OBCalendarUnitQuarter ? UCAL_MONTH : *fieldFor(unit);
        if (unit == OBCalendarUnitWeekday || unit == OBCalendarUnitWeekdayOrdinal) field = UCAL_DATE;
        // Units without a field of their own are scaled to one that has it: 2 quarters become 6
        // months, and a weekday ordinal of 1 becomes 7 days.
        int64_t amount = unit == OBCalendarUnitQuarter ? v * 3 : unit == OBCalendarUnitWeekdayOrdinal ? v * 7 : v;
        // roll changes the field and leaves larger ones alone, while add carries into them. A day
        // after January 31 is January 1 with roll and February 1 with add.
        if (wrap) cal.roll(field, clamp32(amount), status);
        else cal.add(field, clamp32(amount), status);
    }
    UDate ms = cal.getTime(status);
    if (U_FAILURE(status)) return std::nullopt;
    return obDateFromICU(ms).dateByAddingTimeInterval(extraSeconds);
}

std::optional<OBDate> OBCalendar::dateByAddingUnit_value_toDate_options(OBCalendarUnit unit, int64_t value, OBDate date,
                                                                        uint64_t options) const {
    OBDateComponents c;
    c.setValue_forComponent(value, unit);
    return dateByAddingComponents_toDate_options(c, date, options);
}

// Clears the fields from the smallest upwards and returns as soon as the unit is reached. It takes
// no lock, so callers must already hold it, and it leaves the shared calendar at the result. Eras,
// week-based years and nanoseconds give an empty optional.
std::optional<OBDate> OBCalendar::startOfUnit(OBCalendarUnit unit, OBDate date) const {
    icu::Calendar& cal = *_impl->cal;
    UErrorCode status = U_ZERO_ERROR;
    cal.setTime(obICUDate(date), status);
    cal.set(UCAL_MILLISECOND, 0);
    if (unit == OBCalendarUnitSecond) return obDateFromICU(cal.getTime(status));
    cal.set(UCAL_SECOND, 0);
    if (unit == OBCalendarUnitMinute) return obDateFromICU(cal.getTime(status));
    cal.set(UCAL_MINUTE, 0);
    if (unit == OBCalendarUnitHour) return obDateFromICU(cal.getTime(status));
    cal.set(UCAL_HOUR_OF_DAY, 0);
    switch (unit) {
        case OBCalendarUnitDay:
        case OBCalendarUnitWeekday:
        case OBCalendarUnitWeekdayOrdinal: break;
        case OBCalendarUnitWeekOfYear:
        case OBCalendarUnitWeekOfMonth: {
            // Days since the week began, with 7 added to keep the remainder from going negative.
            // On a Sunday (1) with weeks from Monday (2) this is (1 - 2 + 7) % 7 = 6.
            int32_t back = (cal.get(UCAL_DAY_OF_WEEK, status) - int32_t(cal.getFirstDayOfWeek(status)) + 7) % 7;
            cal.add(UCAL_DATE, -back, status);
            break;
        }
        case OBCalendarUnitMonth: cal.set(UCAL_DATE, 1); break;
        case OBCalendarUnitQuarter:
            // The day must go to 1 before the month changes. For May 31 the quarter starts in
            // April, and an April 31 would spill over into May.
            cal.set(UCAL_DATE, 1);
            cal.set(UCAL_MONTH, cal.get(UCAL_MONTH, status) / 3 * 3);
            break;
        // ICU lets the most recently set field win, so day 1 of the year overrides the month and
        // day loaded before.
        case OBCalendarUnitYear: cal.set(UCAL_DAY_OF_YEAR, 1); break;
        default: return std::nullopt;
    }
    UDate ms = cal.getTime(status);
    if (U_FAILURE(status)) return std::nullopt;
    return obDateFromICU(ms);
}

// A failure gives back the date itself, as there is no empty result to return.
OBDate OBCalendar::startOfDayForDate(OBDate date) const {
    std::lock_guard lock(_lock);
    return startOfUnit(OBCalendarUnitDay, date).value_or(date);
}

// Finds the start of the unit, adds one unit to it and measures the gap in seconds. Adding by
// calendar makes the length true to clock changes and month lengths. Either pointer may be null,
// and neither is written when the result is false.
bool OBCalendar::rangeOfUnit_startDate_interval_forDate(OBCalendarUnit unit, OBDate* start, double* interval,
                                                        OBDate date) const {
    std::lock_guard lock(_lock);
    std::optional<OBDate> first = startOfUnit(unit, date);
    if (!first) return false;
    // A weekday lasts one day, and so does an ordinal weekday, whereas adding 1 ordinal would jump
    // a week.
    OBCalendarUnit step = unit == OBCalendarUnitWeekday || unit == OBCalendarUnitWeekdayOrdinal ? OBCalendarUnitDay : unit;
    std::optional<OBDate> next = dateByAddingUnit_value_toDate_options(step, 1, *first);
    if (!next) return false;
    if (start) *start = *first;
    if (interval) *interval = next->timeIntervalSinceDate(*first);
    return true;
}

// Supports the listed pairs of units and gives OBInvalidRange for the rest. The limits are those
// around the given date, so the days of a month depend on which month it is.
OBRange OBCalendar::rangeOfUnit_inUnit_forDate(OBCalendarUnit smaller, OBCalendarUnit larger, OBDate date) const {
    std::optional<UCalendarDateFields> field;
    int32_t offset = 0;
    if (smaller == OBCalendarUnitDay && larger == OBCalendarUnitMonth) field = UCAL_DATE;
    else if (smaller == OBCalendarUnitDay && larger == OBCalendarUnitYear) field = UCAL_DAY_OF_YEAR;
    else if (smaller == OBCalendarUnitMonth && larger == OBCalendarUnitYear) field = UCAL_MONTH, offset = 1;
    else if (smaller == OBCalendarUnitWeekOfYear && larger == OBCalendarUnitYear) field = UCAL_WEEK_OF_YEAR;
    else if (smaller == OBCalendarUnitWeekOfMonth && larger == OBCalendarUnitMonth) field = UCAL_WEEK_OF_MONTH;
    else if (smaller == OBCalendarUnitWeekday && larger == OBCalendarUnitWeekOfYear) field = UCAL_DAY_OF_WEEK;
    else if (smaller == OBCalendarUnitHour && larger == OBCalendarUnitDay) field = UCAL_HOUR_OF_DAY;
    else if (smaller == OBCalendarUnitMinute && larger == OBCalendarUnitHour) field = UCAL_MINUTE;
    else if (smaller == OBCalendarUnitSecond && larger == OBCalendarUnitMinute) field = UCAL_SECOND;
    if (!field) return OBInvalidRange;
    std::lock_guard lock(_lock);
    icu::Calendar& cal = *_impl->cal;
    UErrorCode status = U_ZERO_ERROR;
    cal.setTime(obICUDate(date), status);
    int32_t lo = cal.getActualMinimum(*field, status) + offset, hi = cal.getActualMaximum(*field, status) + offset;
    if (U_FAILURE(status)) return OBInvalidRange;
    // The range holds a start and a count, both ends included. Months run from 0 to 11 in ICU, so
    // the offset makes them 1 to 12 and the range {1, 12}.
    return {uint64_t(lo), uint64_t(hi - lo + 1)};
}

bool OBCalendar::isDate_inSameDayAsDate(OBDate a, OBDate b) const {
    return isDate_equalToDate_toUnitGranularity(a, b, OBCalendarUnitDay);
}

bool OBCalendar::isDateInToday(OBDate date) const { return isDate_inSameDayAsDate(date, OBDate::now()); }

bool OBCalendar::isDateInYesterday(OBDate date) const {
    // Goes back one calendar day and not 86400 seconds, which could miss the right day near a
    // clock change.
    std::optional<OBDate> yesterday = dateByAddingUnit_value_toDate_options(OBCalendarUnitDay, -1, OBDate::now());
    return yesterday && isDate_inSameDayAsDate(date, *yesterday);
}

bool OBCalendar::isDateInTomorrow(OBDate date) const {
    std::optional<OBDate> tomorrow = dateByAddingUnit_value_toDate_options(OBCalendarUnitDay, 1, OBDate::now());
    return tomorrow && isDate_inSameDayAsDate(date, *tomorrow);
}

bool OBCalendar::isDateInWeekend(OBDate date) const {
    std::lock_guard lock(_lock);
    UErrorCode status = U_ZERO_ERROR;
    return _impl->cal->isWeekend(obICUDate(date), status);
}

// Cuts both dates down to the start of their unit and compares those. One lock covers both cuts,
// so the time zone cannot change between them. Nanoseconds skip the cut and compare the dates as
// given.
OBComparisonResult OBCalendar::compareDate_toDate_toUnitGranularity(OBDate a, OBDate b, OBCalendarUnit unit) const {
    std::lock_guard lock(_lock);
    OBDate x = a, y = b;
    if (unit != OBCalendarUnitNanosecond) {
        x = startOfUnit(unit, a).value_or(a);
        y = startOfUnit(unit, b).value_or(b);
    }
    return x < y ? OBOrderedAscending : x > y ? OBOrderedDescending : OBOrderedSame;
}

bool OBCalendar::isDate_equalToDate_toUnitGranularity(OBDate a, OBDate b, OBCalendarUnit unit) const {
    return compareDate_toDate_toUnitGranularity(a, b, unit) == OBOrderedSame;
}

std::string OBCalendar::description() const {
    std::lock_guard lock(_lock);
    return "<OBCalendar: " + _identifier + " " + _locale->localeIdentifier() + " " + _zone->name() + ">";
}

OB_REGISTERS(OBCalendar);

// Binds the selector names to the methods. The factory takes no arguments, so it gives the current
// locale's calendar.
void OBCalendar::obRegister(OBRegistry& r) {
    r.def<OBCalendar, OBObject>("OBCalendar")
        .exposed("calendarIdentifier", &OBCalendar::calendarIdentifier)
        .property("locale", &OBCalendar::locale, &OBCalendar::setLocale)
        .property("timeZone", &OBCalendar::timeZone, &OBCalendar::setTimeZone)
        .property("firstWeekday", &OBCalendar::firstWeekday, &OBCalendar::setFirstWeekday)
        .exposed("startOfDayForDate:", &OBCalendar::startOfDayForDate)
        .exposed("isDateInToday:", &OBCalendar::isDateInToday)
        .exposed("isDateInYesterday:", &OBCalendar::isDateInYesterday)
        .exposed("isDate:inSameDayAsDate:", &OBCalendar::isDate_inSameDayAsDate)
        .classMethod("currentCalendar", &OBCalendar::currentCalendar)
        .factory([] { return Ref<OBObject>(OBCalendar::currentCalendar()); });
}
