/*
 * Writes a time span as hours, minutes and seconds, either as digits with colons or as ICU
 * measures in a locale's words. stringFromTimeInterval picks the allowed units, rounds to the
 * smallest and splits the span from the largest down; the style then decides whether positional,
 * spelledOut or ICU's own list of measures makes the text. The ICU objects are built anew on each
 * call, so a changed setting needs no cache cleared. Setters and formatting share one lock.
 */
#include "platform/core/OBDateComponentsFormatter.h"

#include "platform/core/OBICUSupport.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBRuntime.h"

#include <unicode/measfmt.h>
#include <unicode/measunit.h>
#include <unicode/measure.h>
#include <unicode/listformatter.h>
#include <unicode/rbnf.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

OB_REGISTERS(OBDateComponentsFormatter);

namespace {

// The length is cast to int64_t for the division, so it must be a whole number of seconds.
struct Unit {
    OBCalendarUnit unit;
    double seconds;
    icu::MeasureUnit* (*make)(UErrorCode&);
};
// Must run from the largest unit to the smallest: the split works down in this order, and the last
// allowed unit is the one rounded to.
const std::array<Unit, 3> kUnits = {{{OBCalendarUnitHour, 3600, icu::MeasureUnit::createHour},
                                     {OBCalendarUnitMinute, 60, icu::MeasureUnit::createMinute},
                                     {OBCalendarUnitSecond, 1, icu::MeasureUnit::createSecond}}};

// The default is there for the full style; the positional and spelled-out styles return or branch
// off before this is called.
UMeasureFormatWidth widthOf(OBDateComponentsFormatterUnitsStyle style) {
    switch (style) {
        case OBDateComponentsFormatterUnitsStyleAbbreviated: return UMEASFMT_WIDTH_NARROW;
        case OBDateComponentsFormatterUnitsStyleShort: return UMEASFMT_WIDTH_SHORT;
        default: return UMEASFMT_WIDTH_WIDE;
    }
}

// The first count is written as it is and the later ones padded to two digits, so 5405 seconds
// reads "1:30:05". The counts are magnitudes, which is why the sign comes separately.
std::string positional(const std::vector<std::pair<const Unit*, int64_t>>& parts, bool negative) {
    std::string out = negative ? "-" : "";
    for (size_t i = 0; i < parts.size(); ++i) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, i == 0 ? "%lld" : ":%02lld", static_cast<long long>(parts[i].second));
        out += buffer;
    }
    return out;
}

// Each unit in words on its own (a list of measures spells out only its last
// count), joined as the locale joins units.
bool spelledOut(const icu::Locale& locale, const std::vector<icu::Measure>& measures, icu::UnicodeString& out) {
    UErrorCode status = U_ZERO_ERROR;
    // MeasureFormat takes ownership of the number format passed to it, so the bare new needs no
    // delete here.
    icu::MeasureFormat format(locale, UMEASFMT_WIDTH_WIDE, new icu::RuleBasedNumberFormat(icu::URBNF_SPELLOUT, locale, status),
                              status);
    std::unique_ptr<icu::ListFormatter> list(
        icu::ListFormatter::createInstance(locale, ULISTFMT_TYPE_UNITS, ULISTFMT_WIDTH_WIDE, status));
    if (U_FAILURE(status) || !list) return false;
    std::vector<icu::UnicodeString> words(measures.size());
    for (size_t i = 0; i < measures.size(); ++i) {
        icu::FieldPosition position(icu::FieldPosition::DONT_CARE);
        // Formatting one measure at a time puts each count in words with its unit; the list
        // formatter below adds the separators.
        format.formatMeasures(&measures[i], 1, words[i], position, status);
    }
    if (U_FAILURE(status)) return false;
    list->format(words.data(), int32_t(words.size()), out, status);
    return U_SUCCESS(status);
}

}  // namespace

OBDateComponentsFormatterUnitsStyle OBDateComponentsFormatter::unitsStyle() const {
    std::lock_guard hold(_lock);
    return _unitsStyle;
}

uint64_t OBDateComponentsFormatter::allowedUnits() const {
    std::lock_guard hold(_lock);
    return _allowedUnits;
}

void OBDateComponentsFormatter::setAllowedUnits(uint64_t units) {
    std::lock_guard hold(_lock);
    _allowedUnits = units;
}

Ref<OBLocale> OBDateComponentsFormatter::locale() const {
    std::lock_guard hold(_lock);
    return _locale;
}

void OBDateComponentsFormatter::setLocale(Ref<OBLocale> locale) {
    std::lock_guard hold(_lock);
    _locale = std::move(locale);
}

