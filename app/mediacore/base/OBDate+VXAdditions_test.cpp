/*
 * Checks the date and duration texts against fixed expected strings. The date functions depend on
 * the current time, the locale and the default time zone, so the fixture pins all three and each
 * expected text can be a constant. Those settings outlive a single test, so the old locale and
 * zone are saved first and put back afterwards. The duration tests need no date and run without
 * the fixture.
 */
#include "app/mediacore/base/OBDate+VXAdditions.h"

#include "platform/core/OBCalendar.h"
#include "platform/core/OBLocale.h"
#include "platform/core/OBTimeZone.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// "now" is Wednesday 2025-03-12 15:30 in New York (EDT), in the en_US locale.
class VXDateAdditions : public ::testing::Test {
protected:
    // The zone is set before at() builds the pinned time: the components name no zone, so 15:30 is
    // read in the default one.
    void SetUp() override {
        savedLocale = OBLocale::currentLocaleIdentifier();
        savedZone = OBTimeZone::defaultTimeZone();
        OBLocale::setCurrentLocaleIdentifier("en_US");
        OBTimeZone::setDefaultTimeZone(OBTimeZone::timeZoneWithName("America/New_York"));
        OBDate::setNowForTesting(at(2025, 3, 12, 15, 30));
    }
    // Passing nullopt removes the pinned time. This also covers tests that pin another time or
    // switch the locale themselves.
    void TearDown() override {
        OBDate::setNowForTesting(std::nullopt);
        OBLocale::setCurrentLocaleIdentifier(savedLocale);
        OBTimeZone::setDefaultTimeZone(savedZone);
    }
    // Month and day count from 1, and the Gregorian calendar is used whatever the locale. The
    // result is dereferenced unchecked, so pass only dates that exist.
    static OBDate at(int64_t y, int64_t mo, int64_t d, int64_t h = 0, int64_t mi = 0, int64_t s = 0) {
        OBDateComponents c;
        c.year = y, c.month = mo, c.day = d, c.hour = h, c.minute = mi, c.second = s;
        return *OBCalendar::calendarWithIdentifier("gregorian")->dateFromComponents(c);
    }
    // Counts elapsed hours, not calendar days; a negative number gives a future time. 240 hours
    // before the pinned time is March 2 at 14:30, not 15:30, because the clocks went forward on
    // March 9.
    static OBDate hoursAgo(double h) { return OBDate::now().dateByAddingTimeInterval(-h * 3600); }

    std::string savedLocale;
    Ref<OBTimeZone> savedZone;
};

// These three bytes are a single UTF-8 character; an ordinary space in an expected time would not
// match.
const std::string kNarrowSpace = "\xE2\x80\xAF";  // between the time and its day period

}  // namespace

// The two texts agree for today, yesterday and the Sunday three days back. They part at March 4,
// eight days back, where one uses the short date and the other the medium one, and at tomorrow,
// which only the post text names by its weekday.
TEST_F(VXDateAdditions, ListDatesReadLikeAMailbox) {
    struct Case {
        OBDate date;
        std::string mail, post;
    } cases[] = {
        {at(2025, 3, 12, 9, 5), "9:05" + kNarrowSpace + "AM", "9:05" + kNarrowSpace + "AM"},
        {at(2025, 3, 11, 10), "Yesterday", "Yesterday"},
        {at(2025, 3, 9, 10), "Sunday", "Sunday"},
        {at(2025, 3, 4, 10), "3/4/25", "Mar 4, 2025"},
        {at(2025, 3, 13, 10), "3/13/25", "Thursday"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mailLikeDescriptionFromDate(c.date), c.mail);
        EXPECT_EQ(postTimeStringFromDate(c.date), c.post);
    }
    EXPECT_EQ(monthYearFromDate(OBDate::now()), "March 2025");
    EXPECT_EQ(amPMStringFromDate(OBDate::now()), "PM");
    EXPECT_EQ(shortStandardTimeStringFromDate(at(2025, 3, 12, 15, 30)), "3:30" + kNarrowSpace + "PM");
    EXPECT_EQ(longDateStringFromDate(at(2025, 1, 2)), "January 2, 2025");
}

