/*
 * Turns moments into text and back through ICU, using either a pattern or a pair of date and time
 * styles. Setters store a field and discard the ICU formatter; prepare() builds it again on the
 * next use, or when the current locale or default zone it depended on has changed. Formatting and
 * parsing hold the lock throughout, since they share that cached formatter. For relative words a
 * second, plain formatter helps stringFromDate follow a pinned now(). The per-thread helpers keep
 * configured formatters for reuse by key.
 */
#include "platform/core/OBDateFormatter.h"

#include "platform/core/OBICUSupport.h"
#include "platform/core/OBRuntime.h"

#include <unicode/calendar.h>
#include <unicode/datefmt.h>
#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>

#include <chrono>
#include <cmath>
#include <map>

// The cached ICU state. An empty format means it must be built; plain is set only for a date style
// with relative words.
struct OBDateFormatter::Impl {
    std::unique_ptr<icu::DateFormat> format;
    std::unique_ptr<icu::DateFormat> plain;  // the same styles without relative words
    std::string builtLocale;       // what the ICU formatter was made for,
    Ref<OBTimeZone> builtZone;     // to notice a change of the current locale or default zone
};

namespace {

constexpr double kICUMaximumMilliseconds = 1.8e17;

icu::DateFormat::EStyle icuStyle(OBDateFormatterStyle style) {
    switch (style) {
        case OBDateFormatterShortStyle: return icu::DateFormat::kShort;
        case OBDateFormatterMediumStyle: return icu::DateFormat::kMedium;
        case OBDateFormatterLongStyle: return icu::DateFormat::kLong;
        case OBDateFormatterFullStyle: return icu::DateFormat::kFull;
        default: return icu::DateFormat::kNone;
    }
}

// A value above the full style becomes no style, so the getters report it that way as well.
OBDateFormatterStyle clampStyle(OBDateFormatterStyle style) {
    return style > OBDateFormatterFullStyle ? OBDateFormatterNoStyle : style;
}

// ICU picks its relative words ("Today", "Yesterday") by the wall clock. When a
// test has pinned now(), a date near the pinned day moves by the whole days
// between that day and the wall clock's, keeping its time of day; when that
// gives a relative word, the word is the answer, else the date as it is.
UDate movedToWallClockDay(UDate date, const icu::TimeZone& zone) {
    double wall = std::chrono::duration<double, std::milli>(std::chrono::system_clock::now().time_since_epoch()).count();
    UDate pinned = obICUDate(OBDate::now());
    // Without a pin both readings come from the same clock moments apart, and the date needs no
    // move.
    if (std::abs(wall - pinned) < 1000) return date;
    UErrorCode status = U_ZERO_ERROR;
    // The calendar takes ownership of the zone it is given, hence the clone. The zone matters
    // because the day numbers below must change at its midnight.
    std::unique_ptr<icu::Calendar> cal(icu::Calendar::createInstance(zone.clone(), icu::Locale::getRoot(), status));
    if (U_FAILURE(status)) return date;
    auto day = [&](UDate at) {
        cal->setTime(at, status);
        return cal->get(UCAL_JULIAN_DAY, status);
    };
    int32_t shift = day(wall) - day(pinned);
    // Only dates within two days of the pinned day are moved; those further off keep their own
    // date. The status check also covers the day() calls above, which share it.
    if (shift == 0 || std::abs(day(date) - day(pinned)) > 2 || U_FAILURE(status)) return date;
    cal->setTime(date, status);
    // Adding calendar days keeps the time of day across a daylight saving change, where adding
    // multiples of 24 hours could move it by an hour.
    cal->add(UCAL_DATE, shift, status);
    UDate moved = cal->getTime(status);
    return U_FAILURE(status) ? date : moved;
}

}  // namespace

OBDateFormatter::OBDateFormatter() : _impl(std::make_unique<Impl>()) {}
OBDateFormatter::~OBDateFormatter() = default;

