#pragma once
// The backup password kept for backups to the desktop host: a generic password
// of the device keychain (service "Arkivo", account "BackupPassword"). Its value
// never reaches a log.

#include "platform/core/OBObject.h"

#include <optional>
#include <string>
#include <string_view>

class OBError;
class OBRegistry;

inline constexpr std::string_view RKKeychainBackupPasswordService = "Arkivo";
inline constexpr std::string_view RKKeychainBackupPasswordAccount = "BackupPassword";

class RKKeychainManager : public OBObject {
public:
    // None with an error: code 4 when no password is stored, 208 while the device is locked,
    // 1 for any other keychain failure (the keychain's error underneath).
    static std::optional<std::string> fetchLocalBackupPasswordAndReturnError(Ref<OBError>* outError);
    // Stored as the password's bytes, for this device only while it is unlocked. Code 208 while the
    // device is locked, 1 for any other keychain failure (removing a missing password among them).
    static bool addLocalBackupPassword_error(const std::string& password, Ref<OBError>* outError);
    static bool updateLocalBackupPassword_error(const std::string& password, Ref<OBError>* outError);
    static bool removeLocalBackupPasswordAndReturnError(Ref<OBError>* outError);

    static void obRegister(OBRegistry&);

private:
    RKKeychainManager() = default;
};
