/*
 * Joins the legacy manifest's three parts, properties, record file and index, behind the manifest
 * interface. A lookup goes from the file identifier through the index to an offset, and from there
 * to the record in the database, while an enumeration reads the database directly. The index may
 * be absent at first, so buildIndexFromDatabaseIfNeeded has to run before lookups in that case.
 */
#include "arkivo/files/RKManifest.h"

#include "arkivo/files/RKDatabase.h"
#include "arkivo/files/RKDatabaseIndex.h"
#include "arkivo/files/RKFile.h"
#include "arkivo/files/RKFileID.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rekeep/RKException.h"
#include "platform/frameworks/rekeep/RKLog.h"
#include "platform/frameworks/rekeep/RKProperties.h"

OB_REGISTERS(RKManifest);

RKManifest::RKManifest(RKProperties* properties, RKDatabase* database, RKDatabaseIndex* databaseIndex)
    : _properties(properties), _database(database), _databaseIndex(databaseIndex) {}

RKManifest::~RKManifest() = default;

Ref<RKManifest> RKManifest::manifestWithProperties_database_databaseIndex(RKProperties* properties, RKDatabase* database,
                                                                          RKDatabaseIndex* databaseIndex) {
    const char* method = "-[RKManifest initWithProperties:database:databaseIndex:]";
    // Both are checked before returning, so a call with neither reports the two problems and not
    // just the first. A null index is accepted here.
    if (!properties) OB_REPORT(method, "Null manifest properties");
    if (!database) OB_REPORT(method, "Null manifest database");
    if (!properties || !database) return nullptr;
    return adopt(new RKManifest(properties, database, databaseIndex));
}

bool RKManifest::closeWithError(Ref<OBError>*) { return true; }

RKDatabaseIndexLike* RKManifest::databaseIndex() {
    if (!_databaseIndex) OB_REPORT("-[RKManifest databaseIndex]", "Database index not set");
    return _databaseIndex.get();
}

RKDatabaseLike* RKManifest::database() { return _database.get(); }

// Without an index this answers false and reports nothing, unlike fileWithID, so false alone
// doesn't prove that the record is absent.
bool RKManifest::containsFileWithID(RKFileID* fileID) const { return _databaseIndex && _databaseIndex->containsFileID(fileID); }

Ref<RKFile> RKManifest::fileWithID(RKFileID* fileID) {
    if (!_databaseIndex) {
        OB_REPORT("-[RKManifest fileWithID:]", "Database index not set");
        return nullptr;
    }
    int64_t offset = _databaseIndex->offsetForFileID(fileID);
    // A negative offset is the index's answer for an unknown identifier; it must be caught before
    // the cast, which would turn -1 into a huge offset.
    if (offset < 0) return nullptr;
    Ref<RKFile> file = _database->fileAtOffset(uint64_t(offset));
    // A stale or foreign index could point at another file's record, so the record's own
    // identifier has the last word.
    if (!file->fileID()->isEqualToFileID(fileID))
        RKException::raiseWithCode_format(RKErrorCodeMalformed, "File ID doesn't match index: %@-%@ (%@ vs %@)",
                                          file->domain()->name(), file->relativePath(), file->fileID()->string(),
                                          fileID->string());
    return file;
}

// A mismatch between index and record still leaves here as an exception, not through the error
// argument.
Ref<RKFile> RKManifest::fetchFileWithID_error(RKFileID* fileID, Ref<OBError>*) { return fileWithID(fileID); }

Ref<OBError> RKManifest::enumerateFiles(const RKFileEnumerationBlock& block) { return _database->enumerateFiles(block); }

void RKManifest::buildIndexFromDatabaseIfNeeded() {
    // An index that was passed in or built earlier is kept, so repeated calls cost nothing.
    if (_databaseIndex) return;
    RK_LOG_INFO("RKManifest", "-[RKManifest buildIndexFromDatabaseIfNeeded]", "Building index from database");
    _databaseIndex = _database->indexFromDatabaseIgnoringTruncation(false);
}

bool RKManifest::setupEncryptionWithPassword_withError(const std::string&, Ref<OBError>*) { return true; }

void RKManifest::obRegister(OBRegistry& r) {
    r.def<RKManifest, OBObject>("RKManifest").factory({}).adopts("RKManifestLike");
}