void OBDateComponentsFormatter::setUnitsStyle(int64_t style) {
    // Takes a plain integer so that a value outside the enum can be turned away before the cast.
    // The test relies on the styles being numbered without gaps.
    if (style < OBDateComponentsFormatterUnitsStylePositional || style > OBDateComponentsFormatterUnitsStyleSpellOut) {
        OBLog::logWithSubsystem_category("com.orivane.core", "formatters")->error("OBDateComponentsFormatter: refused the units style %lld",
                                                                                 static_cast<long long>(style));
        return;
    }
    std::lock_guard hold(_lock);
    _unitsStyle = OBDateComponentsFormatterUnitsStyle(style);
}

// The lock is held to the end, so the units, style and locale used for one text belong together
// even if another thread calls a setter meanwhile.
std::optional<std::string> OBDateComponentsFormatter::stringFromTimeInterval(double seconds) const {
    // Has to come before the rounding: llround has no defined result for NaN or infinity.
    if (!std::isfinite(seconds)) return std::nullopt;
    std::lock_guard hold(_lock);
    std::vector<const Unit*> units;
    for (const Unit& u : kUnits)
        if (_allowedUnits == 0 || (_allowedUnits & u.unit)) units.push_back(&u);
    if (units.empty()) units = {&kUnits[0], &kUnits[1], &kUnits[2]};  // only units we do not write: all of ours
    // The sign is set aside so that rounding and splitting work on a magnitude. With hours and
    // minutes allowed, 89 seconds is 1.48 minutes and rounds to 60 seconds, while 29 rounds to 0;
    // a half rounds up, so 30 gives one minute.
    const bool negative = seconds < 0;
    // Whole counts of the smallest unit, then split from the largest down.
    int64_t left = std::llround(std::fabs(seconds) / units.back()->seconds) * int64_t(units.back()->seconds);
    std::vector<std::pair<const Unit*, int64_t>> parts;
    // The largest allowed unit takes all it can hold, beyond its usual limit: with only minutes
    // and seconds, 3723 gives 62 and 3.
    for (const Unit* u : units) {
        parts.emplace_back(u, left / int64_t(u->seconds));
        left %= int64_t(u->seconds);
    }
    // Returns before zeros are dropped, because here a place tells the unit: 3600 must read
    // "1:00:00", not "1".
    if (_unitsStyle == OBDateComponentsFormatterUnitsStylePositional) return positional(parts, negative);

    std::erase_if(parts, [](const auto& p) { return p.second == 0; });
    // Keeps one measure to format when the whole span rounded to zero, such as "0 minutes".
    if (parts.empty()) parts.emplace_back(units.back(), 0);
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale locale = obICULocale(_locale.get());
    std::vector<icu::Measure> measures;
    measures.reserve(parts.size());
    for (const auto& [unit, count] : parts) {
        // The first unit carries the sign.
        const bool first = measures.empty();
        // The integer is negated before it becomes a double, so -29 seconds in minutes gives 0 and
        // no negative zero. Measure takes ownership of the unit that make returns. A failure stays
        // in status through the later ICU calls, so one check after the loop is enough.
        measures.emplace_back(icu::Formattable(double(negative && first ? -count : count)), unit->make(status), status);
    }
    if (U_FAILURE(status)) return std::nullopt;
    icu::UnicodeString out;
    if (_unitsStyle == OBDateComponentsFormatterUnitsStyleSpellOut) {
        if (!spelledOut(locale, measures, out)) return std::nullopt;
        return obFromICU(out);
    }
    icu::MeasureFormat format(locale, widthOf(_unitsStyle), status);
    icu::FieldPosition position(icu::FieldPosition::DONT_CARE);
    format.formatMeasures(measures.data(), int32_t(measures.size()), out, position, status);
    if (U_FAILURE(status)) return std::nullopt;
    return obFromICU(out);
}

void OBDateComponentsFormatter::obRegister(OBRegistry& r) {
    using C = OBDateComponentsFormatter;
    // The unitsStyle property goes through setUnitsStyle, so values set this way meet the same
    // range check.
    r.def<C, OBObject>("OBDateComponentsFormatter")
        .factory([] { return Ref<OBObject>(C::make()); })
        .property("unitsStyle", &C::unitsStyle, &C::setUnitsStyle)
        .property("allowedUnits", &C::allowedUnits, &C::setAllowedUnits)
        .property("locale", &C::locale, &C::setLocale)
        .exposed("stringFromTimeInterval:", &C::stringFromTimeInterval);
}
