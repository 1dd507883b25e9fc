/*
 * Turns the text of a parsed CSS value into a number and scales it by its unit or keyword. Lengths
 * run through htmlValueToPointLength, which gets its number from
 * floatFromString_usingDefault_restOfString and picks a factor by token type. Line height, border
 * width and font size deal with their special cases first and then fall back on that path. Failure
 * travels as kNoValue, an ordinary double, so it has to be tested for before any arithmetic or
 * clamping.
 */
#include "app/import/css/PFSUtilities.h"

#include "app/import/css/PFSCssLexer.h"
#include "app/import/css/PFSFontSizeNameMap.h"
#include "app/import/css/PFSPropertySet.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(PFSUtilities);

namespace {

// A pair with no string and a string with no leading number both answer kNoValue, so callers have
// one case to test.
double numberOf(const PFSPair& pair) {
    const std::string* s = pair.stringValue();
    return s ? PFSUtilities::floatFromString_usingDefault_restOfString(*s, PFSUtilities::kNoValue) : PFSUtilities::kNoValue;
}

// The result is a view into the caller's characters and must not outlive them. Text of blanks
// alone gives an empty view.
std::string_view trimmed(std::string_view s) {
    const char* ws = " \t\r\n\f\v";
    const size_t from = s.find_first_not_of(ws);
    if (from == std::string_view::npos) return {};
    return s.substr(from, s.find_last_not_of(ws) - from + 1);
}

}  // namespace

double PFSUtilities::floatFromString_usingDefault_restOfString(std::string_view text, double fallback,
                                                               std::pair<size_t, size_t>* rest) {
    // Digits gather as one whole number while the divisor tracks the places after the point, 0
    // meaning no point yet. "12.5" ends as 125 and 10, which gives 12.5.
    double accumulator = 0, divisor = 0;
    bool negative = false;
    size_t i = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            accumulator = accumulator * 10 + (c - '0');
            if (divisor > 0) divisor *= 10;
        } else if (c == '-' && i == 0) {
            negative = true;
        } else if (c == '.' && divisor == 0) {
            // Leaving 0 here makes a second point end the number, so "1.2.3" reads as 1.2 with the
            // rest at 3.
            divisor = 1;
        } else {
            // A plus sign, a blank or an exponent letter stops the scan too: "+5" gives the
            // fallback and "1e3" gives 1.
            break;
        }
    }
    if (rest) *rest = {i, text.size() - i};
    // Only text whose first character was refused gets the fallback here. A lone "-" or "." was
    // consumed and gives zero.
    if (i == 0) return fallback;
    double value = negative ? -accumulator : accumulator;
    // Hundreds of decimals can drive both numbers to infinity. Their quotient is then a NaN, which
    // the finite check also turns into the fallback.
    if (divisor > 0) value /= divisor;
    // A run of digits past the range of a double is no number.
    return std::isfinite(value) ? value : fallback;
}

bool PFSUtilities::tokenRepresentsLength(const PFSPair& pair) {
    switch (pair.type()) {
    case PFSTokenEMS: case PFSTokenEXS: case PFSTokenPX: case PFSTokenCM: case PFSTokenMM: case PFSTokenIN:
    case PFSTokenPT: case PFSTokenPC: case PFSTokenPERCENTAGE: case PFSTokenNUMBER:
        return true;
    default:
        return false;
    }
}

double PFSUtilities::htmlValueToPointLength(const PFSPair& pair, double f, double basis, bool usePercentageBasis,
                                            bool* isPercent) {
    // This gate leaves just PX, PT and NUMBER for the default branch below. Without it an angle
    // such as 90deg would pass as 90 points.
    if (!tokenRepresentsLength(pair)) return kNoValue;
    const double v = numberOf(pair);
    if (v == kNoValue) return kNoValue;
    double points = kNoValue;
    switch (pair.type()) {
    case PFSTokenEMS: points = v * f; break;
    // An ex counts as half an em, so 2ex at font size 10 is 10 points.
    case PFSTokenEXS: points = v * f * 0.5; break;
    case PFSTokenIN: points = v * 72; break;
    // The divisor is a float widened to double, slightly under 2.54, so 2.54cm gives about
    // 72.0000011 rather than exactly 72.
    case PFSTokenCM: points = v * 72 / double(2.54f); break;
    case PFSTokenMM: points = v * 72 / double(25.4f); break;
    case PFSTokenPC: points = v * 12; break;
    case PFSTokenPERCENTAGE:
        if (usePercentageBasis) {
            points = v * basis / 100;
        } else {
            // The basis is not used here: 50% answers 0.5. The flag is only ever set, not cleared,
            // so the caller must start it at false.
            points = v / 100;
            if (isPercent) *isPercent = true;
        }
        break;
    default: points = v; break;  // PX, PT, NUMBER
    }
    return std::isfinite(points) ? points : kNoValue;
}

