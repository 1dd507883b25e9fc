#pragma once
// The daemon's gateway to the home screen and the application services.
// Application states come from a cache over the platform's state monitor: a
// miss answers 0 and asks the monitor in the background, and every change the
// monitor reports (for all applications while one observer wants them all,
// else for the identifiers observed one by one) updates the cache and is
// announced. A bundle's info values by process, the screen lock, suspending
// the front application and the removal of launch snapshots. Remote alerts
// wait for the store UI service to ask for them (144) for 10 seconds; the
// home-screen plug-in registers its connection (2000) when asked by a
// system-wide notification, and what waits for it gets none after 10 seconds.
// Callbacks run on the notification queue, never while the utility holds its
// state.

#include "platform/core/OBCountedSet.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBDispatchSource.h"
#include "platform/frameworks/tradewell/VSWyreConnection.h"
#include "platform/system/PSApplicationStateMonitor.h"
#include "vendord/frame/AppWakeRequest.h"
#include "vendord/frame/TilehomeAlertProxy.h"
#include "vendord/frame/TilehomePendingAlert.h"

#include <atomic>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class OBRegistry;
class VSWyreChannel;
class VSWyreMessage;
class VSWyreServer;

inline constexpr std::string_view TilehomeUtilityApplicationStateChangeNotification =
    "TilehomeUtilityApplicationStateChangeNotification";
// Keys of that notification's user information: the platform's.
inline constexpr std::string_view TilehomeApplicationStateDisplayIDKey = PSApplicationStateDisplayIDKey;
inline constexpr std::string_view TilehomeApplicationStateKey = PSApplicationStateKey;
inline constexpr uint32_t TilehomeApplicationStateUnknown = 0;
inline constexpr uint32_t TilehomeApplicationStateRunningForeground = 8;
// The states of an application in front (running, or obscured by an alert).
inline constexpr uint32_t TilehomeApplicationStateForegroundMask = 8 | 32;
inline constexpr std::string_view TilehomeAlertServiceName = "com.orivane.vyn.PaywickUIService";
inline constexpr std::string_view TilehomePluginRequestConnectionNotification = "com.orivane.vendord.tilehomeplugin.requestconnection";
// Seconds an alert waits for its service, and a plug-in request for its connection.
inline constexpr double TilehomeAlertTimeout = 10;
inline constexpr double TilehomePluginConnectionTimeout = 10;
// The error code of a plug-in message no connection came for.
inline constexpr int64_t TilehomePluginTimeoutErrorCode = 106;
inline constexpr int64_t TilehomeLockscreenAccountSheetPluginMessage = 3003;

class TilehomeUtility : public OBObject {
public:
    using AlertCompletionBlock = TilehomePendingAlert::CompletionBlock;
    using PluginBlock = std::function<void(VSWyreConnection* connection)>;
    using PluginReplyBlock = VSWyreConnection::ReplyBlock;

