#include "vendord/frame/ErrorHandlerManager.h"

#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSErrorSessionProperties.h"
#include "platform/frameworks/tradewell/VSWyreConnection.h"
#include "platform/frameworks/tradewell/VSWyreDictionary.h"
#include "platform/frameworks/tradewell/VSWyreEntitlements.h"
#include "platform/frameworks/tradewell/VSWyreMessage.h"
#include "platform/frameworks/tradewell/VSWyreServer.h"
#include "platform/frameworks/tradewell/VSWyreURL.h"
#include "vendord/frame/Daemon.h"

#include <algorithm>
#include <cstdio>
#include <set>

OB_REGISTERS(ErrorHandlerManager);

namespace {

const std::string kClassName = "ErrorHandlerManager";

std::string queueName(const char* format, const void* manager) {
    char name[128];
    std::snprintf(name, sizeof name, format, manager);
    return name;
}

std::string describe(const std::set<std::string>& types) {
    std::string text = "(";
    for (const auto& type : types) text += (text.size() > 1 ? ", " : "") + type;
    return text + ")";
}

// The failure types of message 99 as a set; none for a missing, empty or oversized list.
std::optional<std::set<std::string>> failureTypeSet(const OBValue& types) {
    if (!types.isArray() || types.array().empty() || types.array().size() > ErrorHandlerMaximumFailureTypes) return std::nullopt;
    std::set<std::string> set;
    for (const auto& type : types.array())
        if (auto key = ErrorHandlerManager::failureTypeKey(type)) set.insert(*key);
    if (set.empty()) return std::nullopt;
    return set;
}

}  // namespace

ErrorHandlerManager::ErrorHandlerManager()
    : _dispatchQueue(obDispatchQueueCreate(queueName("com.orivane.vendord.ErrorHandlerManager.%p", this))),
      _completionQueue(obDispatchQueueCreate(queueName("com.orivane.vendord.ErrorHandlerManager.completion.%p", this))) {
    Weak<ErrorHandlerManager> weak(this);
    _disconnectObservation = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        WyreClientDisconnectNotification, nullptr, nullptr, [weak](OBNotification* n) {
            if (auto self = weak.lock()) self->_clientDisconnectNotification(n);
        });
}

ErrorHandlerManager::~ErrorHandlerManager() { OBNotificationCenter::defaultCenter()->removeObserver(_disconnectObservation.get()); }

ErrorHandlerManager* ErrorHandlerManager::errorHandlerManager() {
    static ErrorHandlerManager* manager = adopt(new ErrorHandlerManager()).leak();
    return manager;
}

std::optional<std::string> ErrorHandlerManager::failureTypeKey(const OBValue& value) {
    if (value.isString() && !value.string().empty() && value.string().size() <= ErrorHandlerMaximumFailureTypeLength)
        return value.string();
    if (value.isInteger()) return std::to_string(value.longLongValue());
    return std::nullopt;
}

void ErrorHandlerManager::observeWyreServer(VSWyreServer* server) {
    OBClass* cls = obClassNamed("ErrorHandlerManager");
    server->addObserver_selector_forMessage(cls, obSel("connectHandlerWithMessage:connection:"), 99);
    server->addObserver_selector_forMessage(cls, obSel("resolveSessionWithMessage:connection:"), 100);
    server->addObserver_selectorForConnectionClose(cls, obSel("inputConnectionDidClose:"));
}

void ErrorHandlerManager::inputConnectionDidClose(VSWyreChannel* connection) {
    // Queued behind the handling of every message that came on the connection before it closed.
    Ref<VSWyreChannel> closed(connection);
    Ref<ErrorHandlerManager> self(errorHandlerManager());
    obDispatchAsync(self->_dispatchQueue.get(), [self, closed] {
        if (Ref<ErrorHandlerClient> client = self->clientForConnection(closed.get())) self->_endClient(client);
    });
}

void ErrorHandlerManager::connectHandlerWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    // The client's rights are read while its message is in hand.
    Ref<ErrorHandlerClient> client = ErrorHandlerClient::initWithInputConnection(connection);
    bool entitled = VSWyreConnectionHasEntitlement(connection, kVSMelodexStorePrivateEntitlement);
    OBValue endpoint = VSWyreDictionaryCopyObjectWithClass(message, "1", "VSWyreEndpoint");
    OBValue types = VSWyreDictionaryCopyObjectWithClass(message, "2", "OBArray");
    Ref<VSWyreMessage> reply = message->createReply();
    Ref<VSWyreChannel> channel(connection);
    errorHandlerManager()->_handleMessageUsingBlock([=](ErrorHandlerManager& self) {
        Ref<OBError> error = self._connectClient_entitled_endpoint_failureTypes(client, entitled, endpoint, types);
        if (!reply) return;
        reply->setValue("1", !error);
        VSWyreDictionarySetObject(reply.get(), "2", error ? OBValue(error) : OBValue());
        channel->sendMessage(reply.get());
    });
}

