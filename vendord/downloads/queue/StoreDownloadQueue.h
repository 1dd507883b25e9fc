#pragma once
// Keeps the downloads database in step with the download queues the store
// holds for each account. Something says a queue may have changed (a
// purchase, a client's message 5 or 41, the trigger notification, a change of
// the signed-in account); the queue works out which (account, queue) pairs to
// ask, counts them (or, for "trigger-download", loads at once), loads the
// queues whose count differs from the store-queued downloads it holds, and
// merges what it loaded into the database in one purchase transaction. The
// "apps" queue belongs to the application-store daemon and is only handed
// over. Requests in flight absorb equal ones.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/dispatch/OBOperation.h"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

class DownloadsTransaction;
class OBDispatchQueue;
class OBOperation;
class OBRegistry;
class PurchaseDownloadsTransaction;
class SetAutomaticDownloadKindsOperation;
class StoreDownload;
class VSAccount;
class StoreDownloadQueueRequest;
class VIOperationQueue;
class VSSQLiteDatabase;
class VSSQLiteQuery;
class VSWyreChannel;
class VSWyreMessage;
class VSWyreServer;

// Posted system-wide when downloads wait on the store's side.
inline constexpr std::string_view kVSNotificationTriggerDownloads = "com.orivane.vendord.TriggerDownloads";
// Posted in the process, the queue as its object, once the automatic-download settings changed.
inline constexpr std::string_view StoreAutomaticDownloadConstraintsChangedNotification = "StoreAutomaticDownloadConstraintsChangedNotification";
inline constexpr std::string_view StoreDownloadQueueReasonTriggerDownload = "trigger-download";
inline constexpr std::string_view StoreDownloadQueueReasonAccountChange = "account-change";
inline constexpr std::string_view StoreDownloadQueueReasonOther = "other";

class StoreDownloadQueue : public OBObject {
public:
    static StoreDownloadQueue* sharedDownloadQueue();
    // A queue of its own, for tests: the shared one lives for the process.
    static Ref<StoreDownloadQueue> make();
    ~StoreDownloadQueue() override;

    // Builds the requests of the reason in a read transaction while the caller waits, then starts
    // them on the queue. Always true.
    bool checkQueuesWithReason(const std::string& reason);
    void checkQueuesWithRequest(const StoreDownloadQueueRequest* request);
    // Every kind of the queues being checked or loaded now.
    std::set<std::string> downloadKindsBeingChecked();
    OBDispatchQueue* dispatchQueue() const noexcept { return _dispatchQueue.get(); }
    // Waits until the queue's work started so far (checks, loads, merges) has ended; for tests and tools.
    void waitUntilIdle();

    // The queue names this device has, and those this daemon checks itself ("apps" aside).
    static std::set<std::string> validQueueNamesForPlatform();
    static std::set<std::string> validQueueNamesForDaemon();
    // The downloads a request stands for: store-queued rows of its account, not finished, of its queue's kinds.
    static Ref<VSSQLiteQuery> newQueryForRequest(const StoreDownloadQueueRequest* request, VSSQLiteDatabase* database);
    // The requests a reason asks (queues of accounts with unfinished store-queued downloads, unless the
    // account changed, and every queue of the active account).
    static std::vector<Ref<StoreDownloadQueueRequest>> requestsForReason(const std::string& reason, VSSQLiteDatabase* database);

    // Automatic downloads. The kinds the user chose ("AutomaticDownloadKinds" of the store-services
    // defaults, read afresh), and those this daemon loads (the software kinds are the application-store
    // daemon's).
    static std::set<std::string> automaticDownloadKinds();
    static std::set<std::string> enabledDownloadKinds();
    // Stores the kinds (none removes them) with the dirty flag and announces them.
    static void commitAutomaticDownloadKinds_markAsDirty(const std::optional<std::set<std::string>>& kinds, bool dirty);
    // A changed set is committed dirty and registered with the store on the store framework's main queue;
    // the registration, or none when the set did not change.
    Ref<SetAutomaticDownloadKindsOperation> setAutomaticDownloadKinds(const std::set<std::string>& kinds);
    Ref<SetAutomaticDownloadKindsOperation> setAutomaticDownloadKinds_account(const std::set<std::string>& kinds, const VSAccount* account);
    // Re-reads the kinds from the store; the follow-up runs after a successful fetch was committed.
    void synchronizeAutomaticDownloadKinds(std::function<void()> followUp = {});
    // Checks and loads the automatic-downloads queue (on the queue).
    void checkAutomaticDownloadQueue();
    // The battery saver holds the automatic checks; a check it held runs once when it ends.
    void disableAutomaticDownloadsWithReason(const std::string& reason);
    void enableAutomaticDownloadsWithReason(const std::string& reason);
    // Sign-out: every automatic download and re-download ends cancelled, in one write.
    bool cancelAllRedownloads();

