/*
 * Runs a table of digits and countries through the factory and compares the stored form, counting
 * a null result as an empty string; a last check covers the length limit.
 */
#include "platform/system/phone/PSPhoneNumber.h"

#include <gtest/gtest.h>

TEST(PSPhoneNumber, DigitsOfACountryBecomeTheInternationalFormOrNothing) {
    struct Case {
        const char* digits;
        const char* country;
        const char* e164;  // "" none
    };
    // The second row gives a British number with "us": the leading "+44" wins over the country.
    const Case cases[] = {
        {"(415) 555-0100", "us", "+14155550100"},   {"+44 20 7946 0018", "us", "+442079460018"},
        {"020 7946 0018", "GB", "+442079460018"},   {"555", "US", ""},
        {"not a number", "US", ""},                 {"4155550100", "", ""},
        {"4155550100", "USA", ""},                  {"", "US", ""},
    };
    for (const auto& c : cases) {
        auto number = PSPhoneNumber::phoneNumberWithDigits_countryCode(c.digits, c.country);
        EXPECT_EQ(number ? number->unformattedInternationalStringValue() : "", c.e164) << c.digits << " " << c.country;
    }
    // At 65 bytes this is one past the limit of 64, so it is refused before any parsing.
    EXPECT_FALSE(PSPhoneNumber::phoneNumberWithDigits_countryCode(std::string(65, '1'), "US"));
}
