#pragma once
// The book app's one entry to the key-value cloud sync: it owns the engine's
// controller, points it at the store's get-all and set-all addresses and the
// app's domain, remembers the accepted store account under the app's own
// defaults keys, and schedules get and set transactions, each with a new
// library processor. As the controller's delegate it decides what may be
// scheduled and handles failed transactions (sign-in, the account question,
// the server's kill switch); as every processor's delegate it passes the
// processors' questions on to its helper, the app around it.

#include "app/library/cloudsync/FLCloudSyncProcessorDelegate.h"
#include "app/library/cloudsync/VXCloudSyncControllerDelegate.h"
#include "app/library/cloudsync/VXCloudSyncTransactionProcessing.h"
#include "platform/core/OBDate.h"
#include "platform/core/OBError.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBURL.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class DXAnnotationProvider;
class FLCloudSyncProcessor;
class FLCloudSyncProcessorHelper;
class FLLibrary;
class FLCloudSyncUserPrompting;
class OBNotification;
class OBRegistry;
class VXCloudSyncController;
class VXCloudSyncErrorHandler;

inline constexpr std::string_view FLCloudSyncManagerLastDsid = "FLVellora.LastDsid";
inline constexpr std::string_view FLCloudSyncManagerLastDsidText = "FLVellora.LastDsidText";
inline constexpr std::string_view FLCloudSyncManagerDefaultDomain = "com.orivane.folians";
// Posted by the store controller when its bag has loaded; the object answers
// "bookmarkGetAllUrl" and "bookmarkSetAllUrl".
inline constexpr std::string_view kDXStoreBookmarkUrlsChangedNotification = "FLStoreBookmarkUrlsChangedNotification";

class FLCloudSyncManager : public OBObject, public VXCloudSyncControllerDelegate, public FLCloudSyncProcessorDelegate {
public:
    // The process's manager: made, then its controller and error handler loaded, once.
    static FLCloudSyncManager* sharedInstance();
    // A manager of its own (a second device in a test, a tool), loaded the same way.
    static Ref<FLCloudSyncManager> make();
    ~FLCloudSyncManager() override;

    void loadCloudSyncController();
    void loadErrorHandler();

    void getAll();
    void setAll();
    void getForBook(const std::string& assetID);
    void getGlobalAnnotationsForBooks(const std::vector<std::string>& assetIDs);
    void setForBook(const std::string& assetID);
    void setAllIfHaventDoneSoInAWhile();
    // Blocks the caller until the controller is idle or the time has passed, then disables it.
    void disableCloudSyncAfterTimeout(double seconds);
    // Forgets what the server knew of every book: its annotations go up again on the next set.
    void cloudSyncAccountChanged();
    // Both switches, annotations first.
    static void setSyncingEnabledUserDefaults(bool enabled);
    void showKillSwitchAlert();

    VXCloudSyncController* cloudSyncController() const noexcept { return _cloudSyncController.get(); }
    VXCloudSyncErrorHandler* cloudSyncErrorHandler() const noexcept { return _cloudSyncErrorHandler.get(); }
    // Held weakly; a FLCloudSyncProcessorHelper. When it is also a FLCloudSyncUserPrompting it
    // signs the user in and shows the manager's alerts.
    Ref<OBObject> processorHelper() const { return _processorHelper.lock(); }
    void setProcessorHelper(OBObject* helper) { _processorHelper = helper; }
    bool didInitialGetAll() const { return _didInitialGetAll; }
    std::optional<OBDate> lastSuccessfulSetAllTimestamp() const;

    // The library and annotation store the processors work on: the default ones unless set
    // (a second device in a test, a tool over another root).
    void setLibrary(FLLibrary* library);
    void setAnnotationProvider(DXAnnotationProvider* provider);

    // The store's addresses. Until the store controller is built they come from the store's
    // bag: the cached one when it is fresh, else a load of it; get-alls and set-alls asked
    // for before the addresses are known go out once they are.
    using BagCompletion = std::function<void(const Ref<OBError>& error)>;
    // The completion (main queue) hears whether the bag gave the addresses.
    void loadStoreURLsFromBag(BagCompletion completion = nullptr);
    void setStoreURLs(Ref<OBURL> getAllURL, Ref<OBURL> setAllURL);
    void _bookmarkUrlsChanged(OBNotification* notification);

    // VXCloudSyncControllerDelegate
    bool cloudSyncController_shouldScheduleTransaction(VXCloudSyncController*, VXCloudSyncTransaction* transaction) override;
    bool cloudSyncController_transactionDidFailWithError(VXCloudSyncController*, VXCloudSyncError* error) override;
    void cloudSyncController_transactionDidFinish(VXCloudSyncController*, VXCloudSyncTransaction* transaction) override;

    // FLCloudSyncProcessorDelegate: the helper's answers, false without one.
    bool processor_dispatchAsyncWithName_block(FLCloudSyncProcessor* processor, const std::string& name, std::function<void()> block) override;
    bool isCollectionSyncEnabledWithProcessor(FLCloudSyncProcessor* processor) override;
    bool isAnnotationSyncEnabledWithProcessor(FLCloudSyncProcessor* processor) override;

    // Tools and tests hear of each failed transaction (main thread), after the manager's own handling.
    using FailureObserver = std::function<void(VXCloudSyncError* error)>;
    void setFailureObserver(FailureObserver observer) { _failureObserver = std::move(observer); }

    // Whether the kill-switch alert was shown in this process (tests).
    static bool killSwitchAlertWasShown();
    static void resetKillSwitchAlertForTesting();

    static void obRegister(OBRegistry&);

private:
    FLCloudSyncManager() = default;
    FLCloudSyncProcessorHelper* helper(Ref<OBObject>& hold) const;
    FLCloudSyncUserPrompting* host(Ref<OBObject>& hold) const;
    Ref<FLCloudSyncProcessor> newProcessor();
    void schedule(int32_t type, VXCloudSyncKeys keys);
    // A get-all or set-all waits for the store's addresses.
    bool deferUntilStoreURLs(int32_t type);
    bool handleFailure(VXCloudSyncError* error);
    void handleAuthenticationError(VXCloudSyncError* error);
    void handleWithErrorHandler(VXCloudSyncError* error);

    Ref<VXCloudSyncController> _cloudSyncController;
    Ref<VXCloudSyncErrorHandler> _cloudSyncErrorHandler;
    Weak<OBObject> _processorHelper;
    Ref<FLLibrary> _library;
    Ref<DXAnnotationProvider> _annotationProvider;
    Ref<OBObject> _storeURLsObservation;
    FailureObserver _failureObserver;
    std::vector<BagCompletion> _bagCompletions;
    std::atomic<bool> _didInitialGetAll{false};
    mutable std::mutex _lock;
    std::optional<OBDate> _lastSuccessfulSetAllTimestamp;
    bool _storeURLsKnown = false;
    bool _bagLoadStarted = false;
    bool _bagFailureSaid = false;  // said once until a bag loads
    bool _getAllWaiting = false, _setAllWaiting = false;
};
