#pragma once
// A declaration's value as the cascade needs it, read once when the declaration
// is made: whether it is inherit or initial, the property's keyword, the number
// at its start and what follows, and the length it is (absolute, or in ems to be
// resolved against the element's font), so computing a style reads no text.
#include "platform/web/css/CSSProperty.h"
#include <memory>
#include <string>

struct CSSFontFamily;
struct CSSContent;
struct CSSCounterChanges;

struct CSSParsedValue {
    enum class Wide : uint8_t { None, Inherit, Initial };
    enum class Suffix : uint8_t { End, Percent, Other };
    enum class Unit : uint8_t { None, Absolute, Em, Ex };

    Wide wide = Wide::None;
    uint8_t keyword = kNoKeyword;
    // The number the text starts with (when finite), and what follows it.
    bool hasNumber = false;
    double number = 0;
    Suffix suffix = Suffix::Other;
    // As a length: px for an absolute one (held to ±10⁶), else the number of ems or exs.
    Unit unit = Unit::None;
    double length = 0;
    bool digitsOnly = false;      // digits and full stops only (a line height's number)
    bool endsWithPercent = false;
    std::shared_ptr<const CSSFontFamily> family;
    std::shared_ptr<const CSSContent> content;
    std::shared_ptr<const CSSCounterChanges> counters;

    static CSSParsedValue parse(CSSPropertyID id, const std::string& text);
    // Reads a length as the cascade reads one: px, or a number of ems or exs; false when the
    // text is not an absolute or font-relative length.
    static bool readLength(const std::string& text, Unit& unit, double& length);
    // The length in px, ems and exs of `em`, held to the range (0 when no length).
    double lengthIn(double em) const;
    bool operator==(const CSSParsedValue& other) const { return wide == other.wide && keyword == other.keyword; }
};
