#pragma once
// The records of one upload batch's files, kept from the moment each file is read to
// its end until the host has answered for the batch. The device reads a batch's files
// while the answer of the batch before may still be on its way, and that answer's
// commit must name only files the drive has: a batch's records go into the manifest
// once its own answer is in. Every other question of the handles goes to the engine.

#include "arkivo/files/RKBackupFileHandleEngine.h"
#include "arkivo/files/RKManifestDB.h"
#include "platform/core/OBObject.h"

#include <mutex>
#include <vector>

class OBRegistry;

class RKUploadBatchRecords : public OBObject, public RKBackupFileHandleEngine {
public:
    // The engine outlives the batch's handles: the drive's device I/O context keeps it while they live.
    static Ref<RKUploadBatchRecords> make(RKBackupFileHandleEngine* engine);
    ~RKUploadBatchRecords() override;

    bool isFinalRetry() const override { return _engine->isFinalRetry(); }
    bool isModifiedWithStat_reason(const struct stat& status, std::string* reason) override {
        return _engine->isModifiedWithStat_reason(status, reason);
    }
    void fileModifiedWhileUploadingFile_reason(RKFile* file, const std::string& reason) override {
        _engine->fileModifiedWhileUploadingFile_reason(file, reason);
    }
    RKManifestDB* snapshotManifestDB() override { return _engine->snapshotManifestDB(); }
    // Archived now, on the reading thread; kept for `addToManifest`.
    Ref<OBError> addUploadedFile(RKFile* file) override;

    // The records kept so far go into the manifest, in the order their files ended, on its queue
    // without waiting: whatever the caller asks of the manifest after this comes after them.
    void addToManifest(RKManifestDB* manifest);

    static void obRegister(OBRegistry&);

private:
    explicit RKUploadBatchRecords(RKBackupFileHandleEngine* engine);

    RKBackupFileHandleEngine* _engine;
    std::mutex _lock;
    std::vector<RKManifestDB::StoredFile> _files;
};
