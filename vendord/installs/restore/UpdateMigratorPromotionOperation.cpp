#include "vendord/installs/restore/UpdateMigratorPromotionOperation.h"

#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBDispatchSemaphore.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "vendord/frame/NetworkRequestQueue.h"
#include "vendord/installs/restore/RestoreDemotedApplicationsOperation.h"

OB_REGISTERS(UpdateMigratorPromotionOperation);

Ref<UpdateMigratorPromotionOperation> UpdateMigratorPromotionOperation::initWithBundleIdentifiers_options(std::vector<std::string> bundleIDs,
                                                                                                         OBDictionary options) {
    Ref<UpdateMigratorPromotionOperation> operation = adopt(new UpdateMigratorPromotionOperation());
    operation->_bundleIDs = std::move(bundleIDs);
    operation->_options = std::move(options);
    return operation;
}

void UpdateMigratorPromotionOperation::performMigration() {
    std::string joined;
    for (const std::string& bundleID : _bundleIDs) joined += (joined.empty() ? "" : ", ") + bundleID;
    if (_bundleIDs.empty()) VSDebugLog(0, "[%@]: Restoring all demoted applications", std::string("UpdateMigratorPromotionOperation"));
    else VSDebugLog(0, "[%@]: Restoring demoted applications with bundle identifiers: %@", std::string("UpdateMigratorPromotionOperation"), joined);
    Ref<RestoreDemotedApplicationsOperation> restore = RestoreDemotedApplicationsOperation::initWithBundleIdentifiers_options(_bundleIDs, _options);
    Ref<OBDispatchSemaphore> done = OBDispatchSemaphore::make(0);
    restore->setCompletionBlock([done] { done->signal(); });
    NetworkRequestQueue::sharedNetworkRequestQueue()->addOperation(restore.get());
    // The migrator's queue is held back at most this long; the restore goes on after it.
    done->wait(obDispatchTime(OBDispatchTimeNow, int64_t(kRestoreWait * 1e9)));
}

void UpdateMigratorPromotionOperation::obRegister(OBRegistry& r) {
    r.def<UpdateMigratorPromotionOperation, UpdateMigratorOperation>("UpdateMigratorPromotionOperation");
}
