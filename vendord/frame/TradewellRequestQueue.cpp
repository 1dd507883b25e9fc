#include "vendord/frame/TradewellRequestQueue.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/frameworks/storefw/VIDialog.h"
#include "platform/frameworks/storefw/VILoadURLBagOperation.h"
#include "platform/frameworks/storefw/VIPersonalizeOffersOperation.h"
#include "platform/frameworks/storefw/VIPersonalizeOffersRequest.h"
#include "platform/frameworks/storefw/VISoftwareMap.h"
#include "platform/frameworks/storefw/VIURLBag.h"
#include "platform/frameworks/storefw/VIURLBagCache.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSDevice.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSURLBagContext.h"
#include "platform/frameworks/tradewell/VSVDialogResponse.h"
#include "platform/frameworks/tradewell/VSVMediaSocialAdminPermissionsCoordinator.h"
#include "platform/frameworks/tradewell/VSWyreDictionary.h"
#include "platform/frameworks/tradewell/VSWyreEntitlements.h"
#include "platform/frameworks/tradewell/VSWyreServer.h"
#include "vendord/frame/DaemonDialogOperation.h"
#include "vendord/frame/FrameServiceOperation.h"
#include "vendord/frame/FrameServiceSeams.h"
#include "vendord/frame/WyreClient.h"

#include <algorithm>
#include <cctype>
#include <mutex>
#include <vector>

OB_REGISTERS(TradewellRequestQueue);

namespace {

std::mutex gSharedLock;
TradewellRequestQueue* gShared = nullptr;

bool privateOr(VSWyreChannel* connection, std::string_view narrower) {
    return VSWyreConnectionHasEntitlement(connection, kVSMelodexStorePrivateEntitlement) ||
           VSWyreConnectionHasEntitlement(connection, narrower);
}

// A bundle identifier names a folder and a file of the application's: only the characters
// identifiers use, never a path of its own.
bool isBundleIdentifier(const std::string& identifier) {
    if (identifier.empty() || identifier.size() > 255 || identifier.front() == '.') return false;
    if (identifier.find("..") != std::string::npos) return false;
    return std::all_of(identifier.begin(), identifier.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '.' || c == '-' || c == '_';
    });
}

// Only the web's schemes leave the daemon for a client.
bool isWebURL(const OBValue& value) {
    auto url = value.isString() ? OBURL::URLWithString(value.string()) : nullptr;
    auto scheme = url ? url->scheme() : std::nullopt;
    return scheme && (*scheme == "http" || *scheme == "https") && url->host() && !url->host()->empty();
}

OBValue userAgentOf(const WyreClient* client) {
    auto agent = client->userAgent();
    return agent ? OBValue(*agent) : OBValue();
}

OBValue requestFrom(VSWyreMessage* message, std::string_view className) {
    return FrameServiceSeams::shared()->decodeRequest(className, message->valueForKey("1"));
}

Ref<FrameServiceOperation> makeOperation(std::string className, std::string_view initializer, OBArray arguments = {}) {
    return FrameServiceSeams::shared()->makeOperation(std::move(className), initializer, std::move(arguments));
}

// The operation's results under the answer's keys, once it is done.
void fillResults(VSWyreMessage* answer, const Weak<FrameServiceOperation>& weak,
                 const std::vector<std::pair<const char*, const char*>>& keys) {
    auto done = weak.lock();
    if (!done) return;
    for (const auto& [key, result] : keys) VSWyreDictionarySetObject(answer, key, done->result(result));
}

