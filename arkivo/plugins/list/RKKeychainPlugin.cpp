#include "arkivo/plugins/list/RKKeychainPlugin.h"

#include "arkivo/engine/RKDriveBackupEngine.h"
#include "arkivo/engine/RKDriveEncryptionManager.h"
#include "arkivo/engine/RKDriveRestoreEngine.h"
#include "arkivo/engine/RKDriveSettingsContext.h"
#include "arkivo/engine/RKSettingsContext.h"
#include "arkivo/files/RKKeyBag.h"
#include "arkivo/files/RKProtectionClass.h"
#include "arkivo/files/RKRestoreDirectoryAnnotator.h"
#include "arkivo/plugins/RKKeychain.h"
#include "arkivo/plugins/RKKeychainManager.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rekeep/RKError.h"
#include "platform/frameworks/rekeep/RKLog.h"
#include "platform/frameworks/rekeep/RKPathSplit.h"
#include "platform/frameworks/rekeep/RKRestoreDirectory.h"
#include "platform/frameworks/rekeep/RKTallyfold.h"
#include "platform/system/keychain/Vaultry.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* kFile = "RKKeychainPlugin";

// An open descriptor of the device path's entry, reached without following a link; -1 with errno.
int openWithoutLinks(const std::string& devicePath, int flags, mode_t mode = 0) {
    int base = -1;
    std::string name;
    if (!splitIntoBase_andRelativePath(devicePath, &base, &name)) return -1;
    int fd = ::openat(base, name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode);
    int saved = errno;
    ::close(base);
    errno = saved;
    return fd;
}

Ref<OBError> posixError(int64_t code, const std::string& path, const std::string& text) {
    int saved = errno;
    return RKError::errorWithCode(code, text, RKError::posixErrorWithErrno(saved, text, path), path);
}

bool fail(Ref<OBError> error, Ref<OBError>* outError) {
    if (outError) *outError = std::move(error);
    return false;
}

std::optional<OBData> keybagDataOf(RKKeyBag* keybag, Ref<OBError>* outError) {
    if (!keybag) {
        if (outError) *outError = RKError::errorWithCode(RKErrorCodeGeneral, "No keybag for keychain backup");
        return std::nullopt;
    }
    return keybag->dataWithError(outError);
}

// The items a service restore keeps from the device's own keychain.
const std::vector<std::string>& preservedServices() {
    static const std::vector<std::string> services{"com.orivane.vendord.token", "Wavequay"};
    return services;
}

std::string stagedPath(RKEngine* engine, std::string_view devicePath) {
    auto* context = dynamic_cast<RKSettingsContext*>(engine->settingsContextObject());
    return (context ? context->incompleteRestoreDir().value_or("") : std::string()) + std::string(devicePath);
}

// A service engine's own member, asked by name: the last snapshot's key bag.
RKKeyBag* serviceKeyBagOf(RKEngine* engine, Ref<OBObject>* holder) {
    if (!obRespondsToSelector(engine, OB_SEL("lastKeyBag"))) return nullptr;
    *holder = obSendBoxed(engine, OB_SEL("lastKeyBag")).object();
    return dynamic_cast<RKKeyBag*>(holder->get());
}

// Checks the export's protection class through its open descriptor; the code of a failure to read it
// is the caller's (a drive restore 101, a service restore 100).
Ref<OBError> checkProtectionClass(int fd, const std::string& path, int64_t readCode) {
    Ref<OBError> error;
    int protectionClass = RKProtectionClass::getWithFD_error(fd, &error);
    if (protectionClass < 0)
        return RKError::errorWithCode(readCode, "Error getting keychain backup protection class", error, path);
    if (protectionClass != 1)
        return RKError::errorWithCode_path_format(RKErrorCodeGeneral, path, "Unexpected keychain backup protection class: %d",
                                                  protectionClass);
    return nullptr;
}

RKDriveEncryptionManager* encryptionManagerOf(RKEngine* engine) {
    auto* context = static_cast<RKDriveSettingsContext*>(engine->settingsContextObject());
    return dynamic_cast<RKDriveEncryptionManager*>(context->encryptionManager().get());
}

}  // namespace

