#include "arkivo/engine/RKDriveEncryptionManager.h"

#include "arkivo/drive/RKDrive.h"
#include "arkivo/drive/RKDriveProperties.h"
#include "arkivo/drive/RKManifestDB+RKDrive.h"
#include "arkivo/engine/RKBackupHelper.h"
#include "arkivo/engine/RKDriveSettingsContext.h"
#include "arkivo/files/RKDomainManager.h"
#include "arkivo/files/RKFile.h"
#include "arkivo/files/RKFileID.h"
#include "arkivo/files/RKKeyBag.h"
#include "arkivo/files/RKManifestDB.h"
#include "arkivo/files/RKManifestLike.h"
#include "arkivo/engine/RKPairgate.h"
#include "arkivo/plugins/RKKeychainManager.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rekeep/RKError.h"
#include "platform/frameworks/rekeep/RKDomain.h"
#include "platform/frameworks/rekeep/RKException.h"
#include "platform/frameworks/rekeep/RKLog.h"
#include "platform/frameworks/rekeep/RKPathSplit.h"
#include "platform/frameworks/rekeep/RKTemporaryPath.h"

#include <unistd.h>
#include <unordered_map>

namespace {
constexpr const char* kFile = "RKDriveEncryptionManager";
constexpr const char* kBackupDomain = "com.orivane.mobile.backup";

bool fail(Ref<OBError> error, Ref<OBError>* outError) {
    if (outError) *outError = std::move(error);
    return false;
}
}  // namespace

Ref<RKDriveEncryptionManager> RKDriveEncryptionManager::encryptionManagerWithSettingsContext(
    RKDriveSettingsContext* settingsContext) {
    Ref<RKDriveEncryptionManager> manager = adopt(new RKDriveEncryptionManager);
    manager->_settingsContext = Weak<RKDriveSettingsContext>(settingsContext);
    return manager;
}

bool RKDriveEncryptionManager::setWillEncryptInPairgate_error(bool willEncrypt, Ref<OBError>* outError) {
    RK_LOG_INFO(kFile, "-[RKDriveEncryptionManager setWillEncryptInPairgate:error:]", "Setting WillEncrypt=%d in pairgate",
                int(willEncrypt));
    Ref<RKPairgate> pairgate = RKPairgate::connect();
    if (!pairgate) return fail(RKError::errorWithCode(RKErrorCodeGeneral, "Error connecting to pairgate"), outError);
    bool saved = pairgate->setObject_forDomain_andKey_withError(OBValue(willEncrypt), kBackupDomain, "WillEncrypt", outError);
    pairgate->disconnect();
    return saved;
}

bool RKDriveEncryptionManager::makePairgateAndKeychainConsistentWithError(Ref<OBError>* outError) {
    RK_LOG_INFO(kFile, "-[RKDriveEncryptionManager makePairgateAndKeychainConsistentWithError:]",
                "Making pairgate and keychain consistent");
    Ref<OBError> error;
    std::optional<std::string> stored = RKKeychainManager::fetchLocalBackupPasswordAndReturnError(&error);
    if (!stored && !RKError::isError_withCode(error.get(), RKErrorCodeNotFound)) return fail(error, outError);
    return setWillEncryptInPairgate_error(stored.has_value(), outError);
}

bool RKDriveEncryptionManager::setPasswordInKeychain_error(const std::optional<std::string>& password,
                                                           Ref<OBError>* outError) {
    Ref<OBError> error;
    std::optional<std::string> stored = RKKeychainManager::fetchLocalBackupPasswordAndReturnError(&error);
    if (stored)
        return password ? RKKeychainManager::updateLocalBackupPassword_error(*password, outError)
                        : RKKeychainManager::removeLocalBackupPasswordAndReturnError(outError);
    if (!RKError::isError_withCode(error.get(), RKErrorCodeNotFound)) return fail(error, outError);
    return !password || RKKeychainManager::addLocalBackupPassword_error(*password, outError);
}

