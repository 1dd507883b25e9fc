#pragma once
// What the cache's refresh asks of the cloud backup service: a backup with its
// snapshots, and pages of a snapshot's file records. `RKSServiceClient`
// (arkivo/cloud/service) answers it over HTTP.

#include "arkivo/cloud/RKSServiceFileLike.h"
#include "platform/core/OBObject.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class OBError;
class RKSBackup;

// The most records one page may be asked for; the refresh asks for no more.
inline constexpr uint64_t RKSServiceMaximumPageLength = 10000;
// The most files a rebuild takes from one snapshot's pages: more ends the refresh (a service that never
// stops paging would otherwise fill the disk).
inline constexpr uint64_t RKSServiceMaximumSnapshotFiles = 10000000;

class RKSServiceLike {
public:
    virtual ~RKSServiceLike() = default;
    // Null with an error: code 4 of the framework's domain when the service has no such backup.
    virtual Ref<RKSBackup> backupForUDID_lastModified_error(const std::string& backupUDID, int64_t* lastModified,
                                                            Ref<OBError>* error) = 0;
    // At most `limit` records after `offset` of them, in the same order every time; nothing with an error.
    virtual std::optional<std::vector<Ref<RKSServiceFileLike>>> listFilesForBackupUDID_snapshotID_offset_limit_error(
        const std::string& backupUDID, uint32_t snapshotID, uint64_t offset, uint64_t limit, Ref<OBError>* error) = 0;
};
