#include "vendord/inapp/PaywickRequestQueue.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VKPaymentQueueClient.h"
#include "platform/frameworks/tradewell/VKProductsResponse.h"
#include "platform/frameworks/tradewell/VKWyre.h"
#include "platform/frameworks/tradewell/VSWyreEntitlements.h"
#include "platform/frameworks/tradewell/VSWyreMessage.h"
#include "vendord/frame/WyreClient.h"
#include "vendord/inapp/LoadMicroPaymentProductsOperation.h"
#include "vendord/inapp/PaywickClientIdentity.h"
#include "vendord/inapp/PaywickRequestOperationQueue.h"

#include <mutex>

OB_REGISTERS(PaywickRequestQueue);

namespace {

std::mutex gSharedLock;
PaywickRequestQueue* gShared = nullptr;

RequestQueue::MessageBlock numbered(RequestQueue::MessageBlock block) {
    return [block = std::move(block)](VSWyreMessage* message) {
        message->setValue("0", static_cast<long long>(PaywickRequestQueueMessageNumber));
        if (block) block(message);
    };
}

std::vector<std::string> identifiersOfMessage(const VSWyreMessage* message) {
    std::vector<std::string> identifiers;
    auto list = VKWyreDictionaryCopyCFObjectWithClass(message->dictionary(), "1", "OBArray");
    if (!list) return identifiers;
    identifiers.reserve(list->array().size());
    for (const auto& identifier : list->array())
        if (identifier.isString()) identifiers.push_back(identifier.string());
    return identifiers;
}

// Only a client trusted to speak for others may name the application; any other is its own bundle.
Ref<PaywickClientIdentity> identityOfMessage(const VSWyreMessage* message, VSWyreChannel* connection) {
    if (VSWyreConnectionHasEntitlement(connection, kVSMelodexStorePrivateEntitlement) ||
        VSWyreConnectionHasEntitlement(connection, kVSPaywickEntitlementClientOverride)) {
        const OBValue whole = message->dictionary();
        const OBValue* encoded = whole.dictionary().find("2");
        if (auto client = encoded ? VKPaymentQueueClient::initWithWyreEncoding(*encoded) : nullptr) {
            auto identity = PaywickClientIdentity::make();
            identity->setValuesWithPaymentQueueClient(client.get());
            return identity;
        }
    }
    Ref<WyreClient> client = WyreClient::initWithInputConnection(connection);
    auto identity = PaywickClientIdentity::make();
    identity->setBundleIdentifier(client->clientIdentifier());
    identity->setSandboxed(!client->isOrivaneSigned());
    return identity;
}

}  // namespace

Ref<PaywickRequestQueue> PaywickRequestQueue::make() {
    Ref<PaywickRequestQueue> queue = adopt(new PaywickRequestQueue());
    queue->setUp();
    queue->setOperationQueue(PaywickRequestOperationQueue());
    return queue;
}

PaywickRequestQueue* PaywickRequestQueue::sharedInstance() {
    std::lock_guard lock(gSharedLock);
    if (!gShared) gShared = make().leak();
    return gShared;
}

void PaywickRequestQueue::setSharedInstance(PaywickRequestQueue* queue) {
    std::lock_guard lock(gSharedLock);
    if (queue) queue->obRetain();
    if (gShared) gShared->obRelease();
    gShared = queue;
}

void PaywickRequestQueue::requestProductsWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    auto operation = LoadMicroPaymentProductsOperation::initWithProductIdentifiers(identifiersOfMessage(message));
    operation->setClientIdentity(identityOfMessage(message, connection).get());
    Weak<LoadMicroPaymentProductsOperation> weak(operation);
    addOperation_forMessage_connection_replyBlock(operation.get(), message, connection, [weak](VSWyreMessage* reply) {
        auto done = weak.lock();
        if (!done) return;
        Ref<VKProductsResponse> response = done->copyProductsResponse();
        if (!response) response = VKProductsResponse::make();
        reply->setValue("1", response->copyWyreEncoding());
        if (auto data = VKGetDataForError(done->error().get())) reply->setValue("2", std::move(*data));
    });
}

void PaywickRequestQueue::impl_addOperation_forClient_withMessageBlock(OBOperation* operation, WyreClient* client,
                                                                      MessageBlock block) {
    RequestQueue::impl_addOperation_forClient_withMessageBlock(operation, client, numbered(std::move(block)));
}

void PaywickRequestQueue::impl_addOperation_forMessage_connection_replyBlock(OBOperation* operation, VSWyreMessage* message,
                                                                           VSWyreChannel* connection, MessageBlock block) {
    RequestQueue::impl_addOperation_forMessage_connection_replyBlock(operation, message, connection,
                                                                     numbered(std::move(block)));
}

void PaywickRequestQueue::obRegister(OBRegistry& r) {
    using Q = PaywickRequestQueue;
    r.def<Q, RequestQueue>("PaywickRequestQueue")
        .dispatched("addOperation:forClient:withMessageBlock:", &Q::impl_addOperation_forClient_withMessageBlock)
        .dispatched("addOperation:forMessage:connection:replyBlock:", &Q::impl_addOperation_forMessage_connection_replyBlock)
        .exposed("requestProductsWithMessage:connection:", &Q::requestProductsWithMessage_connection);
}
