#include "arkivo/plugins/list/RKDataMigratorPlugin.h"

#include "arkivo/engine/RKSettingsContext.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/frameworks/rekeep/RKDeviceInfo.h"
#include "platform/frameworks/rekeep/RKEngine.h"
#include "platform/frameworks/rekeep/RKError.h"
#include "platform/frameworks/rekeep/RKFileWithoutLinks.h"
#include "platform/frameworks/rekeep/RKLog.h"
#include "platform/frameworks/rekeep/RKMobileUID.h"
#include "platform/frameworks/rekeep/RKPathSplit.h"
#include "platform/frameworks/rekeep/RKProperties.h"
#include "platform/frameworks/rekeep/RKRestoreDirectory.h"
#include "platform/frameworks/rekeep/RKRestoreInfo.h"
#include "platform/frameworks/rekeep/RKStringWithDate.h"
#include "platform/system/PSDataMigration.h"
#include "platform/system/drivers/HWKeyStoreService.h"

#include <cerrno>
#include <sys/stat.h>
#include <set>

namespace {

constexpr const char* kFile = "RKDataMigratorPlugin";
const std::set<std::string, std::less<>> kKeptPreferences = {"EnableBackupScheduling", "AllowMelodexBackup",
                                                             "DisabledDomains", "Options", "DebugContext"};

std::string stagingDirOf(RKEngine* engine) {
    auto* context = static_cast<RKSettingsContext*>(engine->settingsContextObject());
    return context->incompleteRestoreDir().value_or("");
}

std::string parentOf(const std::string& path) { return path.substr(0, path.find_last_of('/')); }

Ref<OBError> posixError(const std::string& text, const std::string& path) {
    int saved = errno;
    return RKError::errorWithCode(RKErrorCodeGeneral, text, RKError::posixErrorWithErrno(saved, text, path), path);
}

// Makes the folder, replacing a file that stands where it or a folder above it belongs.
Ref<OBError> makeDirectory(const std::string& dir) {
    static constexpr const char* kMethod = "-[RKDataMigratorPlugin _updateRekeepPreferencesWithEngine:]";
    if (RKMakeDirectoriesWithoutLinks(dir) == 0) return nullptr;
    if (errno != EEXIST && errno != ENOTDIR) return posixError("Error creating directory", dir);
    for (std::string at = dir; at.size() > 1; at = parentOf(at)) {
        struct stat status {};
        if (RKStatWithoutLinks(at, &status) != 0 || S_ISDIR(status.st_mode)) continue;
        RK_LOG_DEFAULT(kFile, kMethod, "Removing existing file at %@", at);
        if (RKUnlinkWithoutLinks(at) != 0) return posixError("Error removing file", dir);
        break;
    }
    if (RKMakeDirectoriesWithoutLinks(dir) != 0) return posixError("Error creating directory", dir);
    return nullptr;
}

}  // namespace

bool RKDataMigratorPlugin::isPlainDomainName(std::string_view domain) {
    return !domain.empty() && domain != "." && domain.find('/') == std::string_view::npos &&
           domain.find("..") == std::string_view::npos && domain.find('\0') == std::string_view::npos;
}

Ref<OBError> RKDataMigratorPlugin::preparingBackupWithEngine(RKEngine* engine) {
    if (RKProperties* properties = engine->properties()) properties->setPasscodeSet(HWKeyStoreService::isPasscodeSet());
    return nullptr;
}

Ref<OBError> RKDataMigratorPlugin::endingRestoreWithEngine(RKEngine* engine) {
    if (Ref<OBError> e = _setDMContextWithEngine(engine)) return e;
    if (Ref<OBError> e = _updateRekeepPreferencesWithEngine(engine)) return e;
    return _restoreDefaultsWithEngine(engine);
}

Ref<OBError> RKDataMigratorPlugin::_setDMContextWithEngine(RKEngine* engine) {
    Ref<RKProperties> properties = engine->properties() ? Ref<RKProperties>(engine->properties()) : RKProperties::properties();
    std::string kind = engine->isDriveEngine()
                           ? obStringWithFormat("%@ Melodex", properties->isEncrypted() ? "encrypted" : "unencrypted")
                           : std::string("Skyvault");
    std::string source = engine->isMigrate() ? obStringWithFormat("\"%@\" (%@ %@)", properties->deviceName(),
                                                                  properties->productType(), properties->deviceID())
                                             : std::string("same device");
    auto* context = static_cast<RKSettingsContext*>(engine->settingsContextObject());
    OBDictionary dm;
    dm.set("Reason", OBValue(obStringWithFormat("Restored from an %@ backup of %@ created using %@ at %@", kind, source,
                                                properties->buildVersion(), RKStringWithDate(properties->date()))));
    dm.set("DidRestoreFromBackup", OBValue(true));
    dm.set("DidMigrateBackupFromDifferentDevice", OBValue(engine->isMigrate()));
    dm.set("ShouldPreserveSettingsAfterRestore", OBValue(context->shouldPreserveSettings()));
    dm.set("WasPasscodeSetInBackup", OBValue(properties->wasPasscodeSet()));
    dm.set("DidRestoreFromCloudBackup", OBValue(engine->isServiceEngine()));
    RK_LOG_DEFAULT(kFile, "-[RKDataMigratorPlugin _setDMContextWithEngine:]", "Setting data migration context: %@",
                   OBValue(dm));
    PSDataMigration::setContext(dm);
    return nullptr;
}