    static TilehomeUtility* sharedInstance();
    static void observeWyreServer(VSWyreServer* server);
    static void dequeueAlertWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);               // 144
    static void registerPluginConnectionWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);   // 2000
    static void testLockscreenAccountSheetWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);  // 750
    static void testPluginAlertWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);            // 751
    static void testBadgingWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);                // 752
    static void restartApplicationWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);         // 172

    // Remote alerts. The description names the view controller under PSRemoteAlertViewControllerClassKey.
    void activateAlertWithDescription_options_completionBlock(const OBDictionary& description, const OBDictionary& options,
                                                              AlertCompletionBlock block);
    // 144's work: the options and the proxy's endpoint of the oldest alert of the name, else empty.
    OBDictionary _dequeueAlertWithMessage(const OBValue& message);
    // 751's work: the sample sign-in alert.
    void _showSamplePluginAlert();
    size_t pendingAlertCountForTesting();

    // Applications. An open succeeds without an error or with the open-application error 0.
    bool launchApplicationWithIdentifier_options_error(const std::string& identifier, const OBDictionary& options,
                                                       Ref<OBError>* outError);
    // Under the daemon's keep-alive assertion "AppWakeup" until its process assertion is released.
    void wakeAppUsingRequest(AppWakeRequest* request);
    void resetEnabledRemoteNotificationTypes();
    // Ends the application (reason 5, no report) and opens it again.
    void restartApplicationWithIdentifier(const std::string& identifier);
    // A string as it is, a number in decimal; anything else clears the badge.
    void setBadgeValue_forIdentifier(const OBValue& value, const std::string& identifier);
    bool isScreenLocked();
    void suspendFrontApplication();

    // The home-screen plug-in.
    void sendPluginMessage(const OBValue& message);
    void sendPluginMessage_withReplyBlock(const OBValue& message, PluginReplyBlock block);
    void _requestPluginConnectionWithCompletionBlock(PluginBlock block);
    // 2000's work: the message's endpoint under "1" becomes the plug-in connection.
    void _registerPluginConnectionWithMessage(const OBValue& message);

    // Application states. Not from the utility's own queues: these wait for them.
    uint32_t mostElevatedApplicationStateForPID(int pid);
    uint32_t applicationStateForIdentifier(std::string_view bundleIdentifier);
    // The bundle identifier of the first cached application in front; empty for none.
    std::string frontmostClientIdentifier();
    // Counted: the block runs once the first observation has read every application's state.
    void beginGeneratingStateChangeNotificationsWithCompletionBlock(std::function<void()> block);
    void endGeneratingStateChangeNotifications();
    void beginGeneratingStateChangeNotificationsForIdentifiers(const std::vector<std::string>& identifiers);
    void endGeneratingStateChangeNotificationsForIdentifiers(const std::vector<std::string>& identifiers);
    // For tests: how many observers ask for the identifier.
    size_t observationCountForIdentifierForTesting(std::string_view identifier);
    // The value of the Info.plist of the application the process runs.
    OBValue copyBundleInfoValueForKey_PID(std::string_view key, int pid);
    // Removes the application's launch snapshots ("Library/Caches/Snapshots/<identifier>").
    void removeDefaultPNGSnapshotsForIdentifier(std::string_view identifier);
    // Caches the state and tells observers of it (the monitor's changes come here).
    void _setApplicationState_forClientID(uint32_t state, const std::string& clientID);
    // Merges the states into the cache, then announces every state the cache holds.
    void _setApplicationStatesWithDictionary(const std::map<std::string, uint32_t>& states);

    ~TilehomeUtility() override;
    static void obRegister(OBRegistry&);

private:
    TilehomeUtility();
    void _timeoutAlert(TilehomePendingAlert* alert);
    void _fireDeferredPluginBlocksWithConnection(Ref<VSWyreConnection> connection);
    void _timeoutPluginConnection();
    void _disconnectPluginConnection(VSWyreConnection* connection);
    void runOnNotificationQueue(std::function<void()> block);
    void _wakeApp(const Ref<AppWakeRequest>& request);
    // On the tilehome queue: the monitor, made on first use.
    PSApplicationStateMonitor* _stateMonitor();
    void _trackObservedIdentifiers();
    void _postApplicationStateChange(const std::string& clientID, uint32_t state);

    Ref<OBDispatchQueue> _dispatchQueue;
    Ref<OBDispatchQueue> _tilehomeQueue;
    Ref<OBDispatchQueue> _notificationQueue;
    // On the dispatch queue.
    std::vector<Ref<TilehomePendingAlert>> _pendingAlerts;
    Ref<OBDispatchSource> _pluginConnectionTimeout;
    Ref<VSWyreConnection> _pluginConnection;
    OBValue _enabledRemoteNotificationTypes;
    std::vector<PluginBlock> _pluginDeferredBlocks;
    std::map<std::string, uint32_t, std::less<>> _stateCache;
    // Changed on the dispatch queue, read on both.
    std::atomic<int64_t> _observeAllIdentifiersCount = 0;
    // On the tilehome queue.
    Ref<PSApplicationStateMonitor> _applicationStateMonitor;
    std::string _applicationStateMonitorRoot;  // the device root the monitor watches
    Ref<OBCountedSet> _observedApplicationIdentifiers = OBCountedSet::make();
};