bool RKDriveEncryptionManager::changePasswordFrom_toPassword_error(const std::optional<std::string>& oldPassword,
                                                                   const std::optional<std::string>& newPassword,
                                                                   Ref<OBError>* outError) {
    constexpr const char* method = "-[RKDriveEncryptionManager changePasswordFrom:toPassword:error:]";
    RK_LOG_INFO(kFile, method, "Changing backup password");
    Ref<OBError> error;
    std::optional<std::string> stored = RKKeychainManager::fetchLocalBackupPasswordAndReturnError(&error);
    if (stored) {
        if (!oldPassword || *oldPassword != *stored) {
            RK_LOG_INFO(kFile, method, "Passwords don't match");
            if (!setWillEncryptInPairgate_error(true, outError)) return false;
            return fail(RKError::errorWithCode(RKErrorCodeWrongPassword, "Invalid password"), outError);
        }
        RK_LOG_INFO(kFile, method, "Password matches");
        if (!newPassword)
            return RKKeychainManager::removeLocalBackupPasswordAndReturnError(outError) &&
                   setWillEncryptInPairgate_error(false, outError);
        if (!RKKeychainManager::updateLocalBackupPassword_error(*newPassword, outError)) return false;
    } else {
        if (!RKError::isError_withCode(error.get(), RKErrorCodeNotFound)) return fail(error, outError);
        RK_LOG_INFO(kFile, method, "No password is currently set");
        if (!newPassword) {
            RK_LOG_INFO(kFile, method, "No password given to add either");
            return setWillEncryptInPairgate_error(false, outError);
        }
        if (!RKKeychainManager::addLocalBackupPassword_error(*newPassword, outError)) return false;
    }
    if (!setWillEncryptInPairgate_error(true, outError)) return false;
    return changeDriveKeyBag(oldPassword.value_or(""), *newPassword, outError);
}

// The snapshot's properties when it has them, else the backup's.
bool RKDriveEncryptionManager::changeDriveKeyBag(const std::string& oldPassword, const std::string& newPassword,
                                                 Ref<OBError>* outError) {
    constexpr const char* method = "-[RKDriveEncryptionManager changePasswordFrom:toPassword:error:]";
    Ref<RKDriveSettingsContext> context = _settingsContext.lock();
    if (!context || !context->drive() || !context->driveSnapshotPropertiesPath())
        return fail(RKError::errorWithCode(RKErrorCodeGeneral, "No backup to change the password of"), outError);
    Ref<OBError> error;
    Ref<RKDriveProperties> snapshot = RKDriveProperties::propertiesWithDrive_path_error(
        context->drive().get(), *context->driveSnapshotPropertiesPath(), &error);
    if (snapshot)
        return changeKeyBagAt("snapshot", *context->driveSnapshotPropertiesPath(),
                              *context->driveSnapshotManifestDatabasePath(), snapshot.get(), oldPassword, newPassword,
                              outError);
    if (!RKError::isError_withCode(error.get(), RKErrorCodeNotFound))
        return fail(RKBackupHelper::driveReadError_description(error.get(), "Error reading snapshot manifest properties"),
                    outError);
    RK_LOG_INFO(kFile, method, "No snapshot properties found");
    Ref<RKDriveProperties> backup = RKDriveProperties::propertiesWithDrive_path_error(
        context->drive().get(), *context->driveBackupPropertiesPath(), &error);
    if (backup)
        return changeKeyBagAt("backup", *context->driveBackupPropertiesPath(), *context->driveBackupManifestDatabasePath(),
                              backup.get(), oldPassword, newPassword, outError);
    if (!RKError::isError_withCode(error.get(), RKErrorCodeNotFound))
        return fail(RKBackupHelper::driveReadError_description(error.get(), "Error reading backup manifest properties"),
                    outError);
    RK_LOG_INFO(kFile, method, "No properties found in backup or snapshot");
    return true;
}

bool RKDriveEncryptionManager::changeKeyBagAt(const std::string& where, const std::string& propertiesPath,
                                              const std::string& databasePath, RKDriveProperties* properties,
                                              const std::string& oldPassword, const std::string& newPassword,
                                              Ref<OBError>* outError) {
    constexpr const char* method = "-[RKDriveEncryptionManager changePasswordFrom:toPassword:error:]";
    std::string capitalised = where == "snapshot" ? "Snapshot" : "Backup";
    if (!properties->isEncrypted()) {
        RK_LOG_INFO(kFile, method, "%@ not encrypted", capitalised);
        return true;
    }
    RK_LOG_INFO(kFile, method, "Changing %@ properties password", where);
    Ref<OBError> error;
    if (!_changeBackupKeyBagPasswordInProperties_fromPassword_toPassword_error(properties, oldPassword, newPassword,
                                                                              &error)) {
        if (!RKError::isError_withCode(error.get(), RKErrorCodeWrongPassword)) return fail(error, outError);
        RK_LOG_DEFAULT(kFile, method, "Password in keychain doesn't match %@ keybag", where);
        return true;
    }
    Ref<RKDriveSettingsContext> context = _settingsContext.lock();
    auto writeKeyBag = [&](Ref<OBError>* failure) {
        return context->drive()->uploadPropertyList_toPath_options_error(OBValue(properties->dictionary()),
                                                                         propertiesPath, {}, failure);
    };
    // The records of a "Manifest.db" are encrypted with the password: they follow before the key bag is written.
    if (properties->hasManifestDB())
        return rekeyManifestDatabase(databasePath, properties, oldPassword, newPassword, writeKeyBag, outError);
    return writeKeyBag(outError);
}

