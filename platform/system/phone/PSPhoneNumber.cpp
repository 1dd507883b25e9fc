/*
 * Turns typed digits and a country into an E.164 string with libphonenumber, and makes an object
 * only when the library both parses the number and finds it valid, so an instance holds a checked
 * number.
 */
#include "platform/system/phone/PSPhoneNumber.h"

#include "platform/core/OBRuntime.h"

#include <phonenumbers/phonenumberutil.h>

#include <cctype>

Ref<PSPhoneNumber> PSPhoneNumber::phoneNumberWithDigits_countryCode(std::string_view digits, std::string_view countryCode) {
    if (digits.empty() || digits.size() > 64 || countryCode.size() > 3) return nullptr;
    std::string region;
    // The library's region codes are upper case, so "us" has to become "US" before the lookup.
    for (unsigned char c : countryCode) region.push_back(char(std::toupper(c)));
    using i18n::phonenumbers::PhoneNumberUtil;
    const PhoneNumberUtil* util = PhoneNumberUtil::GetInstance();
    i18n::phonenumbers::PhoneNumber parsed;
    // "ZZ" is the library's unknown region: with no country given, "+14155550100" still parses but
    // "4155550100" is refused.
    if (util->Parse(std::string(digits), region.empty() ? "ZZ" : region, &parsed) != PhoneNumberUtil::NO_PARSING_ERROR ||
        !util->IsValidNumber(parsed))
        return nullptr;
    std::string e164;
    util->Format(parsed, PhoneNumberUtil::E164, &e164);
    return adopt(new PSPhoneNumber(std::move(e164)));
}

OB_REGISTERS(PSPhoneNumber);

void PSPhoneNumber::obRegister(OBRegistry& r) {
    r.def<PSPhoneNumber, OBObject>("PSPhoneNumber")
        .classMethod("phoneNumberWithDigits:countryCode:", &PSPhoneNumber::phoneNumberWithDigits_countryCode)
        .exposed("unformattedInternationalStringValue", &PSPhoneNumber::unformattedInternationalStringValue)
        .factory(nullptr);
}
