/*
 * Turns client messages arriving on a Wyre connection into operations on one process-wide queue.
 * The message handlers are class-level functions: each fetches the shared queue, wraps the
 * connection in a client object, checks entitlements, decodes the request and enqueues an
 * operation with a block that later fills in the answer from that operation. Fields describing the
 * sender, such as the audit token or caller, are taken from the connection's client rather than
 * from the message. Operations belonging to other subsystems are reached by class or selector
 * name, so this code does not depend on their types. URLs with the Tradewell action scheme leave
 * the network path and become manifest or redeem operations instead.
 */
#include "vendord/frame/NetworkRequestQueue.h"

#include "platform/frameworks/tradewell/VSActionURL.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/storefw/VILoadURLBagOperation.h"
#include "platform/frameworks/storefw/VIURLBag.h"
#include "platform/core/OBClass.h"
#include "platform/frameworks/tradewell/VSAuthenticationContext.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSURLBagContext.h"
#include "platform/frameworks/tradewell/VSVServerAuthenticateRequest.h"
#include "platform/frameworks/tradewell/VSVServerAuthenticateResponse.h"
#include "platform/frameworks/tradewell/VSWyreDictionary.h"
#include "platform/frameworks/tradewell/VSWyreEntitlements.h"
#include "platform/frameworks/tradewell/VSWyreServer.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSURLRequestProperties.h"
#include "platform/frameworks/tradewell/VSWebURL.h"
#include "platform/system/PSApplicationRecord.h"
#include "vendord/frame/FrameServiceOperation.h"
#include "vendord/frame/FrameServiceSeams.h"
#include "vendord/frame/URLConnectionRequestOperation.h"
#include "vendord/frame/WyreClient.h"

#include <strings.h>

OB_REGISTERS(NetworkRequestQueue);

// The function-local static runs its initialiser once, even when several threads make the first
// call together. The queue is fully configured before any caller sees it, and leak() gives up the
// owning reference, so the object lives as long as the process and callers may keep the raw
// pointer.
NetworkRequestQueue* NetworkRequestQueue::sharedNetworkRequestQueue() {
    static NetworkRequestQueue* queue = [] {
        NetworkRequestQueue* made = adopt(new NetworkRequestQueue()).leak();
        made->setUp();
        auto operations = VIOperationQueue::make("com.orivane.vendord.NetworkRequestQueue");
        // At most 24 operations run at once. The adjusting flag is turned off next to it so that
        // the limit stays the number set here.
        operations->setMaxConcurrentOperationCount(24);
        operations->setAdjustsMaxConcurrentOperationCount(false);
        made->setOperationQueue(operations.get());
        return made;
    }();
    return queue;
}

// The observer is the class, not the shared instance, which is why the handlers are static and
// call sharedNetworkRequestQueue() themselves. Each selector string must match one registered in
// obRegister, since nothing checks the spelling at compile time.
void NetworkRequestQueue::observeWyreServer(VSWyreServer* server) {
    OBClass* cls = obClassNamed("NetworkRequestQueue");
    server->addObserver_selector_forMessage(cls, obSel("loadURLBagWithMessage:connection:"), 25);
    server->addObserver_selector_forMessage(cls, obSel("authenticateWithMessage:connection:"), 57);
    server->addObserver_selector_forMessage(cls, obSel("requestURLWithMessage:connection:"), 63);
    server->addObserver_selector_forMessage(cls, obSel("lookupWithMessage:connection:"), 87);
    server->addObserver_selector_forMessage(cls, obSel("serverAuthenticateWithMessage:connection:"), 135);
    // Handlers the subsystems add to the class (media library, subscriptions), claimed when they are part of the program.
    struct Claim {
        int64_t number;
        const char* selector;
    };
    // The strings are looked up exactly as written. Note that
    // getSubscriptionEntitlements:connection: has no WithMessage part, unlike its neighbours;
    // changing a string here without changing the name its subsystem registers leaves that message
    // number unclaimed.
    static const Claim added[] = {
        {67, "importDownloadToAudetLibraryWithMessage:connection:"}, {133, "getMatchStatusWithMessage:connection:"},
        {152, "disableSubscriptionWithMessage:connection:"},         {153, "enableSubscriptionWithMessage:connection:"},
        {154, "refreshSubscriptionWithMessage:connection:"},         {156, "getSubscriptionStatusWithMessage:connection:"},
        {157, "getSubscriptionEntitlements:connection:"},            {181, "sdk_getSubscriptionStatusWithMessage:connection:"},
        {170, "updateMediaContentTasteWithMessage:connection:"},
    };
    // The test is made once, when this method runs, so a subsystem has to add its handler to the
    // class before then. A selector the class does not answer is skipped and its number gets no
    // observer from here.
    for (const Claim& claim : added)
        if (obRespondsToSelector(cls, obSel(claim.selector))) server->addObserver_selector_forMessage(cls, obSel(claim.selector), claim.number);
}

