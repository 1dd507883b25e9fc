#pragma once
// The host's tools on a backup already on its drive: take a file or folder out
// in the clear (Extract), delete one (Remove), describe the backup (Info), list
// its records (List) and unfold it into a plain tree (Unback). Both backup
// forms ("Manifest.db" and the legacy manifest) are read through the manifest
// protocols. Every drive path a record leads to is checked first: a record whose
// path climbs or is absolute, or whose container identifier is not a plain name,
// fails the tool with code 11 before any drive call for it.

#include "platform/core/OBObject.h"

#include <optional>
#include <string>

class OBError;
class OBRegistry;
class RKBackupHelper;
class RKDomainManager;
class RKDriveSettingsContext;
class RKFile;
class RKKeyBag;
class RKManifestLike;

class RKDeviceTools : public OBObject {
public:
    static Ref<RKDeviceTools> toolsWithSettingsContext(RKDriveSettingsContext* settingsContext);

    bool extractWithDomainName_relativePath_error(const std::string& domainName, const std::string& relativePath,
                                                  Ref<OBError>* outError);
    bool removeWithDomainName_relativePath_error(const std::string& domainName, const std::string& relativePath,
                                                 Ref<OBError>* outError);
    std::optional<std::string> infoWithError(Ref<OBError>* outError);
    std::optional<std::string> listWithError(Ref<OBError>* outError);
    bool unbackWithError(Ref<OBError>* outError);
    // Copies one backed-up file to the drive path in the clear (decrypted on the device with the key bag).
    bool _extractWithFile_keybag_toDrivePath_error(RKFile* file, RKKeyBag* keybag, const std::string& drivePath,
                                                   Ref<OBError>* outError);

    RKDriveSettingsContext* settingsContext() const noexcept { return _settingsContext.get(); }
    RKDomainManager* domainManager() const noexcept { return _domainManager.get(); }

    static void obRegister(OBRegistry&);

private:
    // The open manifest of the backup; for the tools that write (`forWriting`) its records checked and its
    // key bag unlocked when the backup is encrypted.
    // A device file removed when the scope ends, whatever way it ends.
    struct TemporaryFile {
        std::string path;
        ~TemporaryFile();
    };
    struct Opened {
        TemporaryFile downloadedCopy;  // a "Manifest.db" read from the drive
        Ref<OBObject> object;
        RKManifestLike* manifest = nullptr;
        Ref<RKKeyBag> keybag;
        ~Opened();
    };
    explicit RKDeviceTools(RKDriveSettingsContext* settingsContext);
    bool openBackup(bool forWriting, Opened* opened, Ref<OBError>* outError);
    std::string dataPath(RKFile* file) const;
    bool createFolder(const std::string& drivePath, Ref<OBError>* outError);
    bool removeFromManifestDB(Opened& opened, const std::string& domainName, const std::string& prefix,
                              Ref<OBError>* outError);
    bool removeFromLegacyManifest(Opened& opened, const std::string& domainName, const std::string& prefix,
                                  Ref<OBError>* outError);
    bool removeData(RKFile* file, Ref<OBError>* outError);

    Ref<RKDriveSettingsContext> _settingsContext;
    Ref<RKDomainManager> _domainManager;
    Ref<RKBackupHelper> _backupHelper;
    bool _prefixedData = false;
};
