/*
 * Turns subscription messages from clients into operations on the shared network queue and sends
 * the outcome back. Each handler checks the client's rights first, then builds its operation from
 * the message and adds it to the queue. Match status and entitlements are answered with a reply to
 * the message, changes through the queue's message block, and subscription status with reports on
 * the client's output connection. Plain status requests share one process-wide slot and waiting
 * line, which the final report of the running operation moves on. The callbacks hold their
 * operation weakly.
 */
#include "vendord/subscriptions/NetworkRequestQueue+Subscriptions.h"

#include "platform/core/OBError.h"
#include "platform/core/OBMethod.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSAuthenticationContext.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSURLRequestProperties.h"
#include "platform/frameworks/tradewell/VSVSubscriptionStatus.h"
#include "platform/frameworks/tradewell/VSWyreDictionary.h"
#include "platform/frameworks/tradewell/VSWyreEntitlements.h"
#include "platform/frameworks/tradewell/VSWyreMessage.h"
#include "platform/system/PSPrivacyConsent.h"
#include "vendord/frame/NetworkRequestQueue.h"
#include "vendord/frame/WyreClient.h"
#include "vendord/subscriptions/LoadMatchStatusOperation.h"
#include "vendord/subscriptions/SubscriptionEntitlementsOperation.h"
#include "vendord/subscriptions/SubscriptionOperation.h"
#include "vendord/subscriptions/SubscriptionStatusOperation.h"
#include "vendord/subscriptions/VSVSubscriptionEntitlementsCoordinator.h"

#include <deque>
#include <mutex>

OB_REGISTERS(NetworkRequestQueueSubscriptions);