TEST_F(VXDateAdditions, DayPeriodIsNothingInA24HourLocale) {
    OBLocale::setCurrentLocaleIdentifier("de_DE");
    EXPECT_EQ(amPMStringFromDate(OBDate::now()), std::nullopt);
    // The same thread has already formatted under de_DE here, so the next locale change also
    // checks that its formatter follows the current locale.
    EXPECT_EQ(dayOfWeekFromDate(OBDate::now()), "Mittwoch");
    OBLocale::setCurrentLocaleIdentifier("ko_KR");  // the marker leads: the rest of the time stays
    EXPECT_EQ(amPMStringFromDate(OBDate::now()), "\xEC\x98\xA4\xED\x9B\x84 3:30");
}

// Started spans of 24 hours count, not midnights passed: 36 hours back is 03:30 on Tuesday, still
// yesterday by the calendar, yet it reads as 2 days. Exactly 240 hours stays at 10.
TEST_F(VXDateAdditions, DaysAgoCountsStartedDays) {
    EXPECT_EQ(daysFromToday(hoursAgo(2)), "Today");
    EXPECT_EQ(daysFromToday(hoursAgo(20)), "1 Day Ago");  // yesterday evening
    EXPECT_EQ(daysFromToday(hoursAgo(36)), "2 Days Ago");
    EXPECT_EQ(daysFromToday(hoursAgo(24 * 10)), "10 Days Ago");
}

// The pinned week runs from Sunday March 9 to Saturday March 15, so the dates on either side of it
// test the edges.
TEST_F(VXDateAdditions, CalendarTestsAndDerivedDates) {
    OBDate now = OBDate::now();
    EXPECT_TRUE(isToday(at(2025, 3, 12, 0, 0, 1)));
    EXPECT_TRUE(wasYesterday(at(2025, 3, 11, 23, 59)));
    EXPECT_TRUE(isFuture(hoursAgo(-1)));
    EXPECT_TRUE(isThisWeek(at(2025, 3, 9)));     // weeks start on Sunday in en_US
    EXPECT_FALSE(isThisWeek(at(2025, 3, 8)));
    EXPECT_TRUE(wasLastWeek(at(2025, 3, 8)));
    EXPECT_TRUE(isNextWeek(at(2025, 3, 16)));
    // Seven days before the pinned time is March 5 at 15:30. Midnight on March 6 lies after that
    // and midnight on March 5 before it; a future date does not count as ago.
    EXPECT_TRUE(wasLessThanAWeekAgo(at(2025, 3, 6)));
    EXPECT_FALSE(wasLessThanAWeekAgo(at(2025, 3, 5)));
    EXPECT_FALSE(wasLessThanAWeekAgo(hoursAgo(-1)));
    EXPECT_EQ(dateForBeginningOfDay(now), at(2025, 3, 12));
    EXPECT_EQ(dateForEndOfDay(now), at(2025, 3, 12, 23, 59, 59));
    EXPECT_EQ(dateForBeginningOfMonth(now), at(2025, 3, 1));
    EXPECT_EQ(dateAtWeekStart(now), at(2025, 3, 9));
    // Only 23 hours lie between these two noons, so adding 86400 seconds would give 13:00 instead.
    EXPECT_EQ(dateWithDeltaDays(at(2025, 3, 8, 12), 1), at(2025, 3, 9, 12));  // across the change to summer time
    EXPECT_EQ(dateWithDeltaWeeks(now, -2), at(2025, 2, 26, 15, 30));
    // March 12 falls in week 11 in both 2024 and 2025; March 5, 2025 is in week 10.
    EXPECT_TRUE(thisWeek(at(2024, 3, 12)));  // week numbers only: the year is not compared
    EXPECT_TRUE(lastWeek(at(2025, 3, 5)));
}

// In en_US the week from December 29 to January 4 is week 1 of 2025, so December 31 has the week
// number of January 2 but not its calendar year.
TEST_F(VXDateAdditions, WeeksAcrossNewYear) {
    OBDate::setNowForTesting(at(2025, 1, 2, 12));  // Thursday of week 1
    EXPECT_FALSE(lastWeek(at(2024, 12, 24)));     // week 52 + 1 is not week 1
    EXPECT_TRUE(thisWeek(at(2024, 12, 31)));      // the same week of year
    EXPECT_FALSE(isEqualToWeek(at(2024, 12, 31), OBDate::now()));  // but another calendar year
    EXPECT_TRUE(isEqualToWeek(at(2025, 1, 4), OBDate::now()));
    EXPECT_TRUE(isEqualToDay(at(2025, 1, 2), at(2025, 1, 2, 23, 59)));
}

