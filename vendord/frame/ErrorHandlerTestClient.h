#pragma once
// A handler client of the error-handler tests, over real sockets: its input
// connection (what the daemon knows it by) and the output it reads. With an
// answer set, it resolves every session it gets with that type and URL.

#include "platform/core/OBLog.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/tradewell/VSWyreChannel.h"
#include "platform/frameworks/tradewell/VSWyreMessage.h"
#include "vendord/frame/ErrorHandlerManager.h"

#include <gtest/gtest.h>

#include <mutex>
#include <optional>
#include <vector>

struct ErrorHandlerTestClient {
    Ref<VSWyreChannel> clientSide, input, reading;
    Ref<VSWyreEndpoint> output;
    mutable std::mutex lock;
    std::vector<OBValue> received;
    std::optional<std::pair<int64_t, std::string>> answer;

    ErrorHandlerTestClient() {
        input = VSWyreChannel::makeWithEndpoint(VSWyreChannel::makeEndpointPair(&clientSide).get());
        output = VSWyreChannel::makeEndpointPair(&reading);
        reading->setMessageHandler([this](VSWyreChannel*, const Ref<VSWyreMessage>& message) { heard(message->dictionary()); });
        reading->resume();
    }
    // The shared manager outlives the test: the client goes as its input connection closing ends it,
    // so a later test (or run) connecting for the same failure types meets no stale handler.
    ~ErrorHandlerTestClient() {
        reading->cancel();
        ErrorHandlerManager::inputConnectionDidClose(input.get());
        manager()->clientCountForTesting();  // the manager's queue has ended it
    }

    static ErrorHandlerManager* manager() { return ErrorHandlerManager::errorHandlerManager(); }

    // Message 99's work, with the rights given; answers the error (none: connected).
    Ref<OBError> connect(OBValue types, bool entitled = true, bool withEndpoint = true) {
        bool done = false;
        Ref<OBError> error;
        Ref<ErrorHandlerClient> client = ErrorHandlerClient::initWithInputConnection(input.get());
        OBValue endpoint = withEndpoint ? OBValue(Ref<OBObject>(output)) : OBValue();
        manager()->_handleMessageUsingBlock([&, client, endpoint, types](ErrorHandlerManager& self) {
            error = self._connectClient_entitled_endpoint_failureTypes(client, entitled, endpoint, types);
            done = true;
        });
        EXPECT_TRUE(OBTestPump::runUntil([&] { return done; }));
        return error;
    }
    // Message 100's work, from this client's connection.
    void resolve(int64_t identifier, int64_t type, const std::string& url) {
        Ref<VSWyreChannel> from = input;
        manager()->_handleMessageUsingBlock([from, identifier, type, url](ErrorHandlerManager& self) {
            self._resolveSessionFromConnection_identifier_type_URL(from.get(), identifier, type, url.empty() ? OBValue() : OBValue(url));
        });
    }
    std::vector<OBValue> messages() const {
        std::lock_guard guard(lock);
        return received;
    }

private:
    void heard(const OBValue& message) {
        std::optional<std::pair<int64_t, std::string>> answering;
        {
            std::lock_guard guard(lock);
            received.push_back(message);
            answering = answer;
        }
        if (answering && message["0"].longLongValue() == ErrorHandlerSessionMessage)
            resolve(message["1"].longLongValue(), answering->first, answering->second);
    }
};
