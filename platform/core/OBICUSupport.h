#pragma once
// Private to platform/core's sources: the bridges between our strings, locales
// and time zones and ICU's. Never included from a public header.

#include "platform/core/OBLocale.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>
#include <unicode/utypes.h>

#include <string>
#include <string_view>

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
