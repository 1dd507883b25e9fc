#pragma once
// The cloud backup service's configuration document: typed answers with fixed
// defaults, so a missing document, key or malformed value gives the default.
// `configurationWithURL_error` fetches one; `RKServiceConfigurationURL` is where.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class OBError;
class OBRegistry;
class OBURL;

// The preference that moves the endpoint, in the framework's preference domain.
inline constexpr std::string_view RKServiceConfigurationURLPreferenceKey = "ConfigurationURL";
inline constexpr std::string_view RKServicePreferenceDomain = "com.orivane.Rekeep";
// The built-in endpoint: no service of ours runs on the device, so the loopback interface.
inline constexpr std::string_view RKServiceBuiltInConfigurationURL = "http://127.0.0.1:8443/configuration";

// The preference "ConfigurationURL", else the built-in endpoint; text that is no URL fails the
// internal-consistency check.
Ref<OBURL> RKServiceConfigurationURL();

class RKServiceConfiguration : public OBObject {
public:
    static Ref<RKServiceConfiguration> defaultConfiguration();
    static Ref<RKServiceConfiguration> configurationWithPropertyList(std::optional<OBDictionary> plist);
    // Fetched with the blocking send (not on the main thread); a body that is not a property list of a
    // dictionary fails with code 1, whatever the status.
    static Ref<RKServiceConfiguration> configurationWithURL_error(const Ref<OBURL>& URL, Ref<OBError>* error);

    const std::optional<OBDictionary>& propertyList() const noexcept { return _plist; }

    std::optional<std::vector<std::string>> bundleIDsNotToBackUp() const;
    std::set<std::string> domainNamesNotToBackUp() const;
    uint64_t addFilesCount() const { return _positiveIntegerForKey_defaultValue("addFilesCount", 100); }
    uint64_t addFilesSize() const { return _positiveIntegerForKey_defaultValue("addFilesSize", 33554432); }
    uint64_t getFilesCount() const { return _positiveIntegerForKey_defaultValue("getFilesCount", 100); }
    uint64_t getFilesSize() const { return _positiveIntegerForKey_defaultValue("getFilesSize", 33554432); }
    uint64_t removeFilesCount() const { return _positiveIntegerForKey_defaultValue("removeFilesCount", 100); }
    uint64_t listFilesCount() const { return _positiveIntegerForKey_defaultValue("listFilesCount", 1000); }
    uint64_t maxInflightContainers() const { return _positiveIntegerForKey_defaultValue("maxInflightContainers", 4); }
    uint64_t maxFileAttributesSize() const { return _positiveIntegerForKey_defaultValue("maxFileAttributesSize", 2048); }

    // A number whose integer part is 1 or more and fits 64 unsigned bits; anything else (absent, another
    // type, a boolean, zero, negative, too large, infinite, not a number) gives the default.
    uint64_t _positiveIntegerForKey_defaultValue(std::string_view key, uint64_t defaultValue) const;

    std::string description() const override;
    static void obRegister(OBRegistry&);

private:
    RKServiceConfiguration() = default;
    std::optional<OBDictionary> _plist;
};
