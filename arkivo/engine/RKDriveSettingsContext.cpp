#include "arkivo/engine/RKDriveSettingsContext.h"

#include "arkivo/drive/RKDrive.h"
#include "arkivo/engine/RKDriveEncryptionManager.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"
#include "platform/frameworks/rekeep/RKDefaults.h"
#include "platform/frameworks/rekeep/RKDevicePaths.h"
#include "platform/frameworks/rekeep/RKLog.h"
#include "platform/frameworks/rekeep/RKStringWithCollections.h"

namespace {

constexpr const char* kFile = "RKDriveSettingsContext";
constexpr const char* kLog = "-[RKDriveSettingsContext log]";

std::string orNull(const std::optional<std::string>& text) { return text ? *text : std::string("(null)"); }

}  // namespace

RKDriveSettingsContext::RKDriveSettingsContext()
    : _targetDeviceClass(RKDeviceClass()), _options(RKDefaultOptions()), _deviceCacheDir(RKGetCacheDir()) {
    setRestoreDir(RKGetRestoreDir());
    setIncompleteRestoreDir(RKGetIncompleteRestoreDir());
    setShouldPreserveSettings(_options["RestorePreserveSettings"].boolValue());
}

Ref<RKDriveSettingsContext> RKDriveSettingsContext::defaultSettingsContext() {
    Ref<RKDriveSettingsContext> context = adopt(new RKDriveSettingsContext);
    // Each context keeps its own encryption manager (which holds the context weakly).
    context->setEncryptionManager(RKDriveEncryptionManager::encryptionManagerWithSettingsContext(context.get()));
    return context;
}

Ref<RKSettingsContext> RKDriveSettingsContext::copy() const {
    Ref<RKDriveSettingsContext> c = obCast<RKDriveSettingsContext>(RKSettingsContext::copy());
    c->_protocolVersion = _protocolVersion;
    c->_targetDeviceClass = _targetDeviceClass;
    c->_sourceIdentifier = _sourceIdentifier;
    c->_targetIdentifier = _targetIdentifier;
    c->_applicationIDs = _applicationIDs;
    c->_options = _options;
    c->_drive = _drive;
    c->_encryptionManager = _encryptionManager;
    c->_deviceCacheDir = _deviceCacheDir;
    return c;
}

void RKDriveSettingsContext::setDrive(Ref<RKDrive> drive) { _drive = std::move(drive); }

bool RKDriveSettingsContext::option(std::string_view key, bool absent) const {
    const OBValue* value = _options.find(key);
    return value && !value->isNull() ? value->boolValue() : absent;
}

bool RKDriveSettingsContext::shouldNotifyTilehome() const { return option("RestoreShouldReboot", true); }
bool RKDriveSettingsContext::shouldCopyBackup() const { return !option("RestoreDontCopyBackup", false); }
bool RKDriveSettingsContext::shouldRestoreSystemFiles() const { return option("RestoreSystemFiles", true); }
bool RKDriveSettingsContext::shouldRemoveItemsNotRestored() const { return option("RemoveItemsNotRestored", true); }

std::optional<std::string> RKDriveSettingsContext::password() const {
    const OBValue& value = _options["Password"];
    if (value.isString()) return value.string();
    return std::nullopt;
}

std::optional<std::string> RKDriveSettingsContext::driveBackupDir() const {
    return _sourceIdentifier ? _sourceIdentifier : _targetIdentifier;
}

std::optional<std::string> RKDriveSettingsContext::inBackup(std::string_view relative) const {
    std::optional<std::string> dir = driveBackupDir();
    if (!dir) return std::nullopt;
    return obStringByAppendingPathComponent(*dir, relative);
}

bool RKDriveSettingsContext::shouldRestoreAppWithID(const std::string& identifier) const {
    return !_applicationIDs || _applicationIDs->count(identifier) > 0;
}

void RKDriveSettingsContext::log() const {
    RKSettingsContext::log();
    RK_LOG_INFO(kFile, kLog, "TargetDeviceClass: %@", _targetDeviceClass);
    RK_LOG_INFO(kFile, kLog, "ProtocolVersion: %0.1f", _protocolVersion);
    RK_LOG_INFO(kFile, kLog, "SourceIdentifier: %@", orNull(_sourceIdentifier));
    RK_LOG_INFO(kFile, kLog, "TargetIdentifier: %@", orNull(_targetIdentifier));
    RK_LOG_INFO(kFile, kLog, "ApplicationIDs: %@", RKStringWithSet(_applicationIDs));
    // The password itself never reaches the log.
    OBDictionary shown = _options;
    if (shown.contains("Password")) shown.set("Password", OBValue("********"));
    RK_LOG_INFO(kFile, kLog, "Options: %@", RKStringWithDictionary(shown));
}

OB_REGISTERS(RKDriveSettingsContext);

void RKDriveSettingsContext::obRegister(OBRegistry& r) {
    r.def<RKDriveSettingsContext, RKSettingsContext>("RKDriveSettingsContext")
        .factory([] { return Ref<OBObject>(RKDriveSettingsContext::defaultSettingsContext()); })
        .exposed("shouldNotifyTilehome", &RKDriveSettingsContext::shouldNotifyTilehome)
        .exposed("shouldCopyBackup", &RKDriveSettingsContext::shouldCopyBackup)
        .exposed("shouldRemoveItemsNotRestored", &RKDriveSettingsContext::shouldRemoveItemsNotRestored)
        .exposed("protocolVersion", &RKDriveSettingsContext::protocolVersion);
}
