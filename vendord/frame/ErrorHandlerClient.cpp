#include "vendord/frame/ErrorHandlerClient.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(ErrorHandlerClient);

Ref<ErrorHandlerClient> ErrorHandlerClient::initWithInputConnection(VSWyreChannel* connection) {
    Ref<ErrorHandlerClient> client = adopt(new ErrorHandlerClient());
    client->setUpWithInputConnection(connection);
    return client;
}

std::set<std::string> ErrorHandlerClient::failureTypes() {
    std::set<std::string> types;
    obDispatchSync(clientQueue(), [&] { types = _failureTypes; });
    return types;
}

void ErrorHandlerClient::setFailureTypes(std::set<std::string> types) {
    Ref<ErrorHandlerClient> self(this);
    obDispatchAsync(clientQueue(), [self, types = std::move(types)]() mutable { self->_failureTypes = std::move(types); });
}

void ErrorHandlerClient::addSession(Ref<ErrorHandlerSession> session) {
    Ref<ErrorHandlerClient> self(this);
    obDispatchAsync(clientQueue(), [self, session] { self->_sessions[session->sessionIdentifier()] = session; });
}

std::vector<Ref<ErrorHandlerSession>> ErrorHandlerClient::popAllSessions() {
    std::vector<Ref<ErrorHandlerSession>> sessions;
    obDispatchSync(clientQueue(), [&] {
        for (auto& entry : _sessions) sessions.push_back(entry.second);
        _sessions.clear();
    });
    return sessions;
}

Ref<ErrorHandlerSession> ErrorHandlerClient::popSessionWithIdentifier(int64_t identifier) {
    Ref<ErrorHandlerSession> session;
    obDispatchSync(clientQueue(), [&] {
        auto found = _sessions.find(identifier);
        if (found == _sessions.end()) return;
        session = found->second;
        _sessions.erase(found);
    });
    return session;
}

bool ErrorHandlerClient::isInputConnection(const VSWyreChannel* connection) const {
    Ref<VSWyreChannel> input = copyInputConnection();
    return input && input.get() == connection;
}

void ErrorHandlerClient::obRegister(OBRegistry& r) {
    r.def<ErrorHandlerClient, WyreClient>("ErrorHandlerClient");
}
