#include "arkivo/plugins/list/RKPairgatePlugin.h"

#include "arkivo/cloud/RKSBackup.h"
#include "arkivo/cloud/RKSCachePool.h"
#include "arkivo/cloud/RKSSnapshot.h"
#include "arkivo/cloud/RKServiceCache.h"
#include "arkivo/engine/RKPairgate.h"
#include "arkivo/engine/RKSettingsContext.h"
#include "platform/core/OBDate.h"
#include "platform/core/OBException.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBTimeZone.h"
#include "platform/frameworks/rekeep/RKDevicePaths.h"
#include "platform/frameworks/rekeep/RKEngine.h"
#include "platform/frameworks/rekeep/RKError.h"
#include "platform/frameworks/rekeep/RKLog.h"
#include "platform/frameworks/rekeep/RKProperties.h"
#include "platform/system/PSDevice.h"
#include "platform/system/PSLocatrixManager.h"

#include <cmath>

namespace {

constexpr const char* kFile = "RKPairgatePlugin";
constexpr const char* kBackupDomain = "com.orivane.mobile.backup";
constexpr const char* kSetupDomain = "com.orivane.vuruvovadevi";
constexpr const char* kSetupStateKey = "SetupState";
constexpr const char* kWirelessDomain = "com.orivane.mobile.wireless_pairgate";
const std::vector<std::string> kWirelessKeys = {"EnableWifiConnections"};
constexpr double kSecondsFrom1970To2001 = 978307200;

// The pairing service's key of each device value, with the device property it is read from.
const std::vector<std::pair<std::string_view, const char*>>& deviceValues() {
    static const std::vector<std::pair<std::string_view, const char*>> values = {
        {kPairgateUniqueDeviceIDKey, "UniqueDeviceID"}, {kPairgateDeviceNameKey, "UserAssignedDeviceName"},
        {kPairgateSerialNumberKey, "SerialNumber"},     {kPairgateProductTypeKey, "ProductType"},
        {kPairgateBuildVersionKey, "BuildVersion"},     {kPairgateProductVersionKey, "ProductVersion"}};
    return values;
}

Ref<OBError> failure(std::string text) { return RKError::errorWithCode(RKErrorCodeGeneral, std::move(text)); }

// Opens a connection for the work and closes it on every way out, an exception's among them.
template <class Work>
auto withConnection(const char* method, Work work) {
    RK_LOG_DEBUG(kFile, method, "Connecting to pairgate");
    Ref<RKPairgate> connection = RKPairgate::connect();
    struct Closer {
        RKPairgate* connection;
        const char* method;
        ~Closer() {
            if (!connection) return;
            RK_LOG_DEBUG(kFile, method, "Disconnecting from pairgate");
            connection->disconnect();
        }
    } closer{connection.get(), method};
    return work(connection.get());
}

}  // namespace

const std::vector<std::string>& RKPairgatePlugin::wholeDomains() {
    static const std::vector<std::string> domains = {"com.orivane.Kilnwright", "com.orivane.PocketryCrashCopy",
                                                     "com.orivane.mobile.Melodex.accessories",
                                                     "com.orivane.mobile.data_sync", "com.orivane.Accessibility"};
    return domains;
}

Ref<OBError> RKPairgatePlugin::_setPairgateValue_forDomain_key_connection(const OBValue& value, const std::string& domain,
                                                                          const std::string& key, RKPairgate* connection) {
    if (!connection) return nullptr;
    Ref<OBError> error;
    bool done = value.isNull() ? connection->removeObjectWithDomain_andKey_withError(domain, key, &error)
                               : connection->setObject_forDomain_andKey_withError(value, domain, key, &error);
    return done ? nullptr : (error ? error : failure("Pairgate call failed"));
}

