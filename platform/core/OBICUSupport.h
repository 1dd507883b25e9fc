#pragma once
// Private to platform/core's sources: the bridges between our strings, locales
// and time zones and ICU's. Never included from a public header.

#include "platform/core/OBDate.h"
#include "platform/core/OBLocale.h"
#include "platform/core/OBTimeZone.h"

#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>
#include <unicode/utypes.h>

#include <memory>
#include <string>
#include <string_view>

struct OBTimeZone::Impl {
    std::unique_ptr<icu::TimeZone> zone;
};

inline icu::UnicodeString obICUString(std::string_view s) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), int32_t(s.size())));
}

inline std::string obFromICU(const icu::UnicodeString& s) {
    std::string out;
    s.toUTF8String(out);
    return out;
}

// The ICU locale of one of ours; null means the current locale.
inline icu::Locale obICULocale(const OBLocale* locale) {
    std::string id = locale ? locale->localeIdentifier() : OBLocale::currentLocaleIdentifier();
    return icu::Locale::createCanonical(id.c_str());
}

// The root locale, for locale-independent case mapping and the like.
inline const icu::Locale& obICURootLocale() { return icu::Locale::getRoot(); }

// ICU counts milliseconds since 1970; our dates count seconds since 2001.
inline UDate obICUDate(OBDate date) { return date.timeIntervalSince1970() * 1000.0; }
inline OBDate obDateFromICU(UDate ms) { return OBDate::withTimeIntervalSince1970(ms / 1000.0); }

// A time zone for ICU to own; null means the default time zone.
inline icu::TimeZone* obICUTimeZone(const OBTimeZone* zone) {
    Ref<OBTimeZone> z = zone ? Ref<OBTimeZone>(const_cast<OBTimeZone*>(zone)) : OBTimeZone::defaultTimeZone();
    return z->impl().zone->clone();
}
