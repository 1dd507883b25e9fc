#pragma once
// Keeps the backup password of drive backups and the pairing service's
// "WillEncrypt" flag in step: each drive settings context makes one. The
// password is kept by the keychain manager and never logged.

#include "platform/core/OBObject.h"

#include <optional>
#include <string>

class OBError;
class OBRegistry;
class RKDriveSettingsContext;

class RKDriveEncryptionManager : public OBObject {
public:
    static Ref<RKDriveEncryptionManager> encryptionManagerWithSettingsContext(RKDriveSettingsContext* settingsContext);

    // After a restore: the stored password becomes the given one (updated or added); none removes it.
    bool setPasswordInKeychain_error(const std::optional<std::string>& password, Ref<OBError>* outError);
    // "WillEncrypt" follows whether a password is stored.
    bool makePairgateAndKeychainConsistentWithError(Ref<OBError>* outError);
    bool setWillEncryptInPairgate_error(bool willEncrypt, Ref<OBError>* outError);

    static void obRegister(OBRegistry&);

private:
    RKDriveEncryptionManager() = default;
    Weak<RKDriveSettingsContext> _settingsContext;
};
