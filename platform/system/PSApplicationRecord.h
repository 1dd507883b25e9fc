#pragma once
// Application records: what the device knows of each installed application,
// one property list per application in "/var/db/vyn/applications" (written by
// the installer; the folder belongs to the system). Keys: "BundleIdentifier",
// "BundlePath" (device path of the ".app" folder), "ApplicationType" ("User",
// "System", "Internal"), "ProfileValidated" (a developer-signed application),
// "ShortVersionString", "Version", "PlugIns" (the plug-ins shipped in the
// application, each a dictionary with its own "BundleIdentifier" and
// "ProfileValidated"; see PSPlugInRecord). The workspace adds the install's
// keys below (placeholder, install type, containers, progress, store values).

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <functional>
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

// Keys the workspace and the home screen keep in a record.
inline constexpr std::string_view PSApplicationRecordPlaceholderKey = "IsPlaceholder";
inline constexpr std::string_view PSApplicationRecordRemovedSystemAppKey = "IsRemovedSystemApp";
inline constexpr std::string_view PSApplicationRecordInstallTypeKey = "InstallType";
inline constexpr std::string_view PSApplicationRecordExecutableKey = "Executable";
inline constexpr std::string_view PSApplicationRecordBundleContainerKey = "BundleContainer";
inline constexpr std::string_view PSApplicationRecordDataContainerKey = "Container";
inline constexpr std::string_view PSApplicationRecordInfoKey = "InfoDictionary";
inline constexpr std::string_view PSApplicationRecordIdentifierForVendorKey = "IdentifierForVendor";
inline constexpr std::string_view PSApplicationRecordStoreValuesKey = "StoreValues";
inline constexpr std::string_view PSApplicationRecordInstallProgressKey = "InstallProgress";
inline constexpr std::string_view PSApplicationRecordBadgeKey = "BadgeValue";
// What a backup reads of an application and of each plug-in in "PlugIns": whether it keeps its data
// in a container of its own (absent: it does when it has a "Container"), its entitlements, and its
// group containers (group identifier → device path).
inline constexpr std::string_view PSApplicationRecordContainerizedKey = "IsContainerized";
inline constexpr std::string_view PSApplicationRecordEntitlementsKey = "Entitlements";
inline constexpr std::string_view PSApplicationRecordGroupContainersKey = "GroupContainers";

class PSPlugInRecord;

class PSApplicationRecord : public OBObject {
public:
    static Ref<PSApplicationRecord> recordForBundleIdentifier(std::string_view bundleIdentifier);
    static std::vector<Ref<PSApplicationRecord>> allRecords();
    // Writes (or replaces) a record; false for a dictionary without a plain bundle identifier.
    static bool registerRecord(const OBDictionary& record);
    static void unregisterRecord(std::string_view bundleIdentifier);
    // Changes a record in place while no other program changes it; the edit answers whether to
    // write. False when there is no such record or the write fails.
    static bool updateRecord(std::string_view bundleIdentifier, const std::function<bool(OBDictionary&)>& edit);
    // Whether an identifier may name files: letters, digits, ".", "-" and "_", not starting with ".".
    static bool isPlainIdentifier(std::string_view identifier);
    // The record whose bundle holds this host path (an executable), or null.
    static Ref<PSApplicationRecord> recordContainingPath(std::string_view hostPath);

    std::string bundleIdentifier() const { return _record["BundleIdentifier"].string(); }
    std::string applicationType() const { return _record["ApplicationType"].string(); }
    std::string bundlePath() const { return _record["BundlePath"].string(); }
    bool isProfileValidated() const { return _record["ProfileValidated"].boolValue(); }
    std::string shortVersionString() const { return _record["ShortVersionString"].string(); }
    bool isPlaceholder() const { return _record[PSApplicationRecordPlaceholderKey].boolValue(); }
    int64_t installType() const { return _record[PSApplicationRecordInstallTypeKey].longLongValue(); }
    // Installed and usable: a known application type and its bundle on disk.
    bool hasValidState() const;
    // Installed in full: usable and no placeholder.
    bool isInstalled() const { return !isPlaceholder() && hasValidState(); }
    std::string bundleVersion() const { return _record["Version"].stringValue(); }
    // The data container's device path, empty when it has none.
    std::string dataContainerPath() const { return _record[PSApplicationRecordDataContainerKey].stringValue(); }
    bool isContainerized() const;
    OBDictionary entitlements() const { return _record[PSApplicationRecordEntitlementsKey].dictionary(); }
    OBDictionary groupContainers() const { return _record[PSApplicationRecordGroupContainersKey].dictionary(); }
    // The plug-ins the record lists, in its order.
    std::vector<Ref<PSPlugInRecord>> plugIns() const;
    const OBDictionary& dictionary() const noexcept { return _record; }

    static void obRegister(OBRegistry&);

private:
    explicit PSApplicationRecord(OBDictionary record) : _record(std::move(record)) {}
    OBDictionary _record;
};
