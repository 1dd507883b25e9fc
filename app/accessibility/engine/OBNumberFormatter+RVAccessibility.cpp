/*
 * Formats a number by setting up a new formatter with the asked style, the current locale and a
 * cap on fraction digits; the other functions only choose those arguments.
 */
#include "app/accessibility/engine/OBNumberFormatter+RVAccessibility.h"

#include "platform/core/OBLocale.h"

std::string rvaxLocalizedNumber(const OBValue& number, OBNumberFormatterStyle style, uint64_t maximumFractionDigits) {
    Ref<OBNumberFormatter> formatter = OBNumberFormatter::make();
    formatter->setNumberStyle(style);
    // The locale is read on each call, so a change of locale shows in the next number formatted.
    formatter->setLocale(OBLocale::currentLocale());
    formatter->setMaximumFractionDigits(maximumFractionDigits);
    return formatter->stringFromNumber(number);
}

std::string rvaxLocalizedNumber(const OBValue& number) { return rvaxLocalizedNumber(number, OBNumberFormatterDecimalStyle, 1); }

std::string rvaxLocalizedUnsignedInteger(uint64_t value) {
    return rvaxLocalizedNumber(OBValue(value), OBNumberFormatterDecimalStyle, 0);
}

std::string rvaxLocalizedDouble(double value, uint64_t maximumFractionDigits) {
    return rvaxLocalizedNumber(OBValue(value), OBNumberFormatterDecimalStyle, maximumFractionDigits);
}

// With one fraction digit, 0.125 comes out as "12.5%" in an English locale.
std::string rvaxLocalizedPercentage(double fraction, uint64_t maximumFractionDigits) {
    return rvaxLocalizedNumber(OBValue(fraction), OBNumberFormatterPercentStyle, maximumFractionDigits);
}
