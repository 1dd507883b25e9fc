#pragma once
// The daemon's gateway to the home screen and the application services. This
// is the part the client model needs: application states by process and by
// identifier (8, running in front, for a live process of a recorded
// application; 0 when unknown), counted observation of identifiers, a bundle's
// info values by process, and the removal of launch snapshots. Remote alerts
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
#include "vendord/frame/AppWakeRequest.h"
#include "vendord/frame/TilehomeAlertProxy.h"
#include "vendord/frame/TilehomePendingAlert.h"

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

class OBRegistry;
class VSWyreChannel;
class VSWyreMessage;
class VSWyreServer;

inline constexpr std::string_view TilehomeUtilityApplicationStateChangeNotification =
    "TilehomeUtilityApplicationStateChangeNotification";
// Keys of that notification's user information.
inline constexpr std::string_view TilehomeApplicationStateDisplayIDKey = "TilehomeApplicationStateDisplayIDKey";
inline constexpr std::string_view TilehomeApplicationStateKey = "TilehomeApplicationStateKey";
inline constexpr uint32_t TilehomeApplicationStateUnknown = 0;
inline constexpr uint32_t TilehomeApplicationStateRunningForeground = 8;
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
                                                       Ref<OBError>* outError, int* outPID = nullptr);
    // Under the daemon's keep-alive assertion "AppWakeup" until its process assertion is released.
    void wakeAppUsingRequest(AppWakeRequest* request);
    void resetEnabledRemoteNotificationTypes();
    // Ends the application (reason 5, no report) and opens it again.
    void restartApplicationWithIdentifier(const std::string& identifier);
    // A string as it is, a number in decimal; anything else clears the badge.
    void setBadgeValue_forIdentifier(const OBValue& value, const std::string& identifier);
    // The process running the application's executable, 0 for none.
    int processIdentifierForIdentifier(std::string_view bundleIdentifier);

    // The home-screen plug-in.
    void sendPluginMessage(const OBValue& message);
    void sendPluginMessage_withReplyBlock(const OBValue& message, PluginReplyBlock block);
    void _requestPluginConnectionWithCompletionBlock(PluginBlock block);
    // 2000's work: the message's endpoint under "1" becomes the plug-in connection.
    void _registerPluginConnectionWithMessage(const OBValue& message);

    uint32_t mostElevatedApplicationStateForPID(int pid);
    uint32_t applicationStateForIdentifier(std::string_view bundleIdentifier);
    void beginGeneratingStateChangeNotificationsForIdentifiers(const std::vector<std::string>& identifiers);
    void endGeneratingStateChangeNotificationsForIdentifiers(const std::vector<std::string>& identifiers);
    // For tests: how many observers ask for the identifier.
    size_t observationCountForIdentifierForTesting(std::string_view identifier) const;
    // The value of the Info.plist of the application bundle holding the process's executable.
    OBValue copyBundleInfoValueForKey_PID(std::string_view key, int pid);
    // Removes the application's launch snapshots ("Library/Caches/Snapshots/<identifier>").
    void removeDefaultPNGSnapshotsForIdentifier(std::string_view identifier);
    // Tells observers of the state change (the application-state monitor calls it).
    void postApplicationStateChange(std::string_view displayIdentifier, uint32_t state);

    static void obRegister(OBRegistry&);

private:
    TilehomeUtility();
    void _timeoutAlert(TilehomePendingAlert* alert);
    void _fireDeferredPluginBlocksWithConnection(Ref<VSWyreConnection> connection);
    void _timeoutPluginConnection();
    void _disconnectPluginConnection(VSWyreConnection* connection);
    void runOnNotificationQueue(std::function<void()> block);
    void _wakeApp(const Ref<AppWakeRequest>& request);

    Ref<OBDispatchQueue> _dispatchQueue;
    Ref<OBDispatchQueue> _tilehomeQueue;
    Ref<OBDispatchQueue> _notificationQueue;
    // On the dispatch queue.
    std::vector<Ref<TilehomePendingAlert>> _pendingAlerts;
    Ref<OBDispatchSource> _pluginConnectionTimeout;
    Ref<VSWyreConnection> _pluginConnection;
    OBValue _enabledRemoteNotificationTypes;
    std::vector<PluginBlock> _pluginDeferredBlocks;
    mutable std::mutex _lock;
    std::map<std::string, int64_t, std::less<>> _observed;
};
