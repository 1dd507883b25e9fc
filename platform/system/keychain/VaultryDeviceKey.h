#pragma once
// The device key: 32 random bytes in a 0600 file under "/var/keybags", a folder
// no backup domain covers, so backups never carry it. It wraps the keychain's
// class keys and seals passwordless exports. Made once per device root: when
// several programs' first use meets, one key is made and all of them use it.

#include "platform/core/OBData.h"
#include "platform/core/OBSymmetricKey.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

class VaultryDeviceKey {
public:
    static constexpr std::string_view kFolder = "/var/keybags";
    static constexpr std::string_view kPath = "/var/keybags/keychain-device.key";

    // The current root's key, made when there is none; nothing when it cannot be read or made.
    static std::optional<OBSymmetricKey> load();

    // Unless a file is at the host path already, puts there the bytes `make` answers; answers what the
    // path then holds: ours, or what another program put there first. The file is complete or absent,
    // never half written (it is linked into place). Files larger than maxLength are refused.
    static std::optional<OBData> createOnce(const std::string& hostPath,
                                            const std::function<std::optional<OBData>()>& make, size_t maxLength);
    // Makes a host folder and the folders above it, each 0700 when made.
    static bool makeFolder(const std::string& hostFolder);
};