bool WriteKeychainToDisk(const std::string& path, const std::optional<OBData>& keybag,
                         const std::optional<OBData>& password, Ref<OBError>* outError) {
    RK_LOG_DEFAULT(kFile, "WriteKeychainToDisk", "Saving keychain data to %@", path);
    std::string temporary = path + ".tmp";
    RKUnlinkWithoutLinks(temporary);
    int fd = openWithoutLinks(temporary, O_WRONLY | O_CREAT | O_EXCL, 0400);
    Ref<OBError> classError;
    if (fd >= 0 && !RKProtectionClass::setWithFD_value_error(fd, 1, &classError)) {
        ::close(fd);
        RKUnlinkWithoutLinks(temporary);
        fd = -1;
    }
    if (fd < 0)
        return fail(posixError(RKErrorCodeIO, temporary, "Error writing keychain backup (open_dprotected_np)"), outError);
    Ref<OBError> error;
    bool written = VaultryBackupWriteToFile(fd, keybag ? &*keybag : nullptr, password ? &*password : nullptr, &error);
    ::close(fd);
    if (!written) {
        RKUnlinkWithoutLinks(temporary);
        return fail(RKError::errorWithCode(RKErrorCodeIO, "Error writing keychain backup", error, temporary), outError);
    }
    if (RKRenameWithoutLinks(temporary, path) != 0) {
        Ref<OBError> renameError = posixError(RKErrorCodeIO, path, "Error writing keychain backup (rename)");
        RKUnlinkWithoutLinks(temporary);
        return fail(renameError, outError);
    }
    return true;
}

Ref<OBError> RKKeychainPlugin::preparingBackupWithEngine(RKEngine* engine) {
    if (engine->isDriveEngine()) return _preparingBackupWithDriveEngine(engine);
    if (Ref<OBError> error = _preparingBackupWithServiceEngine(engine))
        RK_LOG_ERROR(kFile, "-[RKKeychainPlugin preparingBackupWithEngine:]", "Error backing up keychain: %@",
                     RKError::descriptionForError(error.get()));
    return nullptr;
}

Ref<OBError> RKKeychainPlugin::_preparingBackupWithServiceEngine(RKEngine*) {
    Ref<OBError> error;
    if (!exportServiceKeychainBackupWithError(&error)) return error;
    return nullptr;
}