void ErrorHandlerManager::resolveSessionWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    OBValue identifier = VSWyreDictionaryCopyObjectWithClass(message, "1", "OBNumber");
    OBValue type = VSWyreDictionaryCopyObjectWithClass(message, "2", "OBNumber");
    OBValue url = VSWyreDictionaryCopyObjectWithClass(message, "3", "OBString");
    Ref<VSWyreChannel> channel(connection);
    errorHandlerManager()->_handleMessageUsingBlock([=](ErrorHandlerManager& self) {
        self._resolveSessionFromConnection_identifier_type_URL(channel.get(), identifier.longLongValue(), type.longLongValue(), url);
    });
}

void ErrorHandlerManager::_handleMessageUsingBlock(std::function<void(ErrorHandlerManager&)> block) {
    Daemon::daemon()->takeKeepAliveAssertion(std::string(ErrorHandlerManagerAssertion));
    Ref<ErrorHandlerManager> self(this);
    obDispatchAsync(_dispatchQueue.get(), [self, block] {
        block(*self);
        Daemon::daemon()->releaseKeepAliveAssertion(std::string(ErrorHandlerManagerAssertion));
    });
}

Ref<OBError> ErrorHandlerManager::_connectClient_entitled_endpoint_failureTypes(const Ref<ErrorHandlerClient>& client, bool entitled,
                                                                                const OBValue& endpoint, const OBValue& failureTypes) {
    auto refuse = [](int level, std::string_view text, int64_t code) {
        VSDebugLog(level, text, kClassName);
        return VSError(code);
    };
    if (!entitled) return refuse(1, "%@: Cannot connect unentitled error handler", VSErrorNotEntitled);
    Ref<VSWyreChannel> input = client->copyInputConnection();
    if (input && clientForConnection(input.get())) {
        VSDebugLog(2, "%@: Ignoring error handler re-connect", kClassName);
        return nullptr;
    }
    Ref<VSWyreEndpoint> outputEndpoint = endpoint.objectAs<VSWyreEndpoint>();
    if (!outputEndpoint) return refuse(1, "%@: Invalid enpoint for error handler", VSErrorInvalidArgument);
    std::optional<std::set<std::string>> types = failureTypeSet(failureTypes);
    if (!types) return refuse(1, "%@: Invalid failure types for error handler", VSErrorInvalidArgument);
    for (const auto& registered : _clients)
        for (const auto& type : registered->failureTypes())
            if (types->count(type)) return refuse(1, "%@: Conflicted failure types for error handler", VSErrorInvalidArgument);
    Ref<VSWyreChannel> output = VSWyreChannel::makeWithEndpoint(outputEndpoint.get());
    if (!output) return refuse(1, "%@: Invalid enpoint for error handler", VSErrorInvalidArgument);
    client->setFailureTypes(*types);
    client->setOutputConnectionWithConnection(output.get());
    _clients.push_back(client);
    VSDebugLog(2, "%@: Started client: %@ with failure types: %@", kClassName, client->description(), describe(*types));
    if (Ref<VSWyreConnection> out = client->outputConnection()) out->sendMessage(OBValue(OBDictionary{}));
    return nullptr;
}

void ErrorHandlerManager::openSession_withCompletionBlock(ErrorHandlerSession* session, CompletionBlock block) {
    Ref<ErrorHandlerManager> self(this);
    Ref<ErrorHandlerSession> held(session);
    obDispatchAsync(_dispatchQueue.get(), [self, held, block] {
        std::optional<std::string> type = failureTypeKey(held->valueForSessionProperty(VSErrorSessionPropertyFailureType));
        Ref<ErrorHandlerClient> client = type ? self->clientForFailureType(*type) : nullptr;
        if (!client) return self->complete(block, ErrorHandlerResponse::make());
        self->_completionBlocks[held->sessionIdentifier()] = block;
        VSDebugLog(2, "%@: Opening session: %@ for client: %@", kClassName, std::to_string(held->sessionIdentifier()),
                   client->description());
        client->addSession(held);
        OBValue message(OBDictionary{{"0", ErrorHandlerSessionMessage},
                                     {"1", held->sessionIdentifier()},
                                     {"2", VSWyreCreateWyreObject(OBValue(held->sessionProperties()))}});
        if (Ref<VSWyreConnection> out = client->outputConnection()) out->sendMessage(message);
    });
}