namespace {

const std::string kClassName = "NetworkRequestQueue";

NetworkRequestQueue* queue() { return NetworkRequestQueue::sharedNetworkRequestQueue(); }

bool isPrivate(VSWyreChannel* connection) { return VSWyreConnectionHasEntitlement(connection, kVSMelodexStorePrivateEntitlement); }

// Nothing is sent, and fill is not called, when the message gives no reply. Otherwise fill runs
// before this returns, so it may capture the caller's locals by reference.
void sendReply(VSWyreMessage* message, VSWyreChannel* connection, const std::function<void(VSWyreMessage*)>& fill) {
    if (Ref<VSWyreMessage> reply = message->createReply()) {
        fill(reply.get());
        connection->sendMessage(reply.get());
    }
}

// The request dictionary's authentication context, with the client's identifier and user agent where it has none.
Ref<VSAuthenticationContext> contextForClient(const OBValue& encoding, WyreClient* client) {
    Ref<VSAuthenticationContext> context = VSAuthenticationContext::initWithWyreEncoding(encoding);
    // An encoding that yields no context is replaced by an empty one, so callers always get a
    // context to work with.
    if (!context) context = VSAuthenticationContext::make();
    // The request's own header wins; the client's value only fills a gap. The user agent below
    // follows the same rule, and is left out if the client has none.
    if (!context->HTTPHeaders()[VSHTTPHeaderClientIdentifier].isString())
        context->setValue_forHTTPHeaderField(client->clientIdentifierHeader(), std::string(VSHTTPHeaderClientIdentifier));
    if (!context->HTTPHeaders()["User-Agent"].isString() && client->userAgent())
        context->setValue_forHTTPHeaderField(*client->userAgent(), "User-Agent");
    return context;
}

// {"authenticatesIfNecessary", "authenticationContext", "carrierBundleProvisioningStyle",
// "localizedAuthenticationReason", "reason"}, each optional.
Ref<SubscriptionStatusOperation> statusOperationForRequest(const OBValue& request, WyreClient* client) {
    Ref<SubscriptionStatusOperation> operation = SubscriptionStatusOperation::make();
    operation->setAuthenticatesIfNecessary(request["authenticatesIfNecessary"].boolValue());
    // Without a dictionary here the operation gets no context at all, so the client's identifier
    // and user agent are not added either. Subscription changes differ: they always build a
    // context.
    if (request["authenticationContext"].isDictionary())
        operation->setAuthenticationContext(contextForClient(request["authenticationContext"], client).get());
    operation->setCarrierBundleProvisioningStyle(request["carrierBundleProvisioningStyle"].longLongValue());
    operation->setLocalizedAuthenticationReason(request["localizedAuthenticationReason"].stringValue());
    operation->setReason(request["reason"].stringValue());
    return operation;
}

// Each status report is a response {"2": error, "3": final, "4": status} on the client's output connection.
void sendStatusReport(WyreClient* client, const Ref<VSVSubscriptionStatus>& status, bool isFinal, const Ref<OBError>& error) {
    Ref<VSWyreMessage> response = VSWyreMessage::make();
    // Error and status are left out when there is none, while "3" is in every report, so a client
    // can tell from it alone whether more will follow.
    if (error) VSWyreDictionarySetObject(response.get(), "2", OBValue(error));
    response->setValue("3", isFinal);
    if (status) VSWyreDictionarySetObject(response.get(), "4", status->copyWyreEncoding());
    // A client without an output connection gets no report, but the operation still runs to its
    // end and frees its place.
    if (auto output = client->outputConnection()) output->sendMessage(response->dictionary());
}

// 156 runs one status operation at a time, in order of arrival.
struct StatusSerialisation {
    // Guards the two fields below. It is held only while they are read or changed, not while an
    // operation is added to the queue.
    std::mutex lock;
    // The operation that has the slot, or null. Operations wait in the line below only while this
    // is set: one is added there only when the slot is taken, and freeing the slot hands it
    // straight to the first in line.
    Ref<SubscriptionStatusOperation> current;
    std::deque<Ref<SubscriptionStatusOperation>> pending;
};

StatusSerialisation& serialisation() {
    // Made on first use and never deleted, so it is still there for an operation that ends while
    // the program is shutting down.
    static StatusSerialisation* shared = new StatusSerialisation();
    return *shared;
}

// Starts the operation if the slot is free and otherwise puts it in line. The client is tied to it
// first, so a waiting operation already has its client.
void enqueueSubscriptionStatusOperation(const Ref<SubscriptionStatusOperation>& operation, WyreClient* client) {
    RequestQueue::setClient_forOperation(client, operation.get());
    StatusSerialisation& s = serialisation();
    {
        std::lock_guard guard(s.lock);
        // Looking at the slot and taking it happen under one lock; apart, two requests arriving
        // together could both find it free and run at once.
        if (s.current) {
            s.pending.push_back(operation);
            return;
        }
        s.current = operation;
    }
    // Outside the lock, because an operation that reported its final status during this call would
    // enter the dequeue function, which takes the same non-recursive mutex.
    queue()->addOperation(operation.get());
}

// Ends the running operation's turn and starts the next. With A running and B and C waiting, A's
// final report makes B current, leaves C in line and adds B to the queue. It is called from the
// final status report, so an operation that never sends one keeps the others waiting.
void dequeueSubscriptionStatusOperation(SubscriptionStatusOperation* operation) {
    RequestQueue::setClient_forOperation(nullptr, operation);
    StatusSerialisation& s = serialisation();
    Ref<SubscriptionStatusOperation> next;
    {
        std::lock_guard guard(s.lock);
        if (s.current.get() != operation)
            VSDebugLog(0, "ERROR: SubscriptionStatusOperation dequeued: %@ where currentSubscriptiontStatusOperation = %@",
                       operation->description(), s.current ? s.current->description() : std::string("(null)"));
        s.current = nullptr;
        if (!s.pending.empty()) {
            next = s.pending.front();
            s.pending.pop_front();
            // The slot passes on under the same lock that freed it, so a request arriving now
            // joins the line behind the others and cannot slip in front.
            s.current = next;
        }
    }
    if (next) queue()->addOperation(next.get());
}

// The status operation of a 156 or 181 request, relaying every report to the client; the final one ends it.
Ref<SubscriptionStatusOperation> statusOperationForMessage(VSWyreMessage* message, WyreClient* client,
                                                           std::function<void(SubscriptionStatusOperation*)> finished) {
    Ref<SubscriptionStatusOperation> operation =
        statusOperationForRequest(VSWyreDictionaryCopyObjectWithClass(message, "1", "OBDictionary"), client);
    // The operation keeps the block, so a strong reference to itself inside it would be a cycle
    // and neither would be freed. The client is held strongly, as the reports need it after the
    // handler has returned.
    Weak<SubscriptionStatusOperation> weak(operation);
    Ref<WyreClient> held(client);
    operation->setStatusBlock([weak, held, finished](Ref<VSVSubscriptionStatus> status, bool isFinal, Ref<OBError> error) {
        // This strong reference lasts to the end of the block, which matters for the final report:
        // finishing drops the slot's reference while the operation is still in use.
        auto running = weak.lock();
        if (!running) return;
        // The report goes out before the finish callback, so a client has its final status before
        // the next waiting operation is started.
        sendStatusReport(held.get(), status, isFinal, error);
        if (isFinal) finished(running.get());
    });
    return operation;
}

// The shared path of disable, enable and refresh. It asks only that the client has entitlements,
// not the private one that the status and entitlements handlers want.
void addSubscriptionOperation(int64_t type, VSWyreMessage* message, VSWyreChannel* connection) {
    Ref<WyreClient> client = queue()->_newClientWithMessage_connection(message, connection);
    if (!client->hasEntitlements()) {
        VSDebugLog(1, "%@: Subscription change denied for client: %@", kClassName, client->description());
        return queue()->_sendUnentitledMessageToClient(client.get());
    }
    OBValue request = VSWyreDictionaryCopyObjectWithClass(message, "1", "OBDictionary");
    Ref<SubscriptionOperation> operation = SubscriptionOperation::make();
    operation->setOperationType(type);
    // Built even when the request brings no context, so the change always carries the client's
    // identifier. The encoding is taken after the headers are filled in.
    operation->setAuthenticationContext(contextForClient(request["authenticationContext"], client.get())->copyWyreEncoding());
    // The offline slot is read for a refresh only; in the other two requests the field is ignored.
    if (type == SubscriptionOperationTypeRefresh) operation->setRequestingOfflineSlot(request["requestingOfflineSlot"].boolValue());
    operation->setUserAgent(client->userAgent().value_or(""));
    Weak<SubscriptionOperation> weak(operation);
    // The block runs once the operation has an outcome, and fills "1" with success in any case,
    // "2" only with an error and "3" only with an answer. The weak reference avoids a cycle, and
    // if the operation is gone the response is left as it was given.
    queue()->addOperation_forClient_withMessageBlock(operation.get(), client.get(), [weak](VSWyreMessage* response) {
        auto done = weak.lock();
        if (!done) return;
        response->setValue("1", done->success());
        if (done->error()) VSWyreDictionarySetObject(response, "2", OBValue(done->error()));
        if (OBValue answer = done->response(); !answer.isNull()) VSWyreDictionarySetObject(response, "3", answer);
    });
}

}  // namespace

