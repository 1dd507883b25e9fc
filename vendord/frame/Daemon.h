#pragma once
// The daemon's frame: start (process-wide state, the controllers' message
// numbers, the server, the services), keep-alive (named assertions and busy
// operation queues hold process transactions), background-task wakes routed by
// identifier prefix, the store dialogs on screen (message 134), an expiring
// object cache, and the system events it follows.

#include "platform/core/OBCountedSet.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/system/PSMemoryPressureSource.h"
#include "vendord/frame/BatterySaverWatcher.h"
#include "vendord/frame/DaemonCachedObject.h"
#include "vendord/frame/URLBagTimer.h"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

class OBNotification;
class OBRegistry;
class VIOperationQueue;
class VSWyreChannel;
class VSWyreMessage;

inline constexpr std::string_view DaemonBackgroundTaskServiceName = "com.orivane.vyn.vendord.background-task";
inline constexpr std::string_view DaemonLaunchAssertion = "com.orivane.vendord.launch";
inline constexpr std::string_view DaemonLanguageChangedNotification = "com.orivane.language.changed";
inline constexpr std::string_view DaemonLaunchedNotification = "com.orivane.vendord.daemonlaunched";
inline constexpr std::string_view DaemonWillDisplayDialogNotification = "com.orivane.vendord.willdisplaydialog";
inline constexpr std::string_view DaemonDidDismissDialogNotification = "com.orivane.vendord.diddismissdialog";
inline constexpr std::string_view DaemonPreferenceDomain = "com.orivane.vendord";
// Event streams the launcher may start the daemon for.
inline constexpr std::string_view DaemonHeralddStream = "com.orivane.heraldd.matching";
inline constexpr std::string_view DaemonBeaconryStream = "com.orivane.beaconry.matching";
inline constexpr std::string_view DaemonURLTransferStream = "com.orivane.wiretrekd.launch-on-demand";

// An observer of background-task wakes: the block, which is also its token.
class DaemonBackgroundTaskObserver : public OBObject {
public:
    using Block = std::function<void(const std::string& name, const OBValue& job)>;
    static Ref<DaemonBackgroundTaskObserver> make(Block block);
    const Block& block() const noexcept { return _block; }
    static void obRegister(OBRegistry&);

private:
    DaemonBackgroundTaskObserver() = default;
    Block _block;
};

class Daemon : public OBObject, public BatterySaverWatcherDelegate {
public:
    static Daemon* daemon();
    // The shared object when something made it (always in the daemon), else none: for code that only
    // reports to it and must not make it (and its observers) in another program.
    static Daemon* existingDaemon();
    ~Daemon() override;

    void start();

    // Keep-alive.
    void takeKeepAliveAssertion(std::string name);
    void releaseKeepAliveAssertion(std::string name);
    void keepAliveWithAssertion_block(std::string name, std::function<void()> block);
    void addKeepAliveOperationQueue(VIOperationQueue* queue);
    void removeKeepAliveOperationQueue(VIOperationQueue* queue);

    // Background tasks.
    void addBackgroundTaskWithRequest(OBObject* request);
    void addBackgroundTaskWithIdentifier_job(std::string identifier, OBValue job);
    void cancelBackgroundTaskWithIdentifier(std::string identifier);
    bool hasBackgroundTaskWithIdentifier(std::string_view identifier) const;
    Ref<OBObject> addObserverForBackgroundTaskWithIdentifierPrefix_withBlock(std::string prefix,
                                                                              DaemonBackgroundTaskObserver::Block block);
    void removeBackgroundTaskObserver(OBObject* token);

    // Dialogs.
    void beginShowingDialog();
    void endShowingDialog();
    void _getShowingDialogWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);  // 134

    // Cached objects.
    OBValue cachedObjectForKey(const std::string& key);
    void cacheObject_withKey_expirationInterval(OBValue object, std::string key, double seconds);
    void removeCachedObjectForKey(std::string key);

    void batterySaverWatcherDidChangeState(BatterySaverWatcher* watcher) override;

    OBDispatchQueue* dispatchQueue() const noexcept { return _dispatchQueue.get(); }

    // For tests: the state kept on the daemon's queue, and the subscription poll's preconditions.
    int64_t keepAliveAssertionCountForTesting(std::string_view name);
    bool isAliveForOperationQueuesForTesting();
    int64_t dialogCountForTesting();
    bool subscriptionRenewPreconditionsForTesting() { return _subscriptionRenewPreconditions(); }

    static void obRegister(OBRegistry&);

private:
    Daemon() = default;
    void init();
    // Work on the daemon's queue, holding the daemon weakly.
    void async(std::function<void(Daemon&)> work);
    void _initTransactionLog();
    void _warmUpSharedURLCache();
    void _setGlobalState();
    void _resetInterruptedAuthentication();
    void _initBackgroundTaskAgent();
    void _observeNotifications();
    void _observeEventStreams();
    void _registerControllers();
    void _startServices();
    static bool _subscriptionRenewPreconditions();
    void _handleWakeWithName_job(const std::string& name, const OBValue& job);
    void _releaseKeepAliveAssertion(const std::string& name);
    void _reloadOperationKeepAliveTransaction();
    void _operationCountChanged(OBNotification* notification);
    void _networkUsageStateChangeNotification(OBNotification* notification);
    void _expireCachedObjectForKey(const std::string& key);
    void _reloadWiFiManager();
    void _handleEvent(const std::string& stream, const std::string& name);

    Ref<OBDispatchQueue> _dispatchQueue;
    std::map<std::string, int64_t> _keepAliveAssertions;  // a counted set of names
    // Each queue with its count observation (the main queue's is among `_observations`).
    std::map<Ref<VIOperationQueue>, Ref<OBObject>> _keepAliveOperationQueues;
    bool _aliveForOperationQueues = false;
    std::map<std::string, std::vector<Ref<DaemonBackgroundTaskObserver>>> _backgroundTaskObservers;
    OBDictionary _satisfiedWakeRequests;
    std::vector<Ref<URLBagTimer>> _bagTimers;
    Ref<BatterySaverWatcher> _batterySaverWatcher;
    std::map<std::string, Ref<DaemonCachedObject>> _cachedObjects;
    int64_t _dialogCount = 0;
    Ref<PSMemoryPressureSource> _jetsamSource;
    std::vector<Ref<OBObject>> _observations;
    int _languageToken = 0;
    bool _started = false;
};
