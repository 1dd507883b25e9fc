#include "app/accessibility/app/OBNumberFormatter+VXAccessibility.h"

#include "platform/core/OBLocale.h"

std::string vxaxLocalizedUnsignedInteger(uint64_t value, bool usesGroupingSeparator) {
    Ref<OBNumberFormatter> formatter = OBNumberFormatter::make();
    formatter->setNumberStyle(OBNumberFormatterDecimalStyle);
    formatter->setLocale(OBLocale::currentLocale());
    formatter->setMaximumFractionDigits(0);
    formatter->setUsesGroupingSeparator(usesGroupingSeparator);
    return formatter->stringFromNumber(OBValue(value));
}
