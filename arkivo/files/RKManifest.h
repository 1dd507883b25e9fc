#pragma once
// The legacy manifest: its properties ("Manifest.plist"), its record file
// ("Manifest.rkdb") and the index built from it, seen as a manifest.

#include "arkivo/files/RKManifestLike.h"
#include "platform/core/OBObject.h"

class OBRegistry;
class RKDatabase;
class RKDatabaseIndex;

class RKManifest : public OBObject, public RKManifestLike {
public:
    // Properties and database are required (a broken invariant otherwise: none is answered).
    static Ref<RKManifest> manifestWithProperties_database_databaseIndex(RKProperties* properties, RKDatabase* database,
                                                                         RKDatabaseIndex* databaseIndex);
    ~RKManifest() override;

    bool closeWithError(Ref<OBError>* outError) override;
    RKDatabaseIndexLike* databaseIndex() override;
    RKDatabaseIndex* index() const noexcept { return _databaseIndex.get(); }
    bool containsFileWithID(RKFileID* fileID) const;
    // Through the index; raises code 11 when the record there is of another identifier.
    Ref<RKFile> fileWithID(RKFileID* fileID);
    Ref<RKFile> fetchFileWithID_error(RKFileID* fileID, Ref<OBError>* outError) override;
    Ref<OBError> enumerateFiles(const RKFileEnumerationBlock& block) override;
    void buildIndexFromDatabaseIfNeeded() override;
    // A legacy manifest keeps no manifest-level encryption.
    bool setupEncryptionWithPassword_withError(const std::string& password, Ref<OBError>* outError) override;
    RKProperties* properties() const override { return _properties.get(); }
    RKDatabaseLike* database() override;
    RKDatabase* legacyDatabase() const noexcept { return _database.get(); }

    static void obRegister(OBRegistry&);

private:
    RKManifest(RKProperties* properties, RKDatabase* database, RKDatabaseIndex* databaseIndex);
    Ref<RKProperties> _properties;
    Ref<RKDatabase> _database;
    Ref<RKDatabaseIndex> _databaseIndex;
};
