/*
 * Answers questions about locales by running identifiers through ICU and keeping one current
 * identifier for the process. That identifier sits in a leaked, mutex-guarded object, filled by
 * the setter or, on first demand, from the environment. An ordinary locale stores its own
 * identifier when it is made, while the autoupdating one stores none and looks up the current one
 * for its answers. Language, country and script are parsed again from the identifier at each call.
 */
#include "platform/core/OBLocale.h"

#include "platform/core/OBICUSupport.h"
#include "platform/core/OBRuntime.h"

#include <cstdlib>
#include <mutex>

namespace {

std::string canonical(std::string_view identifier) {
    icu::Locale l = icu::Locale::createCanonical(std::string(identifier).c_str());
    return l.isBogus() ? std::string() : std::string(l.getName());
}

// "de_DE.UTF-8@euro" → "de_DE"; "C" and "POSIX" say nothing.
std::string fromEnvironment() {
    // An unusable value falls through to the next variable: LC_ALL=C with LANG=de_DE.UTF-8 gives
    // "de_DE".
    for (const char* name : {"LC_ALL", "LANG"}) {
        const char* v = std::getenv(name);
        if (!v || !*v) continue;
        std::string s(v);
        s = s.substr(0, s.find_first_of(".@"));
        if (s.empty() || s == "C" || s == "POSIX") continue;
        return canonical(s);
    }
    return "en_US";
}

struct Current {
    std::mutex lock;
    bool set = false;
    std::string identifier;
};

Current& current() {
    // Never deleted, so the mutex stays usable while other static objects are destroyed at exit.
    static auto* c = new Current;
    return *c;
}

}  // namespace

Ref<OBLocale> OBLocale::localeWithLocaleIdentifier(std::string_view identifier) {
    return adopt(new OBLocale(canonical(identifier), false));
}

Ref<OBLocale> OBLocale::currentLocale() { return adopt(new OBLocale(currentLocaleIdentifier(), false)); }

Ref<OBLocale> OBLocale::autoupdatingCurrentLocale() {
    static OBLocale* shared = new OBLocale(std::string(), true);
    return shared;
}

Ref<OBLocale> OBLocale::systemLocale() {
    static OBLocale* shared = new OBLocale(std::string(), false);
    return shared;
}

void OBLocale::setCurrentLocaleIdentifier(std::string_view identifier) {
    Current& c = current();
    std::lock_guard lock(c.lock);
    c.identifier = canonical(identifier);
    c.set = true;
}

std::string OBLocale::currentLocaleIdentifier() {
    Current& c = current();
    std::lock_guard lock(c.lock);
    // The environment is read at most once, and not at all if the setter ran first; changing LANG
    // after that has no effect here.
    if (!c.set) {
        c.identifier = fromEnvironment();
        c.set = true;
    }
    return c.identifier;
}

std::vector<std::string> OBLocale::preferredLanguages() {
    std::vector<std::string> out;
    auto add = [&](std::string_view id) {
        icu::Locale l = icu::Locale::createCanonical(std::string(id).c_str());
        UErrorCode status = U_ZERO_ERROR;
        std::string tag = l.toLanguageTag<std::string>(status);
        // Identifiers that ICU cannot turn into a tag are dropped, as is "und", the tag for an
        // undetermined language.
        if (U_SUCCESS(status) && !tag.empty() && tag != "und") out.push_back(tag);
    };
    if (const char* v = std::getenv("LANGUAGE"); v && *v) {
        std::string_view list(v);
        // Takes one colon-separated entry per turn: "de:en_US" adds "de", then "en-US", and the
        // missing second colon empties the list and ends the loop.
        while (!list.empty()) {
            size_t colon = list.find(':');
            add(list.substr(0, colon));
            list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
        }
    }
    // Also reached when LANGUAGE is set but none of its entries gave a tag.
    if (out.empty()) add(currentLocaleIdentifier());
    return out;
}

// The autoupdating locale takes the lock anew at each call, so a language and a country asked for
// in turn can belong to different locales if the setting changes in between.
std::string OBLocale::localeIdentifier() const { return _autoupdating ? currentLocaleIdentifier() : _identifier; }

std::string OBLocale::languageCode() const { return icu::Locale(localeIdentifier().c_str()).getLanguage(); }
std::string OBLocale::countryCode() const { return icu::Locale(localeIdentifier().c_str()).getCountry(); }
std::string OBLocale::scriptCode() const { return icu::Locale(localeIdentifier().c_str()).getScript(); }

std::string OBLocale::description() const {
    return "<OBLocale: " + (_autoupdating ? "autoupdating " + localeIdentifier() : _identifier) + ">";
}

bool OBLocale::isEqual(const OBObject* other) const {
    auto* o = dynamic_cast<const OBLocale*>(other);
    // The flag counts too: the autoupdating locale differs from a currentLocale() snapshot even
    // while both give the same identifier.
    return o && o->_autoupdating == _autoupdating && o->localeIdentifier() == localeIdentifier();
}

size_t OBLocale::hash() const { return std::hash<std::string>{}(localeIdentifier()); }

OB_REGISTERS(OBLocale);

void OBLocale::obRegister(OBRegistry& r) {
    r.def<OBLocale, OBObject>("OBLocale")
        .exposed("localeIdentifier", &OBLocale::localeIdentifier)
        .exposed("languageCode", &OBLocale::languageCode)
        .exposed("countryCode", &OBLocale::countryCode)
        .classMethod("currentLocale", &OBLocale::currentLocale)
        .classMethod("autoupdatingCurrentLocale", &OBLocale::autoupdatingCurrentLocale)
        .classMethod("systemLocale", &OBLocale::systemLocale)
        .factory([] { return Ref<OBObject>(OBLocale::currentLocale()); });
}
