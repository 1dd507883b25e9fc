#pragma once
// Carries the device keychain through a drive backup and restore: before a
// backup scans the device it exports the keychain (sealed under the backup's key
// bag and password) to a file the backup takes along; at the backup's end it
// removes the file and makes the pairing service's "WillEncrypt" follow the
// stored password; at a restore's end it imports the restored export and stores
// the restore's password and "WillEncrypt". No password or item reaches a log.

#include "arkivo/plugins/RKPlugin.h"
#include "platform/core/OBData.h"
#include "platform/core/OBObject.h"

#include <optional>
#include <string>
#include <string_view>

inline constexpr std::string_view RKKeychainBackupPath = "/var/Keychains/keychain-backup.plist";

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

    static void obRegister(OBRegistry&);

private:
    RKKeychainPlugin() = default;
    Ref<OBError> _preparingBackupWithDriveEngine(RKEngine* engine);
    Ref<OBError> _endingRestoreWithDriveEngine(RKEngine* engine);
    Ref<OBError> _importRestoredKeychain(RKEngine* engine, const std::string& path, const std::optional<std::string>& password);
};
