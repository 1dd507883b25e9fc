/*
 * Checks formatting, parsing and settings against exact text for named locales. Most checks build
 * a formatter with an explicit locale through one helper, while those of the static shortcuts
 * change the process-wide current locale. The expected strings depend on ICU's locale data, so a
 * change in that data can alter them without any change in the formatter.
 */
#include "platform/core/OBNumberFormatter.h"

#include "platform/core/OBLocale.h"

#include <gtest/gtest.h>

#include <limits>

namespace {
// The locale can follow the style because setNumberStyle() leaves it alone; digit settings have to
// come after this call.
Ref<OBNumberFormatter> formatter(OBNumberFormatterStyle style, const char* locale) {
    auto f = OBNumberFormatter::make();
    f->setNumberStyle(style);
    f->setLocale(OBLocale::localeWithLocaleIdentifier(locale));
    return f;
}
}  // namespace

TEST(OBNumberFormatter, StylesAndLocalesTable) {
    struct Case {
        OBNumberFormatterStyle style;
        const char* locale;
        OBValue number;
        const char* text;
    };
    // Rows cover a rule or a path each: en_IN groups by two after the first three digits, 0.996
    // becomes 99.6 and rounds to "100%", and the largest uint64_t takes the decimal-text path. The
    // French literal is split because a hex escape would otherwise swallow the digits after it.
    const Case cases[] = {
        {OBNumberFormatterNoStyle, "en_US", 1234567, "1234567"},
        {OBNumberFormatterNoStyle, "en_US", 2.5, "2"},  // rounds half to even
        {OBNumberFormatterNoStyle, "en_US", 3.5, "4"},
        {OBNumberFormatterDecimalStyle, "en_US", 1234567, "1,234,567"},
        {OBNumberFormatterDecimalStyle, "de_DE", 1234567, "1.234.567"},
        {OBNumberFormatterDecimalStyle, "fr_FR", 1234567, "1\xE2\x80\xAF" "234\xE2\x80\xAF" "567"},
        {OBNumberFormatterDecimalStyle, "en_IN", 1234567, "12,34,567"},
        {OBNumberFormatterDecimalStyle, "en_US", 3.14159, "3.142"},
        {OBNumberFormatterDecimalStyle, "de_DE", -3.14159, "-3,142"},
        {OBNumberFormatterDecimalStyle, "en_US", std::numeric_limits<int64_t>::max(), "9,223,372,036,854,775,807"},
        {OBNumberFormatterDecimalStyle, "en_US", std::numeric_limits<uint64_t>::max(), "18,446,744,073,709,551,615"},
        {OBNumberFormatterDecimalStyle, "ar_EG", 42, "\xD9\xA4\xD9\xA2"},  // Arabic-Indic digits
        {OBNumberFormatterPercentStyle, "en_US", 0.42, "42%"},
        {OBNumberFormatterPercentStyle, "de_DE", 0.42, "42\xC2\xA0%"},
        {OBNumberFormatterPercentStyle, "en_US", 0.996, "100%"},
        {OBNumberFormatterCurrencyStyle, "en_US", 1234.5, "$1,234.50"},
        {OBNumberFormatterCurrencyStyle, "de_DE", 1234.5, "1.234,50\xC2\xA0\xE2\x82\xAC"},
        {OBNumberFormatterScientificStyle, "en_US", 12345, "1.2345E4"},
        {OBNumberFormatterSpellOutStyle, "en_US", 42, "forty-two"},
        {OBNumberFormatterOrdinalStyle, "en_US", 3, "3rd"},
    };
    for (const auto& c : cases) EXPECT_EQ(formatter(c.style, c.locale)->stringFromNumber(c.number), c.text) << c.locale;
    // A string is refused even when it holds digits; the value's type decides, not its content.
    EXPECT_EQ(formatter(OBNumberFormatterDecimalStyle, "en_US")->stringFromNumber("12"), "");
}