Ref<OBError> RKDataMigratorPlugin::_updateRekeepPreferencesWithEngine(RKEngine* engine) {
    static constexpr const char* kMethod = "-[RKDataMigratorPlugin _updateRekeepPreferencesWithEngine:]";
    std::string path = stagingDirOf(engine) + std::string(RKRekeepPreferencesPath);
    std::optional<OBDictionary> stored = RKReadDictionaryWithoutLinks(path);
    if (!stored) {
        RK_LOG_DEFAULT(kFile, kMethod, "Rekeep preferences not found in backup. Creating empty one.");
        if (Ref<OBError> e = makeDirectory(parentOf(path))) return e;
    }
    OBDictionary preferences;
    for (const auto& [key, value] : stored.value_or(OBDictionary{})) {
        if (kKeptPreferences.count(key)) {
            RK_LOG_DEFAULT(kFile, kMethod, "Restoring Rekeep preference: %@", key);
            preferences.set(key, value);
        } else {
            RK_LOG_DEFAULT(kFile, kMethod, "Not restoring Rekeep preference: %@", key);
        }
    }
    Ref<RKRestoreInfo> info = RKRestoreInfo::restoreInfo();
    info->setDate(OBDate::now());
    info->setWasCloudRestore(engine->isServiceEngine());
    info->setBackupBuildVersion(engine->properties() ? engine->properties()->buildVersion() : std::string());
    info->setDeviceBuildVersion(RKBuildVersion());
    preferences.set("RestoreInfo", OBValue(info->dictionaryRepresentation()));
    if (RKWriteDictionaryAtomicallyWithoutLinks(path, preferences) != 0)
        return posixError("Error saving Rekeep preferences", path);
    return nullptr;
}

Ref<OBError> RKDataMigratorPlugin::_restoreDefaultsWithEngine(RKEngine* engine) {
    static constexpr const char* kMethod = "-[RKDataMigratorPlugin _restoreDefaultsWithEngine:]";
    OBValue defaults = OBUserDefaults::makeWithSuiteName("com.orivane.Rekeep")->objectForKey("RestoredDefaults");
    if (!defaults.isDictionary()) return nullptr;
    std::string staging = stagingDirOf(engine);
    for (const auto& [name, value] : defaults.dictionary()) {
        size_t colon = name.find(':');
        std::string domain = colon == std::string::npos ? ".GlobalPreferences" : name.substr(0, colon);
        std::string key = colon == std::string::npos ? name.str() : name.substr(colon + 1, name.find(':', colon + 1) - colon - 1);
        // The domain names a file: a climbing or absolute one would write outside the preferences.
        if (!isPlainDomainName(domain)) {
            RK_LOG_ERROR(kFile, kMethod, "Not restoring default with invalid domain: %@", domain);
            continue;
        }
        RK_LOG_DEFAULT(kFile, kMethod, "Restoring default %@ %@ = %@", domain, key, value);
        _restoreDefault(staging, domain, key, value);
    }
    return nullptr;
}

void RKDataMigratorPlugin::_restoreDefault(const std::string& stagingDir, const std::string& domain,
                                           const std::string& key, const OBValue& value) {
    std::string path = stagingDir + obStringWithFormat("/var/mobile/Library/Preferences/%@.plist", domain);
    OBDictionary preferences = RKReadDictionaryWithoutLinks(path).value_or(OBDictionary{});
    preferences.set(key, value);
    RKMakeDirectoriesWithoutLinks(parentOf(path));
    if (RKWriteDictionaryAtomicallyWithoutLinks(path, preferences) != 0) return;  // not reported
    RKChownWithoutLinks(path, RKMobileUID(), RKMobileUID());
}

OB_REGISTERS(RKDataMigratorPlugin);

void RKDataMigratorPlugin::obRegister(OBRegistry& r) {
    r.def<RKDataMigratorPlugin, OBObject>("RKDataMigratorPlugin")
        .factory(nullptr)
        .adopts("RKPlugin")
        .exposed("preparingBackupWithEngine:", &RKDataMigratorPlugin::preparingBackupWithEngine)
        .exposed("endingRestoreWithEngine:", &RKDataMigratorPlugin::endingRestoreWithEngine);
}
