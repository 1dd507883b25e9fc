#pragma once
// The engine's list-number formatting on the string class: a number written in
// one of the 14 list-number formats, with or without its list decoration. The
// class methods "stringForValue:withListNumberFormat:" (decorated) and
// "stringForValue:withListNumberFormat:includeFormatting:" register on "OBString".

#include <cstdint>
#include <string>

// Stored in books (display page-number formats), so the numbers are fixed.
enum RVWPListNumberFormat : int32_t {
    RVWPListNumberFormatDecimal = 0,                          // 1.
    RVWPListNumberFormatDecimalParenthesized = 1,             // (1)
    RVWPListNumberFormatUpperRoman = 2,                       // I.
    RVWPListNumberFormatUpperRomanParenthesized = 3,          // (I)
    RVWPListNumberFormatLowerRoman = 4,                       // i.
    RVWPListNumberFormatLowerRomanParenthesized = 5,          // (i)
    RVWPListNumberFormatUpperAlphabetic = 6,                  // A.
    RVWPListNumberFormatUpperAlphabeticParenthesized = 7,     // (A)
    RVWPListNumberFormatLowerAlphabetic = 8,                  // a.
    RVWPListNumberFormatLowerAlphabeticParenthesized = 9,     // (a)
    RVWPListNumberFormatDecimalLeadingZero = 10,              // 01.
    RVWPListNumberFormatDecimalLeadingZeroParenthesized = 11, // (01)
    RVWPListNumberFormatLowerGreek = 12,                      // α.
    RVWPListNumberFormatLowerGreekParenthesized = 13,         // (α)
};
inline constexpr int32_t RVWPListNumberFormatCount = 14;

// Roman numerals stop at 3999 and larger values are written in decimal; letters
// count on past the alphabet's end as "Z", "AA", "AB" … (so every value has a
// short label). 0 has no roman, alphabetic or greek label: the answer is empty,
// decorated or not. A format outside 0–13 is read as decimal.
std::string stringForValue_withListNumberFormat_includeFormatting(uint32_t value, int32_t format, bool includeFormatting);
std::string stringForValue_withListNumberFormat(uint32_t value, int32_t format);
