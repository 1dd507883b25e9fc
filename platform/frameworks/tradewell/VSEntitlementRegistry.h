#pragma once
// Who a client is and what it may do, where the device would check a code
// signature: a registry folder of property lists, each naming one executable
// by its host path and the SHA-256 of its contents, with the bundle identifier,
// version and entitlements it is granted:
//   {"Executable": "/usr/lib/vyn/Folians", "SHA256": "…", "BundleIdentifier": "com.orivane.Folians",
//    "BundleVersion": "1.0", "Entitlements": {"com.orivane.vendord.private": {…}}}
// The folder and its files count only while they belong to root (or to the
// user the daemon runs as) and nobody else may write them; nothing a client
// writes (its own Info.plist, a copy of another client) can raise its rights,
// and a client not in the registry has none.

#include "platform/core/OBError.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

class OBRegistry;
class VSWyrePeer;

struct VSEntitlementEntry {
    std::string executable;
    std::string sha256;
    std::string bundleIdentifier;
    std::string bundleVersion;
    OBDictionary entitlements;
};

class VSEntitlementRegistry : public OBObject {
public:
    // The registry of the current device root: $VYN_ENTITLEMENTS_DIR, else "/etc/vyn/entitlements" under the root.
    static VSEntitlementRegistry* shared();
    static Ref<VSEntitlementRegistry> makeWithFolder(std::string folder);

    const std::string& folder() const noexcept { return _folder; }
    // The entry of an identified peer whose path and contents both match; null otherwise.
    std::optional<VSEntitlementEntry> entryForPeer(const VSWyrePeer* peer);
    std::optional<VSEntitlementEntry> entryForExecutable(std::string_view path, std::string_view sha256);

    // Writes an entry for the executable as it is now (its hash taken from the file), the
    // folder made private to its owner. For installers, tests and `vendorctl register`.
    bool registerExecutable(const std::string& path, std::string bundleIdentifier, std::string bundleVersion,
                            const OBDictionary& entitlements, Ref<OBError>* outError);

    static void obRegister(OBRegistry&);

private:
    explicit VSEntitlementRegistry(std::string folder) : _folder(std::move(folder)) {}
    void reloadIfChanged();

    const std::string _folder;
    std::mutex _lock;
    int64_t _loadedStamp = -1;
    std::vector<VSEntitlementEntry> _entries;
};
