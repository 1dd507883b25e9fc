#pragma once
// A locale, by its identifier ("en_US", "de_DE", "en_US_POSIX", "ja_JP@calendar=japanese").
// The current locale is a process setting: the device model or a test sets it
// with setCurrentLocaleIdentifier; until then it comes from the environment
// (LC_ALL, then LANG), and "en_US" when that says nothing or only "C"/"POSIX".

#include "platform/core/OBObject.h"

#include <string>
#include <string_view>
#include <vector>

class OBRegistry;

class OBLocale : public OBObject {
public:
    // Any identifier makes a locale (ICU falls back to the root data for unknown ones).
    static Ref<OBLocale> localeWithLocaleIdentifier(std::string_view identifier);
    // The current locale as it is now.
    static Ref<OBLocale> currentLocale();
    // A locale that always answers as the current one, following later changes.
    static Ref<OBLocale> autoupdatingCurrentLocale();
    // The root locale: locale-independent behaviour.
    static Ref<OBLocale> systemLocale();

    static void setCurrentLocaleIdentifier(std::string_view identifier);
    static std::string currentLocaleIdentifier();
    // The user's preferred languages, most preferred first ("en-US").
    static std::vector<std::string> preferredLanguages();

    // Canonical identifier, "_"-separated ("en_US"); "" for the root locale.
    std::string localeIdentifier() const;
    std::string languageCode() const;
    std::string countryCode() const;
    std::string scriptCode() const;
    bool isAutoupdating() const noexcept { return _autoupdating; }

    std::string description() const override;
    bool isEqual(const OBObject* other) const override;
    size_t hash() const override;

    static void obRegister(OBRegistry&);

private:
    OBLocale(std::string identifier, bool autoupdating) : _identifier(std::move(identifier)), _autoupdating(autoupdating) {}
    std::string _identifier;
    bool _autoupdating;
};
