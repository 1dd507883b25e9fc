/*
 * Compares dates turned into text, and text parsed back, with literal strings. Most checks use one
 * fixed moment and name the locale and zone, so the machine's own settings don't decide the
 * result. Where settings change between checks, the formatter is one the test made itself, since
 * one kept by the thread would carry them into later tests. Two tests also change state outside
 * the formatter, the pinned now and the current locale, so the order of their steps matters.
 */
#include "platform/core/OBDateFormatter.h"

#include "platform/core/OBLocale.h"
#include "platform/core/OBTimeZone.h"

#include <gtest/gtest.h>

#include <thread>

namespace {
// 2006-01-02 15:04:05 UTC, a Monday.
const OBDate kMoment = OBDate::withTimeIntervalSince1970(1136214245);

// Makes a new formatter on each call, with neither format nor style: until the caller sets one,
// stringFromDate gives "".
Ref<OBDateFormatter> formatter(const char* locale, const char* zone) {
    auto f = OBDateFormatter::make();
    f->setLocale(OBLocale::localeWithLocaleIdentifier(locale));
    f->setTimeZone(OBTimeZone::timeZoneWithName(zone));
    return f;
}
}  // namespace

TEST(OBDateFormatter, FixedFormatsUnderPosixLocaleAndGMT) {
    struct Case {
        const char* format;
        const char* text;
    };
    const Case cases[] = {
        {"yyyy'-'MM'-'dd'T'HH':'mm':'ss'Z'", "2006-01-02T15:04:05Z"},
        {"HH:mm:ss;yyyy-MM-dd", "15:04:05;2006-01-02"},
        {"EEE, dd MMM yyyy HH:mm:ss zzz", "Mon, 02 Jan 2006 15:04:05 GMT"},
        {"yyyyMMddHHmmss", "20060102150405"},
        {"d MMMM y, h:mm:ss a", "2 January 2006, 3:04:05 PM"},
    };
    // Each format carries the full date and the time down to the second, so parsing its text gives
    // back exactly kMoment; without seconds it would come out five seconds early.
    for (const auto& c : cases) {
        auto f = OBDateFormatter::posixFormatterForCurrentThread(c.format);
        EXPECT_EQ(f->stringFromDate(kMoment), c.text) << c.format;
        EXPECT_EQ(f->dateFromString(c.text), kMoment) << c.format;
    }
    // The date before the reference date, and a time zone named in the text.
    auto rss = OBDateFormatter::posixFormatterForCurrentThread("EEE, dd MMM yyyy HH:mm:ss zzz");
    // The zone in the text wins over the formatter's GMT: PST is eight hours behind, so 07:04:05
    // there is 15:04:05 GMT.
    EXPECT_EQ(rss->dateFromString("Mon, 02 Jan 2006 07:04:05 PST"), kMoment);
    EXPECT_EQ(rss->dateFromString("Mon, 02 Jan 2006 15:04:05 +0000"), kMoment);
    EXPECT_EQ(rss->stringFromDate(OBDate::withTimeIntervalSince1970(0)), "Thu, 01 Jan 1970 00:00:00 GMT");

    // The whole string must parse, and an impossible date does not unless lenient.
    auto day = formatter("en_US_POSIX", "GMT");
    day->setDateFormat("yyyy-MM-dd");
    // "2006-02-03x" starts with a valid date and fails only for the character left over; the first
    // two have the right shape but name a day or month that doesn't exist.
    for (const char* bad : {"2006-02-30", "2006-13-01", "2006-02-03x", "", "yesterday"})
        EXPECT_EQ(day->dateFromString(bad), std::nullopt) << bad;
    // The formatter has already parsed by now, so this also checks that a changed setting reaches
    // one in use. February 2006 has 28 days, so day 30 runs two days past its end.
    day->setLenient(true);
    EXPECT_EQ(day->dateFromString("2006-02-30"), OBDate::withTimeIntervalSince1970(1141257600));  // March 2

    // Another zone shifts the clock time.
    auto tokyo = OBDateFormatter::posixFormatterForCurrentThread("yyyy-MM-dd HH:mm", OBTimeZone::timeZoneWithName("Asia/Tokyo").get());
    // Tokyo is nine hours ahead of GMT, so 15:04 on the 2nd becomes 00:04 on the 3rd.
    EXPECT_EQ(tokyo->stringFromDate(kMoment), "2006-01-03 00:04");
}