// A built operation's answer: its result under "1" and its error under "2", each when there is one.
void fillAnswer(VSWyreMessage* answer, const OBValue& result, OBError* error) {
    if (!result.isNull()) VSWyreDictionarySetObject(answer, "1", result);
    if (error) VSWyreDictionarySetObject(answer, "2", OBValue(Ref<OBError>(error)));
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
        {55, "personalizeOffersWithMessage:connection:"},
        {56, "addDownloadsUsingManifestWithMessage:connection:"},
        {68, "getAccountPurchaseHistoryWithMessage:connection:"},
        {69, "getAvailableItemKindsWithMessage:connection:"},
        {70, "showServerPromptWithMessage:connection:"},
        {91, "getSoftwareLibraryItemsWithMessage:connection:"},
        {92, "softwareLibraryItemSetValuesWithMessage:connection:"},
        {93, "redeemCodesWithMessage:connection:"},
        {97, "setStoreFrontWithMessage:connection:"},
        {130, "pushNotificationRequestWithMessage:connection:"},
        {136, "showDialogRequestWithMessage:connection:"},
        {137, "haveApplicationsOfTypeWithMessage:connection:"},
        {138, "getApplicationWithMessage:connection:"},
        {139, "getUserApplicationsWithMessage:connection:"},
        {142, "sendAskToBuyWithMessage:connection:"},
        {143, "getKinringWithMessage:connection:"},
        {166, "addMediaSocialPostWithMessage:connection:"},
        {167, "getMediaSocialShareExtensionVisibilityWithMessage:connection:"},
        {168, "demoteApplicationWithMessage:connection:"},
        {174, "isInstalledAppWithMessage:connection:"},
        {175, "isRemovedSystemAppWithMessage:connection:"},
        {176, "hasDemotedApplicationsWithMessage:connection:"},
        {178, "restoreRemovedSystemAppWithMessage:connection:"},
        {179, "getRemovableSytemApplicationsWithMessage:connection:"},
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

void TradewellRequestQueue::_sendUnentitledReplyForMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    if (auto reply = message->createReply()) {
        VSWyreDictionarySetObject(reply.get(), "2", OBValue(VSError(VSErrorNotEntitled, "The client is not entitled.")));
        connection->sendMessage(reply.get());
    }
}

bool TradewellRequestQueue::admits(Right right, Refusal refusal, std::string_view what, VSWyreMessage* message,
                                   VSWyreChannel* connection, WyreClient* client) {
    bool allowed = false;
    switch (right) {
    case Right::Entitlements: allowed = client && client->hasEntitlements(); break;
    case Right::Private: allowed = VSWyreConnectionHasEntitlement(connection, kVSMelodexStorePrivateEntitlement); break;
    case Right::PrivateOrSoftwareLibrary: allowed = privateOr(connection, kVSMelodexStoreEntitlementSoftwareLibrary); break;
    case Right::PrivateOrKeyValueStore: allowed = privateOr(connection, kVSMelodexStoreEntitlementKeyValueStore); break;
    case Right::PrivateOrPushNotifications: allowed = privateOr(connection, kVSMelodexStoreEntitlementPushNotifications); break;
    case Right::PrivateOrUploads: allowed = privateOr(connection, kVSMelodexStoreEntitlementUploads); break;
    }
    if (allowed) return true;
    // Handlers that answer by reply make the client only to name it here.
    Ref<WyreClient> named = client ? Ref<WyreClient>(client) : WyreClient::initWithInputConnection(connection);
    VSDebugLog(1, "%@: %@ denied for unentitled client: %@", obClass()->name(), what, named->description());
    if (refusal == Refusal::Reply) _sendUnentitledReplyForMessage_connection(message, connection);
    else if (refusal == Refusal::Response) _sendUnentitledMessageToClient(named.get());
    return false;
}

void TradewellRequestQueue::respondWhenDone(FrameServiceOperation* operation, WyreClient* client, ResultKeys keys) {
    Weak<FrameServiceOperation> weak(operation);
    std::vector<std::pair<const char*, const char*>> pairs(keys);
    addOperation_forClient_withMessageBlock(operation, client,
                                            [weak, pairs](VSWyreMessage* response) { fillResults(response, weak, pairs); });
}

void TradewellRequestQueue::replyWhenDone(FrameServiceOperation* operation, VSWyreMessage* message, VSWyreChannel* connection,
                                          ResultKeys keys) {
    Weak<FrameServiceOperation> weak(operation);
    std::vector<std::pair<const char*, const char*>> pairs(keys);
    addOperation_forMessage_connection_replyBlock(operation, message, connection,
                                                  [weak, pairs](VSWyreMessage* reply) { fillResults(reply, weak, pairs); });
}

