#pragma once
// Sends the daemon's events (name and details) to every event monitor that
// connected with message 50 (private entitlement, an endpoint under "1"). The
// first message a new monitor gets is an empty dictionary; a monitor leaves
// when its connection goes.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <string>
#include <string_view>
#include <vector>

class OBDispatchQueue;
class OBNotification;
class OBRegistry;
class VSWyreChannel;
class VSWyreMessage;
class VSWyreServer;
class WyreClient;

inline constexpr std::string_view EventDispatcherAssertion = "com.orivane.vendord.EventDispatcher";

class EventDispatcher : public OBObject {
public:
    static EventDispatcher* eventDispatcher();
    ~EventDispatcher() override;

    void postEventWithName_userInfo(std::string name, OBDictionary userInfo);
    static void observeWyreServer(VSWyreServer* server);
    static void connectEventMonitorWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);  // 50

    void _handleMessage_connection_usingBlock(VSWyreMessage* message, VSWyreChannel* connection,
                                              std::function<void(EventDispatcher&)> block);
    // After the rights were read: an entitled client with an endpoint becomes a monitor.
    void _connectMonitor_entitled_endpoint(const Ref<WyreClient>& client, bool entitled, const OBValue& endpoint);
    void _addClient(Ref<WyreClient> client);
    void _clientDisconnectNotification(OBNotification* notification);

    size_t eventMonitorCountForTesting();

    static void obRegister(OBRegistry&);

private:
    EventDispatcher();

    Ref<OBDispatchQueue> _dispatchQueue;
    std::vector<Ref<WyreClient>> _eventMonitors;
    Ref<OBObject> _disconnectObservation;
};
