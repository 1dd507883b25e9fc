#pragma once
// The one entry through which the app reaches the user's purchase history: it
// keeps the cache of purchased items up to date by asking the purchase-history
// server for polite updates, coalesces the callers that ask while an update runs,
// and hands out fetch requests and contexts on the cache. It updates when the
// network comes back, the app becomes active and the store account changes, and
// asks for new artwork addresses when artwork downloads are refused.
//
// It is the cache store's and the artwork cache's client (TolanoVLAPClientServices)
// from the moment it is made.

#include "app/library/Purchases/Storage/TolanoVLAPClientServices.h"
#include "app/library/Purchases/TolanoVLAPClientDelegate.h"
#include "platform/core/OBObject.h"
#include "platform/dispatch/OBDispatchQueue.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class FLPurchaseVLAPServer;
class GFImage;
class OBNotification;
class OBPersistentStoreCoordinator;
class OBPredicate;
class OBRegistry;

// The update reasons the service hears in its reason header.
enum TolanoVLAPUpdateReason : int32_t {
    TolanoVLAPUpdateReasonAccountChanged = 1,
    TolanoVLAPUpdateReasonReachability = 4,
    TolanoVLAPUpdateReasonForcedRefresh = 5,
    TolanoVLAPUpdateReasonShowPurchases = 6,
    TolanoVLAPUpdateReasonBecameActive = 7,
    TolanoVLAPUpdateReasonPurchaseCompleted = 8,
};

class TolanoVLAPClient : public OBObject, public TolanoVLAPClientServices {
public:
    using Completion = std::function<void(bool success)>;
    // Runs the account-change clean-up of the library's purchase status, then the block.
    using ResetHandler = std::function<void(std::function<void()> then)>;

    static TolanoVLAPClient* sharedClient();
    // A client over a server of its own, made the shared provider of the cache's client
    // services while it lives (tests and tools).
    static Ref<TolanoVLAPClient> makeWithServer(FLPurchaseVLAPServer* server);
    static bool isSupported();
    ~TolanoVLAPClient() override;

    // May be called on any thread. Not signed in, the host saying no, or no network: the
    // completion gets NO at once, on the caller's thread.
    void updatePolitely_reason_completion(bool politely, int32_t reason, Completion completion);
    bool resetPoliteTimers() override;

    // The cache ------------------------------------------------------------------------------
    Ref<OBFetchRequest> allItemsFetchRequest();
    Ref<OBFetchRequest> itemsFetchRequest() override;
    Ref<OBFetchRequest> fetchRequestForStoreID(const std::string& storeID);
    Ref<OBFetchRequest> fetchRequestForStoreIDs(const std::vector<std::string>& storeIDs);
    Ref<OBPredicate> predicateForItems(bool includeHiddenItems);
    Ref<OBManagedObjectContext> newManagedObjectContext() override;
    OBPersistentStoreCoordinator* persistentStoreCoordinator();
    Ref<GFImage> imageForStoreID(const std::string& storeID);

    // Properties -----------------------------------------------------------------------------
    // Held weakly; an object that adopts TolanoVLAPClientDelegate.
    void setDelegate(OBObject* delegate);
    Ref<OBObject> delegate() const { return _delegate.lock(); }
    bool isUpdatePending() const noexcept { return _isUpdatePending.load(); }
    void setIsUpdatePending(bool pending) { _isUpdatePending = pending; }
    // Setting none keeps the handler there is.
    void setResetTolanoStatusHandler(ResetHandler handler);
    // Observable as "initiallyLoadingTolano".
    bool isInitiallyLoadingTolano() const noexcept { return _initiallyLoadingTolano.load(); }
    std::optional<uint64_t> currentAccountNumber() const;
    uint64_t timebombRetries() const noexcept { return _timebombRetries.load(); }
    FLPurchaseVLAPServer* server() const noexcept { return _server.get(); }
    OBDispatchQueue* serverWorkerQueue() const noexcept { return _serverWorkerQueue.get(); }

    // Notification handlers ------------------------------------------------------------------
    void reachabilityChanged(OBNotification* notification);
    void storeChanged(OBNotification* notification);
    void applicationBecameActive(OBNotification* notification);
    void tolanoArtworkTimebombed(OBNotification* notification);

    void _sendCompletionHandlersWithSuccess(bool success);

    static void obRegister(OBRegistry&);

private:
    explicit TolanoVLAPClient(Ref<FLPurchaseVLAPServer> server);
    void startObserving();
    void runUpdate(bool politely, int32_t reason);
    void setInitiallyLoading(bool loading);
    static void registerDefaults();

    Ref<FLPurchaseVLAPServer> _server;
    Ref<OBDispatchQueue> _serverWorkerQueue;
    std::vector<Ref<OBObject>> _observations;
    Weak<OBObject> _delegate;

    mutable std::mutex _lock;  // the account, the handler
    std::optional<uint64_t> _currentAccountNumber;
    ResetHandler _resetTolanoStatusHandler;

    // Touched only on the worker queue.
    std::vector<Completion> _completionHandlers;
    bool _skipLoadingCheck = false;

    std::atomic<bool> _isUpdatePending{false};
    std::atomic<bool> _initiallyLoadingTolano{false};
    std::atomic<uint64_t> _timebombRetries{0};
};
