#pragma once
// Comparing and searching strings. Positions and ranges are UTF-16 code units.
//
// Without OBLiteralSearch, strings compare and match by canonical equivalence
// ("é" precomposed equals "e" + combining acute) and a match never splits a
// character. With a locale, comparison follows that language's collation (ICU);
// without one it is by UTF-16 code units after the folding the options ask for.

#include "platform/core/OBComparisonResult.h"
#include "platform/core/OBRange.h"

#include <cstdint>
#include <string_view>
#include <vector>

class OBCharacterSet;
class OBLocale;

enum OBStringCompareOptions : uint64_t {
    OBCaseInsensitiveSearch = 1,
    OBLiteralSearch = 2,
    OBBackwardsSearch = 4,
    OBAnchoredSearch = 8,
    OBNumericSearch = 64,  // runs of digits compare by value: "6.0" < "10.1", "file9" < "file10"
    OBDiacriticInsensitiveSearch = 128,
    OBWidthInsensitiveSearch = 256,
    OBForcedOrderingSearch = 512,  // strings that are not identical never compare as the same
    OBRegularExpressionSearch = 1024,
};

OBComparisonResult obCompare(std::string_view a, std::string_view b, uint64_t options = 0);
// Compares the given range of a with the whole of b, under a locale's collation when one is given.
OBComparisonResult obCompare(std::string_view a, std::string_view b, uint64_t options, OBRange rangeOfA,
                             const OBLocale* locale = nullptr);
OBComparisonResult obCaseInsensitiveCompare(std::string_view a, std::string_view b);
// Under the current locale's collation.
OBComparisonResult obLocalizedCompare(std::string_view a, std::string_view b);
OBComparisonResult obLocalizedCaseInsensitiveCompare(std::string_view a, std::string_view b);
// As file lists sort: case-insensitive, numbers by value, under the current locale.
OBComparisonResult obLocalizedStandardCompare(std::string_view a, std::string_view b);

// Case- and diacritic-insensitive containment, as search fields want it.
bool obLocalizedCaseInsensitiveContainsString(std::string_view s, std::string_view other);
bool obLocalizedStandardContainsString(std::string_view s, std::string_view other);

// The first (or, with OBBackwardsSearch, the last) occurrence inside the range;
// OBInvalidRange when there is none or the needle is empty. A range reaching
// past the end raises "OBRangeException". With OBRegularExpressionSearch the
// needle is a pattern (a bad pattern finds nothing).
OBRange obRangeOfString(std::string_view s, std::string_view needle, uint64_t options = 0);
OBRange obRangeOfString(std::string_view s, std::string_view needle, uint64_t options, OBRange range,
                        const OBLocale* locale = nullptr);
// Every occurrence left to right, without overlaps.
std::vector<OBRange> obRangesOfString(std::string_view s, std::string_view needle, uint64_t options, OBRange range,
                                      const OBLocale* locale = nullptr);

// The first (or last) character of the set, by code points.
OBRange obRangeOfCharacterFromSet(std::string_view s, const OBCharacterSet& set, uint64_t options = 0);
OBRange obRangeOfCharacterFromSet(std::string_view s, const OBCharacterSet& set, uint64_t options, OBRange range);
