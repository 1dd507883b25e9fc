#pragma once
// User defaults: a program's own domain and named preference domains, each a
// property list under the device's preferences folder, so programs read one
// another's domains as on the device. Registered defaults answer what no
// domain holds. Changes write through at once; synchronize() reports whether
// the domain is safely on disk.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <mutex>
#include <optional>
#include <string>
#include <string_view>

class OBRegistry;

// Posted on the default notification centre, with the defaults object, after a change.
inline constexpr std::string_view OBUserDefaultsDidChangeNotification = "OBUserDefaultsDidChangeNotification";
// The global domain's key for the user's preferred languages (an array of codes, "en", "fr").
inline constexpr std::string_view OBLanguagesKey = "OBLanguages";
inline constexpr std::string_view OBGlobalDomain = "OBGlobalDomain";

class OBUserDefaults : public OBObject {
public:
    // The current program's domain (its identifier).
    static OBUserDefaults* standardUserDefaults();
    // A named domain ("com.orivane.demo-settings").
    static Ref<OBUserDefaults> makeWithSuiteName(std::string suiteName);
    // Another program's domain as it stands on disk, or null when it has none.
    static Ref<OBUserDefaults> sharedResourcesDomain(std::string_view domain);
    // Where a domain's property list lives.
    static std::string pathForDomain(std::string_view domain);

    const std::string& domainName() const noexcept { return _domain; }

    OBValue objectForKey(std::string_view key);
    // A null value removes the key.
    void setObject(const OBValue& value, std::string_view key);
    void removeObjectForKey(std::string_view key) { setObject(OBValue(), key); }

    // Typed reads with the platform's conversions: a boolean from a boolean, a number or a
    // string ("YES", "true", a non-zero number); an integer from a number or a numeric string.
    bool boolForKey(std::string_view key);
    int64_t integerForKey(std::string_view key);
    double doubleForKey(std::string_view key);
    std::string stringForKey(std::string_view key);
    OBArray arrayForKey(std::string_view key);
    OBDictionary dictionaryForKey(std::string_view key);
    OBData dataForKey(std::string_view key);
    void setBool(bool value, std::string_view key) { setObject(OBValue(value), key); }
    void setInteger(int64_t value, std::string_view key) { setObject(OBValue(value), key); }
    void setDouble(double value, std::string_view key) { setObject(OBValue(value), key); }

    // The preference readers: valid only for a value of the right form. A boolean is a
    // boolean or one of the strings "true", "false", "YES", "NO" (any case); an integer is a
    // number or a string of digits. The callers fall back from one to the other.
    std::optional<bool> booleanValueForKey(std::string_view key);
    std::optional<int64_t> integerValueForKey(std::string_view key);

    void registerDefaults(const OBDictionary& defaults);
    // The domain merged over the registered defaults.
    OBDictionary dictionaryRepresentation();
    OBDictionary persistentDomain();

    // Writes what is not yet on disk; false when the domain cannot be written.
    bool synchronize();
    // How many times this process has written a domain: callers keeping what they read for a while look again
    // when it moves.
    static uint64_t writeCount() noexcept;

    static void obRegister(OBRegistry&);

private:
    explicit OBUserDefaults(std::string domain) : _domain(std::move(domain)) {}
    void reloadIfChanged();
    bool write();
    void notifyChange(std::string_view key);

    std::string _domain;
    std::recursive_mutex _lock;
    OBDictionary _values;
    OBDictionary _registered;
    int64_t _loadedStamp = -1;  // modification time of the file when read, in nanoseconds
    bool _dirty = false;
};
