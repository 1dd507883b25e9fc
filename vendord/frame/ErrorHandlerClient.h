#pragma once
// A client registered as the error handler of some failure types, with the
// sessions it was given and has not answered. Both live on the client's queue.

#include "vendord/frame/ErrorHandlerSession.h"
#include "vendord/frame/WyreClient.h"

#include <atomic>
#include <map>
#include <set>
#include <string>
#include <vector>

class ErrorHandlerClient : public WyreClient {
public:
    static Ref<ErrorHandlerClient> initWithInputConnection(VSWyreChannel* connection);

    std::set<std::string> failureTypes();
    void setFailureTypes(std::set<std::string> types);
    void addSession(Ref<ErrorHandlerSession> session);
    std::vector<Ref<ErrorHandlerSession>> popAllSessions();
    Ref<ErrorHandlerSession> popSessionWithIdentifier(int64_t identifier);
    // Whether this client's input connection is the connection.
    bool isInputConnection(const VSWyreChannel* connection) const;
    // False once its output is gone: it is sent no new sessions.
    bool takesSessions() const { return _takesSessions; }
    void setTakesSessions(bool takes) { _takesSessions = takes; }

    static void obRegister(OBRegistry&);

private:
    ErrorHandlerClient() = default;
    std::set<std::string> _failureTypes;
    std::map<int64_t, Ref<ErrorHandlerSession>> _sessions;
    std::atomic<bool> _takesSessions{true};
};