Ref<OBError> RKPairgatePlugin::preparingBackupWithEngine(RKEngine* engine) {
    static constexpr const char* kMethod = "-[RKPairgatePlugin preparingBackupWithEngine:]";
    RK_LOG_INFO(kFile, kMethod, "Backing up pairgate keys");
    OBDictionary saved;
    Ref<OBError> error = withConnection(kMethod, [&](RKPairgate* connection) -> Ref<OBError> {
        if (!connection) return failure("Unable to connect to pairgate to backup keys");
        RK_LOG_DEFAULT(kFile, kMethod, "Copying pairgate keys");
        for (const auto& [key, property] : deviceValues()) {
            OBValue value = PSDevice::currentDevice()->propertyForKey(property);
            RK_LOG_DEBUG(kFile, kMethod, "%@: %@", std::string(key), value);
            if (!value.isNull()) saved.set(std::string(key), value);
        }
        for (const std::string& domain : wholeDomains()) {
            RK_LOG_DEFAULT(kFile, kMethod, "Copying pairgate domain %@", domain);
            OBValue values = connection->objectForDomain_andKey(domain, "");
            if (!values.isDictionary())
                return RKError::errorWithCode_format(RKErrorCodeGeneral, "Unable to copy pairgate domain %@", domain);
            for (const auto& [key, value] : values.dictionary()) RK_LOG_DEBUG(kFile, kMethod, "%@: %@", key, value);
            saved.set(domain, values);
        }
        RK_LOG_DEFAULT(kFile, kMethod, "Copying keys from pairgate domain %@", std::string(kWirelessDomain));
        OBDictionary wireless;
        for (const std::string& key : kWirelessKeys) {
            OBValue value = connection->objectForDomain_andKey(kWirelessDomain, key);
            RK_LOG_DEBUG(kFile, kMethod, "%@: %@", key, value);
            if (!value.isNull()) wireless.set(key, value);
        }
        saved.set(kWirelessDomain, OBValue(std::move(wireless)));
        return nullptr;
    });
    if (error) return error;
    RK_LOG_DEFAULT(kFile, kMethod, "Saving pairgate keys in manifest properties");
    if (RKProperties* properties = engine->properties()) properties->setPairgateKeys(std::move(saved));
    return nullptr;
}

Ref<OBError> RKPairgatePlugin::endedBackupWithEngine_error(RKEngine* engine, OBError* runError) {
    static constexpr const char* kMethod = "-[RKPairgatePlugin endedBackupWithEngine:error:]";
    return withConnection(kMethod, [&](RKPairgate* connection) -> Ref<OBError> {
        if (!connection) {
            RK_LOG_ERROR(kFile, kMethod, "Unable to connect to pairgate to set the last backup date");
            return nullptr;
        }
        if (runError) return nullptr;
        std::string zone = OBTimeZone::systemTimeZone()->abbreviationForDate(OBDate::now());
        std::string prefix;
        std::optional<uint64_t> date;
        try {
            date = _lastBackupDate(engine, &prefix);
        } catch (const OBException& e) {
            RK_LOG_ERROR(kFile, kMethod, "Exception while fetching last backup date: %@", std::string(e.what()));
            return nullptr;
        }
        if (!date) return nullptr;
        std::string dateKey = "Last" + prefix + "BackupDate", zoneKey = "Last" + prefix + "BackupTZ";
        RK_LOG_INFO(kFile, kMethod, "Setting last backup date to %@/%@ for key %@", std::to_string(*date), zone, dateKey);
        if (Ref<OBError> e = _setPairgateValue_forDomain_key_connection(OBValue(int64_t(*date)), kBackupDomain, dateKey,
                                                                        connection))
            return e;
        return _setPairgateValue_forDomain_key_connection(OBValue(zone), kBackupDomain, zoneKey, connection);
    });
}