Ref<OBDateFormatter> OBDateFormatter::make() { return adopt(new OBDateFormatter()); }

Ref<OBDateFormatter> OBDateFormatter::formatterForCurrentThread(std::string_view key,
                                                                const std::function<void(OBDateFormatter&)>& configure) {
    // The transparent comparison lets find() take the string_view without making a string.
    thread_local std::map<std::string, Ref<OBDateFormatter>, std::less<>> formatters;
    auto it = formatters.find(key);
    if (it != formatters.end()) return it->second;
    Ref<OBDateFormatter> f = make();
    if (configure) configure(*f);
    formatters.emplace(std::string(key), f);
    return f;
}

Ref<OBDateFormatter> OBDateFormatter::posixFormatterForCurrentThread(std::string_view format, const OBTimeZone* zone) {
    Ref<OBTimeZone> z = zone ? Ref<OBTimeZone>(const_cast<OBTimeZone*>(zone)) : OBTimeZone::GMT();
    // Zone and format are both part of the key, since both are fixed when the formatter is
    // configured. The lambda may capture by reference because it runs, if at all, before this call
    // returns.
    std::string key = "OBDateFormatter.posix|" + z->name() + "|" + std::string(format);
    return formatterForCurrentThread(key, [&](OBDateFormatter& f) {
        // A fixed locale keeps the text the same whatever the current locale is, as
        // machine-readable formats need.
        f.setLocale(OBLocale::localeWithLocaleIdentifier("en_US_POSIX"));
        f.setTimeZone(z);
        f.setDateFormat(format);
    });
}

std::string OBDateFormatter::localizedStringFromDate_dateStyle_timeStyle(OBDate date, OBDateFormatterStyle dateStyle,
                                                                         OBDateFormatterStyle timeStyle) {
    Ref<OBDateFormatter> f = make();
    f->setDateStyle(dateStyle);
    f->setTimeStyle(timeStyle);
    return f->stringFromDate(date);
}

// The template names the wanted fields and ICU picks their order and punctuation for the locale;
// "MMMd" gives "MMM d" in US English. The options argument is ignored.
std::optional<std::string> OBDateFormatter::dateFormatFromTemplate_options_locale(std::string_view tmpl, uint64_t,
                                                                                  const OBLocale* locale) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> gen(
        icu::DateTimePatternGenerator::createInstance(obICULocale(locale), status));
    if (U_FAILURE(status)) return std::nullopt;
    icu::UnicodeString pattern = gen->getBestPattern(obICUString(tmpl), status);
    if (U_FAILURE(status) || pattern.isEmpty()) return std::nullopt;
    return obFromICU(pattern);
}

// Call with the lock held, as change() does. The recorded locale and zone may stay, since
// prepare() looks at them only when a format exists.
void OBDateFormatter::invalidate() {
    _impl->format.reset();
    _impl->plain.reset();
}

