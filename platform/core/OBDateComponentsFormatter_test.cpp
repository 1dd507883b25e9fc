/*
 * Checks the formatter's text against exact strings, so the expected values also depend on ICU's
 * locale data. Each test changes the settings of a single formatter as it goes, which makes the
 * order of the calls matter and shows that a new setting takes effect on the next call.
 */
#include "platform/core/OBDateComponentsFormatter.h"

#include "platform/core/OBLocale.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(OBDateComponentsFormatter, SpansInHoursAndMinutesInTheLocalesWords) {
    Ref<OBDateComponentsFormatter> f = OBDateComponentsFormatter::make();
    f->setLocale(OBLocale::localeWithLocaleIdentifier("en_US"));
    f->setUnitsStyle(OBDateComponentsFormatterUnitsStyleFull);
    f->setAllowedUnits(OBCalendarUnitHour | OBCalendarUnitMinute);
    struct Case {
        double seconds;
        const char* text;
    } cases[] = {
        {5400, "1 hour, 30 minutes"}, {3600, "1 hour"}, {60, "1 minute"}, {7260, "2 hours, 1 minute"},
        {0, "0 minutes"}, {29, "0 minutes"}, {89, "1 minute"}, {-5400, "-1 hour, 30 minutes"},
    };
    // The fallback "none" keeps a missing result apart from an empty string, and the seconds name
    // the case that failed.
    for (const Case& c : cases) EXPECT_EQ(f->stringFromTimeInterval(c.seconds).value_or("none"), c.text) << c.seconds;
    EXPECT_FALSE(f->stringFromTimeInterval(NAN));
    EXPECT_FALSE(f->stringFromTimeInterval(INFINITY));

    f->setLocale(OBLocale::localeWithLocaleIdentifier("de_DE"));
    EXPECT_EQ(f->stringFromTimeInterval(5400).value_or(""), "1 Stunde, 30 Minuten");

    // The other styles, and every unit when none is named.
    f->setLocale(OBLocale::localeWithLocaleIdentifier("en_US"));
    // Seconds come back with this: under the hours and minutes set above, 5405 would lose its last
    // 5 seconds.
    f->setAllowedUnits(0);
    f->setUnitsStyle(OBDateComponentsFormatterUnitsStylePositional);
    EXPECT_EQ(f->stringFromTimeInterval(5405).value_or(""), "1:30:05");
    f->setUnitsStyle(OBDateComponentsFormatterUnitsStyleShort);
    EXPECT_EQ(f->stringFromTimeInterval(5405).value_or(""), "1 hr, 30 min, 5 sec");
    // Short was set just before, so reading Short back shows that the refused value left the style
    // alone.
    f->setUnitsStyle(99);
    EXPECT_EQ(f->unitsStyle(), OBDateComponentsFormatterUnitsStyleShort);
}

TEST(OBDateComponentsFormatter, SpelledOutCountsAreWordsWithTheirPlurals) {
    Ref<OBDateComponentsFormatter> f = OBDateComponentsFormatter::make();
    f->setLocale(OBLocale::localeWithLocaleIdentifier("en_US"));
    f->setUnitsStyle(OBDateComponentsFormatterUnitsStyleSpellOut);
    f->setAllowedUnits(OBCalendarUnitHour | OBCalendarUnitMinute | OBCalendarUnitSecond);
    EXPECT_EQ(f->unitsStyle(), OBDateComponentsFormatterUnitsStyleSpellOut);
    struct Case {
        double seconds;
        const char* text;
    } cases[] = {{3723, "one hour, two minutes, three seconds"}, {90, "one minute, thirty seconds"}, {0, "zero seconds"}};
    // The case of 90 has no hours and skips them; 0 drops every unit and falls back to the
    // smallest, seconds.
    for (const Case& c : cases) EXPECT_EQ(f->stringFromTimeInterval(c.seconds).value_or("none"), c.text) << c.seconds;
    EXPECT_FALSE(f->stringFromTimeInterval(INFINITY));
}
