#pragma once
// Device-management settings: restrictions a management profile sets, each an
// effective boolean where 1 is an explicit yes, 2 an explicit no and 0 no
// setting at all. A client (a program, by its type) may also restrict boolean
// settings to false; while any client does, the setting is an explicit no.
// Stored under the root for every program; a change is announced system-wide.

#include "platform/core/OBValue.h"

#include <string>
#include <string_view>
#include <vector>

inline constexpr std::string_view PSManagedSettingsDidChangeNotification =
    "com.orivane.managedconfiguration.effectivesettingschanged";
// Announced system-wide when device management installs or removes books.
inline constexpr std::string_view PSManagedBooksDidChangeNotification = "com.orivane.managedconfiguration.managedbookschanged";

// The feature settings the programs ask about.
inline constexpr std::string_view PSFeatureCloudBackupAllowed = "allowCloudBackup";
inline constexpr std::string_view PSFeatureEnterpriseBookBackupAllowed = "allowEnterpriseBookBackup";
// The stores a restriction can close: music, films and television, and books.
inline constexpr std::string_view PSFeatureMediaStoreAllowed = "allowMediaStore";
inline constexpr std::string_view PSFeatureBookStoreAllowed = "allowBookStore";
// Whether explicit content may be shown and bought.
inline constexpr std::string_view PSFeatureExplicitContentAllowed = "allowExplicitContent";
// The user's consent to share usage with application makers (none without an explicit yes).
inline constexpr std::string_view PSFeatureAppAnalyticsAllowed = "allowAppAnalytics";
// Every store purchase asks for the password, with no grace period after the last one (an explicit yes).
inline constexpr std::string_view PSSettingRequireStorePasswordImmediately = "requireStorePasswordImmediately";
// The list setting of the applications whose data stays out of every backup.
inline constexpr std::string_view PSSettingAppsRestrictedFromBackup = "appsRestrictedFromBackup";

enum PSManagedBool : int {
    PSManagedBoolNoData = 0,
    PSManagedBoolExplicitYes = 1,
    PSManagedBoolExplicitNo = 2,
};

class PSManagedSettings {
public:
    static PSManagedBool effectiveBoolValueForSetting(std::string_view setting);
    // A feature that a restriction forbids: its setting is an explicit no.
    static bool isBoolSettingLockedDownByRestrictions(std::string_view setting);
    // For tests and tools: NoData removes the setting.
    static bool setEffectiveBoolValue(std::string_view setting, PSManagedBool value);
    // The client's restrictions ({setting: false}) in place of its earlier ones; empty lifts them.
    static bool applyRestrictionDictionary_clientType(const OBDictionary& restrictions, std::string_view clientType);

    // Managed books are backed up unless a restriction says no.
    static bool isEnterpriseBookBackupAllowed();
    // The ephemeral multi-user mode: the device set-up's flag, the one the backup agent checks.
    static bool isEphemeralMultiUser();
    // Bundle identifiers of the applications kept out of backups (plain identifiers only).
    static std::vector<std::string> appsRestrictedFromBackup();
    static bool setAppsRestrictedFromBackup(const std::vector<std::string>& bundleIdentifiers);
    static std::string storePath();
};