TEST(OBDateFormatter, DateAndTimeStyles) {
    struct Case {
        OBDateFormatterStyle date;
        OBDateFormatterStyle time;
        const char* enUS;
        const char* deDE;
    };
    // New York is five hours behind UTC in January, hence 10:04. The bytes E2 80 AF are U+202F,
    // the narrow no-break space before AM; the literal is split after them because the A of AM
    // would otherwise be read as another hex digit of the escape.
    const Case cases[] = {
        {OBDateFormatterNoStyle, OBDateFormatterNoStyle, "", ""},
        {OBDateFormatterShortStyle, OBDateFormatterNoStyle, "1/2/06", "02.01.06"},
        {OBDateFormatterMediumStyle, OBDateFormatterNoStyle, "Jan 2, 2006", "02.01.2006"},
        {OBDateFormatterLongStyle, OBDateFormatterNoStyle, "January 2, 2006", "2. Januar 2006"},
        {OBDateFormatterNoStyle, OBDateFormatterShortStyle, "10:04\xE2\x80\xAF" "AM", "10:04"},
        {OBDateFormatterShortStyle, OBDateFormatterShortStyle, "1/2/06, 10:04\xE2\x80\xAF" "AM", "02.01.06, 10:04"},
        {OBDateFormatterMediumStyle, OBDateFormatterMediumStyle, "Jan 2, 2006, 10:04:05\xE2\x80\xAF" "AM", "02.01.2006, 10:04:05"},
        {OBDateFormatterLongStyle, OBDateFormatterShortStyle, "January 2, 2006 at 10:04\xE2\x80\xAF" "AM", "2. Januar 2006 um 10:04"},
    };
    for (const auto& c : cases) {
        auto us = formatter("en_US", "America/New_York");
        auto de = formatter("de_DE", "America/New_York");
        // The braced list copies the Refs, not the formatters, so the styles set here reach us and
        // de.
        for (auto& f : {us, de}) {
            f->setDateStyle(c.date);
            f->setTimeStyle(c.time);
        }
        EXPECT_EQ(us->stringFromDate(kMoment), c.enUS);
        EXPECT_EQ(de->stringFromDate(kMoment), c.deDE);
        // Only this pair shows both the date and the seconds. Text from the others has lost part
        // of the moment, so parsing it could not give kMoment back.
        if (c.date == OBDateFormatterMediumStyle && c.time == OBDateFormatterMediumStyle) {
            EXPECT_EQ(us->dateFromString(c.enUS), kMoment);
            EXPECT_EQ(de->dateFromString(c.deDE), kMoment);
        }
    }
    auto f = formatter("en_US", "GMT");
    f->setDateStyle(OBDateFormatterShortStyle);
    EXPECT_EQ(f->dateFormat(), "M/d/yy");
    f->setDateFormat("yyyy");
    // A fixed format replaces the styles: the date style set above reads as none afterwards.
    EXPECT_EQ(f->dateStyle(), OBDateFormatterNoStyle);
    EXPECT_EQ(f->stringFromDate(kMoment), "2006");
}

TEST(OBDateFormatter, RelativeFormattingNamesTodayAndYesterday) {
    // ICU decides "today" by the wall clock, so these use the real now.
    OBDate now = OBDate::now();
    auto f = formatter("en_US", "GMT");
    f->setDateStyle(OBDateFormatterMediumStyle);
    f->setDoesRelativeDateFormatting(true);
    EXPECT_EQ(f->stringFromDate(now), "Today");
    // GMT has no daylight saving, so 86400 seconds back is the same clock time on the previous
    // day.
    EXPECT_EQ(f->stringFromDate(now.dateByAddingTimeInterval(-86400)), "Yesterday");
    EXPECT_EQ(f->stringFromDate(kMoment), "Jan 2, 2006");
    auto de = formatter("de_DE", "GMT");
    de->setDateStyle(OBDateFormatterMediumStyle);
    de->setDoesRelativeDateFormatting(true);
    EXPECT_EQ(de->stringFromDate(now.dateByAddingTimeInterval(-86400)), "Gestern");
}

