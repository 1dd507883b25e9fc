#pragma once
// A stand-in for the store daemon in tests: the real messaging server under the
// service name "com.orivane.vendord", in the device root in use (a temporary
// one of the test), answering the numbers it is told to as it is told to: a
// scripted reply, a refusal ({"2": 107}), silence, or a block. Every request is
// recorded, decoded; an endpoint under "2" is connected back, so the test can
// push messages to the client as the daemon does. Clients reach it exactly as
// they reach vendord.

#include "platform/core/OBError.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/frameworks/tradewell/VSWyreChannel.h"
#include "platform/frameworks/tradewell/VSWyreServer.h"

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

class OBRegistry;

class VSScriptedDaemon : public OBObject {
public:
    // Answers the reply's keys (each coded as messages code objects), or null for no reply.
    using Script = std::function<OBValue(const OBValue& request)>;

    // Claims the numbers (they are fixed once it starts) and starts serving.
    static Ref<VSScriptedDaemon> makeServingMessages(const std::vector<int64_t>& numbers);
    ~VSScriptedDaemon() override;

    void answer(int64_t number, OBDictionary reply);
    void answerWith(int64_t number, Script script);
    void refuse(int64_t number);
    // Answers the number's requests as the request queues do: the response on the endpoint the
    // request carries under "2" (and no reply).
    void respond(int64_t number, OBDictionary response);
    // Takes the request and never answers it.
    void ignore(int64_t number);
    // Ends every client's connection (the daemon went away) and stops listening.
    void stop();

    // The requests of a number, decoded (errors and dates as themselves, endpoints as held objects).
    std::vector<OBValue> requests(int64_t number) const;
    size_t requestCount(int64_t number) const { return requests(number).size(); }

    // Endpoints the clients sent, connected back, in the order they came.
    size_t endpointCount() const;
    // Sends the dictionary on the connection of the endpoint at `index`; false when it is gone.
    bool push(size_t index, const OBDictionary& message);

    void handleMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);
    static void obRegister(OBRegistry&);

private:
    VSScriptedDaemon() = default;
    // The index of the endpoint the request carried, or none.
    std::optional<size_t> keepEndpoint(const OBValue& request);

    mutable std::mutex _lock;
    Ref<VSWyreServer> _server;
    std::map<int64_t, Script> _scripts;
    std::map<int64_t, OBDictionary> _responses;
    std::map<int64_t, std::vector<OBValue>> _requests;
    std::vector<Ref<VSWyreChannel>> _endpoints;
};
