/*
 * Keeps a list of connected clients and sends posted events to them as wyre messages. The list is
 * touched on one private queue: posting, registering and disconnecting hand blocks to it and
 * return before the work is done. A registration is read from the message and connection on the
 * calling thread, then a queued block decides whether the client joins the list. A disconnect
 * notification takes the client off again.
 */
#include "vendord/frame/EventDispatcher.h"

#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSWyreConnection.h"
#include "platform/frameworks/tradewell/VSWyreDictionary.h"
#include "platform/frameworks/tradewell/VSWyreEntitlements.h"
#include "platform/frameworks/tradewell/VSWyreServer.h"
#include "vendord/frame/Daemon.h"
#include "vendord/frame/WyreClient.h"

#include <algorithm>

OB_REGISTERS(EventDispatcher);

namespace {
const std::string kClassName = "EventDispatcher";
}

// The observer block holds the dispatcher weakly, so being observed doesn't keep it alive. No
// queue is asked for, because the handler moves its work to the dispatcher's own queue.
EventDispatcher::EventDispatcher() : _dispatchQueue(obDispatchQueueCreate("com.orivane.vendord.EventDispatcher")) {
    Weak<EventDispatcher> weak(this);
    _disconnectObservation = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        WyreClientDisconnectNotification, nullptr, nullptr, [weak](OBNotification* n) {
            if (auto self = weak.lock()) self->_clientDisconnectNotification(n);
        });
}

EventDispatcher::~EventDispatcher() { OBNotificationCenter::defaultCenter()->removeObserver(_disconnectObservation.get()); }

EventDispatcher* EventDispatcher::eventDispatcher() {
    // The reference is leaked on purpose, so the shared dispatcher lives until the process ends
    // and its destructor doesn't run.
    static EventDispatcher* dispatcher = adopt(new EventDispatcher()).leak();
    return dispatcher;
}

void EventDispatcher::postEventWithName_userInfo(std::string name, OBDictionary userInfo) {
    // The strong reference keeps the dispatcher alive until the queued block has run.
    Ref<EventDispatcher> self(this);
    obDispatchAsync(_dispatchQueue.get(), [self, name = std::move(name), userInfo = std::move(userInfo)] {
        // Checked on the queue, where the list may be read; with no monitors the message isn't
        // built at all.
        if (self->_eventMonitors.empty()) return;
        VSDebugLog(2, "%@: Posting event: %@", kClassName, name);
        // "DownloadFinished" with {"id": 7} becomes {"0": "DownloadFinished", "1": {"id": 7}}. One
        // message is built and sent to each monitor; a monitor without an output connection is
        // skipped.
        OBValue message(OBDictionary{{"0", OBValue(name)}, {"1", VSWyreCreateWyreObject(OBValue(userInfo))}});
        for (const auto& monitor : self->_eventMonitors)
            if (Ref<VSWyreConnection> output = monitor->outputConnection()) output->sendMessage(message);
    });
}

void EventDispatcher::observeWyreServer(VSWyreServer* server) {
    // The observer is the class itself, so this selector must match the class method named in
    // obRegister.
    server->addObserver_selector_forMessage(obClassNamed("EventDispatcher"),
                                            obSel("connectEventMonitorWithMessage:connection:"), 50);
}

void EventDispatcher::connectEventMonitorWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    // Who the client is is read while its message is in hand.
    Ref<WyreClient> client = WyreClient::initWithInputConnection(connection);
    bool entitled = VSWyreConnectionHasEntitlement(connection, kVSMelodexStorePrivateEntitlement);
    OBValue endpoint = VSWyreDictionaryCopyObjectWithClass(message, "1", "VSWyreEndpoint");
    // The client, the entitlement and the endpoint are captured by value, so the queued block uses
    // neither the message nor the connection.
    eventDispatcher()->_handleMessage_connection_usingBlock(message, connection, [client, entitled, endpoint](EventDispatcher& self) {
        self._connectMonitor_entitled_endpoint(client, entitled, endpoint);
    });
}

