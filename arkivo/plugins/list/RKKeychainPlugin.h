#pragma once
// Carries the device keychain through a drive backup and restore: before a
// backup scans the device it exports the keychain (sealed under the backup's key
// bag and password) to a file the backup takes along; at the backup's end it
// removes the file and makes the pairing service's "WillEncrypt" follow the
// stored password; at a restore's end it imports the restored export and stores
// the restore's password and "WillEncrypt". For a service engine it keeps an
// export between backups, rewritten only when the keychain changed, and imports
// it at a restore's end keeping the store's token and the push items. No
// password or item reaches a log.

#include "arkivo/plugins/RKPlugin.h"
#include "platform/core/OBData.h"
#include "platform/core/OBObject.h"

#include <optional>
#include <string>
#include <string_view>

inline constexpr std::string_view RKKeychainBackupPath = "/var/Keychains/keychain-backup.plist";
inline constexpr std::string_view RKKeychainServiceBackupPath = "/var/Keychains/keychain-ota-backup.plist";
inline constexpr std::string_view RKKeychainJournalPath = "/var/Keychains/keychain-2.db-wal";

// Writes the keychain's export to the device path through "<path>.tmp" (made anew, 0400, class 1),
// renamed into place; code 100 on failure.
bool WriteKeychainToDisk(const std::string& path, const std::optional<OBData>& keybag,
                         const std::optional<OBData>& password, Ref<OBError>* outError);

class RKKeychainPlugin : public OBObject, public RKPlugin {
public:
    static Ref<RKKeychainPlugin> make() { return adopt(new RKKeychainPlugin); }

    Ref<OBError> preparingBackupWithEngine(RKEngine* engine) override;
    Ref<OBError> endingBackupWithEngine(RKEngine* engine) override;
    Ref<OBError> endingRestoreWithEngine(RKEngine* engine) override;

    // The service export, rewritten only when the keychain's journal changed since it was made.
    static bool exportServiceKeychainBackupWithError(Ref<OBError>* outError);
    static void removeServiceKeychainBackup();

    static void obRegister(OBRegistry&);

private:
    RKKeychainPlugin() = default;
    Ref<OBError> _preparingBackupWithDriveEngine(RKEngine* engine);
    Ref<OBError> _preparingBackupWithServiceEngine(RKEngine* engine);
    Ref<OBError> _endingRestoreWithDriveEngine(RKEngine* engine);
    Ref<OBError> _endingRestoreWithServiceEngine(RKEngine* engine);
    Ref<OBError> _importServiceKeychain(RKEngine* engine, const std::string& path);
    Ref<OBError> _importRestoredKeychain(RKEngine* engine, const std::string& path, const std::optional<std::string>& password);
};
