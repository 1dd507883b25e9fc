#pragma once
// What a backup file handle asks of the engine that uploads through it. The
// drive backup engine answers it.

#include "platform/core/OBError.h"

#include <string>
#include <sys/stat.h>

class RKFile;
class RKManifestDB;

class RKBackupFileHandleEngine {
public:
    virtual ~RKBackupFileHandleEngine() = default;
    // On the final retry files are sent as they are, without modification checks.
    virtual bool isFinalRetry() const = 0;
    // True, with the reason, when the status shows a change made during the backup.
    virtual bool isModifiedWithStat_reason(const struct stat& status, std::string* reason) = 0;
    virtual void fileModifiedWhileUploadingFile_reason(RKFile* file, const std::string& reason) = 0;
    virtual RKManifestDB* snapshotManifestDB() = 0;
    // Takes the record of a file read to its end; an error fails that last read. By default it goes
    // into the snapshot's manifest at once.
    virtual Ref<OBError> addUploadedFile(RKFile* file);
};
