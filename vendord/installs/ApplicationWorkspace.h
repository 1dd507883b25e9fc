#pragma once
// The daemon's one link to the device's application workspace. What the
// download machinery decides about an application (a placeholder when its
// download is queued, progress on it, the installed app in its place, failed,
// removed) becomes a workspace operation, and the operations of every
// application run strictly one at a time on the workspace's queue. Urgent ones
// (finish, fail, remove) go to the front and drop what their download still
// had queued; progress reports are coalesced to one per download. Steps that
// install an app themselves wait here until no placeholder install of their
// download is pending. An operation that does not complete within
// `operationTimeout` seconds is ended as failed, so one stuck app cannot stop
// every later one. On a shared device the workspace also holds user switches
// for pending installs, stops the sync bubble while apps install and resumes
// quotas.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/frameworks/storefw/VIOperationQueue.h"
#include "platform/system/PSMultiUserManager.h"
#include "vendord/installs/ApplicationDownloadProgress.h"
#include "vendord/installs/ApplicationWorkspaceOperation.h"

#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

class ApplicationHandle;
class ApplicationWorkspaceChange;
class ApplicationWorkspaceOperation;
class OBDispatchQueue;
class OBOperation;
class OBRegistry;
class PSOnDemandResourcesProgress;
class PSOnDemandResourcesService;
class VIOperationQueue;

class ApplicationWorkspace : public OBObject, public PSUserSwitchStakeholder {
public:
    static constexpr double operationTimeout = 120;
    static constexpr double userSwitchInstallWait = 60;

    static ApplicationWorkspace* defaultWorkspace();
    // Held around each install into the platform's workspace, so a placeholder's check that the application is not
    // installed yet still holds when the placeholder goes in.
    static std::mutex& bundleInstallLock();

    // Queuing (each returns at once; the work runs on the workspace's queue).
    void installPlaceholderForApplicationHandle(const ApplicationHandle* handle);
    void updatePlaceholderForApplicationHandle(const ApplicationHandle* handle);
    void setIconData_forApplicationHandle(const OBData& data, const ApplicationHandle* handle);
    void resetProgressForApplicationHandle(const ApplicationHandle* handle);
    void finishInstallOfApplicationHandle(const ApplicationHandle* handle);
    void restorePlaceholderForApplicationHandle(const ApplicationHandle* handle);
    void markFailedPlaceholderForApplicationHandle(const ApplicationHandle* handle);
    void uninstallPlaceholderForApplicationHandle(const ApplicationHandle* handle);
    void updatePlaceholderWithApplicationProgress(const ApplicationDownloadProgress* progress);
    // The same for the pipeline, which reaches the workspace by name.
    void _updatePlaceholderWithApplicationHandle_completedUnitCount_totalUnitCount(const ApplicationHandle* handle, int64_t completed, int64_t total);
    // Another part's own step for an application, run in turn after those queued.
    void appendOperation(Ref<ApplicationWorkspaceOperation> operation);
    // On-demand resources (ApplicationWorkspace+OnDemandResources.cpp): each action replaces the older
    // actions of its download still queued; their progress is folded into the placeholder's.
    void cancelOnDemandResourceDownloadsForApplicationHandle(const ApplicationHandle* handle);
    void pauseOnDemandResourceDownloadsForApplicationHandle(const ApplicationHandle* handle);
    void resumeOnDemandResourceDownloadsForApplicationHandle(const ApplicationHandle* handle);
    void downloadOnDemandResourceForApplicationHandle(const ApplicationHandle* handle);
    void onDemandResourceDownloadsStartedForApplicationHandle(const ApplicationHandle* handle);
    void onDemandResourceDownloadsCompletedForApplicationHandle_withError(const ApplicationHandle* handle, OBError* error);
    void onDemandResourceDownloadsCancelledForApplicationHandle_withError(const ApplicationHandle* handle, OBError* error);
    // The block runs once, on the callback queue, when the application has no on-demand download running.
    void waitForOnDemandResourceDownloadsForApplicationHandle_completionBlock(const ApplicationHandle* handle, std::function<void()> block);
    bool shouldResumeOnDemandResourceDownloadsForApplicationHandle(const ApplicationHandle* handle) const;
    // For tests: whether the connection to the on-demand resources service is held.
    bool hasOnDemandResourcesConnection() const;

    // The calls of each change, in order, on the caller's thread (each only queues).
    void applyWorkspaceChanges(const std::vector<Ref<ApplicationWorkspaceChange>>& changes);

    // Queries, any thread.
    bool isInstalledApp(const std::string& bundleIdentifier) const;
    bool isRemovedSystemApp(const std::string& bundleIdentifier) const;
    bool restoreRemovedSystemApp(const std::string& bundleIdentifier) const;
    // Whether the installer keeps the application's data aside (an application-data safe harbour): its
    // install takes that data back, so its download is neither reset nor rescued.
    static bool keepSafeHarborDataForBundleID(const std::string& bundleIdentifier);
    bool isDownloadingOrInstallingForItemIdentifier(const OBValue& itemIdentifier);