void NetworkRequestQueue::loadURLBagWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    NetworkRequestQueue* queue = sharedNetworkRequestQueue();
    Ref<WyreClient> client = WyreClient::initWithInputConnection(connection);
    // Either entitlement is enough; the request is refused only when both are missing.
    if (!VSWyreConnectionHasEntitlement(connection, kVSMelodexStorePrivateEntitlement) &&
        !VSWyreConnectionHasEntitlement(connection, kVSMelodexStoreEntitlementLookup)) {
        // Refused without an answer, as the store's clients expect of this message.
        VSDebugLog(1, "%@: Load URL bag denied for client: %@", std::string("NetworkRequestQueue"), client->description());
        return;
    }
    // A message without a usable context is not an error: the load goes ahead with a context for
    // bag type 0.
    auto context = VSURLBagContext::makeWithWyreEncoding(VSWyreDictionaryCopyObjectWithClass(message, "1", "OBDictionary"));
    if (!context) context = VSURLBagContext::contextWithBagType(0);
    // Set after decoding, so the token of the connected client replaces whatever the encoded
    // context carried. The user agent below is different: a value the client sent is kept, and
    // only an empty one is filled in.
    context->setAuditTokenData(client->auditTokenData());
    if (context->userAgent().empty()) context->setUserAgent(client->userAgent().value_or(""));
    auto operation = VILoadURLBagOperation::initWithBagContext(context.get());
    // The block holds the operation weakly, so it does not keep the operation alive by itself.
    // Everything read from it must go through lock() and allow for null.
    Weak<VILoadURLBagOperation> weak(operation);
    queue->addOperation_forMessage_connection_replyBlock(operation.get(), message, connection, [weak](VSWyreMessage* reply) {
        auto done = weak.lock();
        Ref<VIURLBag> bag = done ? done->URLBag() : nullptr;
        // Success needs all three: a live operation, its success flag and a bag. In any other case
        // the reply has only key "2", holding the operation's error, or a null value if the
        // operation is gone. Key "0" here holds the bag dictionary, while the other handlers use
        // "0" for RequestQueueResponseNumber.
        if (done && done->success() && bag) {
            VSWyreDictionarySetObject(reply, "0", OBValue(bag->URLBagDictionary()));
            reply->setValue("1", bag->invalidationTime());
            reply->setValue("3", bag->storeFrontIdentifier());
        } else {
            VSWyreDictionarySetObject(reply, "2", done ? OBValue(done->error()) : OBValue());
        }
    });
}