TEST(OBDateFormatter, RelativeWordsFollowAPinnedNow) {
    // 2006-01-02 15:04:05 UTC; the words must come from that day, not the wall clock's.
    OBDate::setNowForTesting(kMoment);
    auto f = formatter("en_US", "GMT");
    f->setDateStyle(OBDateFormatterShortStyle);
    f->setDoesRelativeDateFormatting(true);
    EXPECT_EQ(f->stringFromDate(kMoment), "Today");
    EXPECT_EQ(f->stringFromDate(kMoment.dateByAddingTimeInterval(-86400)), "Yesterday");
    // Three days back from January 2 is December 30, which has no relative word in English, so the
    // short style's own format is used.
    EXPECT_EQ(f->stringFromDate(kMoment.dateByAddingTimeInterval(-3 * 86400)), "12/30/05");
    f->setTimeStyle(OBDateFormatterShortStyle);
    // Looks only for the clock time, leaving open how the locale joins it to the word for the day.
    EXPECT_NE(f->stringFromDate(kMoment).find("3:04"), std::string::npos);  // the time of day is kept
    // EXPECT macros carry on after a failure, so the pin is removed even when a check above fails;
    // left in place, it would reach later tests that ask for the current date.
    OBDate::setNowForTesting(std::nullopt);
}

TEST(OBDateFormatter, TemplatesAndTheCurrentLocale) {
    auto us = OBLocale::localeWithLocaleIdentifier("en_US"), de = OBLocale::localeWithLocaleIdentifier("de_DE");
    // A template names the fields, not their order: the same one puts the month first in en_US and
    // the day first, with a dot, in de_DE.
    EXPECT_EQ(OBDateFormatter::dateFormatFromTemplate_options_locale("yMMMd", 0, us.get()), "MMM d, y");
    EXPECT_EQ(OBDateFormatter::dateFormatFromTemplate_options_locale("yMMMd", 0, de.get()), "d. MMM y");
    EXPECT_EQ(OBDateFormatter::dateFormatFromTemplate_options_locale("hma", 0, de.get()), "h:mm\xE2\x80\xAF" "a");

    // Without a locale of its own a formatter follows the current one.
    OBLocale::setCurrentLocaleIdentifier("de_DE");
    auto f = OBDateFormatter::make();
    f->setTimeZone(OBTimeZone::GMT());
    f->setDateStyle(OBDateFormatterMediumStyle);
    EXPECT_EQ(f->stringFromDate(kMoment), "02.01.2006");
    OBLocale::setCurrentLocaleIdentifier("en_US");
    // No setter was called on f since the German text, so the change of current locale alone must
    // make it drop what it had built for de_DE.
    EXPECT_EQ(f->stringFromDate(kMoment), "Jan 2, 2006");
    // The template takes the place of the medium style and is resolved in the current locale, now
    // en_US; it has no year field, so the text has none.
    f->setLocalizedDateFormatFromTemplate("MMMMd");
    EXPECT_EQ(f->stringFromDate(kMoment), "January 2");
}

TEST(OBDateFormatter, FormattersArePerThread) {
    static int run = 0;  // a key of its own per run, as the thread keeps its formatters
    const std::string key = "test.year." + std::to_string(++run);
    int made = 0;
    auto configure = [&](OBDateFormatter& f) {
        ++made;
        f.setDateFormat("yyyy");
    };
    auto a = OBDateFormatter::formatterForCurrentThread(key, configure);
    auto b = OBDateFormatter::formatterForCurrentThread(key, configure);
    EXPECT_EQ(a, b);
    Ref<OBDateFormatter> other;
    // Joining before going on makes it safe to read other and made here, as the thread writes
    // both.
    std::thread([&] { other = OBDateFormatter::formatterForCurrentThread(key, configure); }).join();
    EXPECT_NE(a, other);
    // One call for this thread's first use and one for the other thread's; the request for b found
    // a's formatter and configured nothing.
    EXPECT_EQ(made, 2);
    // The format is part of what tells kept formatters apart, even on one thread.
    EXPECT_NE(OBDateFormatter::posixFormatterForCurrentThread("yyyy"), OBDateFormatter::posixFormatterForCurrentThread("yy"));
}