    // Waiting and installs made by others. The block runs once, on the callback queue, never inside the call.
    void waitForInstallOfDownloadIdentifier_completionBlock(int64_t downloadID, std::function<void()> block);
    void beginExternalInstallationForDownloadIdentifier(int64_t downloadID);
    void endExternalInstallationForDownloadIdentifier(int64_t downloadID);
    void cancelPlaceholderInstallationForDownloadIdentifier(int64_t downloadID);
    // An operation answering "applicationHandle" (the placeholder thumbnail load); one per download.
    void addPlaceholderThumbnailOperation(OBOperation* operation);

    // Owed workspace steps of the last run, queued once (at the download controller's start).
    void replayIncompleteOperations();

    // Shared devices.
    bool isMultiUser() const;
    void willSwitchUser() override;
    void waitForSyncBubbleToTerminateWithCompletionBlock(std::function<void()> block);
    bool shouldModifyQuota(const std::string& kind) const;
    void suspendQuotas();
    void resumeQuotas();

    // For tests: operations waiting to run (their class names and download ids) and the queues.
    std::vector<std::pair<std::string, int64_t>> queuedOperations() const;
    OBDispatchQueue* dispatchQueue() const noexcept { return _dispatchQueue.get(); }
    OBDispatchQueue* callbackQueue() const noexcept { return _callbackQueue.get(); }
    VIOperationQueue* placeholderIconOperationQueue() const noexcept { return _placeholderIconOperationQueue.get(); }

    static void obRegister(OBRegistry&);

private:
    ApplicationWorkspace();
    using Operation = Ref<ApplicationWorkspaceOperation>;
    using HandleKey = std::tuple<int64_t, int64_t, std::optional<std::string>>;
    enum class Insertion { Append, Front };

    void enqueue(Operation operation, Insertion insertion, bool dropDownloadOperations);
    void insertAtFrontLocked(Operation operation);
    void removeOperationsOfDownloadLocked(int64_t downloadID);
    void performNextOperation();
    void runOperation(ApplicationWorkspaceOperation* operation);
    void submitPerformNext();
    bool isInstallingLocked(int64_t downloadID) const;
    void addPendingInstall(int64_t downloadID);
    void removePendingInstall(int64_t downloadID);
    void runWaitBlocksForDownload(int64_t downloadID);
    void fireSyncWaitBlocks();
    void resumeSyncBubbleIfIdle();
    void cancelSoftwareDownloadsForUserSwitch();
    static HandleKey keyOf(const ApplicationHandle* handle);
    void queueProgressOperationLocked(Ref<ApplicationWorkspaceOperation> operation, int64_t downloadID);
    // The download's units, and the on-demand resources' fraction of a million units more when they download.
    static Ref<ApplicationDownloadProgress> combinedProgress(const ApplicationHandle* handle, int64_t completed, int64_t total,
                                                             PSOnDemandResourcesProgress* odr);
    // On-demand resources.
    void queueOnDemandResourceAction(const ApplicationHandle* handle, int64_t action);
    void observeOnDemandResourcesProgress(const ApplicationHandle* handle, Ref<PSOnDemandResourcesProgress> progress);
    void onDemandResourcesProgressChanged(PSOnDemandResourcesProgress* progress);
    void removeOnDemandResourcesProgressLocked(const ApplicationHandle* handle);
    void dropOnDemandResourcesProgressLocked(std::map<HandleKey, Ref<PSOnDemandResourcesProgress>>::iterator entry);
    void onDemandResourceDownloadsEnded(const ApplicationHandle* handle, const char* unexpected);
    // A start still queued counts as running, so an install never overtakes it; once none runs or
    // waits, the download's waiters go.
    bool hasQueuedOnDemandResourceStartLocked(int64_t downloadID) const;
    void runOnDemandResourceWaitersIfIdle(int64_t downloadID);
    void runOnDemandResourceWaiters(std::vector<std::function<void()>> blocks);

    Ref<OBDispatchQueue> _callbackQueue;
    Ref<OBDispatchQueue> _dispatchQueue;
    mutable std::mutex _lock;
    std::deque<Operation> _operations;
    std::map<int64_t, size_t> _pendingInstalls;
    Ref<VIOperationQueue> _placeholderIconOperationQueue;
    std::map<HandleKey, Ref<ApplicationDownloadProgress>> _appProgress;
    std::map<int64_t, std::vector<std::function<void()>>> _waitBlocks;
    std::vector<std::function<void()>> _syncWaitBlocks;
    std::map<HandleKey, Ref<PSOnDemandResourcesProgress>> _odrProgress;
    std::set<HandleKey> _odrDownloads;
    std::map<HandleKey, std::vector<std::function<void()>>> _odrWaitBlocks;
    PSOnDemandResourcesService* _odrWyreConnection = nullptr;  // held from the first action until no progress is left
};
