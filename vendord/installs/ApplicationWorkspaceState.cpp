#include "vendord/installs/ApplicationWorkspaceState.h"

#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBClock.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSSQLitePredicate.h"
#include "platform/frameworks/tradewell/VSSQLiteQuery.h"
#include "platform/system/PSApplicationRecord.h"
#include "vendord/downloads/database/DownloadsDatabase.h"
#include "vendord/downloads/database/DownloadsEntityClass.h"
#include "vendord/downloads/database/DownloadsTransaction.h"

#include <cmath>
#include <limits>

OB_REGISTERS(ApplicationWorkspaceState);

namespace {
constexpr std::string_view kClassName = "ApplicationWorkspaceState";

// The records of a bundle, with the phase when one is given.
Ref<VSSQLitePredicate> recordsOfBundle(const std::string& bundleID, std::string_view phase = {}) {
    Ref<VSSQLitePredicate> bundle = VSSQLiteComparisonPredicate::predicateWithProperty_equalToValue("bundle_id", bundleID);
    if (phase.empty()) return bundle;
    return VSSQLiteCompoundPredicate::predicateMatchingAllPredicates(
        {bundle, VSSQLiteComparisonPredicate::predicateWithProperty_equalToValue("expected_phase", std::string(phase))});
}

bool deleteRecords(Ref<VSSQLitePredicate> predicate) {
    bool deleted = false;
    DownloadsDatabase::downloadsDatabase()->modifyUsingTransactionBlock([&](DownloadsTransaction* transaction) {
        auto query = ApplicationWorkspaceState::queryWithDatabase_predicate(transaction->database(), std::move(predicate));
        deleted = query->countOfEntities() > 0 && query->deleteAllEntities();
        return true;
    });
    return deleted;
}
}  // namespace

const VSSQLiteEntityDescription* ApplicationWorkspaceState::entityClass() {
    static const VSSQLiteEntityDescription* description =
        DownloadsMakeEntityClass<ApplicationWorkspaceState>("ApplicationWorkspaceState", "application_workspace_state");
    return description;
}

int32_t ApplicationWorkspaceState::now() {
    double seconds = std::trunc(OBClock::shared().now());
    if (seconds > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (seconds < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return int32_t(seconds);
}

bool ApplicationWorkspaceState::incompleteNotificationForInstallingDownload_bundleIdentifier(int64_t downloadID, const std::string& bundleID) {
    return _incompleteNotification_forDownload_bundleIdentifier(VSDownloadPhaseInstalling, downloadID, bundleID);
}

bool ApplicationWorkspaceState::incompleteNotificationForFailedDownload_bundleIdentifier(int64_t downloadID, const std::string& bundleID) {
    return _incompleteNotification_forDownload_bundleIdentifier(VSDownloadPhaseFailed, downloadID, bundleID);
}

bool ApplicationWorkspaceState::incompleteNotificationForCanceledDownload_bundleIdentifier(int64_t downloadID, const std::string& bundleID) {
    return _incompleteNotification_forDownload_bundleIdentifier(VSDownloadPhaseCanceled, downloadID, bundleID);
}

bool ApplicationWorkspaceState::completeNotificationForInstallingBundleIdentifier(const std::string& bundleID) {
    return _completeNotification_bundleIdentifier(VSDownloadPhaseInstalling, bundleID);
}

bool ApplicationWorkspaceState::completeNotificationForFailedBundleIdentifier(const std::string& bundleID) {
    return _completeNotification_bundleIdentifier(VSDownloadPhaseFailed, bundleID);
}

bool ApplicationWorkspaceState::completeNotificationForCanceledBundleIdentifier(const std::string& bundleID) {
    return _completeNotification_bundleIdentifier(VSDownloadPhaseCanceled, bundleID);
}

bool ApplicationWorkspaceState::_incompleteNotification_forDownload_bundleIdentifier(std::string_view phase, int64_t downloadID,
                                                                                     const std::string& bundleID) {
    if (VSDebugShouldUseGallimartd()) {
        VSDebugLog(0, "[%@] Ignoring incomplete notification for %lld because gallimartd is enabled: %@", kClassName, downloadID,
                   std::string("(call stack not kept)"));
        return false;
    }
    VSDebugLog(2, "[%@] Requesting [%@] Notification: [%@]", kClassName, phase, bundleID);
    // Only plain identifiers are kept: the replay hands them to the workspace as they are.
    if (bundleID.empty() || !PSApplicationRecord::isPlainIdentifier(bundleID)) return false;
    bool created = false;
    DownloadsDatabase::downloadsDatabase()->modifyUsingTransactionBlock([&](DownloadsTransaction* transaction) {
        // One record per bundle: the step owed last replaces an earlier one.
        ApplicationWorkspaceState::queryWithDatabase_predicate(transaction->database(), recordsOfBundle(bundleID))->deleteAllEntities();
        OBDictionary values{{"bundle_id", bundleID},
                            {"download_id", downloadID},
                            {"expected_phase", std::string(phase)},
                            {"retry_count", int64_t(1)},
                            {"time_updated", int64_t(now())}};
        created = ApplicationWorkspaceState::initWithPropertyValues_inDatabase(values, transaction->database()) != nullptr;
        return created;
    });
    return created;
}

bool ApplicationWorkspaceState::_completeNotification_bundleIdentifier(std::string_view phase, const std::string& bundleID) {
    if (VSDebugShouldUseGallimartd()) {
        VSDebugLog(0, "[%@] Ignoring complete notification for %@ because gallimartd is enabled", kClassName, bundleID);
        return false;
    }
    if (bundleID.empty()) return false;
    return deleteRecords(recordsOfBundle(bundleID, phase));
}

bool ApplicationWorkspaceState::deleteIncompleteNotification_forBundleIdentifier(std::string_view phase, const std::string& bundleID) {
    if (bundleID.empty()) return false;
    return deleteRecords(recordsOfBundle(bundleID, phase));
}

void ApplicationWorkspaceState::obRegister(OBRegistry& r) {
    r.def<ApplicationWorkspaceState, VSSQLiteEntity>("ApplicationWorkspaceState")
        .classMethod("incompleteNotificationForInstallingDownload:bundleIdentifier:",
                     &ApplicationWorkspaceState::incompleteNotificationForInstallingDownload_bundleIdentifier)
        .classMethod("incompleteNotificationForFailedDownload:bundleIdentifier:",
                     &ApplicationWorkspaceState::incompleteNotificationForFailedDownload_bundleIdentifier)
        .classMethod("incompleteNotificationForCanceledDownload:bundleIdentifier:",
                     &ApplicationWorkspaceState::incompleteNotificationForCanceledDownload_bundleIdentifier)
        .classMethod("completeNotificationForInstallingBundleIdentifier:", &ApplicationWorkspaceState::completeNotificationForInstallingBundleIdentifier);
}