void TradewellRequestQueue::replyInvalidBundleIdentifier(VSWyreMessage* message, VSWyreChannel* connection) {
    VSDebugLog(1, "%@: Refusing a request for an invalid bundle identifier", obClass()->name());
    if (auto reply = message->createReply()) {
        reply->setValue("0", RequestQueueResponseNumber);
        VSWyreDictionarySetObject(reply.get(), "2", OBValue(VSError(VSErrorUnknown, "The bundle identifier is not valid.")));
        connection->sendMessage(reply.get());
    }
}

void TradewellRequestQueue::invalidateURLBagWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    Ref<WyreClient> client = _newClientWithMessage_connection(message, connection);
    if (!admits(Right::Entitlements, Refusal::LogOnly, "Invalidate URL bag", message, connection, client.get())) return;
    auto context = VSURLBagContext::makeWithWyreEncoding(VSWyreDictionaryCopyObjectWithClass(message, "1", "OBDictionary"));
    if (!context) return;
    if (context->userAgent().empty()) context->setUserAgent(client->userAgent().value_or(""));
    VIURLBagCache::sharedCache()->invalidateURLBagForContext(context.get());
}

void TradewellRequestQueue::personalizeOffersWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    Ref<WyreClient> client = _newClientWithMessage_connection(message, connection);
    if (!admits(Right::Entitlements, Refusal::Response, "Personalize offers", message, connection, client.get())) return;
    OBValue request = requestFrom(message, "VSPersonalizeOffersRequest");
    Ref<VIPersonalizeOffersRequest> offers = VIPersonalizeOffersRequest::make();
    if (request["items"].isArray()) offers->setItems(request["items"].array());
    offers->setAccountIdentifier(FrameServiceSeams::shared()->activeAccountIdentifier("VSAccountStore"));
    auto operation = VIPersonalizeOffersOperation::initWithPersonalizeOffersRequest(offers.get());
    operation->setUserAgent(client->userAgent().value_or(""));
    Weak<VIPersonalizeOffersOperation> weak(operation);
    addOperation_forClient_withMessageBlock(operation.get(), client.get(), [weak](VSWyreMessage* response) {
        auto done = weak.lock();
        if (!done) return;
        fillAnswer(response, done->response(), done->error().get());
    });
}

void TradewellRequestQueue::addDownloadsUsingManifestWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    Ref<WyreClient> client = _newClientWithMessage_connection(message, connection);
    if (!admits(Right::Entitlements, Refusal::Response, "Load manifest", message, connection, client.get())) return;
    OBValue request = requestFrom(message, "VSDownloadManifestRequest");
    // The daemon fetches the manifest for the client: from the web only, never a file or another scheme.
    if (request.isNull() || !isWebURL(request["URLRequest"])) {
        VSDebugLog(1, "%@: Ignoring a manifest request that does not decode from client: %@", obClass()->name(),
                   client->description());
        return;
    }
    auto operation = makeOperation("LoadExternalDownloadManifestOperation", "initWithRequest:", {request});
    respondWhenDone(operation.get(), client.get(), {{"1", "manifestResponse"}, {"2", "error"}});
}

void TradewellRequestQueue::getAccountPurchaseHistoryWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    // "2" holds the items here, not an endpoint.
    Ref<WyreClient> client = WyreClient::initWithInputConnection(connection);
    if (!admits(Right::Entitlements, Refusal::Reply, "Purchase history", message, connection, client.get())) return;
    OBValue context = requestFrom(message, "VSMutableAuthenticationContext");
    if (!context.isDictionary()) context = OBValue(OBDictionary{});
    if (context["clientIdentifierHeader"].isNull()) context.set("clientIdentifierHeader", client->clientIdentifierHeader());
    if (context["userAgent"].isNull()) context.set("userAgent", userAgentOf(client.get()));
    OBValue items = VSWyreDictionaryCopyObjectWithClass(message, "2", "OBArray");
    auto operation = makeOperation("PurchaseHistoryOperation", "initWithPurchaseHistoryItems:authenticationContext:", {items, context});
    replyWhenDone(operation.get(), message, connection, {{"1", "purchasedItems"}, {"2", "error"}});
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

