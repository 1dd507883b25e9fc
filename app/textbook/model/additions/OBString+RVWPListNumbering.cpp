/*
 * Turns a list item's number into its label. The format number carries two choices: its half picks
 * the kind of numerals and its parity the punctuation, a trailing period when even and parentheses
 * when odd. The public functions bring the format into range, have the numerals written, then add
 * the punctuation, and both are registered as class methods on OBString.
 */
#include "OBString+RVWPListNumbering.h"

#include "platform/core/OBRegistry.h"

#include <array>
#include <string_view>

OB_REGISTERS_FN(rvwpRegisterListNumbering);

namespace {

enum class Numerals { decimal, leadingZero, upperRoman, lowerRoman, upperAlphabetic, lowerAlphabetic, lowerGreek };

// Each kind covers two neighboring formats: 4 and 5 both halve to 2, lower-case roman. Formats 0
// and 1 reach decimal through the default.
Numerals numeralsOf(int32_t format) {
    switch (format / 2) {
        case 1: return Numerals::upperRoman;
        case 2: return Numerals::lowerRoman;
        case 3: return Numerals::upperAlphabetic;
        case 4: return Numerals::lowerAlphabetic;
        case 5: return Numerals::leadingZero;
        case 6: return Numerals::lowerGreek;
        default: return Numerals::decimal;
    }
}

// Values above 3999 come back as plain digits, and 0 comes back empty because no step fits it.
std::string roman(uint32_t value, bool upper) {
    if (value > 3999) return std::to_string(value);
    // The order matters: steps run from large to small with the subtractive pairs in between, so
    // taking the largest that fits is enough. 1994 goes m, cm, xc, iv and gives "mcmxciv".
    static constexpr std::array<std::pair<uint32_t, std::string_view>, 13> steps = {{
        {1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"}, {50, "l"},
        {40, "xl"}, {10, "x"}, {9, "ix"}, {5, "v"}, {4, "iv"}, {1, "i"}}};
    std::string out;
    for (const auto& [step, letters] : steps)
        for (; value >= step; value -= step) out += letters;
    if (upper)
        for (char& c : out) c = char(c - 'a' + 'A');
    return out;
}

// Counting with the letters as digits and no zero: 1 → the first, 26 → "Z", 27 → "AA".
template <class Letter>
std::string lettered(uint32_t value, uint32_t count, Letter letter) {
    std::string reversed;
    // Taking 1 off before each division makes up for the missing zero. With 26 letters, 28 gives
    // remainder 1, "B", and leaves 1, which gives "A": "AB". A value of 0 skips the loop and
    // yields an empty string.
    for (uint64_t n = value; n > 0; n = (n - 1) / count) reversed.insert(0, letter(uint32_t((n - 1) % count)));
    return reversed;
}

std::string greekLetter(uint32_t index) {
    // The lower-case letters without the final sigma, as UTF-8 (α U+03B1 … ρ U+03C1, σ U+03C3 … ω U+03C9).
    const uint32_t codePoint = 0x3B1 + index + (index >= 17 ? 1 : 0);
    // Two bytes suffice for this range: α, 0x3B1, splits into 0xCE and 0xB1.
    return {char(0xC0 | (codePoint >> 6)), char(0x80 | (codePoint & 0x3F))};
}

std::string numerals(uint32_t value, Numerals kind) {
    switch (kind) {
        case Numerals::decimal: return std::to_string(value);
        // Pads to two digits only: 7 gives "07", 12 stays "12".
        case Numerals::leadingZero: return (value < 10 ? "0" : "") + std::to_string(value);
        case Numerals::upperRoman: return roman(value, true);
        case Numerals::lowerRoman: return roman(value, false);
        case Numerals::upperAlphabetic: return lettered(value, 26, [](uint32_t i) { return std::string(1, char('A' + i)); });
        case Numerals::lowerAlphabetic: return lettered(value, 26, [](uint32_t i) { return std::string(1, char('a' + i)); });
        // There are 24 letters without the final sigma, so 24 is "ω" and 25 starts over as "αα".
        case Numerals::lowerGreek: return lettered(value, 24, greekLetter);
    }
    return std::to_string(value);
}

}  // namespace

std::string stringForValue_withListNumberFormat_includeFormatting(uint32_t value, int32_t format, bool includeFormatting) {
    // Done before the format is halved or tested for parity, as a negative one would give a
    // negative remainder below.
    if (format < 0 || format >= RVWPListNumberFormatCount) format = RVWPListNumberFormatDecimal;
    std::string label = numerals(value, numeralsOf(format));
    // Zero has no roman or letter form, and leaving here keeps it from becoming a bare "." or
    // "()".
    if (label.empty() || !includeFormatting) return label;
    return format % 2 ? "(" + label + ")" : label + ".";
}

std::string stringForValue_withListNumberFormat(uint32_t value, int32_t format) {
    return stringForValue_withListNumberFormat_includeFormatting(value, format, true);
}

void rvwpRegisterListNumbering(OBRegistry& r) {
    r.extend("OBString")
        .classMethod("stringForValue:withListNumberFormat:", &stringForValue_withListNumberFormat)
        .classMethod("stringForValue:withListNumberFormat:includeFormatting:",
                     &stringForValue_withListNumberFormat_includeFormatting);
}