bool RKDriveEncryptionManager::rekeyManifestDatabase(const std::string& databasePath, RKDriveProperties* properties,
                                                     const std::string& oldPassword, const std::string& newPassword,
                                                     const std::function<bool(Ref<OBError>*)>& writeKeyBag,
                                                     Ref<OBError>* outError) {
    Ref<RKDriveSettingsContext> context = _settingsContext.lock();
    std::vector<Ref<RKDomain>> domains;
    for (const auto& [name, value] : context->domainsByName())
        if (Ref<RKDomain> domain = value.objectAs<RKDomain>()) domains.push_back(domain);
    Ref<RKDomainManager> domainManager = RKDomainManager::make(domains);
    Ref<OBError> error;
    Ref<RKManifestDB> old = manifestDBWithDrive_sourcePath_properties_domainManager_error(
        context->drive().get(), databasePath, properties, domainManager.get(), &error);
    if (!old) return fail(RKBackupHelper::driveReadError_description(error.get(), "Error reading manifest database"), outError);
    struct Removed {
        std::string path;
        ~Removed() {
            for (const char* suffix : {"", "-wal", "-shm"}) ::unlink(RKFileSystemRepresentation(path + suffix).c_str());
        }
    } oldCopy{old->path()}, newCopy{RKTemporaryPath()};
    ::unlink(RKFileSystemRepresentation(newCopy.path).c_str());
    Ref<RKManifestDB> fresh = RKManifestDB::make(newCopy.path, properties, domainManager.get());
    try {
        if (!old->openWithError(outError) || !old->setupEncryptionWithPassword_withError(oldPassword, outError)) return false;
        if (!fresh->openWithError(outError) || !fresh->setupEncryptionWithPassword_withError(newPassword, outError))
            return false;
        // Each row keeps its flags: a few statements, one per flag bit.
        std::unordered_map<std::string, uint32_t> flags;
        for (uint32_t bit = RKFileFlagRegularFile; bit <= RKFileFlagEphemeralRetried; bit <<= 1) {
            auto ids = old->fileIDsWithAnyOfFlags_error(bit, outError);
            if (!ids) return false;
            for (const std::string& id : *ids) flags[id] |= bit;
        }
        Ref<OBError> added;
        if (Ref<OBError> walk = old->enumerateFiles([&](RKFile* file) {
                added = fresh->addFile_flags(file, flags[file->fileID()->string()]);
                return !added;
            }))
            return fail(walk, outError);
        if (added) return fail(added, outError);
        old->closeWithError(nullptr);
        if (!fresh->closeWithError(outError)) return false;
    } catch (const RKException& exception) {
        return fail(RKBackupHelper::errorForException(exception), outError);
    }
    RKDrive* drive = context->drive().get();
    if (!drive->uploadFileAtPath_toPath_options_error(newCopy.path, databasePath, {}, &error))
        return fail(RKBackupHelper::driveWriteError_description(error.get(), "Error uploading manifest database"),
                    outError);
    if (writeKeyBag(outError)) return true;
    if (!drive->uploadFileAtPath_toPath_options_error(oldCopy.path, databasePath, {}, &error))
        RK_LOG_ERROR(kFile, "-[RKDriveEncryptionManager changePasswordFrom:toPassword:error:]",
                     "Could not put the old manifest database back: %@", RKError::descriptionForError(error.get()));
    return false;
}

bool RKDriveEncryptionManager::_changeBackupKeyBagPasswordInProperties_fromPassword_toPassword_error(
    RKDriveProperties* properties, const std::string& oldPassword, const std::string& newPassword,
    Ref<OBError>* outError) {
    constexpr const char* method =
        "-[RKDriveEncryptionManager _changeBackupKeyBagPasswordInProperties:fromPassword:toPassword:error:]";
    std::optional<OBData> data = properties->keybagData();
    if (!data)
        return fail(RKError::errorWithCode(RKErrorCodeCorrupt, "No backup keybag data in encrypted backup properties"),
                    outError);
    RK_LOG_INFO(kFile, method, "Decoding backup keybag");
    Ref<RKKeyBag> keybag = RKKeyBag::keybagWithData_error(*data, outError);
    if (!keybag) return false;
    RK_LOG_INFO(kFile, method, "Changing backup keybag password");
    if (!keybag->changePasswordFrom_toPassword_error(oldPassword, newPassword, outError)) return false;
    RK_LOG_INFO(kFile, method, "Encoding backup keybag");
    std::optional<OBData> encoded = keybag->dataWithError(outError);
    if (!encoded) return false;
    properties->setKeybagData(std::move(encoded));
    return true;
}

OB_REGISTERS(RKDriveEncryptionManager);

void RKDriveEncryptionManager::obRegister(OBRegistry& r) {
    r.def<RKDriveEncryptionManager, OBObject>("RKDriveEncryptionManager")
        .factory(nullptr)
        .classMethod("encryptionManagerWithSettingsContext:", &RKDriveEncryptionManager::encryptionManagerWithSettingsContext);
}