void NetworkRequestQueue::authenticateWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    NetworkRequestQueue* queue = sharedNetworkRequestQueue();
    Ref<WyreClient> client = queue->_newClientWithMessage_connection(message, connection);
    // The client was built with the message as well as the connection, and refusals go through
    // that client rather than as a direct reply to the message.
    if (!client->hasEntitlements()) return queue->_sendUnentitledMessageToClient(client.get());
    VSDebugLog(1, "%@: Accepting authentication request for client: %@", std::string("NetworkRequestQueue"), client->description());
    OBValue request = VSWyreDictionaryCopyObjectWithClass(message, "1", "OBDictionary");
    Ref<VSAuthenticationContext> context = VSAuthenticationContext::initWithWyreEncoding(request["authenticationContext"]);
    if (!context) context = VSAuthenticationContext::make();
    // Headers already present as strings win; the client's own identifier and user agent only fill
    // gaps. A header stored as some other type counts as missing and is replaced.
    if (!context->HTTPHeaders()[VSHTTPHeaderClientIdentifier].isString())
        context->setValue_forHTTPHeaderField(client->clientIdentifierHeader(), std::string(VSHTTPHeaderClientIdentifier));
    if (!context->HTTPHeaders()["User-Agent"].isString() && client->userAgent())
        context->setValue_forHTTPHeaderField(*client->userAgent(), "User-Agent");
    // The accounts subsystem's operation, found by name: the frame does not link it.
    OBClass* cls = obClassNamed("AuthenticateOperation");
    // A missing class gives a null instance, and dynamic_cast of null gives null, so the single
    // check on operation covers an absent class, a failed creation and an object of the wrong
    // kind.
    Ref<OBObject> made = cls ? cls->makeInstance() : nullptr;
    Ref<OBOperation> operation(dynamic_cast<OBOperation*>(made.get()));
    if (!operation) return queue->_sendMessageWithError_toClient(VSError(VSErrorUnhandledMessage, "Signing in is not part of this program."), client.get());
    // With no shared type to call, these selectors are the whole contract with the operation. Its
    // inputs must be set before it is enqueued, because it may start as soon as the queue has it.
    obSend<void>(operation.get(), obSel("setAuthenticationContextEncoding:"), context->copyWyreEncoding());
    obSend<void>(operation.get(), obSel("setClientIdentifier:"), client->clientIdentifier());
    Weak<OBOperation> weak(operation);
    queue->addOperation_forClient_withMessageBlock(operation.get(), client.get(), [weak](VSWyreMessage* response) {
        auto done = weak.lock();
        response->setValue("0", RequestQueueResponseNumber);
        // If the operation is gone, the answer still goes out with its response number, but with
        // neither result nor error.
        if (!done) return;
        VSWyreDictionarySetObject(response, "1", obSend<OBValue>(done.get(), obSel("authenticateResponseEncoding")));
        // The operation is held as the general OBOperation, and the error is read through
        // VIOperation, hence the second cast. Keys "1" and "2" are independent, so an answer can
        // carry a response encoding together with an error.
        if (auto* store = dynamic_cast<VIOperation*>(done.get()); store && store->error())
            VSWyreDictionarySetObject(response, "2", OBValue(store->error()));
    });
}

// {"dialog": the server's dialog dictionary, "authenticationContext": the client's context}; the
// response's "1" is {"authenticatedAccountDSID", "redirectURL", "performedButtonIndex", "selectedButtonIndex"}.
void NetworkRequestQueue::serverAuthenticateWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    NetworkRequestQueue* queue = sharedNetworkRequestQueue();
    Ref<WyreClient> client = queue->_newClientWithMessage_connection(message, connection);
    if (!client->hasEntitlements()) return queue->_sendUnentitledMessageToClient(client.get());
    // A null request is not reported until after the operation has been looked up, so a program
    // without the sign-in subsystem answers VSErrorUnhandledMessage even to a malformed message.
    Ref<VSVServerAuthenticateRequest> request =
        VSVServerAuthenticateRequest::initWithWyreEncoding(VSWyreDictionaryCopyObjectWithClass(message, "1", "OBDictionary"));
    OBClass* cls = obClassNamed("ServerAuthenticationOperation");
    Ref<OBObject> made = cls ? cls->makeInstance() : nullptr;
    Ref<VIOperation> operation(dynamic_cast<VIOperation*>(made.get()));
    if (!operation) return queue->_sendMessageWithError_toClient(VSError(VSErrorUnhandledMessage, "Signing in is not part of this program."), client.get());
    if (!request) return queue->_sendMessageWithError_toClient(VSError(VSErrorInvalidArgument, "The request has no dialog."), client.get());
    // The dialog is wrapped under "dialog" because the operation takes a whole response
    // dictionary, not the bare dialog.
    obSend<void>(operation.get(), obSel("setResponseDictionary:"), OBValue(OBDictionary{{"dialog", OBValue(request->dialogDictionary())}}));
    Ref<VSAuthenticationContext> context = request->authenticationContext();
    // A request without a context passes a null value on; no default context is created here,
    // unlike in authenticateWithMessage_connection.
    obSend<void>(operation.get(), obSel("setAuthenticationContext:"), context ? context->copyWyreEncoding() : OBValue());
    obSend<void>(operation.get(), obSel("setPerformsButtonAction:"), false);
    Weak<VIOperation> weak(operation);
    queue->addOperation_forClient_withMessageBlock(operation.get(), client.get(), [weak](VSWyreMessage* response) {
        auto done = weak.lock();
        response->setValue("0", RequestQueueResponseNumber);
        if (!done) return;
        Ref<VSVServerAuthenticateResponse> answer = VSVServerAuthenticateResponse::make();
        answer->setPerformedButtonIndex(obSend<int64_t>(done.get(), obSel("performedButtonIndex")));
        answer->setSelectedButtonIndex(obSend<int64_t>(done.get(), obSel("selectedButtonIndex")));
        // The account identifier is copied only when it is an integer, and the redirect only when
        // there is one. Otherwise the answer's field is left unset, so a missing account is not
        // turned into account 0.
        if (OBValue dsid = obSend<OBValue>(done.get(), obSel("authenticatedAccountDSID")); dsid.isInteger())
            answer->setAuthenticatedAccountDSID(dsid.longLongValue());
        if (Ref<OBURL> redirect = obSend<Ref<OBURL>>(done.get(), obSel("redirectURL"))) answer->setRedirectURL(redirect->absoluteString());
        VSWyreDictionarySetObject(response, "1", answer->copyWyreEncoding());
        if (done->error()) VSWyreDictionarySetObject(response, "2", OBValue(done->error()));
    });
}