// Call with the lock held. True means that _impl->format is ready to use; on false the callers
// must not touch it, as it may be null. Though const, it replaces the cached formatters behind
// _impl.
bool OBDateFormatter::prepare() const {
    // Looked up on every call, so a formatter without its own locale or zone follows a change of
    // the current ones.
    std::string localeId = _locale ? _locale->localeIdentifier() : OBLocale::currentLocaleIdentifier();
    Ref<OBTimeZone> zone = _zone ? _zone : OBTimeZone::defaultTimeZone();
    if (_impl->format && _impl->builtLocale == localeId && _impl->builtZone == zone) return true;
    icu::Locale locale = icu::Locale::createCanonical(localeId.c_str());
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateFormat> f;
    // Dropped first, so that a plain formatter built for earlier settings is not left beside a new
    // format.
    _impl->plain.reset();
    if (_usesStyles) {
        if (_dateStyle == OBDateFormatterNoStyle && _timeStyle == OBDateFormatterNoStyle) {
            _impl->format.reset();
            return false;
        }
        auto date = icuStyle(_dateStyle);
        // The relative flag is combined only with a real date style; a time alone has no day to
        // name.
        if (_relative && date != icu::DateFormat::kNone) date = icu::DateFormat::EStyle(date | icu::DateFormat::kRelative);
        f.reset(icu::DateFormat::createDateTimeInstance(date, icuStyle(_timeStyle), locale));
        if (_relative && date != icu::DateFormat::kNone) {
            _impl->plain.reset(icu::DateFormat::createDateTimeInstance(icuStyle(_dateStyle), icuStyle(_timeStyle), locale));
            if (_impl->plain) _impl->plain->adoptTimeZone(obICUTimeZone(zone.get()));
        }
    } else {
        if (_format.empty()) {
            _impl->format.reset();
            return false;
        }
        f = std::make_unique<icu::SimpleDateFormat>(obICUString(_format), locale, status);
    }
    // Both checks are needed: the style factory reports failure by returning null, the pattern
    // constructor through status.
    if (U_FAILURE(status) || !f) return false;
    f->adoptTimeZone(obICUTimeZone(zone.get()));
    f->setLenient(_lenient);
    // Relative words stand first in a label: "Today", "Yesterday".
    if (_usesStyles && _relative) f->setContext(UDISPCTX_CAPITALIZATION_FOR_BEGINNING_OF_SENTENCE, status);
    _impl->format = std::move(f);
    // Recorded only after a successful build, so a failed one is tried again on the next use.
    _impl->builtLocale = localeId;
    _impl->builtZone = zone;
    return true;
}

std::string OBDateFormatter::dateFormat() const {
    std::lock_guard lock(_lock);
    if (!_usesStyles) return _format;
    if (!prepare()) return "";
    icu::UnicodeString pattern;
    // In style mode this gives the pattern ICU chose for the locale. A format that is not a
    // SimpleDateFormat leaves the pattern empty.
    if (auto* simple = dynamic_cast<icu::SimpleDateFormat*>(_impl->format.get())) simple->toPattern(pattern);
    return obFromICU(pattern);
}

// Returns a copy, because a reference would outlive the lock.
template <class T>
T OBDateFormatter::read(const T& field) const {
    std::lock_guard lock(_lock);
    return field;
}

// Field, mode and cache change under one hold of the lock, so prepare() does not see a new value
// beside an old formatter. Without usesStyles, the choice between pattern and styles stays as it
// was.
template <class T>
void OBDateFormatter::change(T& field, T value, std::optional<bool> usesStyles) {
    std::lock_guard lock(_lock);
    field = std::move(value);
    if (usesStyles) _usesStyles = *usesStyles;
    invalidate();
}

// Switches to the pattern but keeps the stored styles. Setting either style later switches back,
// and the other one counts again with its old value.
void OBDateFormatter::setDateFormat(std::string_view format) { change(_format, std::string(format), false); }

// The template is resolved once, for the locale of this moment; a later setLocale keeps the
// resulting pattern. If ICU finds no pattern, the present format stays. No lock is held here
// because the methods called take it themselves.
void OBDateFormatter::setLocalizedDateFormatFromTemplate(std::string_view tmpl) {
    std::optional<std::string> format = dateFormatFromTemplate_options_locale(tmpl, 0, locale().get());
    if (format) setDateFormat(*format);
}

OBDateFormatterStyle OBDateFormatter::dateStyle() const { return read(_usesStyles) ? read(_dateStyle) : OBDateFormatterNoStyle; }
void OBDateFormatter::setDateStyle(OBDateFormatterStyle style) { change(_dateStyle, clampStyle(style), true); }
OBDateFormatterStyle OBDateFormatter::timeStyle() const { return read(_usesStyles) ? read(_timeStyle) : OBDateFormatterNoStyle; }
void OBDateFormatter::setTimeStyle(OBDateFormatterStyle style) { change(_timeStyle, clampStyle(style), true); }
bool OBDateFormatter::doesRelativeDateFormatting() const { return read(_relative); }
void OBDateFormatter::setDoesRelativeDateFormatting(bool relative) { change(_relative, relative); }
bool OBDateFormatter::isLenient() const { return read(_lenient); }
void OBDateFormatter::setLenient(bool lenient) { change(_lenient, lenient); }
// Null is allowed and returns the formatter to the current locale, just as a null zone returns it
// to the default zone.
void OBDateFormatter::setLocale(Ref<OBLocale> locale) { change(_locale, std::move(locale)); }
void OBDateFormatter::setTimeZone(Ref<OBTimeZone> zone) { change(_zone, std::move(zone)); }

