/*
 * Checks the calendar against fixed moments in named time zones and locales, so the results do not
 * depend on the machine's settings. The helpers build dates and Gregorian calendars; the tests
 * then cover reading fields, arithmetic with ranges and differences, and the day tests against a
 * pinned clock.
 */
#include "platform/core/OBCalendar.h"

#include "platform/core/OBLocale.h"
#include "platform/core/OBTimeZone.h"

#include <gtest/gtest.h>

namespace {
OBDate utc(int64_t unix) { return OBDate::withTimeIntervalSince1970(double(unix)); }

// Minutes and seconds stay undefined, and dateFromComponents turns them into 0.
OBDateComponents dayAndHour(int64_t year, int64_t month, int64_t day, int64_t hour) {
    OBDateComponents c;
    c.year = year;
    c.month = month;
    c.day = day;
    c.hour = hour;
    return c;
}

// The locale is set after the zone, so the ICU calendar is rebuilt and has to keep the zone given
// just before.
Ref<OBCalendar> gregorian(const char* zone, const char* locale = "en_US") {
    auto c = OBCalendar::calendarWithIdentifier("gregorian");
    c->setTimeZone(OBTimeZone::timeZoneWithName(zone));
    c->setLocale(OBLocale::localeWithLocaleIdentifier(locale));
    return c;
}
}  // namespace

TEST(OBCalendar, ComponentsInAPinnedTimeZone) {
    // 2006-01-02 15:04:05.25 UTC is the next morning in Tokyo.
    OBDate moment = OBDate::withTimeIntervalSince1970(1136214245.25);
    auto tokyo = gregorian("Asia/Tokyo");
    uint64_t all = OBCalendarUnitEra | OBCalendarUnitYear | OBCalendarUnitMonth | OBCalendarUnitDay | OBCalendarUnitHour |
                   OBCalendarUnitMinute | OBCalendarUnitSecond | OBCalendarUnitNanosecond | OBCalendarUnitWeekday |
                   OBCalendarUnitQuarter | OBCalendarUnitWeekdayOrdinal;
    // Tokyo is nine hours ahead, so 15:04:05 becomes 00:04:05 on January 3.
    OBDateComponents c = tokyo->components_fromDate(all, moment);
    EXPECT_EQ(c.era, 1);
    EXPECT_EQ(c.year, 2006);
    EXPECT_EQ(c.month, 1);
    EXPECT_EQ(c.day, 3);
    EXPECT_EQ(c.hour, 0);
    EXPECT_EQ(c.minute, 4);
    EXPECT_EQ(c.second, 5);
    EXPECT_EQ(c.nanosecond, 250000000);
    EXPECT_EQ(c.weekday, 3);  // Tuesday
    EXPECT_EQ(c.quarter, 1);
    // January 3 is the first Tuesday of its month.
    EXPECT_EQ(c.weekdayOrdinal, 1);
    EXPECT_EQ(c.weekOfYear, OBDateComponentUndefined);  // not asked for
    // The round trip needs the nanoseconds too: without them the quarter second would be lost.
    EXPECT_EQ(tokyo->dateFromComponents(c), moment);

    // Weeks follow the locale: in Germany they start on Monday and 2021-01-01 lies in week 53 of 2020.
    auto us = gregorian("GMT", "en_US"), de = gregorian("GMT", "de_DE");
    EXPECT_EQ(us->firstWeekday(), 1u);
    EXPECT_EQ(de->firstWeekday(), 2u);
    OBDate newYear = utc(1609459200);
    // 2021-01-01 is a Friday, so its Monday-based week has three days in 2021. Germany asks for at
    // least four, which leaves the week with 2020; in the US one day is enough for week 1.
    EXPECT_EQ(de->component_fromDate(OBCalendarUnitWeekOfYear, newYear), 53);
    EXPECT_EQ(de->component_fromDate(OBCalendarUnitYearForWeekOfYear, newYear), 2020);
    EXPECT_EQ(us->component_fromDate(OBCalendarUnitWeekOfYear, newYear), 1);
    // ICU would answer with a Gregorian calendar here; make compares the type and returns null.
    EXPECT_FALSE(OBCalendar::calendarWithIdentifier("no-such-calendar"));
    EXPECT_EQ(OBCalendar::calendarWithIdentifier("buddhist")->calendarIdentifier(), "buddhist");
}

