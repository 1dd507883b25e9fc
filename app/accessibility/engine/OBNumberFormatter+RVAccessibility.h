#pragma once
// Numbers as the current locale speaks them: a fresh formatter per call, decimal
// or percent style (a percent takes a fraction: 0.5 is fifty percent).
#include "platform/core/OBNumberFormatter.h"

#include <string>

std::string rvaxLocalizedNumber(const OBValue& number, OBNumberFormatterStyle style, uint64_t maximumFractionDigits);
std::string rvaxLocalizedNumber(const OBValue& number);  // decimal, one fraction digit
std::string rvaxLocalizedUnsignedInteger(uint64_t value);  // decimal, no fraction
std::string rvaxLocalizedDouble(double value, uint64_t maximumFractionDigits = 1);
std::string rvaxLocalizedPercentage(double fraction, uint64_t maximumFractionDigits = 1);

// The controller's exported forms.
inline std::string RVAccessibilityLocalizedUnsignedInteger(uint64_t value) { return rvaxLocalizedUnsignedInteger(value); }
inline std::string RVAccessibilityLocalizedNumber(const OBValue& number) { return rvaxLocalizedNumber(number); }
inline std::string RVAccessibilityLocalizedPercent(double fraction) { return rvaxLocalizedPercentage(fraction); }
