/*
 * Checks the ISO 8601 formatter in both directions against fixed moments: the text made by various
 * option sets, the strings that parse or are refused, and dates too far out to be written. The two
 * shared constants differ by a quarter of a second, which tells output and parsing with fractions
 * from those without.
 */
#include "platform/core/OBISO8601DateFormatter.h"

#include "platform/core/OBTimeZone.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
// 2006-01-02 15:04:05.250 UTC.
const OBDate kMoment = OBDate::withTimeIntervalSince1970(1136214245.25);
const OBDate kWhole = OBDate::withTimeIntervalSince1970(1136214245);
}  // namespace

TEST(OBISO8601DateFormatter, OptionsTable) {
    struct Case {
        uint64_t options;
        const char* zone;
        const char* text;
    };
    // The moment is 15:04:05.250 UTC, so Kolkata at +05:30 shows 20:34:05, and rows without
    // fractional seconds drop the .250. That day was the Monday of week 1, hence "W01-01".
    const Case cases[] = {
        {OBISO8601DateFormatWithInternetDateTime, "GMT", "2006-01-02T15:04:05Z"},
        {OBISO8601DateFormatWithInternetDateTime, "Europe/Paris", "2006-01-02T16:04:05+01:00"},
        {OBISO8601DateFormatWithInternetDateTime | OBISO8601DateFormatWithFractionalSeconds, "GMT", "2006-01-02T15:04:05.250Z"},
        {OBISO8601DateFormatWithFullDate, "GMT", "2006-01-02"},
        {OBISO8601DateFormatWithYear | OBISO8601DateFormatWithMonth | OBISO8601DateFormatWithDay | OBISO8601DateFormatWithTime |
             OBISO8601DateFormatWithTimeZone, "Asia/Kolkata", "20060102T203405+0530"},
        {OBISO8601DateFormatWithInternetDateTime | OBISO8601DateFormatWithSpaceBetweenDateAndTime, "GMT", "2006-01-02 15:04:05Z"},
        {OBISO8601DateFormatWithYear | OBISO8601DateFormatWithWeekOfYear | OBISO8601DateFormatWithDay |
             OBISO8601DateFormatWithDashSeparatorInDate, "GMT", "2006-W01-01"},
        {OBISO8601DateFormatWithFullTime, "GMT", "15:04:05Z"},
    };
    for (const auto& c : cases) {
        std::string got = OBISO8601DateFormatter::stringFromDate_timeZone_formatOptions(
            kMoment, OBTimeZone::timeZoneWithName(c.zone).get(), c.options);
        EXPECT_EQ(got, c.text) << OBISO8601DateFormatter::patternForOptions(c.options);
    }
}

TEST(OBISO8601DateFormatter, ParsingTakesAnyOffsetAndRefusesTheRest) {
    auto f = OBISO8601DateFormatter::make();
    EXPECT_EQ(f->dateFromString("2006-01-02T15:04:05Z"), kWhole);
    // Offsets are taken away from the clock time: 17:04:05 less two hours is 15:04:05 UTC.
    EXPECT_EQ(f->dateFromString("2006-01-02T17:04:05+02:00"), kWhole);
    EXPECT_EQ(f->dateFromString("2006-01-02T10:04:05-05:00"), kWhole);
    // The reference date is the start of 2001, so the second before it is -1.
    EXPECT_EQ(f->dateFromString("2000-12-31T23:59:59Z"), OBDate::withTimeIntervalSinceReferenceDate(-1));
    EXPECT_EQ(f->dateFromString("2024-02-29T00:00:00Z"), OBDate::withTimeIntervalSince1970(1709164800));
    // Refused here are missing parts, trailing text, and days or hours the calendar lacks; 1900
    // was no leap year.
    for (const char* bad : {"2006-01-02", "2006-01-02T15:04:05", "2006-01-02T15:04:05Zjunk", "2006-13-02T15:04:05Z", "",
                            "2023-02-29T00:00:00Z", "1900-02-29T00:00:00Z", "2023-04-31T00:00:00Z", "2023-04-30T24:00:00Z"})
        EXPECT_EQ(f->dateFromString(bad), std::nullopt) << bad;
    // The formatter has already parsed with the old options, so this also covers replacing the
    // kept inner formatter.
    f->setFormatOptions(OBISO8601DateFormatWithInternetDateTime | OBISO8601DateFormatWithFractionalSeconds);
    EXPECT_EQ(f->dateFromString("2006-01-02T15:04:05.250Z"), kMoment);
    EXPECT_EQ(f->stringFromDate(OBDate()), "2001-01-01T00:00:00.000Z");
}

TEST(OBISO8601DateFormatter, AMomentNoCalendarHoldsHasNoText) {
    auto f = OBISO8601DateFormatter::make();
    // 1e15 seconds is finite but over thirty million years away, and it too must give an empty
    // string.
    for (double seconds : {std::nan(""), 1e300, -1e300, HUGE_VAL, 1e15})
        EXPECT_EQ(f->stringFromDate(OBDate::withTimeIntervalSinceReferenceDate(seconds)), "") << seconds;
    EXPECT_EQ(f->stringFromDate(OBDate::withTimeIntervalSince1970(253402300799)), "9999-12-31T23:59:59Z");
}