void ErrorHandlerManager::_resolveSessionFromConnection_identifier_type_URL(const VSWyreChannel* connection, int64_t identifier,
                                                                            int64_t type, const OBValue& wyreURL) {
    Ref<ErrorHandlerClient> client = clientForConnection(connection);
    if (!client) return;
    client->popSessionWithIdentifier(identifier);
    VSDebugLog(2, "%@: Resolving session: %@ for client: %@", kClassName, std::to_string(identifier), client->description());
    CompletionBlock block = takeCompletionBlock(identifier);
    if (!block) return;
    // Only a web address is followed: a handler cannot send a request to a file or another scheme.
    Ref<OBURL> url = type == ErrorHandlerResponseTypeRedirect ? VSWyreCreateWebURLFromWyreEncodedURL(wyreURL) : nullptr;
    complete(block, ErrorHandlerResponse::make(type, url));
}

// The client's output went: it is sent no new sessions. Those it has end when its input connection
// closes, so that answers it sent before going are still read.
void ErrorHandlerManager::_clientDisconnectNotification(OBNotification* notification) {
    Ref<OBObject> object(notification->object());
    Ref<ErrorHandlerManager> self(this);
    obDispatchAsync(_dispatchQueue.get(), [self, object] {
        for (const auto& client : self->_clients)
            if (client.get() == object.get()) client->setTakesSessions(false);
    });
}

void ErrorHandlerManager::_endClient(const Ref<ErrorHandlerClient>& client) {
    std::vector<Ref<ErrorHandlerSession>> sessions = client->popAllSessions();
    VSDebugLog(2, "%@: Client disconnected: %@ with %@ sessions", kClassName, client->description(), std::to_string(sessions.size()));
    Ref<ErrorHandlerResponse> none = ErrorHandlerResponse::make();
    for (const auto& session : sessions)
        if (CompletionBlock block = takeCompletionBlock(session->sessionIdentifier())) complete(block, none);
    std::erase(_clients, client);
}

Ref<ErrorHandlerClient> ErrorHandlerManager::clientForConnection(const VSWyreChannel* connection) const {
    for (const auto& client : _clients)
        if (client->isInputConnection(connection)) return client;
    return nullptr;
}

Ref<ErrorHandlerClient> ErrorHandlerManager::clientForFailureType(const std::string& type) const {
    for (const auto& client : _clients)
        if (client->takesSessions() && client->failureTypes().count(type)) return client;
    return nullptr;
}

ErrorHandlerManager::CompletionBlock ErrorHandlerManager::takeCompletionBlock(int64_t identifier) {
    auto found = _completionBlocks.find(identifier);
    if (found == _completionBlocks.end()) return nullptr;
    CompletionBlock block = std::move(found->second);
    _completionBlocks.erase(found);
    return block;
}

void ErrorHandlerManager::complete(CompletionBlock block, Ref<ErrorHandlerResponse> response) {
    obDispatchAsync(_completionQueue.get(), [block = std::move(block), response] { block(response.get()); });
}

size_t ErrorHandlerManager::clientCountForTesting() {
    size_t count = 0;
    obDispatchSync(_dispatchQueue.get(), [&] { count = _clients.size(); });
    return count;
}

void ErrorHandlerManager::obRegister(OBRegistry& r) {
    r.def<ErrorHandlerManager, OBObject>("ErrorHandlerManager")
        .classMethod("errorHandlerManager", &ErrorHandlerManager::errorHandlerManager)
        .classMethod("observeWyreServer:", &ErrorHandlerManager::observeWyreServer)
        .classMethod("connectHandlerWithMessage:connection:", &ErrorHandlerManager::connectHandlerWithMessage_connection)
        .classMethod("resolveSessionWithMessage:connection:", &ErrorHandlerManager::resolveSessionWithMessage_connection)
        .classMethod("inputConnectionDidClose:", &ErrorHandlerManager::inputConnectionDidClose)
        .exposed("_clientDisconnectNotification:", &ErrorHandlerManager::_clientDisconnectNotification);
}
