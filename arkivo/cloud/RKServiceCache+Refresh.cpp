// The service cache's refresh bookkeeping and repair.
#include "arkivo/cloud/RKServiceCache.h"

#include "arkivo/cloud/RKSCacheStmt.h"
#include "platform/core/OBStringFormat.h"
#include "platform/frameworks/rekeep/RKLog.h"

#include <cstdlib>

namespace {

constexpr const char* kFile = "RKServiceCache+Refresh";
constexpr const char* kSelfReferencing = "lower(hex(duplicateFileID)) = fileID and duplicateSnapshotID = snapshotID";

}  // namespace

std::string RKServiceCache::_lastRefreshPropertyKeyForBackupUDID(const std::optional<std::string>& backupUDID) {
    return backupUDID ? obStringWithFormat("%@.%@", "DateOfLastRefresh", *backupUDID) : std::string("DateOfLastRefresh");
}

std::optional<OBDate> RKServiceCache::dateOfLastRefreshForBackupUDID(const std::optional<std::string>& backupUDID) {
    std::optional<std::string> text = propertyForKey(_lastRefreshPropertyKeyForBackupUDID(backupUDID));
    if (!text) return std::nullopt;
    return OBDate::withTimeIntervalSinceReferenceDate(std::strtod(text->c_str(), nullptr));
}

int64_t RKServiceCache::selfReferencingDuplicateCount() {
    return int64_t(sumOfQuery(std::string("select count(*) from Files where ") + kSelfReferencing, [](RKSCacheStmt*) {}));
}

void RKServiceCache::repair() {
    RK_LOG_INFO(kFile, "-[RKServiceCache repair]", "Repairing cache if needed");
    int64_t count = selfReferencingDuplicateCount();
    if (count == 0) return;
    RK_LOG_DEFAULT(kFile, "-[RKServiceCache repair]", "Repairing %d self referencing duplicate files in cache", int(count));
    update(std::string("update Files set duplicateFileID = NULL, duplicateSnapshotID = 0 where ") + kSelfReferencing,
           [](RKSCacheStmt*) {});
}