TEST(OBNumberFormatter, DigitSettingsAndParsing) {
    auto f = formatter(OBNumberFormatterDecimalStyle, "en_US");
    EXPECT_TRUE(f->usesGroupingSeparator());
    // Nothing has been set yet, so this 3 is read from the ICU formatter.
    EXPECT_EQ(f->maximumFractionDigits(), 3u);
    f->setUsesGroupingSeparator(false);
    f->setMinimumFractionDigits(2);
    f->setMaximumFractionDigits(2);
    EXPECT_EQ(f->stringFromNumber(1234.5), "1234.50");
    f->setRoundingMode(OBNumberFormatterRoundUp);
    // Up means away from zero: at two digits 1.001 gives 1.01, where half-even would give 1.00.
    EXPECT_EQ(f->stringFromNumber(1.001), "1.01");
    f->setMinimumIntegerDigits(3);
    // The two fraction digits set earlier still apply, as each rebuild lays all recorded settings
    // on again.
    EXPECT_EQ(f->stringFromNumber(7), "007.00");
    // The style resets the digits to its own.
    f->setNumberStyle(OBNumberFormatterDecimalStyle);
    EXPECT_EQ(f->stringFromNumber(1234.5), "1,234.5");
    EXPECT_EQ(f->decimalSeparator(), ".");
    EXPECT_EQ(f->groupingSeparator(), ",");

    // Grouping is back on after the style reset, and the separator is accepted in parsing.
    EXPECT_EQ(f->numberFromString("1,234"), OBValue(1234));
    EXPECT_TRUE(f->numberFromString("1,234").isInteger());
    EXPECT_EQ(f->numberFromString("-2.5"), OBValue(-2.5));
    EXPECT_TRUE(f->numberFromString("12abc").isNull());
    EXPECT_TRUE(f->numberFromString("").isNull());
    EXPECT_EQ(formatter(OBNumberFormatterDecimalStyle, "de_DE")->numberFromString("1.234,5"), OBValue(1234.5));
    // The percent style divides by 100 when parsing, mirroring the multiplication when formatting.
    EXPECT_EQ(formatter(OBNumberFormatterPercentStyle, "en_US")->numberFromString("42%"), OBValue(0.42));

    // The shortcut makes a new formatter per call, so the change shows at once.
    OBLocale::setCurrentLocaleIdentifier("de_DE");
    EXPECT_EQ(OBNumberFormatter::localizedStringFromNumber_numberStyle(1234.5, OBNumberFormatterDecimalStyle), "1.234,5");
    OBLocale::setCurrentLocaleIdentifier("en_US");
    EXPECT_EQ(OBNumberFormatter::localizedStringFromNumber_numberStyle(1234.5, OBNumberFormatterDecimalStyle), "1,234.5");
}

TEST(OBNumberFormatter, AnAuxiliarySymbolFollowsTheNumberInTheCurrentLocale) {
    // The current locale is shared by the whole process, so it is saved here and put back at the
    // end; EXPECT_EQ does not leave the test on failure, so the restore is still reached.
    const std::string before = OBLocale::currentLocaleIdentifier();
    struct Case {
        const char* locale;
        OBValue number;
        const char* text;
    } cases[] = {{"en_US", 1.25, "1.25\xC3\x97"}, {"de_DE", 0.75, "0,75\xC3\x97"}, {"en_US", int64_t(2), "2\xC3\x97"},
                 {"en_US", "1.5", ""}, {"en_US", OBValue(), ""}};
    for (const Case& c : cases) {
        OBLocale::setCurrentLocaleIdentifier(c.locale);
        EXPECT_EQ(OBNumberFormatter::localizedStringFromNumber_numberStyle_auxiliarySymbolSuffix(c.number, OBNumberFormatterDecimalStyle, "\xC3\x97"),
                  c.text)
            << c.locale;
    }
    OBLocale::setCurrentLocaleIdentifier(before);
}