void NetworkRequestQueueSubscriptions::getMatchStatusWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    // Either entitlement is enough, so a client with account access alone may ask too.
    if (!isPrivate(connection) && !VSWyreConnectionHasEntitlement(connection, kVSMelodexStoreEntitlementAccounts)) {
        VSDebugLog(1, "%@: Match status denied for client", kClassName);
        return sendReply(message, connection, [](VSWyreMessage* reply) {
            VSWyreDictionarySetObject(reply, "2", OBValue(VSError(VSErrorNotEntitled, "The client is not entitled.")));
        });
    }
    // Made here only to learn the user agent; the queue is given the message and the connection
    // themselves.
    Ref<WyreClient> client = WyreClient::initWithInputConnection(connection);
    // The account comes straight from the message. A value that is not an integer is accepted, but
    // the store request then names no account.
    Ref<LoadMatchStatusOperation> operation = LoadMatchStatusOperation::initWithAccountIdentifier(message->valueForKey("1"));
    operation->setUserAgent(client->userAgent().value_or(""));
    Weak<LoadMatchStatusOperation> weak(operation);
    queue()->addOperation_forMessage_connection_replyBlock(operation.get(), message, connection, [weak](VSWyreMessage* reply) {
        auto done = weak.lock();
        if (!done) return;
        // The bits are sent even beside an error, since the operation keeps those it read from the
        // bag before the store request failed. A client may therefore get 1 together with an
        // error.
        reply->setValue("0", int64_t(done->matchStatus()));
        if (done->error()) VSWyreDictionarySetObject(reply, "1", OBValue(done->error()));
    });
}

// This and the next two handlers differ only in the operation type they pass on; the entitlement
// check and the answer are in the shared function.
void NetworkRequestQueueSubscriptions::disableSubscriptionWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    addSubscriptionOperation(SubscriptionOperationTypeDisable, message, connection);
}

void NetworkRequestQueueSubscriptions::enableSubscriptionWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    addSubscriptionOperation(SubscriptionOperationTypeEnable, message, connection);
}

void NetworkRequestQueueSubscriptions::refreshSubscriptionWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    addSubscriptionOperation(SubscriptionOperationTypeRefresh, message, connection);
}

void NetworkRequestQueueSubscriptions::getSubscriptionStatusWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    Ref<WyreClient> client = queue()->_newClientWithMessage_connection(message, connection);
    if (!isPrivate(connection)) {
        VSDebugLog(1, "%@: Subscription status denied for client: %@", kClassName, client->description());
        return queue()->_sendUnentitledMessageToClient(client.get());
    }
    // The dequeue function is the finish callback, which pairs with the enqueue on the next line:
    // whoever takes the slot there must give it back here.
    Ref<SubscriptionStatusOperation> operation = statusOperationForMessage(message, client.get(), &dequeueSubscriptionStatusOperation);
    enqueueSubscriptionStatusOperation(operation, client.get());
}