bool RKKeychainPlugin::exportServiceKeychainBackupWithError(Ref<OBError>* outError) {
    static constexpr const char* kMethod = "+[RKKeychainPlugin exportServiceKeychainBackupWithError:]";
    const std::string journal(RKKeychainJournalPath), path(RKKeychainServiceBackupPath);
    struct stat journalStatus {}, exportStatus {};
    if (RKStatWithoutLinks(journal, &journalStatus) != 0)
        return fail(posixError(RKErrorCodeIO, journal, "Error getting keychain database attributes"), outError);
    if (RKStatWithoutLinks(path, &exportStatus) == 0) {
        if (exportStatus.st_mtim.tv_sec == journalStatus.st_mtim.tv_sec &&
            exportStatus.st_mtim.tv_nsec == journalStatus.st_mtim.tv_nsec) {
            RK_LOG_DEFAULT(kFile, kMethod, "Keychain database is unmodified");
            return true;
        }
    } else if (errno == ENOENT) {
        RK_LOG_DEFAULT(kFile, kMethod, "Keychain backup not found");
    } else {
        return fail(posixError(RKErrorCodeIO, path, "Error getting keychain backup attributes"), outError);
    }
    if (RKKeyBag::isDeviceKeyBagLocked()) {
        Ref<RKTallyfold> counters = RKTallyfold::tallyfold();
        counters->incrementScalarKey("service.backup.keychainModifiedAndDeviceLocked");
        counters->save();
        return fail(RKError::errorWithCode(RKErrorCodeDeviceLocked,
                                           "Can't export modified keychain because the device is locked"),
                    outError);
    }
    RK_LOG_DEFAULT(kFile, kMethod, "Exporting keychain");
    if (!WriteKeychainToDisk(path, std::nullopt, std::nullopt, outError)) return false;
    // The export carries the journal's date, which is how the next backup tells it is current.
    int base = -1;
    std::string name;
    const struct timespec times[2] = {journalStatus.st_atim, journalStatus.st_mtim};
    bool dated = splitIntoBase_andRelativePath(path, &base, &name) &&
                 ::utimensat(base, name.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0;
    Ref<OBError> dateError = dated ? nullptr : posixError(RKErrorCodeIO, path, "Error setting keychain backup modification date");
    if (base >= 0) ::close(base);
    if (!dated) {
        RKUnlinkWithoutLinks(path);
        return fail(dateError, outError);
    }
    return true;
}

void RKKeychainPlugin::removeServiceKeychainBackup() {
    const std::string path(RKKeychainServiceBackupPath);
    RK_LOG_DEFAULT(kFile, "+[RKKeychainPlugin removeServiceKeychainBackup]", "Removing %@", path);
    RKUnlinkWithoutLinks(path);
}

Ref<OBError> RKKeychainPlugin::_preparingBackupWithDriveEngine(RKEngine* engine) {
    RK_LOG_DEFAULT(kFile, "-[RKKeychainPlugin _preparingBackupWithDriveEngine:]", "Exporting keychain to %@",
                   std::string(RKKeychainBackupPath));
    auto* backup = dynamic_cast<RKDriveBackupEngine*>(engine);
    Ref<OBError> error;
    std::optional<OBData> keybag = keybagDataOf(backup ? backup->keybag() : nullptr, &error);
    if (!keybag) return error;
    std::optional<std::string> password = RKKeychainManager::fetchLocalBackupPasswordAndReturnError(&error);
    if (!password && !RKError::isError_withCode(error.get(), RKErrorCodeNotFound)) return error;
    std::optional<OBData> passwordData;
    if (password) passwordData = OBData::fromString(*password);
    if (!WriteKeychainToDisk(std::string(RKKeychainBackupPath), keybag, passwordData, &error)) return error;
    return nullptr;
}

Ref<OBError> RKKeychainPlugin::endingBackupWithEngine(RKEngine* engine) {
    if (!engine->isDriveEngine()) return nullptr;
    RKUnlinkWithoutLinks(std::string(RKKeychainBackupPath));
    RKDriveEncryptionManager* manager = encryptionManagerOf(engine);
    Ref<OBError> error;
    if (manager && manager->makePairgateAndKeychainConsistentWithError(&error)) return nullptr;
    return RKError::errorWithCode(RKErrorCodeGeneral, "Error making pairgate and keychain encryption state consistent",
                                  error);
}

Ref<OBError> RKKeychainPlugin::endingRestoreWithEngine(RKEngine* engine) {
    if (engine->isDriveEngine()) return _endingRestoreWithDriveEngine(engine);
    if (Ref<OBError> error = _endingRestoreWithServiceEngine(engine))
        RK_LOG_ERROR(kFile, "-[RKKeychainPlugin endingRestoreWithEngine:]", "Error restoring keychain: %@",
                     RKError::descriptionForError(error.get()));
    return nullptr;
}

Ref<OBError> RKKeychainPlugin::_endingRestoreWithServiceEngine(RKEngine* engine) {
    static constexpr const char* kMethod = "-[RKKeychainPlugin _endingRestoreWithServiceEngine:]";
    std::string path = stagedPath(engine, RKKeychainServiceBackupPath);
    if (!RKRestoreDirectoryAnnotator::isRestoredPath(path)) {
        RK_LOG_DEFAULT(kFile, kMethod, "No keychain in backup");
        return nullptr;
    }
    // Without a password the export opens only on the device that made it.
    if (engine->isMigrate()) {
        RK_LOG_DEFAULT(kFile, kMethod, "Can't migrate keychain");
        RKUnlinkWithoutLinks(path);
        return nullptr;
    }
    RK_LOG_DEFAULT(kFile, kMethod, "Restoring keychain backup at %@", path);
    Ref<OBError> error;
    std::optional<RKKeychain::Items> preserved = RKKeychain::allPasswordItemsForServices_error(preservedServices(), &error);
    if (!preserved) return RKError::errorWithCode(RKErrorCodeGeneral, "Error getting preserved password items", error);
    RK_LOG_DEFAULT(kFile, kMethod, "Preserving %d keychain items", int(preserved->size()));
    if (Ref<OBError> e = _importServiceKeychain(engine, path)) return e;
    RKUnlinkWithoutLinks(path);
    if (!RKKeychain::addAllPasswordItems_error(*preserved, &error))
        return RKError::errorWithCode(RKErrorCodeGeneral, "Error adding preserved password items", error);
    RK_LOG_DEFAULT(kFile, kMethod, "Added %d preserved keychain items to restored keychain", int(preserved->size()));
    return nullptr;
}

Ref<OBError> RKKeychainPlugin::_importServiceKeychain(RKEngine* engine, const std::string& path) {
    int fd = openWithoutLinks(path, O_RDONLY);
    if (fd < 0) return posixError(RKErrorCodeIO, path, "Error reading keychain backup");
    Ref<OBError> error = checkProtectionClass(fd, path, RKErrorCodeIO);
    Ref<OBObject> holder;
    RKKeyBag* keybag = serviceKeyBagOf(engine, &holder);
    std::optional<OBData> keybagData;
    if (!error) keybagData = keybagDataOf(keybag, &error);
    if (keybagData && !keybag->UUIDWithError(&error)) keybagData.reset();
    // The export was sealed under this device's key alone (no key bag, no password): that is what
    // opens it; the snapshot's key bag only has to be there and sound, as for any service restore.
    if (keybagData && !VaultryBackupRestoreFromFile(fd, nullptr, nullptr, &error)) {
        keybagData.reset();
        error = RKError::errorWithCode(RKErrorCodeGeneral, "Error restoring keychain", error);
    }
    ::close(fd);
    return keybagData ? nullptr : error;
}

Ref<OBError> RKKeychainPlugin::_endingRestoreWithDriveEngine(RKEngine* engine) {
    static constexpr const char* kMethod = "-[RKKeychainPlugin _endingRestoreWithDriveEngine:]";
    auto* context = static_cast<RKDriveSettingsContext*>(engine->settingsContextObject());
    std::string path = context->incompleteRestoreDir().value_or("") + std::string(RKKeychainBackupPath);
    std::optional<std::string> password = context->password();
    if (RKRestoreDirectoryAnnotator::isRestoredPath(path)) {
        if (Ref<OBError> e = _importRestoredKeychain(engine, path, password)) return e;
    } else {
        RK_LOG_DEFAULT(kFile, kMethod, "No keychain in backup");
    }
    RK_LOG_DEFAULT(kFile, kMethod, "Restoring backup password to keychain");
    RKDriveEncryptionManager* manager = encryptionManagerOf(engine);
    Ref<OBError> error;
    if (!manager || !manager->setPasswordInKeychain_error(password, &error))
        return RKError::errorWithCode(RKErrorCodeGeneral, "Error restoring backup password to keychain", error);
    if (!manager->setWillEncryptInPairgate_error(password.has_value(), &error))
        return RKError::errorWithCode(RKErrorCodeGeneral, "Error setting WillEncrypt value in pairgate", error);
    return nullptr;
}

Ref<OBError> RKKeychainPlugin::_importRestoredKeychain(RKEngine* engine, const std::string& path,
                                                       const std::optional<std::string>& password) {
    static constexpr const char* kMethod = "-[RKKeychainPlugin _endingRestoreWithDriveEngine:]";
    RK_LOG_DEFAULT(kFile, kMethod, "Restoring keychain backup at %@", path);
    // The file itself, opened without following a link, is what is checked and read.
    int fd = openWithoutLinks(path, O_RDONLY);
    if (fd < 0) return posixError(RKErrorCodeDeviceRead, path, "Error reading keychain backup");
    Ref<OBError> error = checkProtectionClass(fd, path, RKErrorCodeDeviceRead);
    if (error) {
        ::close(fd);
        return error;
    }
    auto* restore = dynamic_cast<RKDriveRestoreEngine*>(engine);
    std::optional<OBData> keybag = keybagDataOf(restore && restore->hasManifest() ? restore->keybag() : nullptr, &error);
    if (!keybag) {
        ::close(fd);
        return error;
    }
    std::optional<OBData> passwordData;
    if (password) passwordData = OBData::fromString(*password);
    if (!VaultryBackupRestoreFromFile(fd, &*keybag, passwordData ? &*passwordData : nullptr, &error))
        RK_LOG_ERROR(kFile, kMethod, "Error restoring keychain: %@", RKError::descriptionForError(error.get()));
    ::close(fd);
    RKUnlinkWithoutLinks(path);
    return nullptr;
}

OB_REGISTERS(RKKeychainPlugin);

void RKKeychainPlugin::obRegister(OBRegistry& r) {
    r.def<RKKeychainPlugin, OBObject>("RKKeychainPlugin")
        .factory(nullptr)
        .adopts("RKPlugin")
        .exposed("preparingBackupWithEngine:", &RKKeychainPlugin::preparingBackupWithEngine)
        .exposed("endingBackupWithEngine:", &RKKeychainPlugin::endingBackupWithEngine)
        .exposed("endingRestoreWithEngine:", &RKKeychainPlugin::endingRestoreWithEngine)
        .classMethod("exportServiceKeychainBackupWithError:", &RKKeychainPlugin::exportServiceKeychainBackupWithError)
        .classMethod("removeServiceKeychainBackup", &RKKeychainPlugin::removeServiceKeychainBackup);
}
