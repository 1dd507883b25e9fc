/*
 * Turns option bits into an ICU date pattern and hands the writing and reading of dates to an
 * inner OBDateFormatter set up with it. That formatter is built at the first conversion and kept;
 * both setters drop it, so the next conversion builds one from the new settings. One mutex guards
 * the options, the zone and the kept formatter, and stays held while a date is converted.
 */
#include "platform/core/OBISO8601DateFormatter.h"

#include "platform/core/OBDateFormatter.h"
#include "platform/core/OBLocale.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBTimeZone.h"

Ref<OBISO8601DateFormatter> OBISO8601DateFormatter::make() { return adopt(new OBISO8601DateFormatter()); }

std::string OBISO8601DateFormatter::patternForOptions(uint64_t o) {
    auto has = [o](uint64_t bit) { return (o & bit) != 0; };
    std::string dash = has(OBISO8601DateFormatWithDashSeparatorInDate) ? "-" : "";
    std::string date;
    // The separator goes in front of a part only when something precedes it, so a lone year gets
    // no dash.
    auto add = [&](const char* part) {
        if (!date.empty()) date += dash;
        date += part;
    };
    if (has(OBISO8601DateFormatWithWeekOfYear)) {
        // The year of the week, then the week and the weekday (1 = Monday).
        if (has(OBISO8601DateFormatWithYear)) add("YYYY");
        // W is quoted because ICU reads a bare W as a pattern letter.
        add("'W'ww");
        if (has(OBISO8601DateFormatWithDay)) add("ee");
    } else {
        if (has(OBISO8601DateFormatWithYear)) add("yyyy");
        if (has(OBISO8601DateFormatWithMonth)) add("MM");
        // A year without a month makes the day a day of the year: year and day with dashes give
        // "yyyy-DDD". With a month, or with no year, it is the day of the month.
        if (has(OBISO8601DateFormatWithDay)) add(has(OBISO8601DateFormatWithMonth) || !has(OBISO8601DateFormatWithYear) ? "dd" : "DDD");
    }
    std::string time;
    if (has(OBISO8601DateFormatWithTime)) {
        std::string colon = has(OBISO8601DateFormatWithColonSeparatorInTime) ? ":" : "";
        time = "HH" + colon + "mm" + colon + "ss";
        if (has(OBISO8601DateFormatWithFractionalSeconds)) time += ".SSS";
    }
    std::string zone;
    // For an offset of five and a half hours XXX writes "+05:30" and XX writes "+0530"; both write
    // "Z" for zero.
    if (has(OBISO8601DateFormatWithTimeZone)) zone = has(OBISO8601DateFormatWithColonSeparatorInTimeZone) ? "XXX" : "XX";
    std::string out = date;
    // The joint is written only between two non-empty halves, so a time alone starts with its
    // hour.
    if (!date.empty() && !time.empty()) out += has(OBISO8601DateFormatWithSpaceBetweenDateAndTime) ? " " : "'T'";
    out += time;
    out += zone;
    return out;
}

// The caller must hold _lock: this fills _formatter without locking, and a std::mutex may not be
// locked twice by one thread.
Ref<OBDateFormatter> OBISO8601DateFormatter::formatter() const {
    if (!_formatter) {
        _formatter = OBDateFormatter::make();
        // The ISO calendar: weeks start on Monday and week 1 holds the first Thursday.
        _formatter->setLocale(OBLocale::localeWithLocaleIdentifier("en_US_POSIX@calendar=iso8601"));
        _formatter->setTimeZone(_zone ? _zone : OBTimeZone::GMT());
        _formatter->setDateFormat(patternForOptions(_options));
    }
    return _formatter;
}

std::string OBISO8601DateFormatter::stringFromDate_timeZone_formatOptions(OBDate date, const OBTimeZone* zone, uint64_t options) {
    Ref<OBISO8601DateFormatter> f = make();
    // A null zone leaves the new formatter on its GMT default.
    if (zone) f->setTimeZone(Ref<OBTimeZone>(const_cast<OBTimeZone*>(zone)));
    f->setFormatOptions(options);
    return f->stringFromDate(date);
}

uint64_t OBISO8601DateFormatter::formatOptions() const {
    std::lock_guard lock(_lock);
    return _options;
}

void OBISO8601DateFormatter::setFormatOptions(uint64_t options) {
    std::lock_guard lock(_lock);
    _options = options;
    // The kept formatter carries the old pattern, so it has to go with the old options.
    _formatter = nullptr;
}

Ref<OBTimeZone> OBISO8601DateFormatter::timeZone() const {
    std::lock_guard lock(_lock);
    return _zone ? _zone : OBTimeZone::GMT();
}

void OBISO8601DateFormatter::setTimeZone(Ref<OBTimeZone> zone) {
    std::lock_guard lock(_lock);
    _zone = std::move(zone);
    _formatter = nullptr;
}

std::string OBISO8601DateFormatter::stringFromDate(OBDate date) const {
    std::lock_guard lock(_lock);
    return formatter()->stringFromDate(date);
}

std::optional<OBDate> OBISO8601DateFormatter::dateFromString(std::string_view text) const {
    std::lock_guard lock(_lock);
    return formatter()->dateFromString(text);
}

OB_REGISTERS(OBISO8601DateFormatter);

void OBISO8601DateFormatter::obRegister(OBRegistry& r) {
    r.def<OBISO8601DateFormatter, OBObject>("OBISO8601DateFormatter")
        .property("formatOptions", &OBISO8601DateFormatter::formatOptions, &OBISO8601DateFormatter::setFormatOptions)
        .property("timeZone", &OBISO8601DateFormatter::timeZone, &OBISO8601DateFormatter::setTimeZone)
        .exposed("stringFromDate:", &OBISO8601DateFormatter::stringFromDate);
}
