#include "vendord/frame/TradewellRequestQueue.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/frameworks/storefw/VILoadURLBagOperation.h"
#include "platform/frameworks/storefw/VISoftwareMap.h"
#include "platform/frameworks/storefw/VIURLBag.h"
#include "platform/frameworks/storefw/VIURLBagCache.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSDevice.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSURLBagContext.h"
#include "platform/frameworks/tradewell/VSVMediaSocialAdminPermissionsCoordinator.h"
#include "platform/frameworks/tradewell/VSWyreDictionary.h"
#include "platform/frameworks/tradewell/VSWyreEntitlements.h"
#include "platform/frameworks/tradewell/VSWyreServer.h"
#include "vendord/frame/WyreClient.h"

#include <mutex>

OB_REGISTERS(TradewellRequestQueue);

namespace {

std::mutex gSharedLock;
TradewellRequestQueue* gShared = nullptr;

bool privateOr(VSWyreChannel* connection, std::string_view narrower) {
    return VSWyreConnectionHasEntitlement(connection, kVSMelodexStorePrivateEntitlement) ||
           VSWyreConnectionHasEntitlement(connection, narrower);
}

}  // namespace

TradewellRequestQueue* TradewellRequestQueue::sharedInstance() {
    std::lock_guard lock(gSharedLock);
    if (!gShared) {
        gShared = adopt(new TradewellRequestQueue()).leak();
        gShared->setUp();
    }
    return gShared;
}

void TradewellRequestQueue::setSharedInstance(TradewellRequestQueue* queue) {
    std::lock_guard lock(gSharedLock);
    if (queue) queue->obRetain();
    if (gShared) gShared->obRelease();
    gShared = queue;
}

void TradewellRequestQueue::observeWyreServer(VSWyreServer* server) {
    struct Claim {
        int64_t number;
        const char* selector;
    };
    static const Claim claims[] = {
        {49, "invalidateURLBagWithMessage:connection:"},
        {69, "getAvailableItemKindsWithMessage:connection:"},
        {97, "setStoreFrontWithMessage:connection:"},
        {137, "haveApplicationsOfTypeWithMessage:connection:"},
        {138, "getApplicationWithMessage:connection:"},
        {139, "getUserApplicationsWithMessage:connection:"},
        {167, "getMediaSocialShareExtensionVisibilityWithMessage:connection:"},
    };
    for (const auto& claim : claims) server->addObserver_selector_forMessage(this, obSel(claim.selector), claim.number);
    RequestQueue::observeWyreServer(server);
}

void TradewellRequestQueue::impl_addOperation_forClient_withMessageBlock(OBOperation* operation, WyreClient* client,
                                                                         MessageBlock block) {
    RequestQueue::impl_addOperation_forClient_withMessageBlock(operation, client, [block](VSWyreMessage* response) {
        response->setValue("0", RequestQueueResponseNumber);
        if (block) block(response);
    });
}

void TradewellRequestQueue::impl_addOperation_forMessage_connection_replyBlock(OBOperation* operation,
                                                                              VSWyreMessage* message,
                                                                              VSWyreChannel* connection,
                                                                              MessageBlock block) {
    RequestQueue::impl_addOperation_forMessage_connection_replyBlock(operation, message, connection,
                                                                     [block](VSWyreMessage* reply) {
                                                                         reply->setValue("0", RequestQueueResponseNumber);
                                                                         if (block) block(reply);
                                                                     });
}

Ref<WyreClient> TradewellRequestQueue::_newClientWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    Ref<WyreClient> client = WyreClient::initWithInputConnection(connection);
    OBValue endpoint = VSWyreDictionaryCopyObjectWithClass(message, "2", "VSWyreEndpoint");
    if (auto output = VSWyreChannel::makeWithEndpoint(endpoint.objectAs<VSWyreEndpoint>().get()))
        client->setOutputConnectionWithConnection(output.get());
    return client;
}

