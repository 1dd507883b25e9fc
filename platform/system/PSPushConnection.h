#pragma once
// A program's connection to the root's push service (vyn-pushd, started when
// none runs) for one environment and one named delegate port. Making it claims
// the port: while the connection lives no other may claim it, so only its
// program hears the port's messages and token. Messages and token changes
// reach the delegate on the run loop the connection is scheduled on; until it
// is scheduled they wait.

#include "platform/core/OBData.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBWeakDelegate.h"
#include "platform/system/PSPushConnectionDelegate.h"
#include "platform/system/PSPushServer.h"

#include <atomic>
#include <deque>
#include <memory>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

class OBRegistry;
class OBRunLoop;

class PSPushConnection : public OBObject {
public:
    // Null for an unknown environment, a port name that is not plain, no service, or a port
    // another connection holds.
    static Ref<PSPushConnection> initWithEnvironmentName_namedDelegatePort(std::string_view environment,
                                                                            std::string_view port);
    ~PSPushConnection() override;

    const std::string& environmentName() const { return _environment; }
    const std::string& delegatePort() const { return _port; }
    OBData publicToken() const;

    void setDelegate(OBObject* delegate) { _delegate.set(delegate); }
    OBObject* delegate() const { return _delegate.object().get(); }
    // The topics whose messages come to this port; none withdraws them. Kept by the service
    // after the connection ends. False for a topic that is not a plain name or when the service
    // is gone.
    bool setEnabledTopics(const std::vector<std::string>& topics);
    void scheduleInRunLoop(OBRunLoop* runLoop);
    void removeFromRunLoop(OBRunLoop* runLoop);
    // Ends the connection (also when the last reference goes); the port is free again.
    void invalidate();

    // One request to the root's push service (started when none runs) and its answer's lines, up to
    // its last ("OK", "NO", "RESULT" or "END" lines end it); empty when the service cannot be reached.
    static std::vector<std::string> askService(const std::string& request);

    static void obRegister(OBRegistry&);

private:
    PSPushConnection(std::string environment, std::string port) : _environment(std::move(environment)), _port(std::move(port)) {}
    void readLoop();
    void arrived(const std::string& line);
    void deliverPending();

    std::string _environment;
    std::string _port;
    OBWeakDelegate<PSPushConnectionDelegate> _delegate;
    mutable std::mutex _lock;
    int _fd = -1;
    OBData _token;
    OBRunLoop* _runLoop = nullptr;
    std::deque<std::function<void(PSPushConnection*)>> _pending;
    std::thread _reader;
    std::shared_ptr<std::atomic<bool>> _readerClosesSocket = std::make_shared<std::atomic<bool>>(false);
};