double PFSUtilities::htmlValueToPointLength_parentFontSize(const PFSPair& pair, double f) {
    return htmlValueToPointLength(pair, f, f, true, nullptr);
}

double PFSUtilities::htmlValueToPointLength_parentFontSize_percentageBasis(const PFSPair& pair, double f, double basis) {
    return htmlValueToPointLength(pair, f, basis, true, nullptr);
}

double PFSUtilities::htmlValueToPointLength_parentFontSize_isPercent(const PFSPair& pair, double f, bool* isPercent) {
    return htmlValueToPointLength(pair, f, 0, false, isPercent);
}

double PFSUtilities::htmlValueToLineHeight_parentFontSize(const PFSPair& pair, double f) {
    // A bare number multiplies the font size here instead of counting as points: 1.5 at size 12
    // gives 18.
    if (pair.type() != PFSTokenNUMBER) return htmlValueToPointLength_parentFontSize(pair, f);
    const double v = numberOf(pair);
    if (v == kNoValue) return kNoValue;
    const double height = v * f;
    return std::isfinite(height) ? height : kNoValue;
}

double PFSUtilities::htmlValueToBorderWidth_parentFontSize(const PFSPair& pair, double f) {
    // Keywords match in lower case with blanks trimmed. Any other identifier goes on to the length
    // conversion, which answers kNoValue for it.
    if (const std::string* ident = identValueOrNilFromPair(pair)) {
        const std::string_view word = trimmed(*ident);
        if (word == "thin") return 1;
        if (word == "medium") return 3;
        if (word == "thick") return 5;
    }
    return htmlValueToPointLength_parentFontSize(pair, f);
}

double PFSUtilities::fontWeightFromHtmlStr_parentWeight(const PFSPair& pair, double parent) {
    double weight;
    if (const std::string* ident = identValueOrNilFromPair(pair)) {
        if (*ident == "normal") return 400;
        if (*ident == "bold") return 700;
        // Relative words start from the parent: "bolder" takes 400 to 600 and 850 to 950, which
        // the clamp brings to 900. An unknown word answers 100.
        if (*ident == "lighter") weight = parent - 100;
        else if (*ident == "bolder") weight = parent == 400 ? 600 : parent + 100;
        else return 100;
    } else if (pair.type() == PFSTokenNUMBER) {
        weight = numberOf(pair);
        // Has to precede the clamp, which would turn kNoValue into a weight of 100.
        if (weight == kNoValue) return kNoValue;
    } else {
        return 100;
    }
    return std::clamp(weight, 100.0, 900.0);
}

double PFSUtilities::fontPointSizeFromHtmlStr_parentSize(const PFSPair& pair, double parent) {
    if (const std::string* ident = identValueOrNilFromPair(pair)) return PFSFontSizeNameMap::fontSizeForName_parentSize(*ident, parent);
    // Ems and percentages are both taken of the parent size, so 2em under 9 is 18.
    if (tokenRepresentsLength(pair)) return htmlValueToPointLength_parentFontSize(pair, parent);
    return kNoValue;
}

const std::string* PFSUtilities::identValueOrNilFromPair(const PFSPair& pair) {
    return pair.type() == PFSTokenIDENT ? pair.stringValue() : nullptr;
}

const PFSValueListRef* PFSUtilities::prioritizedPropertyValueLookup_usingNames(const PFSPropertySet& set,
                                                                              const std::vector<std::string_view>& names) {
    return set.firstValueFromCandidatePropertyNames_selectedIndex(names, nullptr);
}

const PFSValueListRef* PFSUtilities::prioritizedPropertyValueLookup_usingNames(const PFSDeclarations& declarations,
                                                                              const std::vector<std::string_view>& names) {
    // The order of the names decides, not that of the declarations. The answer points at the entry
    // itself, so it lasts only as long as that entry does.
    for (std::string_view name : names) {
        auto it = declarations.find(name);
        if (it != declarations.end()) return &it->second;
    }
    return nullptr;
}

void PFSUtilities::obRegister(OBRegistry& r) { r.def<PFSUtilities, OBObject>("PFSUtilities").factory(nullptr); }
