/*
 * Serves the main service name inside a test: each request is recorded, then answered by the
 * script set for its number. An endpoint carried by a request is kept as a channel, to which the
 * test can push messages and to which a set response goes before the reply. One lock guards the
 * scripts, responses, requests and endpoints, while scripts run and messages are sent outside it.
 */
#include "platform/frameworks/tradewell/testing/VSScriptedDaemon.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSWyreDictionary.h"
#include "platform/frameworks/tradewell/VSWyreEndpoint.h"

namespace {

// The server holds its observers: it holds this in the daemon's place, so that the test's last
// release of the daemon frees it (and stops its server).
class VSScriptedDaemonRelay : public OBObject {
public:
    explicit VSScriptedDaemonRelay(VSScriptedDaemon* daemon) : _daemon(daemon) {}
    void handleMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
        // The strong reference keeps the daemon alive for the whole call. Once the daemon is being
        // freed there is none, and the message is dropped.
        if (Ref<VSScriptedDaemon> daemon = _daemon.lock()) daemon->handleMessage_connection(message, connection);
    }

private:
    // A strong reference would close a ring of daemon, server, relay and daemon, and none of them
    // would be freed.
    Weak<VSScriptedDaemon> _daemon;
};

}  // namespace

OB_REGISTERS(VSScriptedDaemon);
OB_REGISTERS_FN(obRegisterVSScriptedDaemonRelay);

void obRegisterVSScriptedDaemonRelay(OBRegistry& r) {
    r.def<VSScriptedDaemonRelay, OBObject>("VSScriptedDaemonRelay")
        .exposed("handleMessage:connection:", &VSScriptedDaemonRelay::handleMessage_connection);
}

Ref<VSScriptedDaemon> VSScriptedDaemon::makeServingMessages(const std::vector<int64_t>& numbers) {
    Ref<VSScriptedDaemon> daemon = adopt(new VSScriptedDaemon());
    daemon->_server = VSWyreServer::makeWithServiceName(std::string(VSWyreMainServiceName));
    Ref<VSScriptedDaemonRelay> relay = adopt(new VSScriptedDaemonRelay(daemon.get()));
    for (int64_t number : numbers)
        daemon->_server->addObserver_selector_forMessage(relay.get(), obSel("handleMessage:connection:"), number);
    // On failure the only reference to the daemon ends here, so the caller gets null and nothing
    // stays behind.
    if (!daemon->_server->start(nullptr)) return nullptr;
    return daemon;
}

VSScriptedDaemon::~VSScriptedDaemon() { stop(); }

// The latest setting for a number wins: a new script also removes a response set earlier by
// `respond`.
void VSScriptedDaemon::answerWith(int64_t number, Script script) {
    std::lock_guard guard(_lock);
    _scripts[number] = std::move(script);
    _responses.erase(number);
}

void VSScriptedDaemon::answer(int64_t number, OBDictionary reply) {
    answerWith(number, [reply](const OBValue&) { return OBValue(reply); });
}

void VSScriptedDaemon::refuse(int64_t number) { answer(number, OBDictionary{{"2", VSErrorNotEntitled}}); }

void VSScriptedDaemon::respond(int64_t number, OBDictionary response) {
    // Goes first, since it takes the lock itself and erases any response for the number, which
    // would undo the line below.
    ignore(number);
    std::lock_guard guard(_lock);
    _responses[number] = std::move(response);
}

// A null answer is no dictionary, so the handler returns without replying.
void VSScriptedDaemon::ignore(int64_t number) {
    answerWith(number, [](const OBValue&) { return OBValue(); });
}

// May run twice, by the test and by the destructor: the swap leaves an empty list for the second
// call. Channels are cancelled outside the lock.
void VSScriptedDaemon::stop() {
    std::vector<Ref<VSWyreChannel>> endpoints;
    {
        std::lock_guard guard(_lock);
        endpoints.swap(_endpoints);
    }
    for (auto& channel : endpoints) channel->cancel();
    if (_server) _server->stop();
}

std::vector<OBValue> VSScriptedDaemon::requests(int64_t number) const {
    std::lock_guard guard(_lock);
    auto found = _requests.find(number);
    return found == _requests.end() ? std::vector<OBValue>{} : found->second;
}

size_t VSScriptedDaemon::endpointCount() const {
    std::lock_guard guard(_lock);
    return _endpoints.size();
}

// The index is the endpoint's place in order of arrival; one past the end gives false. The copied
// reference keeps the channel alive while it sends without the lock.
bool VSScriptedDaemon::push(size_t index, const OBDictionary& message) {
    Ref<VSWyreChannel> channel;
    {
        std::lock_guard guard(_lock);
        if (index >= _endpoints.size()) return false;
        channel = _endpoints[index];
    }
    auto outgoing = VSWyreMessage::make();
    for (const auto& [key, value] : message) VSWyreDictionarySetObject(outgoing.get(), key, value);
    return channel->sendMessage(outgoing.get());
}

// Gives the index for `push`, or none when the request has no usable endpoint under "2".
std::optional<size_t> VSScriptedDaemon::keepEndpoint(const OBValue& request) {
    auto endpoint = request["2"].objectAs<VSWyreEndpoint>();
    if (!endpoint) return std::nullopt;
    auto channel = VSWyreChannel::makeWithEndpoint(endpoint.get());
    if (!channel) return std::nullopt;
    // Whatever the other side sends over the endpoint is dropped.
    channel->setMessageHandler([](VSWyreChannel*, const Ref<VSWyreMessage>&) {});
    channel->resume();
    std::lock_guard guard(_lock);
    _endpoints.push_back(channel);
    // Read under the same lock as the append, so a request handled at the same time cannot shift
    // it.
    return _endpoints.size() - 1;
}

void VSScriptedDaemon::handleMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    OBValue request = VSWyreCreateCFObjectFromWyreObject(message->dictionary());
    Script script;
    std::optional<OBDictionary> response;
    {
        std::lock_guard guard(_lock);
        // Recorded before any answer goes out, so a test that has its reply finds the request in
        // `requests`.
        _requests[message->number()].push_back(request);
        auto found = _scripts.find(message->number());
        if (found != _scripts.end()) script = found->second;
        auto responding = _responses.find(message->number());
        if (responding != _responses.end()) response = responding->second;
    }
    std::optional<size_t> endpoint = keepEndpoint(request);
    if (response && endpoint) push(*endpoint, *response);
    // Without a script the answer is an empty dictionary, so the sender still gets a reply. The
    // script runs even for a message that takes none.
    OBValue answer = script ? script(request) : OBValue(OBDictionary{});
    auto reply = message->createReply();
    if (!reply || !answer.isDictionary()) return;
    for (const auto& [key, value] : answer.dictionary()) VSWyreDictionarySetObject(reply.get(), key, value);
    connection->sendMessage(reply.get());
}

void VSScriptedDaemon::obRegister(OBRegistry& r) {
    r.def<VSScriptedDaemon, OBObject>("VSScriptedDaemon").exposed("handleMessage:connection:", &VSScriptedDaemon::handleMessage_connection);
}