Ref<OBLocale> OBDateFormatter::locale() const {
    Ref<OBLocale> l = read(_locale);
    return l ? l : OBLocale::currentLocale();
}

Ref<OBTimeZone> OBDateFormatter::timeZone() const {
    Ref<OBTimeZone> z = read(_zone);
    return z ? z : OBTimeZone::defaultTimeZone();
}

std::string OBDateFormatter::stringFromDate(OBDate date) const {
    // Held until the text is finished: prepare() may replace the ICU formatter, and another thread
    // must not be using it then.
    std::lock_guard lock(_lock);
    if (!prepare()) return "";
    icu::UnicodeString out;
    UDate at = obICUDate(date);
    // ICU's calendars hold some 5.8 million years either side of 1970: past that a lenient one
    // pins the date, and NaN reaches conversions nothing defines. Such a moment has no text.
    if (!(std::fabs(at) <= kICUMaximumMilliseconds)) return "";
    if (_impl->plain) {
        // The format's own zone is used, so days are divided at the same midnight as in the text.
        UDate moved = movedToWallClockDay(at, _impl->format->getTimeZone());
        if (moved != at) {
            icu::UnicodeString plain;
            _impl->format->format(moved, out);
            _impl->plain->format(moved, plain);
            // The two formatters share styles, locale and zone, so different text means that a
            // relative word came out. Equal text means there was none, and the unmoved date must
            // be written instead.
            if (out != plain) return obFromICU(out);
            // ICU appends to the string it is given, so the text of the moved date has to be
            // cleared first.
            out.remove();
        }
    }
    _impl->format->format(at, out);
    return obFromICU(out);
}

std::optional<OBDate> OBDateFormatter::dateFromString(std::string_view text) const {
    std::lock_guard lock(_lock);
    if (!prepare()) return std::nullopt;
    icu::UnicodeString s = obICUString(text);
    icu::ParsePosition pos(0);
    UDate ms = _impl->format->parse(s, pos);
    // The whole text must match: with "yyyy-MM-dd", "2024-01-02x" stops at 10 of 11 characters and
    // gives none.
    if (pos.getErrorIndex() >= 0 || pos.getIndex() != s.length() || s.isEmpty()) return std::nullopt;
    return obDateFromICU(ms);
}

// dateFormat() takes the lock, so this must not be called by code that already holds it.
std::string OBDateFormatter::description() const { return "<OBDateFormatter: \"" + dateFormat() + "\">"; }

OB_REGISTERS(OBDateFormatter);

void OBDateFormatter::obRegister(OBRegistry& r) {
    r.def<OBDateFormatter, OBObject>("OBDateFormatter")
        .property("dateFormat", &OBDateFormatter::dateFormat, &OBDateFormatter::setDateFormat)
        .property("dateStyle", &OBDateFormatter::dateStyle, &OBDateFormatter::setDateStyle)
        .property("timeStyle", &OBDateFormatter::timeStyle, &OBDateFormatter::setTimeStyle)
        .property("doesRelativeDateFormatting", &OBDateFormatter::doesRelativeDateFormatting,
                  &OBDateFormatter::setDoesRelativeDateFormatting)
        .property("locale", &OBDateFormatter::locale, &OBDateFormatter::setLocale)
        .property("timeZone", &OBDateFormatter::timeZone, &OBDateFormatter::setTimeZone)
        .exposed("stringFromDate:", &OBDateFormatter::stringFromDate);
}
