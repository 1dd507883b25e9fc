#pragma once
// Calendars: the fields of a moment (year, month, day, weekday, week…) in a
// time zone, date arithmetic by calendar units, and the day and week tests
// callers make ("same day", "yesterday"). Built on ICU; safe to share between
// threads (each call takes the calendar's lock).

#include "platform/core/OBDate.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBRange.h"
#include "platform/core/OBStringCompare.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

class OBLocale;
class OBRegistry;
class OBTimeZone;

enum OBCalendarUnit : uint64_t {
    OBCalendarUnitEra = 2,
    OBCalendarUnitYear = 4,
    OBCalendarUnitMonth = 8,
    OBCalendarUnitDay = 16,
    OBCalendarUnitHour = 32,
    OBCalendarUnitMinute = 64,
    OBCalendarUnitSecond = 128,
    OBCalendarUnitWeekday = 512,
    OBCalendarUnitWeekdayOrdinal = 1024,
    OBCalendarUnitQuarter = 2048,
    OBCalendarUnitWeekOfMonth = 4096,
    OBCalendarUnitWeekOfYear = 8192,
    OBCalendarUnitYearForWeekOfYear = 16384,
    OBCalendarUnitNanosecond = 32768,
};

// Adding with wrapping changes only the unit named, never the larger ones
// (adding a day to January 31 gives January 1).
inline constexpr uint64_t OBCalendarWrapComponents = 1 << 0;

inline constexpr int64_t OBDateComponentUndefined = INT64_MAX;

// Months and days count from 1; weekdays from 1 (Sunday) to 7 (Saturday).
struct OBDateComponents {
    int64_t era = OBDateComponentUndefined;
    int64_t year = OBDateComponentUndefined;
    int64_t month = OBDateComponentUndefined;
    int64_t day = OBDateComponentUndefined;
    int64_t hour = OBDateComponentUndefined;
    int64_t minute = OBDateComponentUndefined;
    int64_t second = OBDateComponentUndefined;
    int64_t nanosecond = OBDateComponentUndefined;
    int64_t weekday = OBDateComponentUndefined;
    int64_t weekdayOrdinal = OBDateComponentUndefined;
    int64_t quarter = OBDateComponentUndefined;
    int64_t weekOfMonth = OBDateComponentUndefined;
    int64_t weekOfYear = OBDateComponentUndefined;
    int64_t yearForWeekOfYear = OBDateComponentUndefined;

    int64_t valueForComponent(OBCalendarUnit unit) const;
    void setValue_forComponent(int64_t value, OBCalendarUnit unit);
    bool operator==(const OBDateComponents&) const = default;
};

class OBCalendar : public OBObject {
public:
    // The current locale's calendar in the default time zone; a new object each time.
    static Ref<OBCalendar> currentCalendar();
    // "gregorian", "iso8601", "buddhist", "japanese", "hebrew", "islamic", "chinese", "persian"…; null when unknown.
    static Ref<OBCalendar> calendarWithIdentifier(std::string_view identifier);

    std::string calendarIdentifier() const;
    Ref<OBLocale> locale() const;
    void setLocale(Ref<OBLocale> locale);
    Ref<OBTimeZone> timeZone() const;
    void setTimeZone(Ref<OBTimeZone> zone);
    uint64_t firstWeekday() const;  // 1 = Sunday
    void setFirstWeekday(uint64_t weekday);
    uint64_t minimumDaysInFirstWeek() const;
    void setMinimumDaysInFirstWeek(uint64_t days);

    OBDateComponents components_fromDate(uint64_t units, OBDate date) const;
    int64_t component_fromDate(OBCalendarUnit unit, OBDate date) const;
    // The difference between two moments in the units asked for, largest first.
    OBDateComponents components_fromDate_toDate_options(uint64_t units, OBDate from, OBDate to, uint64_t options = 0) const;
    // None when the components do not make a date.
    std::optional<OBDate> dateFromComponents(const OBDateComponents& components) const;
    std::optional<OBDate> dateByAddingComponents_toDate_options(const OBDateComponents& components, OBDate date,
                                                                uint64_t options = 0) const;
    std::optional<OBDate> dateByAddingUnit_value_toDate_options(OBCalendarUnit unit, int64_t value, OBDate date,
                                                                uint64_t options = 0) const;

    OBDate startOfDayForDate(OBDate date) const;
    // The start and length of the day, week, month… that holds the date.
    bool rangeOfUnit_startDate_interval_forDate(OBCalendarUnit unit, OBDate* start, double* interval, OBDate date) const;
    // The values the smaller unit takes inside the larger one there (days of a month: {1, 31}).
    OBRange rangeOfUnit_inUnit_forDate(OBCalendarUnit smaller, OBCalendarUnit larger, OBDate date) const;

    bool isDate_inSameDayAsDate(OBDate a, OBDate b) const;
    bool isDateInToday(OBDate date) const;
    bool isDateInYesterday(OBDate date) const;
    bool isDateInTomorrow(OBDate date) const;
    bool isDateInWeekend(OBDate date) const;
    OBComparisonResult compareDate_toDate_toUnitGranularity(OBDate a, OBDate b, OBCalendarUnit unit) const;
    bool isDate_equalToDate_toUnitGranularity(OBDate a, OBDate b, OBCalendarUnit unit) const;

    std::string description() const override;
    static void obRegister(OBRegistry&);

    ~OBCalendar() override;
    struct Impl;

private:
    OBCalendar(std::string identifier, Ref<OBLocale> locale, Ref<OBTimeZone> zone, std::unique_ptr<Impl> impl);
    static Ref<OBCalendar> make(std::string identifier, Ref<OBLocale> locale, Ref<OBTimeZone> zone);
    void rebuild();  // after a change of locale or time zone; holds the lock
    std::optional<OBDate> startOfUnit(OBCalendarUnit unit, OBDate date) const;  // holds the lock

    std::string _identifier;
    Ref<OBLocale> _locale;
    Ref<OBTimeZone> _zone;
    std::unique_ptr<Impl> _impl;
    mutable std::recursive_mutex _lock;
};