void NetworkRequestQueueSubscriptions::sdk_getSubscriptionStatusWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    Ref<WyreClient> client = queue()->_newClientWithMessage_connection(message, connection);
    // The gate is the user's consent to media library access for this client, not an entitlement.
    if (!PSPrivacyConsent::isAllowed(PSPrivacyServiceMediaLibrary, client->clientIdentifier())) {
        VSDebugLog(1, "%@: Subscription status denied for client without media library access: %@", kClassName, client->description());
        return;
    }
    // This operation never takes the slot, so finishing only unties the client. With the dequeue
    // function as its callback it would clear the slot of a plain status request still running and
    // start the next one beside it.
    Ref<SubscriptionStatusOperation> operation = statusOperationForMessage(
        message, client.get(), [](SubscriptionStatusOperation* done) { RequestQueue::setClient_forOperation(nullptr, done); });
    RequestQueue::setClient_forOperation(client.get(), operation.get());
    queue()->addOperation(operation.get());
}

void NetworkRequestQueueSubscriptions::getSubscriptionEntitlements_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    Ref<WyreClient> client = queue()->_newClientWithMessage_connection(message, connection);
    if (!isPrivate(connection)) {
        VSDebugLog(1, "%@: Subscription entitlements denied for client: %@", kClassName, client->description());
        return queue()->_sendUnentitledMessageToClient(client.get());
    }
    Ref<SubscriptionEntitlementsOperation> operation = SubscriptionEntitlementsOperation::make();
    operation->setIgnoreCaches(message->valueForKey("1").boolValue());
    operation->setClientIdentifier(client->clientIdentifier());
    // The handler is given plain pointers and returns before the entitlements arrive, so the block
    // holds its own references to the message and the connection it replies on.
    Ref<VSWyreMessage> request(message);
    Ref<VSWyreChannel> channel(connection);
    Weak<SubscriptionEntitlementsOperation> weak(operation);
    operation->setSubscriptionEntitlementsBlock(
        [weak, request, channel](const std::optional<VSVSubscriptionEntitlements>& entitlements, Ref<OBError> error) {
            // The reply does not need the operation, so it is sent even if the operation is
            // already gone. Error and entitlements are tested separately, and each is put in only
            // if present.
            sendReply(request.get(), channel.get(), [&](VSWyreMessage* reply) {
                if (error) VSWyreDictionarySetObject(reply, "2", OBValue(error));
                if (entitlements) VSWyreDictionarySetObject(reply, "3", OBValue(entitlements->entitlements));
            });
            if (auto running = weak.lock()) RequestQueue::setClient_forOperation(nullptr, running.get());
        });
    // Tied before the operation is queued: it may finish at once, and untying would then come
    // first and leave the client attached.
    RequestQueue::setClient_forOperation(client.get(), operation.get());
    queue()->addOperation(operation.get());
}

// The running operation is not counted: of three requests sent together, one runs and this gives 2
// until the first has ended.
size_t NetworkRequestQueueSubscriptions::pendingSubscriptionStatusOperationCount() {
    StatusSerialisation& s = serialisation();
    std::lock_guard guard(s.lock);
    return s.pending.size();
}

// Adds the handlers to NetworkRequestQueue as class methods under their selector names, so a
// renamed function must keep its string here. The waiting count is not registered and can be
// reached from C++ only.
void NetworkRequestQueueSubscriptions::obRegister(OBRegistry& r) {
    r.extend<NetworkRequestQueue>()
        .classMethod("getMatchStatusWithMessage:connection:", &getMatchStatusWithMessage_connection)
        .classMethod("disableSubscriptionWithMessage:connection:", &disableSubscriptionWithMessage_connection)
        .classMethod("enableSubscriptionWithMessage:connection:", &enableSubscriptionWithMessage_connection)
        .classMethod("refreshSubscriptionWithMessage:connection:", &refreshSubscriptionWithMessage_connection)
        .classMethod("getSubscriptionStatusWithMessage:connection:", &getSubscriptionStatusWithMessage_connection)
        .classMethod("getSubscriptionEntitlements:connection:", &getSubscriptionEntitlements_connection)
        .classMethod("sdk_getSubscriptionStatusWithMessage:connection:", &sdk_getSubscriptionStatusWithMessage_connection);
}