void TradewellRequestQueue::showServerPromptWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    if (!admits(Right::Private, Refusal::Reply, "Show prompt", message, connection, nullptr)) return;
    OBValue identifier = VSWyreDictionaryCopyObjectWithClass(message, "1", "OBString");
    auto operation = makeOperation("ShowServerPromptOperation", "initWithPromptIdentifier:", {identifier});
    replyWhenDone(operation.get(), message, connection, {{"1", "error"}});
}

void TradewellRequestQueue::getSoftwareLibraryItemsWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    if (!admits(Right::PrivateOrSoftwareLibrary, Refusal::Reply, "Software library lookup", message, connection, nullptr))
        return;
    OBValue itemIdentifiers = VSWyreDictionaryCopyObjectWithClass(message, "2", "OBArray");
    Ref<FrameServiceOperation> operation;
    if (!itemIdentifiers.isNull()) {
        operation = makeOperation("SoftwareLibraryLookupOperation", "initWithItemIdentifiers:",
                                  {VSWyreCreateOBArrayFromWyreEncodedArray(itemIdentifiers, "OBNumber")});
    } else {
        OBArray bundleIdentifiers;
        for (const auto& identifier : VSWyreCreateOBArrayFromWyreEncodedArray(message->valueForKey("1"), "OBString"))
            if (isBundleIdentifier(identifier.string())) bundleIdentifiers.push_back(identifier);
        operation = makeOperation("SoftwareLibraryLookupOperation", "initWithBundleIdentifiers:", {bundleIdentifiers});
    }
    replyWhenDone(operation.get(), message, connection, {{"1", "softwareLibraryItems"}, {"2", "error"}});
}

void TradewellRequestQueue::softwareLibraryItemSetValuesWithMessage_connection(VSWyreMessage* message,
                                                                              VSWyreChannel* connection) {
    if (!admits(Right::Private, Refusal::Reply, "Software library update", message, connection, nullptr)) return;
    OBValue identifier = VSWyreDictionaryCopyObjectWithClass(message, "1", "OBString");
    if (!isBundleIdentifier(identifier.string())) return replyInvalidBundleIdentifier(message, connection);
    OBValue changeset = VSWyreDictionaryCopyObjectWithClass(message, "2", "OBDictionary");
    auto operation = makeOperation("SoftwareLibraryUpdateOperation", "initWithBundleIdentifier:changeset:", {identifier, changeset});
    replyWhenDone(operation.get(), message, connection, {{"1", "success"}, {"2", "error"}});
}

void TradewellRequestQueue::redeemCodesWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    Ref<WyreClient> client = _newClientWithMessage_connection(message, connection);
    if (!admits(Right::Entitlements, Refusal::Response, "Redeem codes", message, connection, client.get())) return;
    OBValue request = requestFrom(message, "VSRedeemCodesRequest");
    auto operation = makeOperation("RedeemCodesOperation", "initWithRedeemCodes:", {request["codes"]});
    operation->setSetting("headless", request["headless"]);
    operation->setSetting("cameraRecognized", request["cameraRecognized"]);
    operation->setSetting("authenticationContext", request["authenticationContext"]);
    operation->setSetting("userAgent", userAgentOf(client.get()));
    respondWhenDone(operation.get(), client.get(), {{"1", "redeemResponse"}, {"2", "error"}});
}

void TradewellRequestQueue::setStoreFrontWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    if (!admits(Right::PrivateOrKeyValueStore, Refusal::LogOnly, "Set storefront", message, connection, nullptr)) return;
    OBValue identifier = VSWyreDictionaryCopyObjectWithClass(message, "1", "OBString");
    OBValue transient = VSWyreDictionaryCopyObjectWithClass(message, "2", "OBNumber");
    VSDevice::currentDevice()->setStoreFrontIdentifier_isTransient(identifier.string(), transient.boolValue());
}

void TradewellRequestQueue::pushNotificationRequestWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    Ref<WyreClient> client = _newClientWithMessage_connection(message, connection);
    if (!admits(Right::PrivateOrPushNotifications, Refusal::Response, "Push notification request", message, connection,
                client.get()))
        return;
    OBValue request = requestFrom(message, "VSVPushNotificationRequest");
    auto operation = makeOperation("PushNotificationRequestOperation", "initWithPushNotificationParameters:",
                                   {request["parameters"]});
    operation->setSetting("userAgent", userAgentOf(client.get()));
    respondWhenDone(operation.get(), client.get(), {{"1", "URLResponse"}, {"2", "error"}});
}

