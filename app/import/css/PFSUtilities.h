#pragma once
// Conversions of CSS values for the style mappers: numbers, lengths in points (a
// pixel is a point), line heights, border widths, font weights and sizes. A value
// that gives no number answers kNoValue, never a NaN or an infinity.

#include "app/import/css/PFSPair.h"
#include "app/import/css/PFSRuleDictionary.h"

#include "platform/core/OBObject.h"

#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

class PFSPropertySet;

class OBRegistry;

class PFSUtilities : public OBObject {
public:
    static constexpr double kNoValue = -65536.0;

    // The leading number of the text ("12.5px" → 12.5, rest at 4); `fallback` when none starts
    // it or it is not finite. `rest` (location, length) is where the number ended.
    static double floatFromString_usingDefault_restOfString(std::string_view text, double fallback,
                                                            std::pair<size_t, size_t>* rest = nullptr);
    static double htmlValueToPointLength(const PFSPair& pair, double parentFontSize, double percentageBasis,
                                         bool usePercentageBasis, bool* isPercent);
    // Percentages of the parent font size.
    static double htmlValueToPointLength_parentFontSize(const PFSPair& pair, double parentFontSize);
    static double htmlValueToPointLength_parentFontSize_percentageBasis(const PFSPair& pair, double parentFontSize, double basis);
    // A percentage answers its fraction and sets `isPercent`.
    static double htmlValueToPointLength_parentFontSize_isPercent(const PFSPair& pair, double parentFontSize, bool* isPercent);
    static bool tokenRepresentsLength(const PFSPair& pair);
    static double htmlValueToLineHeight_parentFontSize(const PFSPair& pair, double parentFontSize);
    static double htmlValueToBorderWidth_parentFontSize(const PFSPair& pair, double parentFontSize);
    static double fontWeightFromHtmlStr_parentWeight(const PFSPair& pair, double parentWeight);
    static double fontPointSizeFromHtmlStr_parentSize(const PFSPair& pair, double parentSize);
    // An IDENT pair's value; null for any other.
    static const std::string* identValueOrNilFromPair(const PFSPair& pair);
    // The value of the first name, in order, that the set (or declarations) holds; null when none.
    static const PFSValueListRef* prioritizedPropertyValueLookup_usingNames(const PFSPropertySet& set,
                                                                           const std::vector<std::string_view>& names);
    static const PFSValueListRef* prioritizedPropertyValueLookup_usingNames(const PFSDeclarations& declarations,
                                                                           const std::vector<std::string_view>& names);

    static void obRegister(OBRegistry&);

private:
    PFSUtilities() = default;
};
