#pragma once
// The daemon's play activity: clients record, acquire, complete and remove
// events and set endpoint revisions through messages 147–151, and ask for a
// flush with 185. The store's feed gets the pending events of its endpoint
// by a PlayActivityFeedFlushOperation, one at a time: on request, and on the
// URL-bag timer "com.orivane.vendord.play-activity-feed-flush", which runs
// only once started, while events are pending and no flush is under way.

#include "platform/core/OBNotification.h"
#include "platform/frameworks/tradewell/VSVPlayActivityController.h"

#include <functional>

class OBDispatchQueue;
class OBRegistry;
class URLBagTimer;
class VIOperationQueue;
class VSWyreChannel;
class VSWyreMessage;
class VSWyreServer;

inline constexpr std::string_view DaemonPlayActivityFlushAssertion = "com.orivane.vendord.DaemonPlayActivityController.flush";

class DaemonPlayActivityController : public VSVPlayActivityController {
public:
    using ReplySender = std::function<void(const OBDictionary& values)>;
    using Handler = std::function<void(bool entitled, ReplySender send)>;

    static DaemonPlayActivityController* defaultPlayActivityController();
    // The daemon's tests and benchmark hand in one on a file of their own before any message.
    static void setDefaultPlayActivityController(DaemonPlayActivityController* controller);
    static Ref<DaemonPlayActivityController> initWithWritingStyle_databasePath(int64_t style, const std::string& path);
    ~DaemonPlayActivityController() override;

    static void observeWyreServer(VSWyreServer* server);
    static void acquirePendingPlayActivityEventsForEndpointIdentifierWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);
    static void completePendingPlayEventsForSessionTokenWithResultWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);
    static void recordPlayActivityEventsWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);
    static void removePlayActivityEventsUpToRevisionWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);
    static void setRevisionInformationForEndpointIdentifierWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);
    static void flushPendingEventsWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);
    static void _handleMessage_connection_withReplyBlock(VSWyreMessage* message, VSWyreChannel* connection, Handler handler);

    void start();
    void flushPendingPlayActivityEventsForEndpointIdentifier_withCompletionHandler(const std::string& endpoint, ErrorHandler handler) override;

    // Read on the access queue (tools, tests).
    bool isChimroFlushTimerEnabled();
    uint64_t flushingTransactionCount();

    static void obRegister(OBRegistry&);

private:
    DaemonPlayActivityController();
    bool initWithWritingStyle(int64_t style, const std::string& path);
    void _flushWithTimerReset_completionHandler(bool reset, ErrorHandler handler);
    void _setChimroFlushTimerEnabled(bool enabled);
    void _reloadChimroFlushTimer();
    URLBagTimer* chimroFlushTimer();
    void _playActivityControllerEndpointRevisionInformationDidChangeNotification(OBNotification* notification);

    Ref<OBDispatchQueue> _accessQueue;
    Ref<OBDispatchQueue> _calloutQueue;
    Ref<VIOperationQueue> _flushOperationQueue;
    bool _isStarted = false;
    uint64_t _flushingTransactionCount = 0;
    bool _isChimroFlushTimerEnabled = false;
    Ref<URLBagTimer> _chimroFlushTimer;
    Ref<OBObject> _revisionObservation;
};
