/*
 * Turns a three-letter currency code into its long name through ICU, in the current locale, and
 * registers this beside the plain number formatting that the header passes on. Whatever cannot be
 * named comes back exactly as the caller wrote it.
 */
#include "platform/frameworks/rvutility/RVUNumberFormatter.h"

#include "platform/core/OBLocale.h"
#include "platform/core/OBRuntime.h"

#include <unicode/ucurr.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cctype>

OB_REGISTERS(RVUNumberFormatter);

std::string RVUNumberFormatter::displayNameForCurrencyCode(const std::string& code) {
    // The cast to uint8_t matters because isalpha is undefined for negative char values, which
    // non-ASCII bytes can be.
    if (code.size() != 3 || !std::all_of(code.begin(), code.end(), [](char c) { return std::isalpha(uint8_t(c)); }))
        return std::string(code);
    // The fourth element stays 0 as the terminator ICU expects.
    UChar isoCode[4] = {0, 0, 0, 0};
    for (size_t i = 0; i < 3; ++i) isoCode[i] = UChar(std::toupper(uint8_t(code[i])));
    UErrorCode status = U_ZERO_ERROR;
    UBool isChoice = false;
    int32_t length = 0;
    const std::string locale = OBLocale::currentLocaleIdentifier();
    const UChar* name = ucurr_getName(isoCode, locale.c_str(), UCURR_LONG_NAME, &isChoice, &length, &status);
    // ICU reports a code it has no name for as a warning, not a failure, so that status is tested
    // separately.
    if (U_FAILURE(status) || !name || status == U_USING_DEFAULT_WARNING) return std::string(code);
    std::string out;
    icu::UnicodeString(name, length).toUTF8String(out);
    return out;
}

void RVUNumberFormatter::obRegister(OBRegistry& r) {
    r.def<RVUNumberFormatter, OBObject>("RVUNumberFormatter")
        .classMethod("displayNameForCurrencyCode:", &RVUNumberFormatter::displayNameForCurrencyCode)
        .exposed("stringFromNumber:", &RVUNumberFormatter::stringFromNumber);
}
