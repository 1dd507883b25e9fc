/*
 * Turns the list properties of a style into label text and indents, with a fallback for each level
 * where the property is no array or is too short. For a number label, numberLabelForLevel reads
 * the level's type, numberLabel splits it into a number style and a frame, and numberText writes
 * the number through roman, letters or plain digits. Label strings and indents are read from
 * arrays of their own, indexed by the same zero-based level.
 */
#include "platform/frameworks/rvreading/styles/RVWPListStyle.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(RVWPListStyle);

namespace {
constexpr int32_t kLabelIndents = 177;
constexpr int32_t kNumberTypes = 181;
constexpr int32_t kLabelStrings = 183;
constexpr double kIndentPerLevel = 36;
constexpr uint64_t kMaxRoman = 3999;  // larger numbers have no plain roman form: they are written in digits

// The order is part of the stored number type, because type / 3 is compared with these values:
// types 3 to 5 are upper roman, for example. A new style belongs just before kNumberStyleCount,
// which also sets the highest known type, now 14.
enum NumberStyle { kDecimal, kUpperRoman, kLowerRoman, kUpperAlpha, kLowerAlpha, kNumberStyleCount };

// Zero would give an empty string, so numberText calls this only for 1 to kMaxRoman.
std::string roman(uint64_t number, bool upper) {
    // The values must run from high to low with the subtractive pairs in their places, because the
    // loop takes the largest one that still fits: 1994 becomes m, cm, xc, iv.
    static constexpr std::pair<uint64_t, const char*> kDigits[] = {{1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"},
                                                                   {90, "xc"},  {50, "l"},   {40, "xl"},  {10, "x"},   {9, "ix"},
                                                                   {5, "v"},    {4, "iv"},   {1, "i"}};
    std::string out;
    for (const auto& [value, digits] : kDigits)
        for (; number >= value; number -= value) out += digits;
    if (upper)
        for (char& c : out) c = char(c - 'a' + 'A');
    return out;
}

// Letters as lists count them: A to Z, then AA, AB...
std::string letters(uint64_t number, bool upper) {
    std::string out;
    // These letters have no zero digit, hence the number - 1 in both steps. For 28, 27 % 26 is 1
    // and gives B, then 27 / 26 leaves 1, which puts A in front: AB. Zero would give an empty
    // string, so numberText writes it as a digit instead.
    for (; number > 0; number = (number - 1) / 26) out.insert(out.begin(), char((upper ? 'A' : 'a') + (number - 1) % 26));
    return out;
}

std::string numberText(int64_t style, uint64_t number) {
    const bool romanFits = number > 0 && number <= kMaxRoman;
    switch (style) {
    case kUpperRoman: return romanFits ? roman(number, true) : std::to_string(number);
    case kLowerRoman: return romanFits ? roman(number, false) : std::to_string(number);
    case kUpperAlpha: return number > 0 ? letters(number, true) : std::to_string(number);
    case kLowerAlpha: return number > 0 ? letters(number, false) : std::to_string(number);
    default: return std::to_string(number);
    }
}
}  // namespace

std::string RVWPListStyle::numberLabel(int64_t numberType, uint64_t number) {
    // The range is tested before the division, so a negative type or one from 15 up becomes 0 and
    // never reaches the arithmetic. Type 4 with number 9 splits into style 1 and frame 1 and gives
    // "(IX)".
    const bool known = numberType >= 0 && numberType < int64_t(kNumberStyleCount) * 3;
    const int64_t type = known ? numberType : 0;
    const std::string text = numberText(type / 3, number);
    switch (type % 3) {
    case 1: return "(" + text + ")";
    case 2: return text + ")";
    default: return text + ".";
    }
}

std::string RVWPListStyle::numberLabelForLevel(size_t level, uint64_t number) const {
    // A level past the end of the array is treated like a missing property: both use type 0,
    // decimal with a full stop.
    const OBValue types = valueForProperty(kNumberTypes);
    const bool given = types.isArray() && level < types.array().size();
    return numberLabel(given ? int64_t(types.array()[level].longLongValue()) : 0, number);
}

std::string RVWPListStyle::labelStringForLevel(size_t level) const {
    const OBValue strings = valueForProperty(kLabelStrings);
    // An empty entry counts as none given, so that level shows the bullet as well.
    if (strings.isArray() && level < strings.array().size() && !strings.array()[level].string().empty())
        return strings.array()[level].string();
    return "\u2022";
}

std::string RVWPListStyle::defaultLabelString() const { return labelStringForLevel(0); }

std::vector<double> RVWPListStyle::defaultLabelIndents() const {
    const OBValue indents = valueForProperty(kLabelIndents);
    std::vector<double> out(kLevelCount);
    // The result has kLevelCount entries whatever the style holds: further array entries are
    // ignored, and missing ones are filled from 36 at the first level to 324 at the ninth.
    for (size_t level = 0; level < kLevelCount; ++level) {
        const bool given = indents.isArray() && level < indents.array().size();
        out[level] = given ? indents.array()[level].doubleValue() : kIndentPerLevel * double(level + 1);
    }
    return out;
}

void RVWPListStyle::obRegister(OBRegistry& r) {
    r.def<RVWPListStyle, RVSStyle>("RVWPListStyle")
        .exposed("defaultLabelString", &RVWPListStyle::defaultLabelString)
        .exposed("defaultLabelIndents", &RVWPListStyle::defaultLabelIndents);
}