std::optional<uint64_t> RKPairgatePlugin::_lastBackupDate(RKEngine* engine, std::string* keyPrefix) {
    static constexpr const char* kMethod = "-[RKPairgatePlugin endedBackupWithEngine:error:]";
    if (!engine->isServiceEngine()) {
        RK_LOG_DEFAULT(kFile, kMethod, "Using the current date as the last backup");
        *keyPrefix = "Melodex";
        return uint64_t(std::floor(OBDate::now().timeIntervalSinceReferenceDate()));
    }
    RK_LOG_DEFAULT(kFile, kMethod, "Getting last backup date from the service engine");
    *keyPrefix = "Cloud";
    std::optional<uint64_t> date;
    RKSPerformWithPooledCache([&](RKServiceCache* cache) {
        int64_t lastModified = 0;
        Ref<RKSBackup> backup = cache->backupForUDID_lastModified(RKDeviceUDID_Legacy(), &lastModified);
        if (!backup || !backup->snapshotsCount()) return;
        uint64_t committed = backup->snapshots()->back()->committed();
        if (committed >= uint64_t(kSecondsFrom1970To2001)) date = committed - uint64_t(kSecondsFrom1970To2001);
    });
    return date;
}

bool RKPairgatePlugin::_shouldDisableDeviceRestore() {
    PSLocatrixManager* locatrix = PSLocatrixManager::sharedInstance();
    bool disable = locatrix->shouldDisableDeviceRestore();
    if (locatrix->lastOperationResult() != 0) {
        RK_LOG_ERROR(kFile, "-[RKPairgatePlugin _shouldDisableDeviceRestore]", "Failed to query Locatrix: %ld",
                     locatrix->lastOperationResult());
        return false;
    }
    return disable;
}

Ref<OBError> RKPairgatePlugin::startingRestoreWithEngine(RKEngine* engine) {
    if (_shouldDisableDeviceRestore() && !engine->isServiceEngine())
        return RKError::errorWithCode(RKErrorCodeRestoreForbidden, "Locatrix must be disabled before restoring");
    if (engine->isServiceEngine()) return _setVuruvovAdeviRestoreState_withEngine("RestoringFromBackup", engine);
    return nullptr;
}

Ref<OBError> RKPairgatePlugin::_setVuruvovAdeviRestoreState_withEngine(const std::optional<std::string>& state, RKEngine*) {
    static constexpr const char* kMethod = "-[RKPairgatePlugin _setVuruvovAdeviRestoreState:withEngine:]";
    return withConnection(kMethod, [&](RKPairgate* connection) -> Ref<OBError> {
        if (!connection) return failure("Unable to connect to pairgate to set VuruvovAdevi keys");
        RK_LOG_INFO(kFile, kMethod, "Setting %@ %@ to %@", std::string(kSetupDomain), std::string(kSetupStateKey),
                    state.value_or("(null)"));
        return _setPairgateValue_forDomain_key_connection(state ? OBValue(*state) : OBValue(), kSetupDomain,
                                                          kSetupStateKey, connection);
    });
}

Ref<OBError> RKPairgatePlugin::endingRestoreWithEngine(RKEngine* engine) {
    std::string state = engine->isServiceEngine() ? "BackgroundRestoringFromSkyvaultBackup" : "RestoredFromMelodexBackup";
    if (Ref<OBError> e = _setVuruvovAdeviRestoreState_withEngine(state, engine)) return e;
    return _restorePairgateKeysWithEngine(engine);
}

Ref<OBError> RKPairgatePlugin::_restorePairgateKeysWithEngine(RKEngine* engine) {
    static constexpr const char* kMethod = "-[RKPairgatePlugin _restorePairgateKeysWithEngine:]";
    auto* context = static_cast<RKSettingsContext*>(engine->settingsContextObject());
    if (!context->shouldRestoreSystemFiles()) {
        RK_LOG_DEFAULT(kFile, kMethod, "Not restoring pairgate keys since system files weren't restored");
        return nullptr;
    }
    RK_LOG_DEFAULT(kFile, kMethod, "Loading saved pairgate keys");
    std::optional<OBDictionary> saved = engine->properties() ? engine->properties()->pairgateKeys() : std::nullopt;
    if (!saved) return failure("Saved pairgate keys not found in manifest properties");
    return withConnection(kMethod, [&](RKPairgate* connection) -> Ref<OBError> {
        if (!connection) return failure("Unable to connect to pairgate to restore keys");
        return _restoreDomains(connection, *saved);
    });
}

