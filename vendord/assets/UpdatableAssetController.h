#pragma once
// When each client's updatable-asset cache is refreshed: on the client's
// request (message 159), once for every client the first loaded bag names
// under "itml-app-urls", and then by a background job per client timed by its
// newest manifest's poll interval. Background refreshes wait for Wi-Fi (a
// later one of a client replaces the one waiting); a requested refresh without
// a network fails at once (500). 160 clears the caller's cache. Updates, their
// garbage collections and clears run one at a time on one queue the daemon
// counts as work in flight. Decisions and the two tables live on the
// controller's serial queue.

#include "platform/core/OBObject.h"
#include "platform/core/OBURL.h"
#include "platform/core/OBValue.h"
#include "vendord/assets/UpdatableAssetControllerDeferredScheduleValues.h"

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class OBDispatchQueue;
class OBError;
class OBNotification;
class OBRegistry;
class VIOperationQueue;
class VSWyreChannel;
class VSWyreMessage;
class VSWyreServer;

inline constexpr std::string_view UpdatableAssetRefreshJobPrefix = "com.orivane.vendord.updatable-assets-refresh";
inline constexpr std::string_view UpdatableAssetManifestBagKey = "itml-app-urls";
inline constexpr std::string_view UpdatableAssetShippedManifestClient = "com.orivane.Music";

class UpdatableAssetController : public OBObject {
public:
    using Completion = UpdatableAssetControllerDeferredScheduleValues::Completion;
    static constexpr double defaultPollInterval = 43200;
    static constexpr double minimumPollInterval = 3600;
    // Past this many clients a bag names, the rest are not refreshed.
    static constexpr size_t maximumBagClients = 64;

    static UpdatableAssetController* sharedInstance();
    // A controller of its own, for tests (the shared one is made once).
    static Ref<UpdatableAssetController> make();
    ~UpdatableAssetController() override;

    static std::string backgroundTaskIdentifierForClient(std::string_view clientIdentifier);
    static Ref<OBURL> _bundledManifestURLForClientIdentifier(std::string_view clientIdentifier);
    // The poll interval as the job uses it: none or 0 or less 12 hours, at least an hour.
    static double clampedPollInterval(double interval);

    void observeWyreServer(VSWyreServer* server);
    void refreshCache_connection(VSWyreMessage* message, VSWyreChannel* connection);  // 159
    void clearCache_connection(VSWyreMessage* message, VSWyreChannel* connection);    // 160

    void _scheduleUpdateAssetsOperationWithManifestURL_bundledManifestURL_clientIdentifier_userAgent_scheduledInBackground_completion(
        Ref<OBURL> manifestURL, Ref<OBURL> bundledManifestURL, std::string clientIdentifier, std::optional<std::string> userAgent,
        bool scheduledInBackground, Completion completion);
    VIOperationQueue* _operationQueue();

    // For tests: waits for the controller's queue, then reads its tables.
    std::vector<Ref<UpdatableAssetControllerDeferredScheduleValues>> deferredScheduleValuesForTesting();
    std::optional<std::string> lastModifiedForClientForTesting(const std::string& clientIdentifier);
    bool isObservingBagLoadsForTesting();

    static void obRegister(OBRegistry&);

private:
    UpdatableAssetController() = default;
    void init();
    void _bagDidLoadNotification(OBNotification* notification);
    void _networkTypeChangedNotification(OBNotification* notification);
    void _handleBackgroundTaskJob(const OBValue& job);
    void _scheduleWithValues(Ref<UpdatableAssetControllerDeferredScheduleValues> values);
    void _deferWithValues(Ref<UpdatableAssetControllerDeferredScheduleValues> values);
    void _runWithValues(Ref<UpdatableAssetControllerDeferredScheduleValues> values);
    void _scheduleNextRefreshWithValues(const UpdatableAssetControllerDeferredScheduleValues* values);
    static void _replyToMessage_connection_withError(VSWyreMessage* message, VSWyreChannel* connection, OBError* error);
    static bool _hasEntitlements(VSWyreMessage* message, VSWyreChannel* connection);

    std::map<std::string, Ref<UpdatableAssetControllerDeferredScheduleValues>> _deferredScheduleValuesByClientID;
    std::map<std::string, std::string> _lastModifiedHeaderValueByClientID;
    Ref<OBDispatchQueue> _dispatchQueue;
    Ref<OBObject> _taskObserver;
    Ref<VIOperationQueue> _operationQueueStorage;
    std::mutex _operationQueueLock;
    Ref<OBObject> _bagObserver;
    Ref<OBObject> _networkObserver;
};