// Fractions are cut, not rounded, so 59.9 stays at 0:59. The song form drops the seconds from an
// hour on: 3725 reads 1:02, as 62 seconds would. The rental text says "about a minute" at 90 and
// 104 seconds but "1 minute" at 60 and 110.
TEST(VXDurationStrings, ClockAndSpelledOutForms) {
    struct Case {
        double seconds;
        const char *clock, *song, *rental;
    } cases[] = {
        {0, "0:00", "0:00", "less than a minute"},
        {30, "0:30", "0:30", "less than a minute"},
        {59.9, "0:59", "0:59", "less than a minute"},
        {60, "1:00", "1:00", "1 minute"},
        {90, "1:30", "1:30", "about a minute"},
        {104, "1:44", "1:44", "about a minute"},
        {110, "1:50", "1:50", "1 minute"},
        {125, "2:05", "2:05", "2 minutes"},
        {3600, "1:00:00", "1:00", "1 hour"},
        {3660, "1:01:00", "1:01", "1 hour, 1 minute"},
        {3725, "1:02:05", "1:02", "1 hour, 2 minutes"},
        {7200, "2:00:00", "2:00", "2 hours"},
        {7260, "2:01:00", "2:01", "2 hours, 1 minute"},
        {45296, "12:34:56", "12:34", "12 hours, 34 minutes"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(stringWithDuration(c.seconds), c.clock) << c.seconds;
        EXPECT_EQ(downloadDurationStringFromTime_Phone(c.seconds), c.clock) << c.seconds;
        EXPECT_EQ(stringWithDurationSongWithHours(c.seconds), c.song) << c.seconds;
        EXPECT_EQ(stringWithDurationRentalDuration(c.seconds), c.rental) << c.seconds;
        EXPECT_EQ(downloadDurationStringFromTime(c.seconds), c.rental) << c.seconds;
    }
    // 3725 / 60 is 62.08; the hour is not split off and the rest is dropped.
    EXPECT_EQ(stringWithDurationLongMinutes(3725), "62 minutes");

    // An indefinite duration reads as none; one too long to count, as the longest.
    for (double indefinite : {NAN, -NAN}) {
        EXPECT_EQ(stringWithDuration(indefinite), "0:00");
        EXPECT_EQ(stringWithDurationRentalDuration(indefinite), "less than a minute");
        EXPECT_EQ(stringWithDurationLongMinutes(indefinite), "0 minutes");
    }
    // 596523 hours, 14 minutes and 7 seconds make 2147483647 seconds, the largest signed 32-bit
    // number, which is where longer durations stop.
    EXPECT_EQ(stringWithDuration(INFINITY), "596523:14:07");
    EXPECT_EQ(stringWithDurationSongWithHours(1e30), "596523:14");
    EXPECT_EQ(stringWithDurationRentalDuration(1e30), "596523 hours, 14 minutes");
}

// The listening time is the duration divided by the rate: 90 / 2 gives 0:45 and 1800 / 0.75 gives
// 40:00. A minus shows whether or not a plus was asked for.
TEST(VXDurationStrings, SignedAndAtARate) {
    struct Case {
        double seconds;
        bool explicitPositive;
        double rate;
        const char *signedText, *atRate;
    } cases[] = {
        {90, true, 2, "+1:30", "+0:45"},
        {90, false, 2, "1:30", "0:45"},
        {-90, false, 2, "-1:30", "-0:45"},
        {-3725, true, 1, "-1:02:05", "-1:02:05"},
        {0, true, 1.5, "0:00", "0:00"},
        {0.4, true, 1, "0:00", "0:00"},  // under a second: no sign on a zero
        {-0.4, true, 1, "0:00", "0:00"},
        {NAN, true, 1, "0:00", "0:00"},
        {1800, true, 0, "+30:00", "+30:00"},  // a rate not above 0 counts as 1
        {1800, true, -1, "+30:00", "+30:00"},
        {1800, true, NAN, "+30:00", "+30:00"},
        {1800, true, INFINITY, "+30:00", "+30:00"},
        {1800, true, 0.75, "+30:00", "+40:00"},
    };
    for (const Case& c : cases) {
        // The first form takes no rate, so its text must stay the same whatever the row's rate is.
        EXPECT_EQ(stringWithDuration_explicitPositive(c.seconds, c.explicitPositive), c.signedText) << c.seconds;
        EXPECT_EQ(stringWithDuration_explicitPositive_adjustedForRate(c.seconds, c.explicitPositive, c.rate), c.atRate)
            << c.seconds << " at " << c.rate;
    }
}