TEST(OBCalendar, ArithmeticAndUnitRanges) {
    auto cal = gregorian("America/New_York");
    OBDate jan31 = *cal->dateFromComponents(dayAndHour(2024, 1, 31, 12));
    auto fields = [&](OBDate d) {
        auto c = cal->components_fromDate(OBCalendarUnitYear | OBCalendarUnitMonth | OBCalendarUnitDay | OBCalendarUnitHour, d);
        return std::to_string(c.year) + "-" + std::to_string(c.month) + "-" + std::to_string(c.day) + " " + std::to_string(c.hour);
    };
    // February 2024 has no day 31, so the day is pinned to 29 and the hour stays.
    EXPECT_EQ(fields(*cal->dateByAddingUnit_value_toDate_options(OBCalendarUnitMonth, 1, jan31)), "2024-2-29 12");
    EXPECT_EQ(fields(*cal->dateByAddingUnit_value_toDate_options(OBCalendarUnitDay, 1, jan31, OBCalendarWrapComponents)), "2024-1-1 12");
    EXPECT_EQ(fields(*cal->dateByAddingUnit_value_toDate_options(OBCalendarUnitDay, -31, jan31)), "2023-12-31 12");
    // Across the spring change of clocks a day is 23 hours long.
    OBDate dst = *cal->dateFromComponents(dayAndHour(2024, 3, 10, 12));
    OBDate dayStart;
    double length = 0;
    ASSERT_TRUE(cal->rangeOfUnit_startDate_interval_forDate(OBCalendarUnitDay, &dayStart, &length, dst));
    // Both midnights are found by calendar, and the clocks skip one hour between them.
    EXPECT_EQ(length, 23 * 3600.0);
    EXPECT_EQ(dayStart, cal->startOfDayForDate(dst));
    EXPECT_EQ(fields(dayStart), "2024-3-10 0");
    ASSERT_TRUE(cal->rangeOfUnit_startDate_interval_forDate(OBCalendarUnitWeekOfYear, &dayStart, &length, dst));
    EXPECT_EQ(fields(dayStart), "2024-3-10 0");  // a Sunday
    ASSERT_TRUE(cal->rangeOfUnit_startDate_interval_forDate(OBCalendarUnitMonth, &dayStart, &length, dst));
    EXPECT_EQ(fields(dayStart), "2024-3-1 0");
    // March has 31 days, less the hour lost on March 10.
    EXPECT_EQ(length, 31 * 86400.0 - 3600);
    // January 31 noon plus 86400 seconds falls on February 1, so the days counted are those of
    // February in a leap year.
    EXPECT_EQ(cal->rangeOfUnit_inUnit_forDate(OBCalendarUnitDay, OBCalendarUnitMonth, jan31.dateByAddingTimeInterval(86400)),
              (OBRange{1, 29}));
    EXPECT_EQ(cal->rangeOfUnit_inUnit_forDate(OBCalendarUnitMonth, OBCalendarUnitYear, jan31), (OBRange{1, 12}));

    // The month goes first and lands on February 29, the days continue from there, and the added
    // 3600 seconds remain as one hour.
    OBDateComponents diff = cal->components_fromDate_toDate_options(OBCalendarUnitMonth | OBCalendarUnitDay | OBCalendarUnitHour,
                                                                   jan31, dst.dateByAddingTimeInterval(3600));
    EXPECT_EQ(diff.month, 1);
    EXPECT_EQ(diff.day, 10);  // February 29 + 10 days = March 10
    EXPECT_EQ(diff.hour, 1);
}

TEST(OBCalendar, SameDayTodayAndYesterday) {
    auto tokyo = gregorian("Asia/Tokyo"), gmt = gregorian("GMT");
    // 23:30 and 00:30 UTC are one day in Tokyo and two in GMT.
    OBDate late = utc(1136244600), early = utc(1136248200);
    // In Tokyo the two moments are 08:30 and 09:30 on January 3.
    EXPECT_TRUE(tokyo->isDate_inSameDayAsDate(late, early));
    EXPECT_FALSE(gmt->isDate_inSameDayAsDate(late, early));
    EXPECT_EQ(gmt->compareDate_toDate_toUnitGranularity(late, early, OBCalendarUnitDay), OBOrderedAscending);
    // Both dates are cut back to January 1, so the different days no longer matter.
    EXPECT_TRUE(gmt->isDate_equalToDate_toUnitGranularity(late, early, OBCalendarUnitMonth));

    OBDate now = utc(1136214245);  // Monday 2006-01-02 15:04:05 UTC
    // The "today" tests read OBDate::now(), so the clock is pinned to give them a fixed answer.
    OBDate::setNowForTesting(now);
    EXPECT_TRUE(gmt->isDateInToday(utc(1136160000)));       // 00:00 the same day
    // The last second of January 1 and, on the next line, the last second of December 31 test both
    // edges of yesterday.
    EXPECT_TRUE(gmt->isDateInYesterday(utc(1136159999)));   // one second earlier
    EXPECT_FALSE(gmt->isDateInYesterday(utc(1136073599)));  // two days back
    EXPECT_TRUE(gmt->isDateInTomorrow(utc(1136246400)));
    EXPECT_TRUE(gmt->isDateInWeekend(utc(1136073600)));     // Sunday
    EXPECT_FALSE(gmt->isDateInWeekend(now));
    // Unpins the clock for later tests. The checks above are EXPECT, which carry on after a
    // failure, so this line is still reached.
    OBDate::setNowForTesting(std::nullopt);
}
