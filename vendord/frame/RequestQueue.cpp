#include "vendord/frame/RequestQueue.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSWyreServer.h"
#include "platform/frameworks/tradewell/VSWyreMessage.h"
#include "platform/frameworks/tradewell/VSWyreDictionary.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "vendord/frame/WyreClient.h"

#include <mutex>
#include <utility>

OB_REGISTERS(RequestQueue);

namespace {

// The client rides on the operation under this key.
const char gClientKey = 0;
std::mutex gAttachmentLock;

}  // namespace

Ref<RequestQueue> RequestQueue::make() {
    Ref<RequestQueue> queue = adopt(new RequestQueue());
    queue->setUp();
    return queue;
}

void RequestQueue::setUp() {
    _dispatchQueue = obDispatchQueueCreate(obStringWithFormat("com.orivane.vendord.%@.%p", obClass()->name(), this),
                                           OBDispatchQueueSerial);
}

VIOperationQueue* RequestQueue::effectiveQueue() const {
    VIOperationQueue* queue = operationQueue();
    return queue ? queue : VIOperationQueue::mainQueue();
}

void RequestQueue::addOperation(OBOperation* operation) {
    Ref<OBOperation> held(operation);
    Ref<RequestQueue> self(this);
    // On the queue already: read the operation queue directly rather than through its sync getter.
    obDispatchAsync(_dispatchQueue.get(), [self, held] {
        VIOperationQueue* queue = self->_operationQueue.get();
        (queue ? queue : VIOperationQueue::mainQueue())->addOperation(held.get());
    });
}

VIOperationQueue* RequestQueue::operationQueue() const {
    VIOperationQueue* queue = nullptr;
    obDispatchSync(_dispatchQueue.get(), [&] { queue = _operationQueue.get(); });
    return queue;
}

void RequestQueue::setOperationQueue(VIOperationQueue* queue) {
    obDispatchSync(_dispatchQueue.get(), [&] { _operationQueue = Ref<VIOperationQueue>(queue); });
}

void RequestQueue::setClient_forOperation(WyreClient* client, OBOperation* operation) {
    std::lock_guard lock(gAttachmentLock);
    obSetAssociatedObject(operation, &gClientKey, client ? OBValue(Ref<WyreClient>(client)) : OBValue());
}

Ref<WyreClient> RequestQueue::clientForOperation(const OBOperation* operation) {
    std::lock_guard lock(gAttachmentLock);
    return obGetAssociatedObject(operation, &gClientKey).objectAs<WyreClient>();
}

void RequestQueue::addOperation_forClient_withMessageBlock(OBOperation* operation, WyreClient* client, MessageBlock block) {
    static const OBSel sel = obSel("addOperation:forClient:withMessageBlock:");
    obSend<void>(this, sel, operation, client, block);
}

void RequestQueue::addOperation_forMessage_connection_replyBlock(OBOperation* operation, VSWyreMessage* message,
                                                                 VSWyreChannel* connection, MessageBlock block) {
    static const OBSel sel = obSel("addOperation:forMessage:connection:replyBlock:");
    obSend<void>(this, sel, operation, message, connection, block);
}

void RequestQueue::impl_addOperation_forClient_withMessageBlock(OBOperation* operation, WyreClient* client,
                                                                MessageBlock block) {
    setClient_forOperation(client, operation);
    Weak<OBOperation> weak(operation);
    operation->setCompletionBlock([weak, block] {
        auto finished = weak.lock();
        if (!finished) return;
        auto response = VSWyreMessage::make();
        if (block) block(response.get());
        // Read at completion: a cancel or disconnect meanwhile has taken the client away.
        if (auto attached = clientForOperation(finished.get()))
            if (auto output = attached->outputConnection()) output->sendMessage(response->dictionary());
        finishAnswer(finished.get());
    });
    addOperation(operation);
}

