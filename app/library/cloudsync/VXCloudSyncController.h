#pragma once
// The key-value sync engine: runs GET and SET transactions of versioned values
// by key in one domain, strictly one at a time in the order accepted, each
// with a processor that says which keys to send, which version the device
// holds, what to upload, and merges what comes back. It keeps the rate limits
// and back-offs, checks the store account, reports failures to its delegate on
// the main thread and acts on the answer (retry, cancel or the default).
// All state belongs to the serial queue "com.orivane.VXCloudSyncController";
// requests run one at a time on the operation queue "com.orivane.VXCloudSyncQueue".

#include "app/library/cloudsync/VXCloudSyncClampsController.h"
#include "app/library/cloudsync/VXCloudSyncControllerDelegate.h"
#include "app/library/cloudsync/VXCloudSyncDeserializer.h"
#include "app/library/cloudsync/VXCloudSyncError.h"
#include "app/library/cloudsync/VXCloudSyncOperationDelegate.h"
#include "app/library/cloudsync/VXCloudSyncRequest.h"
#include "app/library/cloudsync/VXCloudSyncStoreAuthenticationController.h"
#include "app/library/cloudsync/VXCloudSyncTransaction.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBURL.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

class OBDispatchQueue;
class OBOperationQueue;
class OBRegistry;

enum VXCloudSyncResolution : int64_t {
    VXCloudSyncResolutionDefault = 0,
    VXCloudSyncResolutionRetry = 1,
    VXCloudSyncResolutionCancel = 2,
};

class VXCloudSyncController : public OBObject, public VXCloudSyncOperationDelegate, public VXCloudsyncDeserializeOperationDelegate {
public:
    static Ref<VXCloudSyncController> make();
    ~VXCloudSyncController() override;

    // Held weakly; it derives from VXCloudSyncControllerDelegate.
    void setDelegate(OBObject* delegate) { _delegate = delegate; }
    Ref<OBObject> delegate() const { return _delegate.lock(); }
    Ref<OBURL> defaultGetURL() const;
    void setDefaultGetURL(Ref<OBURL> url);
    Ref<OBURL> defaultSetURL() const;
    void setDefaultSetURL(Ref<OBURL> url);
    std::string defaultDomain() const;
    void setDefaultDomain(std::string domain);
    bool isEnabled() const { return _enabled; }
    void setEnabled(bool enabled);
    VXCloudSyncStoreAuthenticationController* authenticationController() const noexcept { return _authenticationController.get(); }

    // The transaction is returned even when it was rejected.
    Ref<VXCloudSyncTransaction> scheduleGetTransactionWithKeys_processor(VXCloudSyncKeys keys, OBObject* processor);
    Ref<VXCloudSyncTransaction> scheduleSetTransactionWithKeys_processor(VXCloudSyncKeys keys, OBObject* processor);
    void scheduleTransaction(VXCloudSyncTransaction* transaction);
    void cancelScheduledTransaction(VXCloudSyncTransaction* transaction);
    void resolveError_resolution(VXCloudSyncError* error, int64_t resolution);
    void reset();
    // No current and no pending transaction; waits at most 250 ms for the queue (then false).
    bool isIdle();
    void performBlock(std::function<void()> block);
    // Runs the block on the controller queue and waits; on that queue already, runs it there.
    void performBlockAndWait(const std::function<void()>& block);

    // The request's and the store operation's callbacks.
    void cloudSyncOperation_scheduleURLOperation(VXCloudSyncRequest* request, VXCloudSyncStoreURLOperation* operation) override;
    void cloudSyncOperationOperationDidFinish(VXCloudSyncRequest* request) override;
    void deserializeOperationDidFinish_shouldReschedule(VXCloudSyncDeserializer* deserializer, bool reschedule) override;
    void operation_finishedWithOutput(VIStoreURLOperation* operation, const OBValue& output) override;
    void operation_didReceiveResponse(VIStoreURLOperation* operation, OBHTTPURLResponse* response) override;
    void operation_failedWithError(VIStoreURLOperation* operation, OBError* error) override;
    void operation_didAuthenticateWithDSID(VIStoreURLOperation* operation, const OBValue& dsid) override;

    // For tests and the clamps' description.
    VXCloudSyncClampsController* clampsController() const noexcept { return _clampsController.get(); }

    // A transaction goes again at most this often after the service called its set stale, and after
    // the service refused its account; past that it ends with its error (conflict, expired session).
    static constexpr int32_t kMaximumMismatchResends = 3;
    static constexpr int32_t kMaximumAuthenticationResends = 2;
    // The wait before re-send n (from 1): the first goes at once, later ones back off from this, doubling.
    static constexpr double kResendBackOff = 0.5;
    static double resendBackOff(int32_t resend);

    static void obRegister(OBRegistry&);

private:
    VXCloudSyncController();
    bool isOnQueue() const;
    Ref<VXCloudSyncTransaction> makeTransaction(int32_t type, VXCloudSyncKeys keys, OBObject* processor, Ref<OBURL> url);
    // On the queue.
    void queueTransaction(Ref<VXCloudSyncTransaction> transaction);
    void processPendingTransactions();
    void processCurrentTransaction();
    bool checkAccount(VXCloudSyncTransaction* transaction, Ref<VXCloudSyncError>* outError);
    void finishCurrentTransaction();
    void handleOutput(VXCloudSyncTransaction* transaction, const OBValue& output);
    void handleAuthenticationError(VXCloudSyncTransaction* transaction);
    void resendAfterMismatch(VXCloudSyncTransaction* transaction);
    // Processes the current transaction again after the wait, unless it ended or went again meanwhile.
    void resendCurrentTransactionAfter(double seconds);
    void resolve(VXCloudSyncError* error, int64_t resolution);
    void retry(VXCloudSyncError* error);
    void cancel(VXCloudSyncError* error);
    void cancelTransaction(VXCloudSyncTransaction* transaction, Ref<VXCloudSyncError> error);
    void cancelAllTransactions(VXCloudSyncError* error);
    // Drops the transaction from the queue without a report.
    void removeTransaction(VXCloudSyncTransaction* transaction);
    void urlsOrDomainChanged();
    void beginBackgroundTask();
    void endBackgroundTask();
    // Any thread: the processor hears of the failure, then the delegate on the main thread, then a resolution.
    void failTransaction(VXCloudSyncTransaction* transaction, Ref<VXCloudSyncError> error);

    mutable std::mutex _propertyLock;
    Ref<OBURL> _defaultGetURL, _defaultSetURL;
    std::string _defaultDomain;
    std::atomic<bool> _enabled{true};
    Weak<OBObject> _delegate;
    Ref<VXCloudSyncStoreAuthenticationController> _authenticationController;
    Ref<VXCloudSyncClampsController> _clampsController;
    Ref<OBDispatchQueue> _queue;
    Ref<OBOperationQueue> _operationQueue;

    // Confined to the queue.
    std::vector<Ref<VXCloudSyncTransaction>> _pendingTransactions;
    Ref<VXCloudSyncTransaction> _currentTransaction;
    Ref<VXCloudSyncRequest> _currentRequest;
    Ref<VXCloudSyncDeserializer> _currentDeserializer;
    bool _resolvingError = false;
    bool _cancellingAll = false;
    // Counts the current transaction's sends, so a re-send waiting out its back-off knows it is still due.
    uint64_t _sendGeneration = 0;
    uint64_t _backgroundTaskIdentifier = 0;
};
