#pragma once
// Reads one backup's record files from the host's drive (its status,
// properties and manifest, and those of its snapshot) and turns drive errors
// and decoding exceptions into backup errors. Each read makes new objects.

#include "platform/core/OBObject.h"

#include <optional>
#include <string>

class OBError;
class OBRegistry;
class RKDatabase;
class RKDomainManager;
class RKDriveProperties;
class RKDriveSettingsContext;
class RKException;
class RKManifestDB;
class RKStatus;

class RKBackupHelper : public OBObject {
public:
    static Ref<RKBackupHelper> make(RKDriveSettingsContext* settingsContext, RKDomainManager* domainManager);

    static Ref<OBError> driveReadError_description(const OBError* error, const std::string& description);
    static Ref<OBError> driveWriteError_description(const OBError* error, const std::string& description);
    static Ref<OBError> errorForException(const RKException& exception);

    Ref<RKStatus> readStatusWithError(Ref<OBError>* outError);
    Ref<RKDriveProperties> readBackupPropertiesWithError(Ref<OBError>* outError);
    Ref<RKDatabase> readBackupDatabaseWithError(Ref<OBError>* outError);
    Ref<RKManifestDB> readBackupManifestDatabaseWithError(Ref<OBError>* outError);
    // The open "Manifest.db" (RKManifestDB) or the legacy manifest (RKManifest), both RKManifestLike.
    Ref<OBObject> readBackupManifestWithError(Ref<OBError>* outError);
    Ref<RKDriveProperties> readSnapshotPropertiesWithError(Ref<OBError>* outError);
    Ref<RKDatabase> readSnapshotDatabaseWithError(Ref<OBError>* outError);
    Ref<RKManifestDB> readSnapshotManifestDatabaseWithError(Ref<OBError>* outError);
    // The snapshot's "Manifest.db" with properties read elsewhere: a move cut short may have moved the
    // snapshot's "Manifest.plist" into the backup before its database.
    Ref<RKManifestDB> readSnapshotManifestDatabaseWithProperties_error(RKDriveProperties* properties,
                                                                      Ref<OBError>* outError);
    Ref<OBObject> readSnapshotManifestWithError(Ref<OBError>* outError);

    static void obRegister(OBRegistry&);

private:
    // The words and paths that tell the backup's reads from the snapshot's.
    struct Place {
        const char* name;  // "backup" or "snapshot"
        std::optional<std::string> propertiesPath, databasePath, manifestDatabasePath;
    };
    RKBackupHelper(RKDriveSettingsContext* settingsContext, RKDomainManager* domainManager);
    Place backup() const;
    Place snapshot() const;
    Ref<RKDriveProperties> readProperties(const Place& place, Ref<OBError>* outError);
    Ref<RKDatabase> readDatabase(const Place& place, Ref<OBError>* outError);
    Ref<RKManifestDB> openManifestDatabase(const Place& place, RKDriveProperties* properties, bool log,
                                           Ref<OBError>* outError);
    Ref<RKManifestDB> readManifestDatabase(const Place& place, Ref<OBError>* outError);
    Ref<OBObject> readManifest(const Place& place, Ref<OBError>* outError);

    Ref<RKDriveSettingsContext> _settingsContext;
    Ref<RKDomainManager> _domainManager;
};
