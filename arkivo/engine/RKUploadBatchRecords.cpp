/*
 * Collects the records of a batch's finished files under a lock and passes them to the manifest
 * together when asked.
 */
#include "arkivo/engine/RKUploadBatchRecords.h"

#include "arkivo/files/RKFile.h"
#include "platform/core/OBRuntime.h"

#include <utility>

OB_REGISTERS(RKUploadBatchRecords);

Ref<RKUploadBatchRecords> RKUploadBatchRecords::make(RKBackupFileHandleEngine* engine) {
    return adopt(new RKUploadBatchRecords(engine));
}

RKUploadBatchRecords::RKUploadBatchRecords(RKBackupFileHandleEngine* engine) : _engine(engine) {}
RKUploadBatchRecords::~RKUploadBatchRecords() = default;

Ref<OBError> RKUploadBatchRecords::addUploadedFile(RKFile* file) {
    // Archived before the lock is taken, so the lock covers only the append.
    OBValue stored = snapshotManifestDB()->storedRecordForFile(file);
    std::lock_guard guard(_lock);
    _files.push_back({Ref<RKFile>(file), std::move(stored)});
    return nullptr;
}

void RKUploadBatchRecords::addToManifest(RKManifestDB* manifest) {
    std::vector<RKManifestDB::StoredFile> files;
    {
        // Swapping empties the list under the lock: a repeated call passes on nothing twice, and a
        // record added later waits for the next call.
        std::lock_guard guard(_lock);
        files.swap(_files);
    }
    manifest->addStoredFilesInBackground(std::move(files));
}

void RKUploadBatchRecords::obRegister(OBRegistry& r) {
    r.def<RKUploadBatchRecords, OBObject>("RKUploadBatchRecords").factory(nullptr);
}