void NetworkRequestQueue::requestURLWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    NetworkRequestQueue* queue = sharedNetworkRequestQueue();
    Ref<WyreClient> client = queue->_newClientWithMessage_connection(message, connection);
    // A client that gave no output connection hears the answer as the reply it waits for: a refusal
    // or a failure before the request must not leave it waiting for ever.
    const bool replies = !client->outputConnection();
    // Sends an error by whichever route the client listens on. It captures locals by reference, so
    // it may be called only while this method is running and must not be stored in an operation's
    // block. For a client without an output connection the reply has "0" set to the response
    // number and "2" set to the error, the same keys that fill uses below.
    auto fail = [&](const Ref<OBError>& error) {
        if (!replies) return queue->_sendMessageWithError_toClient(error, client.get());
        if (Ref<VSWyreMessage> reply = message->createReply()) {
            reply->setValue("0", RequestQueueResponseNumber);
            VSWyreDictionarySetObject(reply.get(), "2", OBValue(error));
            connection->sendMessage(reply.get());
        }
    };
    if (!client->hasEntitlements()) {
        VSDebugLog(1, "%@: Cannot request URL for unentitled client: %@", std::string("NetworkRequestQueue"), client->description());
        return fail(VSError(VSErrorNotEntitled, "The client is not entitled."));
    }
    OBValue request = VSWyreDictionaryCopyObjectWithClass(message, "1", "OBDictionary");
    Ref<VSURLRequestProperties> properties = VSURLRequestProperties::initWithWyreEncoding(request["URLRequestProperties"]);
    if (!properties) return fail(VSError(VSErrorInvalidArgument, "The request has no properties."));
    // This comes after the entitlement check, so only an entitled client can start an action this
    // way, and before any request operation is built, so an action URL is never fetched.
    if (isTradewellActionURL(properties->URL())) return _enqueueOperationsForTradewellURL(properties->URL());
    if (properties->clientIdentifier().empty()) properties->setClientIdentifier(client->clientIdentifierHeader());
    if (properties->userAgent().empty()) properties->setUserAgent(client->userAgent().value_or(""));
    // The request is the sending client's: no client speaks for another process.
    properties->setClientAuditTokenData(client->auditTokenData());

    // The container comes from the application record for the client's identifier. Without a
    // record it is an empty string, and that is what both path checks below receive.
    Ref<PSApplicationRecord> record = PSApplicationRecord::recordForBundleIdentifier(client->clientIdentifier());
    std::string container = record ? record->dataContainerPath() : std::string();
    if (!properties->HTTPBodyFilePath().empty()) {
        // A body file is read from the client's own container only.
        std::optional<std::string> body = URLConnectionRequestOperation::bodyFilePathForClient(properties->HTTPBodyFilePath(), container);
        if (!body) {
            VSDebugLog(1, "%@: Refusing body file for client: %@", std::string("NetworkRequestQueue"), client->description());
            return fail(VSError(VSErrorInvalidArgument, "The body file is not the client's."));
        }
        // The path returned by the check replaces the string the client sent, so the operation
        // works from the result of the check. This must happen before the operation is created
        // from these properties.
        properties->setHTTPBodyFilePath(*body);
    }
    auto operation = URLConnectionRequestOperation::initWithRequestProperties(properties.get());
    operation->setAuthenticationContext(request["authenticationContext"]);
    operation->setSendsResponseForHTTPFailures(request["sendsResponseForHTTPFailures"].boolValue());
    // Presence of the key decides, not its value: a client that sends the key with an unusable
    // value goes through the path check instead of being treated as having named no file.
    if (request.dictionary().contains("destinationFileURL")) {
        // The client names the file: only one inside its own container or the downloads folder.
        std::optional<std::string> path = URLConnectionRequestOperation::destinationPathForClient(
            OBURL::URLWithString(request["destinationFileURL"].string()).get(), container);
        if (!path) {
            VSDebugLog(1, "%@: Refusing destination file for client: %@", std::string("NetworkRequestQueue"), client->description());
            return fail(VSError(VSErrorInvalidArgument, "The destination file is not the client's."));
        }
        operation->setDestinationFileURL(OBURL::fileURLWithPath(*path).get());
    }
    Weak<URLConnectionRequestOperation> weak(operation);
    // One block serves both delivery routes, so the answer has the same keys either way: "0" is
    // set in every case, "1" when there is a response and "2" when there is an error. Both can
    // appear together.
    auto fill = [weak](VSWyreMessage* response) {
        auto done = weak.lock();
        Ref<VSURLConnectionResponse> answer = done ? done->URLResponse() : nullptr;
        response->setValue("0", RequestQueueResponseNumber);
        if (answer) VSWyreDictionarySetObject(response, "1", answer->copyWyreEncoding());
        if (done && done->error()) VSWyreDictionarySetObject(response, "2", OBValue(done->error()));
    };
    // The same test that steers fail picks the route here: a reply to the message itself when the
    // client has no output connection, otherwise a message to the client.
    if (replies) queue->addOperation_forMessage_connection_replyBlock(operation.get(), message, connection, fill);
    else queue->addOperation_forClient_withMessageBlock(operation.get(), client.get(), fill);
}

