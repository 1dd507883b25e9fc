#pragma once
// Device-management settings: restrictions a management profile sets, each an
// effective boolean where 1 is an explicit yes, 2 an explicit no and 0 no
// setting at all. Stored under the root for every program; a change is
// announced system-wide.

#include <string>
#include <string_view>

inline constexpr std::string_view PSManagedSettingsDidChangeNotification =
    "com.orivane.managedconfiguration.effectivesettingschanged";

// The feature settings the programs ask about.
inline constexpr std::string_view PSFeatureCloudBackupAllowed = "allowCloudBackup";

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
    static std::string storePath();
};
