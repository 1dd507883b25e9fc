#pragma once
// The plumbing of one-shot client requests: an operation is queued for a
// client, tied to it (the client rides on the operation), and answered when it
// completes — as a response on the client's output connection or as a reply to
// the request — unless the client cancelled (64) or let go of it (65) first.

#include "platform/core/OBObject.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBOperation.h"
#include "platform/frameworks/storefw/VIOperationQueue.h"
#include "platform/frameworks/tradewell/VSWyreChannel.h"

#include <functional>

class OBError;
class OBRegistry;
class VSWyreServer;
class WyreClient;

// The number of a queued request's response.
inline constexpr int64_t RequestQueueResponseNumber = 1011;

class RequestQueue : public OBObject {
public:
    using MessageBlock = std::function<void(VSWyreMessage* message)>;

    static Ref<RequestQueue> make();

    void addOperation(OBOperation* operation);
    VIOperationQueue* operationQueue() const;
    void setOperationQueue(VIOperationQueue* queue);

    // Dispatched: subclasses add their own response number.
    void addOperation_forClient_withMessageBlock(OBOperation* operation, WyreClient* client, MessageBlock block);
    void addOperation_forMessage_connection_replyBlock(OBOperation* operation, VSWyreMessage* message,
                                                       VSWyreChannel* connection, MessageBlock block);

    // The client of a message, its output connection made from the endpoint under "2".
    Ref<WyreClient> _newClientWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);
    // A response {"0": 1011, "2": error} on the client's output connection.
    void _sendMessageWithError_toClient(const Ref<OBError>& error, WyreClient* client);
    void _sendUnentitledMessageToClient(WyreClient* client);
    static void setClient_forOperation(WyreClient* client, OBOperation* operation);
    static Ref<WyreClient> clientForOperation(const OBOperation* operation);
    Ref<OBOperation> operationForConnection(const VSWyreChannel* connection) const;
    void cancelOperationForConnection(const VSWyreChannel* connection);
    void disconnectOperationForConnection(const VSWyreChannel* connection);

    void observeWyreServer(VSWyreServer* server);
    void _cancelRequest_connection(VSWyreMessage* message, VSWyreChannel* connection);
    void _disconnectRequest_connection(VSWyreMessage* message, VSWyreChannel* connection);

    static void obRegister(OBRegistry&);

protected:
    RequestQueue() = default;
    void setUp();
    void impl_addOperation_forClient_withMessageBlock(OBOperation* operation, WyreClient* client, MessageBlock block);
    void impl_addOperation_forMessage_connection_replyBlock(OBOperation* operation, VSWyreMessage* message,
                                                            VSWyreChannel* connection, MessageBlock block);
    VIOperationQueue* effectiveQueue() const;
    // After an answer: the operation keeps neither its completion block nor its client.
    static void finishAnswer(OBOperation* operation);

private:
    Ref<OBDispatchQueue> _dispatchQueue;
    Ref<VIOperationQueue> _operationQueue;
};