void TradewellRequestQueue::showDialogRequestWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    Ref<WyreClient> client = _newClientWithMessage_connection(message, connection);
    if (!admits(Right::Entitlements, Refusal::Response, "Show dialog", message, connection, client.get())) return;
    OBValue encoded = requestFrom(message, "VSVShowDialogRequest")["dialog"];
    Ref<VIDialog> dialog = VIDialog::initWithDialogDictionary(encoded);
    if (!dialog) return _sendMessageWithError_toClient(VSError(VSErrorInvalidArgument, "The request has no dialog."), client.get());
    OBValue context = encoded["authenticationContext"];
    if (context.isDictionary()) dialog->setAuthenticationContext(context);
    auto operation = DaemonDialogOperation::initWithDialog(dialog.get());
    operation->setDisplaysOnLockscreen(context["displaysOnLockScreen"].boolValue());
    // The client acts on the chosen button itself: the daemon performs none of its actions.
    operation->setOutputBlock([](VSVDialogResponse*, OBError*) {});
    Weak<DaemonDialogOperation> weak(operation);
    addOperation_forClient_withMessageBlock(operation.get(), client.get(), [weak](VSWyreMessage* response) {
        auto done = weak.lock();
        if (!done) return;
        Ref<VSVDialogResponse> answer = done->dialogResponse();
        fillAnswer(response, answer ? answer->copyWyreEncoding() : OBValue(), done->error().get());
    });
}

void TradewellRequestQueue::softwareLibraryRequest(VSWyreMessage* message, VSWyreChannel* connection, const char* what,
                                                   std::function<void(VSWyreMessage* reply)> fill) {
    if (!admits(Right::PrivateOrSoftwareLibrary, Refusal::Reply, what, message, connection, nullptr)) return;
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

void TradewellRequestQueue::sendAskToBuyWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    Ref<WyreClient> client = _newClientWithMessage_connection(message, connection);
    if (!admits(Right::Entitlements, Refusal::LogOnly, "Ask to buy", message, connection, client.get())) return;
    OBValue request = requestFrom(message, "VSAskPermissionActionRequest");
    // The daemon opens the action URL for the client: from the web only.
    if (!isWebURL(request["URL"])) {
        VSDebugLog(1, "%@: Refusing an ask-to-buy URL that is not a web URL from client: %@", obClass()->name(),
                   client->description());
        auto response = VSWyreMessage::make(VSWyreCreateMessageDictionary(RequestQueueResponseNumber));
        VSWyreDictionarySetObject(response.get(), "1", OBValue(VSError(VSErrorUnknown, "The URL is not a web URL.")));
        if (auto output = client->outputConnection()) output->sendMessage(response->dictionary());
        return;
    }
    auto operation = makeOperation("AskPermissionActionOperation", "initWithURL:", {request["URL"]});
    operation->setSetting("clientAuditTokenData", client->auditTokenData());
    respondWhenDone(operation.get(), client.get(), {{"1", "error"}});
}

void TradewellRequestQueue::getKinringWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    Ref<WyreClient> client = _newClientWithMessage_connection(message, connection);
    if (!admits(Right::Entitlements, Refusal::LogOnly, "Get kinring", message, connection, client.get())) return;
    OBValue request = requestFrom(message, "VSKinringRequest");
    auto operation = makeOperation("KinringOperation", "init");
    operation->setSetting("authenticationPromptStyle", request["authenticationPromptStyle"]);
    operation->setSetting("fetchMelodexAccountNames", request["fetchMelodexAccountNames"]);
    operation->setSetting("clientAuditTokenData", client->auditTokenData());
    operation->setSetting("userAgent", userAgentOf(client.get()));
    respondWhenDone(operation.get(), client.get(), {{"1", "kinring"}, {"2", "error"}});
}

