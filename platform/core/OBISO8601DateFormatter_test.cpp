#include "platform/core/OBISO8601DateFormatter.h"

#include "platform/core/OBTimeZone.h"

#include <gtest/gtest.h>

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
    EXPECT_EQ(f->dateFromString("2006-01-02T17:04:05+02:00"), kWhole);
    EXPECT_EQ(f->dateFromString("2006-01-02T10:04:05-05:00"), kWhole);
    EXPECT_EQ(f->dateFromString("2000-12-31T23:59:59Z"), OBDate::withTimeIntervalSinceReferenceDate(-1));
    for (const char* bad : {"2006-01-02", "2006-01-02T15:04:05", "2006-01-02T15:04:05Zjunk", "2006-13-02T15:04:05Z", ""})
        EXPECT_EQ(f->dateFromString(bad), std::nullopt) << bad;
    f->setFormatOptions(OBISO8601DateFormatWithInternetDateTime | OBISO8601DateFormatWithFractionalSeconds);
    EXPECT_EQ(f->dateFromString("2006-01-02T15:04:05.250Z"), kMoment);
    EXPECT_EQ(f->stringFromDate(OBDate()), "2001-01-01T00:00:00.000Z");
}
