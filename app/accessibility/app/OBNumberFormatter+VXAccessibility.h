#pragma once
// The common core's number words: the engine's formatter under the common
// core's names, and unsigned integers with or without grouping separators.
#include "app/accessibility/engine/OBNumberFormatter+RVAccessibility.h"

#include <string>

inline std::string vxaxLocalizedNumber(const OBValue& number) { return rvaxLocalizedNumber(number); }
inline std::string vxaxLocalizedUnsignedInteger(uint64_t value) { return rvaxLocalizedUnsignedInteger(value); }
inline std::string vxaxLocalizedPercentage(double fraction, uint64_t maximumNumberOfDigitsAfterDecimalSeparator) {
    return rvaxLocalizedPercentage(fraction, maximumNumberOfDigitsAfterDecimalSeparator);
}
// With usesGroupingSeparator false no separators: 12345 is "12345".
std::string vxaxLocalizedUnsignedInteger(uint64_t value, bool usesGroupingSeparator);
