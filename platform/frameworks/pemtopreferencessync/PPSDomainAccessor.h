#pragma once
// The wrist device's own copy of a preference domain, as the phone keeps it:
// "/var/mobile/Library/PemtoPreferences/<domain>.plist" (a binary property list).
// Changes stay in memory until `synchronize`, which merges them into what the
// file holds then and writes it whole.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <mutex>
#include <set>
#include <string>
#include <string_view>

class OBRegistry;

inline constexpr std::string_view PPSDomainAccessorFolder = "/var/mobile/Library/PemtoPreferences";

class PPSDomainAccessor : public OBObject {
public:
    // "initWithDomain:": null for a domain that is not one plain name (empty, ".", "..", or with a "/").
    static Ref<PPSDomainAccessor> makeWithDomain(std::string domain);

    const std::string& domain() const noexcept { return _domain; }
    std::string path() const;

    OBValue objectForKey(std::string_view key) const;
    // A null value removes the key.
    void setObject_forKey(const OBValue& value, std::string_view key);
    bool synchronize();

    static void obRegister(OBRegistry&);

private:
    explicit PPSDomainAccessor(std::string domain) : _domain(std::move(domain)) {}
    OBDictionary readFile() const;

    const std::string _domain;
    mutable std::mutex _lock;
    OBDictionary _values;
    std::set<std::string> _changed;
};