// Must run on the dispatcher's queue, as it changes the list. A missing entitlement, a null
// endpoint or a channel that can't be made ends it early with the list unchanged; the first of
// these is logged.
void EventDispatcher::_connectMonitor_entitled_endpoint(const Ref<WyreClient>& client, bool entitled, const OBValue& endpoint) {
    if (!entitled) {
        VSDebugLog(1, "%@: Cannot register unentitled event monitor: %@", kClassName, client->clientIdentifier());
        return;
    }
    if (endpoint.isNull()) return;
    Ref<VSWyreChannel> output = VSWyreChannel::makeWithEndpoint(endpoint.objectAs<VSWyreEndpoint>().get());
    if (!output) return;
    client->setOutputConnectionWithConnection(output.get());
    VSDebugLog(2, "%@: Registered event monitor: %@", kClassName, client->description());
    _addClient(client);
    // Sent in the same queued block that added the client, so it goes out before events whose
    // blocks run later.
    if (Ref<VSWyreConnection> out = client->outputConnection()) out->sendMessage(OBValue(OBDictionary{}));
}

void EventDispatcher::_handleMessage_connection_usingBlock(VSWyreMessage*, VSWyreChannel*,
                                                           std::function<void(EventDispatcher&)> block) {
    // Taken before the block is queued, so the daemon is held while the block waits as well as
    // while it runs. The block releases it under the same name, one release for one take.
    Daemon::daemon()->takeKeepAliveAssertion(std::string(EventDispatcherAssertion));
    Ref<EventDispatcher> self(this);
    obDispatchAsync(_dispatchQueue.get(), [self, block] {
        block(*self);
        Daemon::daemon()->releaseKeepAliveAssertion(std::string(EventDispatcherAssertion));
    });
}

// Call it on the dispatcher's queue: the list has no lock of its own.
void EventDispatcher::_addClient(Ref<WyreClient> client) { _eventMonitors.push_back(std::move(client)); }

void EventDispatcher::_clientDisconnectNotification(OBNotification* notification) {
    // Holding the object keeps its address from being reused before the block compares pointers.
    Ref<OBObject> object(notification->object());
    Ref<EventDispatcher> self(this);
    obDispatchAsync(_dispatchQueue.get(), [self, object] {
        auto found = std::find_if(self->_eventMonitors.begin(), self->_eventMonitors.end(),
                                  [&](const Ref<WyreClient>& c) { return c.get() == object.get(); });
        // A client that was turned down isn't in the list, so its disconnect changes nothing.
        if (found == self->_eventMonitors.end()) return;
        VSDebugLog(2, "%@: Client disconnect: %@", kClassName, (*found)->description());
        (*found)->setOutputConnectionWithConnection(nullptr);
        // Comes last: erasing makes the iterator invalid and may drop the last reference to the
        // client.
        self->_eventMonitors.erase(found);
    });
}

size_t EventDispatcher::eventMonitorCountForTesting() {
    size_t count = 0;
    // Waits for the queue, so the local captured by reference is still there when the block writes
    // it.
    obDispatchSync(_dispatchQueue.get(), [&] { count = _eventMonitors.size(); });
    return count;
}

void EventDispatcher::obRegister(OBRegistry& r) {
    r.def<EventDispatcher, OBObject>("EventDispatcher")
        .classMethod("eventDispatcher", &EventDispatcher::eventDispatcher)
        .classMethod("observeWyreServer:", &EventDispatcher::observeWyreServer)
        .classMethod("connectEventMonitorWithMessage:connection:", &EventDispatcher::connectEventMonitorWithMessage_connection)
        .exposed("postEventWithName:userInfo:", &EventDispatcher::postEventWithName_userInfo)
        .exposed("_clientDisconnectNotification:", &EventDispatcher::_clientDisconnectNotification);
}