void TradewellRequestQueue::addMediaSocialPostWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    Ref<WyreClient> client = _newClientWithMessage_connection(message, connection);
    if (!admits(Right::PrivateOrUploads, Refusal::Response, "Add media social post", message, connection, client.get())) return;
    OBValue description = requestFrom(message, "VSVMediaSocialPostRequest")["postDescription"];
    if (!description.isDictionary()) description = OBValue(OBDictionary{});
    if (description["accountIdentifier"].isNull())
        description.set("accountIdentifier", FrameServiceSeams::shared()->activeAccountIdentifier("DaemonAccountStore"));
    if (description["accountIdentifier"].isNull())
        return _sendMessageWithError_toClient(VSError(VSErrorNoAccount, "No account is signed in."), client.get());
    _sendMessageWithError_toClient(FrameServiceSeams::shared()->directUploadAddMediaSocialPost(description, client.get()), client.get());
}

void TradewellRequestQueue::getMediaSocialShareExtensionVisibilityWithMessage_connection(VSWyreMessage* message,
                                                                                        VSWyreChannel* connection) {
    if (auto reply = message->createReply()) {
        reply->setValue("1", VSVMediaSocialAdminPermissionsCoordinator::sharedCoordinator()->isCurrentUserAdmin());
        connection->sendMessage(reply.get());
    }
}

void TradewellRequestQueue::demoteApplicationWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    if (!admits(Right::Private, Refusal::Reply, "Demote application", message, connection, nullptr)) return;
    OBValue identifier = VSWyreDictionaryCopyObjectWithClass(message, "1", "OBString");
    if (!isBundleIdentifier(identifier.string())) return replyInvalidBundleIdentifier(message, connection);
    auto operation = makeOperation("DemoteApplicationOperation", "initWithBundleIdentifier:", {identifier});
    replyWhenDone(operation.get(), message, connection, {{"1", "success"}, {"2", "error"}});
}

void TradewellRequestQueue::workspaceRequest(VSWyreMessage* message, VSWyreChannel* connection, const char* what,
                                             std::string_view selector) {
    Ref<WyreClient> client = _newClientWithMessage_connection(message, connection);
    if (!admits(Right::Entitlements, Refusal::Response, what, message, connection, client.get())) return;
    std::string identifier = VSWyreDictionaryCopyObjectWithClass(message, "1", "OBString").string();
    // An empty or malformed identifier is answered without asking the workspace.
    bool answer = isBundleIdentifier(identifier) && FrameServiceSeams::shared()->workspaceAnswer(selector, identifier);
    if (auto reply = message->createReply()) {
        reply->setValue("0", answer);
        connection->sendMessage(reply.get());
    }
}

void TradewellRequestQueue::isInstalledAppWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    workspaceRequest(message, connection, "Is installed app", "isInstalledApp:");
}

void TradewellRequestQueue::isRemovedSystemAppWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    workspaceRequest(message, connection, "Is removed system app", "isRemovedSystemApp:");
}

void TradewellRequestQueue::restoreRemovedSystemAppWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    workspaceRequest(message, connection, "Restore removed system app", "restoreRemovedSystemApp:");
}

void TradewellRequestQueue::hasDemotedApplicationsWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    if (!admits(Right::PrivateOrSoftwareLibrary, Refusal::Reply, "Has demoted applications", message, connection, nullptr))
        return;
    auto operation = makeOperation("CheckForDemotedApplicationsOperation", "init");
    replyWhenDone(operation.get(), message, connection, {{"1", "hasDemotedApplications"}, {"2", "error"}});
}

void TradewellRequestQueue::hasDemotedApplicationsWithMessage2_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    Ref<WyreClient> client = _newClientWithMessage_connection(message, connection);
    if (!admits(Right::Entitlements, Refusal::LogOnly, "Has demoted applications", message, connection, client.get())) return;
    auto operation = makeOperation("CheckForDemotedApplicationsOperation", "init");
    Weak<FrameServiceOperation> weak(operation);
    addOperation_forClient_withMessageBlock(operation.get(), client.get(), [weak](VSWyreMessage* response) {
        auto done = weak.lock();
        response->setValue("1", done && done->success());
        response->setValue("2", true);
    });
}