void TradewellRequestQueue::_sendMessageWithError_toClient(const Ref<OBError>& error, WyreClient* client) {
    auto output = client ? client->outputConnection() : nullptr;
    if (!output) return;
    auto response = VSWyreMessage::make(VSWyreCreateMessageDictionary(RequestQueueResponseNumber));
    VSWyreDictionarySetObject(response.get(), "2", OBValue(error));
    output->sendMessage(response->dictionary());
}

void TradewellRequestQueue::_sendUnentitledMessageToClient(WyreClient* client) {
    _sendMessageWithError_toClient(VSError(VSErrorNotEntitled, "The client is not entitled."), client);
}

void TradewellRequestQueue::_sendUnentitledReplyForMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    if (auto reply = message->createReply()) {
        VSWyreDictionarySetObject(reply.get(), "2", OBValue(VSError(VSErrorNotEntitled, "The client is not entitled.")));
        connection->sendMessage(reply.get());
    }
}

void TradewellRequestQueue::invalidateURLBagWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    Ref<WyreClient> client = _newClientWithMessage_connection(message, connection);
    if (!client->hasEntitlements()) {
        VSDebugLog(1, "%@: Invalidate URL bag denied for client: %@", obClass()->name(), client->description());
        return;
    }
    auto context = VSURLBagContext::makeWithWyreEncoding(VSWyreDictionaryCopyObjectWithClass(message, "1", "OBDictionary"));
    if (!context) return;
    if (context->userAgent().empty()) context->setUserAgent(client->userAgent().value_or(""));
    VIURLBagCache::sharedCache()->invalidateURLBagForContext(context.get());
}

void TradewellRequestQueue::getAvailableItemKindsWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    // Another program may have loaded a bag since: read the shared preferences afresh.
    OBUserDefaults::makeWithSuiteName(std::string(VSStorePreferenceDomain))->synchronize();
    OBValue cached = VSDevice::currentDevice()->availableItemKinds();
    if (!cached.isNull()) {
        if (auto reply = message->createReply()) {
            reply->setValue("1", cached);
            connection->sendMessage(reply.get());
        }
        return;
    }
    Ref<WyreClient> client = WyreClient::initWithInputConnection(connection);
    auto context = VSURLBagContext::contextWithBagType(0);
    context->setUserAgent(client->userAgent().value_or(""));
    auto operation = VILoadURLBagOperation::initWithBagContext(context.get());
    Weak<VILoadURLBagOperation> weak(operation);
    addOperation_forMessage_connection_replyBlock(operation.get(), message, connection, [weak](VSWyreMessage* reply) {
        auto done = weak.lock();
        OBValue kinds = done && done->URLBag() ? done->URLBag()->availableStorefrontItemKinds() : OBValue();
        if (!kinds.isNull()) reply->setValue("1", kinds);
    });
}

void TradewellRequestQueue::setStoreFrontWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    if (!privateOr(connection, kVSMelodexStoreEntitlementKeyValueStore)) {
        VSDebugLog(1, "%@: Set storefront denied for client: %@", obClass()->name(),
                   WyreClient::initWithInputConnection(connection)->description());
        return;
    }
    OBValue identifier = VSWyreDictionaryCopyObjectWithClass(message, "1", "OBString");
    OBValue transient = VSWyreDictionaryCopyObjectWithClass(message, "2", "OBNumber");
    VSDevice::currentDevice()->setStoreFrontIdentifier_isTransient(identifier.string(), transient.boolValue());
}

void TradewellRequestQueue::softwareLibraryRequest(VSWyreMessage* message, VSWyreChannel* connection, const char* what,
                                                   std::function<void(VSWyreMessage* reply)> fill) {
    if (!privateOr(connection, kVSMelodexStoreEntitlementSoftwareLibrary)) {
        VSDebugLog(1, "%@: %s denied for client: %@", obClass()->name(), what,
                   WyreClient::initWithInputConnection(connection)->description());
        _sendUnentitledReplyForMessage_connection(message, connection);
        return;
    }
    Ref<VSWyreMessage> request(message);
    Ref<VSWyreChannel> channel(connection);
    obDispatchAsync(obDispatchGetGlobalQueue(), [request, channel, fill] {
        if (auto reply = request->createReply()) {
            fill(reply.get());
            channel->sendMessage(reply.get());
        }
    });
}

