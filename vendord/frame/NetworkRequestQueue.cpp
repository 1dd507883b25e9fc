#include "vendord/frame/NetworkRequestQueue.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/storefw/VILoadURLBagOperation.h"
#include "platform/frameworks/storefw/VIURLBag.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSURLBagContext.h"
#include "platform/frameworks/tradewell/VSWyreDictionary.h"
#include "platform/frameworks/tradewell/VSWyreEntitlements.h"
#include "platform/frameworks/tradewell/VSWyreServer.h"
#include "vendord/frame/WyreClient.h"

OB_REGISTERS(NetworkRequestQueue);

NetworkRequestQueue* NetworkRequestQueue::sharedNetworkRequestQueue() {
    static NetworkRequestQueue* queue = [] {
        NetworkRequestQueue* made = adopt(new NetworkRequestQueue()).leak();
        made->setUp();
        auto operations = VIOperationQueue::make("com.orivane.vendord.NetworkRequestQueue");
        operations->setMaxConcurrentOperationCount(24);
        operations->setAdjustsMaxConcurrentOperationCount(false);
        made->setOperationQueue(operations.get());
        return made;
    }();
    return queue;
}

void NetworkRequestQueue::observeWyreServer(VSWyreServer* server) {
    server->addObserver_selector_forMessage(obClassNamed("NetworkRequestQueue"), obSel("loadURLBagWithMessage:connection:"), 25);
}

void NetworkRequestQueue::loadURLBagWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    NetworkRequestQueue* queue = sharedNetworkRequestQueue();
    Ref<WyreClient> client = WyreClient::initWithInputConnection(connection);
    if (!VSWyreConnectionHasEntitlement(connection, kVSMelodexStorePrivateEntitlement) &&
        !VSWyreConnectionHasEntitlement(connection, kVSMelodexStoreEntitlementLookup)) {
        // Refused without an answer, as the store's clients expect of this message.
        VSDebugLog(1, "%@: Load URL bag denied for client: %@", std::string("NetworkRequestQueue"), client->description());
        return;
    }
    auto context = VSURLBagContext::makeWithWyreEncoding(VSWyreDictionaryCopyObjectWithClass(message, "1", "OBDictionary"));
    if (!context) context = VSURLBagContext::contextWithBagType(0);
    context->setAuditTokenData(client->auditTokenData());
    if (context->userAgent().empty()) context->setUserAgent(client->userAgent().value_or(""));
    auto operation = VILoadURLBagOperation::initWithBagContext(context.get());
    Weak<VILoadURLBagOperation> weak(operation);
    queue->addOperation_forMessage_connection_replyBlock(operation.get(), message, connection, [weak](VSWyreMessage* reply) {
        auto done = weak.lock();
        Ref<VIURLBag> bag = done ? done->URLBag() : nullptr;
        if (done && done->success() && bag) {
            VSWyreDictionarySetObject(reply, "0", OBValue(bag->URLBagDictionary()));
            reply->setValue("1", bag->invalidationTime());
            reply->setValue("3", bag->storeFrontIdentifier());
        } else {
            VSWyreDictionarySetObject(reply, "2", done ? OBValue(done->error()) : OBValue());
        }
    });
}

void NetworkRequestQueue::obRegister(OBRegistry& r) {
    r.def<NetworkRequestQueue, RequestQueue>("NetworkRequestQueue")
        .classMethod("sharedNetworkRequestQueue", &NetworkRequestQueue::sharedNetworkRequestQueue)
        .classMethod("observeWyreServer:", &NetworkRequestQueue::observeWyreServer)
        .classMethod("loadURLBagWithMessage:connection:", &NetworkRequestQueue::loadURLBagWithMessage_connection);
}