void NetworkRequestQueue::lookupWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    NetworkRequestQueue* queue = sharedNetworkRequestQueue();
    Ref<WyreClient> client = queue->_newClientWithMessage_connection(message, connection);
    // The two named entitlements are checked on the connection directly, not through
    // client->hasEntitlements(), and one of them is enough. The client is built first because the
    // refusal is sent through it.
    if (!VSWyreConnectionHasEntitlement(connection, kVSMelodexStorePrivateEntitlement) &&
        !VSWyreConnectionHasEntitlement(connection, kVSMelodexStoreEntitlementLookup)) {
        VSDebugLog(1, "%@: Lookup denied for client: %@", std::string("NetworkRequestQueue"), client->description());
        return queue->_sendUnentitledMessageToClient(client.get());
    }
    OBValue request = FrameServiceSeams::shared()->decodeRequest("VSLookupRequest", message->valueForKey("1"));
    OBValue properties = request["lookupProperties"];
    // Missing or mistyped parts become empty dictionaries, so the caller can always be recorded.
    // For example, a request with no lookupProperties ends up as {"requestParameters": {"caller":
    // the client's identifier}}.
    if (!properties.isDictionary()) properties = OBValue(OBDictionary{});
    OBValue parameters = properties["requestParameters"].isDictionary() ? properties["requestParameters"] : OBValue(OBDictionary{});
    // Written unconditionally, so a "caller" supplied in the message is overwritten with the
    // identifier of the sending client.
    parameters.set("caller", client->clientIdentifier());
    // The parameters may be a newly made dictionary that properties has never held, so they must
    // be put back. This has to precede makeOperation, which takes properties as its argument.
    properties.set("requestParameters", parameters);
    auto operation = FrameServiceSeams::shared()->makeOperation("LookupRequestOperation", "initWithLookupProperties:", {properties});
    operation->setSetting("authenticationContext", request["authenticationContext"]);
    operation->setSetting("personalizationStyle", request["personalizationStyle"]);
    operation->setSetting("clientIdentifierHeader", client->clientIdentifierHeader());
    // A missing user agent is passed as a null value, not as an empty string.
    operation->setSetting("userAgent", client->userAgent() ? OBValue(*client->userAgent()) : OBValue());
    Weak<FrameServiceOperation> weak(operation);
    queue->addOperation_forClient_withMessageBlock(operation.get(), client.get(), [weak](VSWyreMessage* response) {
        auto done = weak.lock();
        response->setValue("0", RequestQueueResponseNumber);
        if (!done) return;
        // A null result leaves key "1" out altogether, so the client can tell no answer from an
        // answer by the key's presence.
        if (OBValue answer = done->result("lookupResponse"); !answer.isNull()) VSWyreDictionarySetObject(response, "1", answer);
        if (done->error()) VSWyreDictionarySetObject(response, "2", OBValue(done->error()));
    });
}