void TradewellRequestQueue::haveApplicationsOfTypeWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    OBValue type = VSWyreDictionaryCopyObjectWithClass(message, "1", "OBNumber");
    softwareLibraryRequest(message, connection, "Have applications of type", [type](VSWyreMessage* reply) {
        if (!type.isNull()) reply->setValue("0", VISoftwareMap::loadedMap()->haveApplicationsOfType(type.longLongValue()));
    });
}

void TradewellRequestQueue::getApplicationWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    OBValue identifier = VSWyreDictionaryCopyObjectWithClass(message, "1", "OBString");
    OBValue type = VSWyreDictionaryCopyObjectWithClass(message, "2", "OBNumber");
    softwareLibraryRequest(message, connection, "Get application", [identifier, type](VSWyreMessage* reply) {
        if (identifier.isNull()) return;
        auto map = VISoftwareMap::loadedMap();
        reply->setValue("0", type.isNull() ? map->applicationForBundleIdentifier(identifier.string())
                                           : map->applicationForBundleIdentifier_applicationType(identifier.string(),
                                                                                                 type.longLongValue()));
    });
}

void TradewellRequestQueue::getUserApplicationsWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    softwareLibraryRequest(message, connection, "Get user applications",
                           [](VSWyreMessage* reply) { reply->setValue("0", VISoftwareMap::loadedMap()->applications()); });
}

void TradewellRequestQueue::getMediaSocialShareExtensionVisibilityWithMessage_connection(VSWyreMessage* message,
                                                                                        VSWyreChannel* connection) {
    if (auto reply = message->createReply()) {
        reply->setValue("1", VSVMediaSocialAdminPermissionsCoordinator::sharedCoordinator()->isCurrentUserAdmin());
        connection->sendMessage(reply.get());
    }
}

void TradewellRequestQueue::obRegister(OBRegistry& r) {
    r.def<TradewellRequestQueue, RequestQueue>("TradewellRequestQueue")
        .classMethod("sharedInstance", &TradewellRequestQueue::sharedInstance)
        .exposed("observeWyreServer:", &TradewellRequestQueue::observeWyreServer)
        .dispatched("addOperation:forClient:withMessageBlock:",
                    &TradewellRequestQueue::impl_addOperation_forClient_withMessageBlock)
        .dispatched("addOperation:forMessage:connection:replyBlock:",
                    &TradewellRequestQueue::impl_addOperation_forMessage_connection_replyBlock)
        .exposed("invalidateURLBagWithMessage:connection:", &TradewellRequestQueue::invalidateURLBagWithMessage_connection)
        .exposed("getAvailableItemKindsWithMessage:connection:",
                 &TradewellRequestQueue::getAvailableItemKindsWithMessage_connection)
        .exposed("setStoreFrontWithMessage:connection:", &TradewellRequestQueue::setStoreFrontWithMessage_connection)
        .exposed("haveApplicationsOfTypeWithMessage:connection:",
                 &TradewellRequestQueue::haveApplicationsOfTypeWithMessage_connection)
        .exposed("getApplicationWithMessage:connection:", &TradewellRequestQueue::getApplicationWithMessage_connection)
        .exposed("getUserApplicationsWithMessage:connection:",
                 &TradewellRequestQueue::getUserApplicationsWithMessage_connection)
        .exposed("getMediaSocialShareExtensionVisibilityWithMessage:connection:",
                 &TradewellRequestQueue::getMediaSocialShareExtensionVisibilityWithMessage_connection);
}