void TradewellRequestQueue::getRemovableSytemApplicationsWithMessage_connection(VSWyreMessage* message,
                                                                               VSWyreChannel* connection) {
    if (!admits(Right::PrivateOrSoftwareLibrary, Refusal::Reply, "Removable system applications", message, connection,
                nullptr))
        return;
    auto operation = makeOperation("RemoveableSoftwareLookupOperation", "init");
    replyWhenDone(operation.get(), message, connection, {{"1", "softwareLibraryItems"}, {"2", "error"}});
}

void TradewellRequestQueue::obRegister(OBRegistry& r) {
    using Q = TradewellRequestQueue;
    r.def<Q, RequestQueue>("TradewellRequestQueue")
        .classMethod("sharedInstance", &Q::sharedInstance)
        .exposed("observeWyreServer:", &Q::observeWyreServer)
        .dispatched("addOperation:forClient:withMessageBlock:", &Q::impl_addOperation_forClient_withMessageBlock)
        .dispatched("addOperation:forMessage:connection:replyBlock:", &Q::impl_addOperation_forMessage_connection_replyBlock)
        .exposed("invalidateURLBagWithMessage:connection:", &Q::invalidateURLBagWithMessage_connection)
        .exposed("personalizeOffersWithMessage:connection:", &Q::personalizeOffersWithMessage_connection)
        .exposed("addDownloadsUsingManifestWithMessage:connection:", &Q::addDownloadsUsingManifestWithMessage_connection)
        .exposed("getAccountPurchaseHistoryWithMessage:connection:", &Q::getAccountPurchaseHistoryWithMessage_connection)
        .exposed("getAvailableItemKindsWithMessage:connection:", &Q::getAvailableItemKindsWithMessage_connection)
        .exposed("showServerPromptWithMessage:connection:", &Q::showServerPromptWithMessage_connection)
        .exposed("getSoftwareLibraryItemsWithMessage:connection:", &Q::getSoftwareLibraryItemsWithMessage_connection)
        .exposed("softwareLibraryItemSetValuesWithMessage:connection:", &Q::softwareLibraryItemSetValuesWithMessage_connection)
        .exposed("redeemCodesWithMessage:connection:", &Q::redeemCodesWithMessage_connection)
        .exposed("setStoreFrontWithMessage:connection:", &Q::setStoreFrontWithMessage_connection)
        .exposed("pushNotificationRequestWithMessage:connection:", &Q::pushNotificationRequestWithMessage_connection)
        .exposed("showDialogRequestWithMessage:connection:", &Q::showDialogRequestWithMessage_connection)
        .exposed("haveApplicationsOfTypeWithMessage:connection:", &Q::haveApplicationsOfTypeWithMessage_connection)
        .exposed("getApplicationWithMessage:connection:", &Q::getApplicationWithMessage_connection)
        .exposed("getUserApplicationsWithMessage:connection:", &Q::getUserApplicationsWithMessage_connection)
        .exposed("sendAskToBuyWithMessage:connection:", &Q::sendAskToBuyWithMessage_connection)
        .exposed("getKinringWithMessage:connection:", &Q::getKinringWithMessage_connection)
        .exposed("addMediaSocialPostWithMessage:connection:", &Q::addMediaSocialPostWithMessage_connection)
        .exposed("getMediaSocialShareExtensionVisibilityWithMessage:connection:",
                 &Q::getMediaSocialShareExtensionVisibilityWithMessage_connection)
        .exposed("demoteApplicationWithMessage:connection:", &Q::demoteApplicationWithMessage_connection)
        .exposed("isInstalledAppWithMessage:connection:", &Q::isInstalledAppWithMessage_connection)
        .exposed("isRemovedSystemAppWithMessage:connection:", &Q::isRemovedSystemAppWithMessage_connection)
        .exposed("hasDemotedApplicationsWithMessage:connection:", &Q::hasDemotedApplicationsWithMessage_connection)
        .exposed("restoreRemovedSystemAppWithMessage:connection:", &Q::restoreRemovedSystemAppWithMessage_connection)
        .exposed("getRemovableSytemApplicationsWithMessage:connection:",
                 &Q::getRemovableSytemApplicationsWithMessage_connection)
        .exposed("hasDemotedApplicationsWithMessage2:connection:", &Q::hasDemotedApplicationsWithMessage2_connection);
}