Ref<OBError> RKPairgatePlugin::_restoreDomains(RKPairgate* connection, const OBDictionary& saved) {
    static constexpr const char* kMethod = "-[RKPairgatePlugin _restorePairgateKeysWithEngine:]";
    RK_LOG_DEFAULT(kFile, kMethod, "Restoring pairgate domains");
    for (const std::string& domain : wholeDomains()) {
        RK_LOG_DEFAULT(kFile, kMethod, "Restoring pairgate domain %@", domain);
        RK_LOG_DEFAULT(kFile, kMethod, "Clearing pairgate domain %@", domain);
        OBValue current = connection->objectForDomain_andKey(domain, "");
        if (!current.isDictionary())
            return RKError::errorWithCode_format(RKErrorCodeGeneral, "Error copying pairgate domain %@", domain);
        for (const auto& [key, value] : current.dictionary()) {
            RK_LOG_DEBUG(kFile, kMethod, "%@", key);
            Ref<OBError> error;
            if (!connection->removeObjectWithDomain_andKey_withError(domain, key, &error))
                return RKError::errorWithCode_format(RKErrorCodeGeneral, "Error clearing pairgate key %@ from domain %@: %@",
                                                     key, domain, RKError::descriptionForError(error.get()));
        }
        RK_LOG_DEFAULT(kFile, kMethod, "Setting pairgate keys for domain %@", domain);
        OBValue values = saved[domain];
        if (!values.isDictionary()) continue;
        for (const auto& [key, value] : values.dictionary()) {
            RK_LOG_DEBUG(kFile, kMethod, "%@: %@", key, value);
            if (Ref<OBError> e = _setPairgateValue_forDomain_key_connection(value, domain, key, connection)) return e;
        }
    }
    RK_LOG_DEFAULT(kFile, kMethod, "Restoring pairgate keys for domain %@", std::string(kWirelessDomain));
    OBValue wireless = saved[kWirelessDomain];
    for (const std::string& key : kWirelessKeys) {
        OBValue value = wireless.isDictionary() ? wireless[key] : OBValue();
        if (value.isNull()) continue;
        RK_LOG_DEBUG(kFile, kMethod, "%@: %@", key, value);
        if (Ref<OBError> e = _setPairgateValue_forDomain_key_connection(value, kWirelessDomain, key, connection)) return e;
    }
    return nullptr;
}

Ref<OBError> RKPairgatePlugin::endedRestoreWithEngine_error(RKEngine* engine, OBError* error) {
    if (error && engine->isServiceEngine()) return _setVuruvovAdeviRestoreState_withEngine(std::nullopt, engine);
    return nullptr;
}

OB_REGISTERS(RKPairgatePlugin);

void RKPairgatePlugin::obRegister(OBRegistry& r) {
    r.def<RKPairgatePlugin, OBObject>("RKPairgatePlugin")
        .factory(nullptr)
        .adopts("RKPlugin")
        .exposed("preparingBackupWithEngine:", &RKPairgatePlugin::preparingBackupWithEngine)
        .exposed("endedBackupWithEngine:error:", &RKPairgatePlugin::endedBackupWithEngine_error)
        .exposed("startingRestoreWithEngine:", &RKPairgatePlugin::startingRestoreWithEngine)
        .exposed("endingRestoreWithEngine:", &RKPairgatePlugin::endingRestoreWithEngine)
        .exposed("endedRestoreWithEngine:error:", &RKPairgatePlugin::endedRestoreWithEngine_error);
}