// Schemes are compared without regard to case, as URL schemes are case-insensitive. Text that does
// not parse, or has no scheme, gives false and is handled as an ordinary request. The temporary
// string behind c_str() lives until the end of the full expression, so the pointer is valid during
// the comparison.
bool NetworkRequestQueue::isTradewellActionURL(const std::string& url) {
    Ref<OBURL> parsed = OBURL::URLWithString(url);
    auto scheme = parsed ? parsed->scheme() : std::nullopt;
    return scheme && strcasecmp(scheme->c_str(), std::string(VSActionURLScheme).c_str()) == 0;
}

void NetworkRequestQueue::_enqueueOperationsForTradewellURL(const std::string& url) {
    Ref<OBURL> parsed = OBURL::URLWithString(url);
    std::optional<std::string> action;
    OBArray codes;
    std::vector<std::string> manifests;
    // A URL that fails to parse yields an empty list, so action stays unset and the method ends in
    // the unknown-action branch, which logs "(null)".
    for (const auto& item : parsed ? parsed->queryItems() : std::vector<OBURLQueryItem>{}) {
        // The first action wins, even one without a value, which is kept as an empty string and
        // blocks later ones. Codes and manifest URLs accumulate in query order with duplicates
        // kept: action=A&code=x&action=B&code=x gives action A and the codes x, x.
        if (item.name == "action" && !action) action = item.value.value_or("");
        else if (item.name == "code" && item.value) codes.push_back(OBValue(*item.value));
        else if (item.name == "url" && item.value && OBURL::URLWithString(*item.value)) manifests.push_back(*item.value);
    }
    NetworkRequestQueue* queue = sharedNetworkRequestQueue();
    if (action == VSActionDownloadManifest) {
        // The count is taken before the web check below. With three manifest URLs, one of them a
        // file URL, this logs 3 but two operations are queued.
        VSDebugLog(2, "%@: Loading %lu download manifests from URL", std::string("NetworkRequestQueue"), manifests.size());
        // Each manifest gets its own operation, and a rejected one is skipped without stopping the
        // rest.
        for (const std::string& manifest : manifests) {
            // The daemon fetches these itself: from the web only, never a file or another scheme.
            if (!VSWebURLWithValue(OBValue(manifest))) {
                VSDebugLog(1, "%@: Ignoring a download manifest that is not on the web", std::string("NetworkRequestQueue"));
                continue;
            }
            queue->addOperation(FrameServiceSeams::shared()
                                    ->makeOperation("LoadExternalDownloadManifestOperation", "initWithRequest:",
                                                    {OBValue(OBDictionary{{"URLRequest", OBValue(manifest)}})})
                                    .get());
        }
    } else if (action == VSActionRedeemCodes) {
        VSDebugLog(2, "%@: Redeeming %lu codes from URL", std::string("NetworkRequestQueue"), codes.size());
        // All codes travel in a single operation, in the order they appeared in the URL.
        queue->addOperation(FrameServiceSeams::shared()->makeOperation("RedeemCodesOperation", "initWithRedeemCodes:", {OBValue(codes)}).get());
    } else {
        VSDebugLog(1, "%@: Received unknown action: %@", std::string("NetworkRequestQueue"), action.value_or("(null)"));
    }
}

// Binds the selector strings used for message dispatch to the C++ functions. A new handler needs
// an entry here as well as an observer in observeWyreServer. The optional handlers listed there
// are deliberately absent here, since other subsystems add them to the class.
void NetworkRequestQueue::obRegister(OBRegistry& r) {
    r.def<NetworkRequestQueue, RequestQueue>("NetworkRequestQueue")
        .classMethod("sharedNetworkRequestQueue", &NetworkRequestQueue::sharedNetworkRequestQueue)
        .classMethod("observeWyreServer:", &NetworkRequestQueue::observeWyreServer)
        .classMethod("loadURLBagWithMessage:connection:", &NetworkRequestQueue::loadURLBagWithMessage_connection)
        .classMethod("authenticateWithMessage:connection:", &NetworkRequestQueue::authenticateWithMessage_connection)
        .classMethod("requestURLWithMessage:connection:", &NetworkRequestQueue::requestURLWithMessage_connection)
        .classMethod("lookupWithMessage:connection:", &NetworkRequestQueue::lookupWithMessage_connection)
        .classMethod("serverAuthenticateWithMessage:connection:", &NetworkRequestQueue::serverAuthenticateWithMessage_connection);
}