void RequestQueue::impl_addOperation_forMessage_connection_replyBlock(OBOperation* operation, VSWyreMessage* message,
                                                                     VSWyreChannel* connection, MessageBlock block) {
    // Held until the reply is sent, then let go even while someone still holds the block.
    struct Held {
        Ref<VSWyreMessage> request;
        Ref<VSWyreChannel> channel;
    };
    auto held = std::make_shared<Held>(Held{Ref<VSWyreMessage>(message), Ref<VSWyreChannel>(connection)});
    Weak<OBOperation> weak(operation);
    operation->setCompletionBlock([weak, held, block] {
        auto finished = weak.lock();
        Held answer = std::exchange(*held, Held{});
        if (!answer.request) return;
        if (auto reply = answer.request->createReply()) {
            if (block) block(reply.get());
            answer.channel->sendMessage(reply.get());
        }
        if (finished) finishAnswer(finished.get());
    });
    // So that 64 and 65 find the operation by its connection.
    setClient_forOperation(WyreClient::initWithInputConnection(connection).get(), operation);
    addOperation(operation);
}

void RequestQueue::finishAnswer(OBOperation* operation) {
    operation->setCompletionBlock(nullptr);
    setClient_forOperation(nullptr, operation);
}

Ref<OBOperation> RequestQueue::operationForConnection(const VSWyreChannel* connection) const {
    for (const auto& operation : effectiveQueue()->operations()) {
        auto client = clientForOperation(operation.get());
        if (client && client->copyInputConnection().get() == connection) return operation;
    }
    return nullptr;
}

void RequestQueue::cancelOperationForConnection(const VSWyreChannel* connection) {
    auto operation = operationForConnection(connection);
    if (!operation) return;
    VSDebugLog(2, "%@: Cancel operation: %@", obClass()->name(), operation->description());
    setClient_forOperation(nullptr, operation.get());
    operation->setCompletionBlock(nullptr);
    operation->cancel();
}

void RequestQueue::disconnectOperationForConnection(const VSWyreChannel* connection) {
    auto operation = operationForConnection(connection);
    if (!operation) return;
    VSDebugLog(2, "%@: Disconnect operation: %@", obClass()->name(), operation->description());
    setClient_forOperation(nullptr, operation.get());
}

void RequestQueue::observeWyreServer(VSWyreServer* server) {
    server->addObserver_selector_forMessage(this, obSel("_cancelRequest:connection:"), 64);
    server->addObserver_selector_forMessage(this, obSel("_disconnectRequest:connection:"), 65);
}

void RequestQueue::_cancelRequest_connection(VSWyreMessage*, VSWyreChannel* connection) {
    cancelOperationForConnection(connection);
}

void RequestQueue::_disconnectRequest_connection(VSWyreMessage*, VSWyreChannel* connection) {
    disconnectOperationForConnection(connection);
}

Ref<WyreClient> RequestQueue::_newClientWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    Ref<WyreClient> client = WyreClient::initWithInputConnection(connection);
    OBValue endpoint = VSWyreDictionaryCopyObjectWithClass(message, "2", "VSWyreEndpoint");
    if (auto output = VSWyreChannel::makeWithEndpoint(endpoint.objectAs<VSWyreEndpoint>().get()))
        client->setOutputConnectionWithConnection(output.get());
    return client;
}

void RequestQueue::_sendMessageWithError_toClient(const Ref<OBError>& error, WyreClient* client) {
    auto output = client ? client->outputConnection() : nullptr;
    if (!output) return;
    auto response = VSWyreMessage::make(VSWyreCreateMessageDictionary(RequestQueueResponseNumber));
    VSWyreDictionarySetObject(response.get(), "2", OBValue(error));
    output->sendMessage(response->dictionary());
}

void RequestQueue::_sendUnentitledMessageToClient(WyreClient* client) {
    _sendMessageWithError_toClient(VSError(VSErrorNotEntitled, "The client is not entitled."), client);
}

void RequestQueue::obRegister(OBRegistry& r) {
    r.def<RequestQueue, OBObject>("RequestQueue")
        .dispatched("addOperation:forClient:withMessageBlock:", &RequestQueue::impl_addOperation_forClient_withMessageBlock)
        .dispatched("addOperation:forMessage:connection:replyBlock:",
                    &RequestQueue::impl_addOperation_forMessage_connection_replyBlock)
        .exposed("addOperation:", &RequestQueue::addOperation)
        .exposed("observeWyreServer:", &RequestQueue::observeWyreServer)
        .exposed("_cancelRequest:connection:", &RequestQueue::_cancelRequest_connection)
        .exposed("_disconnectRequest:connection:", &RequestQueue::_disconnectRequest_connection);
}
