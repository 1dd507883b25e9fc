#pragma once
// Application records: what the device knows of each installed application,
// one property list per application in "/var/db/vyn/applications" (written by
// the installer; the folder belongs to the system). Keys: "BundleIdentifier",
// "BundlePath" (device path of the ".app" folder), "ApplicationType" ("User",
// "System", "Internal"), "ProfileValidated" (a developer-signed application),
// "ShortVersionString", "Version", "PlugIns" (the plug-ins shipped in the
// application, each a dictionary with its own "BundleIdentifier" and
// "ProfileValidated"; see PSPlugInRecord).

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <string>
#include <string_view>
#include <vector>

class OBRegistry;

// Posted system-wide after a record is written or removed.
inline constexpr std::string_view PSApplicationRegisteredNotification = "com.orivane.Appregistry.applicationRegistered";
inline constexpr std::string_view PSApplicationUnregisteredNotification = "com.orivane.Appregistry.applicationUnregistered";

inline constexpr std::string_view PSApplicationTypeUser = "User";
inline constexpr std::string_view PSApplicationTypeSystem = "System";
inline constexpr std::string_view PSApplicationTypeInternal = "Internal";

class PSApplicationRecord : public OBObject {
public:
    static Ref<PSApplicationRecord> recordForBundleIdentifier(std::string_view bundleIdentifier);
    static std::vector<Ref<PSApplicationRecord>> allRecords();
    // Writes (or replaces) a record; false for a dictionary without a plain bundle identifier.
    static bool registerRecord(const OBDictionary& record);
    static void unregisterRecord(std::string_view bundleIdentifier);
    // The record whose bundle holds this host path (an executable), or null.
    static Ref<PSApplicationRecord> recordContainingPath(std::string_view hostPath);

    std::string bundleIdentifier() const { return _record["BundleIdentifier"].string(); }
    std::string applicationType() const { return _record["ApplicationType"].string(); }
    std::string bundlePath() const { return _record["BundlePath"].string(); }
    bool isProfileValidated() const { return _record["ProfileValidated"].boolValue(); }
    std::string shortVersionString() const { return _record["ShortVersionString"].string(); }
    // Installed and usable: a known application type and its bundle on disk.
    bool hasValidState() const;
    const OBDictionary& dictionary() const noexcept { return _record; }

    static void obRegister(OBRegistry&);

private:
    explicit PSApplicationRecord(OBDictionary record) : _record(std::move(record)) {}
    OBDictionary _record;
};
