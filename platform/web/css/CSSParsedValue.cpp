/*
 * Reads a declaration's text once into numbers, flags and shared parsed objects. parse() fills the
 * value and leaves its length part to readLength(); lengthIn() gives px later, when the font size
 * is known. Absolute lengths are converted and bounded at once, em and ex lengths only in
 * lengthIn().
 */
#include "platform/web/css/CSSParsedValue.h"
#include "platform/web/css/CSSShorthands.h"
#include "platform/web/css/ComputedStyle.h"
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr double kMaximumLength = 1e6;

}  // namespace

bool CSSParsedValue::readLength(const std::string& text, Unit& unit, double& length) {
    char* end = nullptr;
    const double n = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || !std::isfinite(n)) return false;
    // The whole rest must be a unit, so "5px 3px" is no length. In "2em" strtod stops before the
    // e, as no exponent digits follow.
    const std::string u = CSSShorthands::asciiLowercase(end);
    double out;
    unit = Unit::Absolute;
    // A bare "0" is a length, a bare "5" is not. 12pt gives 16 px.
    if (u == "px" || (u.empty() && n == 0)) out = n;
    else if (u == "pt") out = n * 4 / 3;
    else if (u == "pc") out = n * 16;
    else if (u == "in") out = n * 96;
    else if (u == "cm") out = n * 96 / 2.54;
    else if (u == "mm") out = n * 96 / 25.4;
    else if (u == "em" || u == "rem") unit = Unit::Em, out = n;
    else if (u == "ex") unit = Unit::Ex, out = n;
    else return false;
    length = unit == Unit::Absolute ? std::clamp(out, -kMaximumLength, kMaximumLength) : out;
    return true;
}

double CSSParsedValue::lengthIn(double em) const {
    switch (unit) {
    case Unit::Em: return std::clamp(length * em, -kMaximumLength, kMaximumLength);
    // 3ex at 16 px gives 24.
    case Unit::Ex: return std::clamp(length * em / 2, -kMaximumLength, kMaximumLength);
    case Unit::Absolute: return length;
    default: return 0;
    }
}

CSSParsedValue CSSParsedValue::parse(CSSPropertyID id, const std::string& text) {
    CSSParsedValue v;
    if (text == "inherit") v.wide = Wide::Inherit;
    else if (text == "initial") v.wide = Wide::Initial;
    if (id == CSSPropertyID::kUnknown) return v;
    v.keyword = CSSProperty::keywordOf(id, text);
    char* end = nullptr;
    const double n = std::strtod(text.c_str(), &end);
    v.hasNumber = end != text.c_str() && std::isfinite(n);
    v.number = n;
    // "50% 10px" has the suffix Percent, though endsWithPercent is false. Without a number, end is
    // still at the start of the text, so suffix means something only when hasNumber is set.
    v.suffix = *end == '\0' ? Suffix::End : *end == '%' ? Suffix::Percent : Suffix::Other;
    // readLength sets the unit to Absolute before it may fail, so a failure has to be put back to
    // None here.
    if (!readLength(text, v.unit, v.length)) v.unit = Unit::None;
    v.digitsOnly = text.find_first_not_of("0123456789.") == std::string::npos;
    v.endsWithPercent = !text.empty() && text.back() == '%';
    switch (id) {
    case CSSPropertyID::FontFamily: v.family = CSSFontFamily::make(text); break;
    case CSSPropertyID::Content: v.content = CSSContent::make(text); break;
    case CSSPropertyID::CounterReset:
    case CSSPropertyID::CounterSet:
    case CSSPropertyID::CounterIncrement: v.counters = CSSCounterChanges::make(text); break;
    default: break;
    }
    return v;
}
