#pragma once
// Keeps the backup password of drive backups and the pairing service's
// "WillEncrypt" flag in step: each drive settings context makes one. The
// password is kept by the keychain manager and never logged.

#include "platform/core/OBObject.h"

#include <functional>
#include <optional>
#include <string>

class OBError;
class OBRegistry;
class RKDriveProperties;
class RKDriveSettingsContext;

class RKDriveEncryptionManager : public OBObject {
public:
    static Ref<RKDriveEncryptionManager> encryptionManagerWithSettingsContext(RKDriveSettingsContext* settingsContext);

    // The host's change of the backup password: the keychain, "WillEncrypt" and the key bag in the
    // snapshot's (else the backup's) "Manifest.plist" follow; a "Manifest.db" beside them has its records
    // encrypted anew. Nothing done is undone when a later step fails. A wrong old password is code 207.
    bool changePasswordFrom_toPassword_error(const std::optional<std::string>& oldPassword,
                                             const std::optional<std::string>& newPassword, Ref<OBError>* outError);
    // Changes the key bag inside the properties (in memory only).
    bool _changeBackupKeyBagPasswordInProperties_fromPassword_toPassword_error(RKDriveProperties* properties,
                                                                              const std::string& oldPassword,
                                                                              const std::string& newPassword,
                                                                              Ref<OBError>* outError);

    // After a restore: the stored password becomes the given one (updated or added); none removes it.
    bool setPasswordInKeychain_error(const std::optional<std::string>& password, Ref<OBError>* outError);
    // "WillEncrypt" follows whether a password is stored.
    bool makePairgateAndKeychainConsistentWithError(Ref<OBError>* outError);
    bool setWillEncryptInPairgate_error(bool willEncrypt, Ref<OBError>* outError);

    static void obRegister(OBRegistry&);

private:
    RKDriveEncryptionManager() = default;
    bool changeDriveKeyBag(const std::string& oldPassword, const std::string& newPassword, Ref<OBError>* outError);
    bool changeKeyBagAt(const std::string& where, const std::string& propertiesPath, const std::string& databasePath,
                        RKDriveProperties* properties, const std::string& oldPassword, const std::string& newPassword,
                        Ref<OBError>* outError);
    // The records re-encrypted and uploaded, then `writeKeyBag`; when that fails the old records go back, so
    // the backup stays whole under the old password.
    bool rekeyManifestDatabase(const std::string& databasePath, RKDriveProperties* properties,
                               const std::string& oldPassword, const std::string& newPassword,
                               const std::function<bool(Ref<OBError>*)>& writeKeyBag, Ref<OBError>* outError);
    Weak<RKDriveSettingsContext> _settingsContext;
};