    // Restores after a device restore: every restorable download (restore rows of store items not yet
    // bought back, in queue order), or the ones given, one restore operation at a time on the restore
    // queue; a download whose restore runs or waits is not asked again. The operation is the restore
    // subsystem's `RestoreDownloadsOperation`, found by name; without it the downloads are freed and logged.
    void restoreAllRestorableDownloadsWithReason(const std::string& reason);
    void restoreDownloadsWithIdentifiers_reason(const std::vector<int64_t>& ids, const std::string& reason);
    std::vector<int64_t> activeRestoreIdentifiers();
    // The dialog telling the user some items cannot be restored: due from now, shown once no restore is
    // active, and never again once dismissed ("DidShowHardRestoreFailureDialog"). The restore operation calls it.
    void scheduleRestoreItemsUnavailableDialog();
    // The background jobs that retry canceled (restore state 3) and soft-failed (2) restores.
    static constexpr std::string_view kRetryCanceledRestoreDownloadsJob = "com.orivane.vendord.RetryCanceledRestoreDownloads";
    static constexpr std::string_view kRetrySoftFailedRestoreDownloadsJob = "com.orivane.vendord.RetrySoftFailedRestoreDownloads";
    // Resets the restores of that state and restores every restorable download; false when none was reset.
    static bool retryRestoresWithRestoreState_reason(int64_t restoreState, const std::optional<std::string>& reason);

    // Messages 5 (a client asks, privately entitled), 41 (the trigger, anyone), 76 and 77 (get and set
    // the kinds, privately entitled) and 78 (re-read them, anyone).
    static void observeWyreServer(VSWyreServer* server);
    static void reloadFromServerWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);
    static void triggerDownloadsWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);
    static void getAutomaticDownloadKindsWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);
    static void setAutomaticDownloadKindsWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);
    static void synchronizeAutomaticDownloadKindsWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);

    static void obRegister(OBRegistry&);

private:
    StoreDownloadQueue();
    void _addOperationsForRequests_reason(std::vector<Ref<StoreDownloadQueueRequest>> requests, const std::string& reason);
    void _removeRequest(const StoreDownloadQueueRequest* request);
    void _setLastCheckedAccountID(std::optional<int64_t> accountID);
    void _accountStoreChanged();
    Ref<OBOperation> _newCheckOperationForRequest(const StoreDownloadQueueRequest* request);
    Ref<OBOperation> _newLoadOperationForRequest(const StoreDownloadQueueRequest* request);
    void _checkFinished(const StoreDownloadQueueRequest* request, bool success, int64_t available);
    void _mergeLoadedDownloads(const StoreDownloadQueueRequest* request, bool success, std::vector<Ref<StoreDownload>> downloads);
    static void _removePurchasePlaceholder(const StoreDownloadQueueRequest* request, DownloadsTransaction* transaction);
    static bool _videosAreIgnored();
    void _loadAutomaticDownloadQueueForAccount(int64_t accountID);
    void _mergeAutomaticDownloads(int64_t accountID, std::vector<Ref<StoreDownload>> downloads);
    void _resendDirtyKinds();
    static void _setAutomaticDownloadKindsForMessage(VSWyreMessage* message, VSWyreChannel* connection);
    bool _cancelAllRedownloadsValue() { return cancelAllRedownloads(); }
    void _commitAutomaticDownloadKindsValue(const OBValue& kinds, bool dirty);

    Ref<OBDispatchQueue> _dispatchQueue;
    Ref<VIOperationQueue> _operationQueue;
    Ref<VIOperationQueue> _restoreOperationQueue;
    std::vector<Ref<StoreDownloadQueueRequest>> _storeQueueRequests;  // on the queue
    std::optional<int64_t> _lastCheckedAccountID;                      // on the queue
    Ref<OBObject> _accountObserver;
    int _triggerToken = -1;
    int _settingsToken = -1;
    Ref<OBObject> _authenticateObserver;
    std::vector<Ref<OBObject>> _retryObservers;
    std::vector<int64_t> _activeRestoreIDs;  // on the queue, in order
    bool _restoreItemsUnavailableScheduled = false;  // on the queue
    Ref<OBObject> _networkObserver;
    void _showRestoreItemsUnavailableDialogIfPossible();
    static std::vector<int64_t> _withoutSoftwareDownloads(const std::vector<int64_t>& ids);
    void _restoreIDsValue(const OBValue& ids, const std::string& reason);
    bool _automaticDownloadsAreDisabled = false;           // on the queue
    bool _checkAutomaticDownloadQueueOnEnable = false;     // on the queue
    Ref<OBOperation> _loadAutomaticDownloadQueueOperation;  // on the queue
    // Operations added whose completion has not ended yet (waitUntilIdle waits for none).
    std::mutex _pendingLock;
    std::condition_variable _pendingChanged;
    int _pendingOperations = 0;
    void _addOperation(Ref<OBOperation> operation);
    void _operationEnded();
};
