#include "arkivo/plugins/list/RKKeychainPlugin.h"

#include "arkivo/engine/RKDriveBackupEngine.h"
#include "arkivo/engine/RKDriveEncryptionManager.h"
#include "arkivo/engine/RKDriveRestoreEngine.h"
#include "arkivo/engine/RKDriveSettingsContext.h"
#include "arkivo/files/RKKeyBag.h"
#include "arkivo/files/RKProtectionClass.h"
#include "arkivo/files/RKRestoreDirectoryAnnotator.h"
#include "arkivo/plugins/RKKeychainManager.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rekeep/RKError.h"
#include "platform/frameworks/rekeep/RKLog.h"
#include "platform/frameworks/rekeep/RKPathSplit.h"
#include "platform/frameworks/rekeep/RKRestoreDirectory.h"
#include "platform/system/keychain/Vaultry.h"

#include <cerrno>
#include <fcntl.h>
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
    if (!engine->isDriveEngine()) return nullptr;  // the service engines' half comes with them
    return _preparingBackupWithDriveEngine(engine);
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
    if (!engine->isDriveEngine()) return nullptr;
    return _endingRestoreWithDriveEngine(engine);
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
    Ref<OBError> error;
    int protectionClass = RKProtectionClass::getWithFD_error(fd, &error);
    if (protectionClass < 0) {
        ::close(fd);
        return RKError::errorWithCode(RKErrorCodeDeviceRead, "Error getting keychain backup protection class", error, path);
    }
    if (protectionClass != 1) {
        ::close(fd);
        return RKError::errorWithCode_path_format(RKErrorCodeGeneral, path, "Unexpected keychain backup protection class: %d",
                                                  protectionClass);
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
        .exposed("endingRestoreWithEngine:", &RKKeychainPlugin::endingRestoreWithEngine);
}
