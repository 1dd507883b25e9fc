#pragma once
// Tradewell's inter-process server: one named service on a Unix socket (handed
// over by the launcher, or bound under the run folder), whose controllers claim
// message numbers before it starts. Each request goes to the observer of its
// "0" number as (message, connection), on the connection's own serial queue (the
// one that reads it), so one client's messages are handled in order and clients
// side by side; a handler hands long work to a queue of its own. Every
// connected client holds a process transaction of the launcher session until
// it goes. A message nobody handles, and one without an integer under "0", get
// a reply holding the error under "2" (VSErrorUnhandledMessage,
// VSErrorMalformedMessage) when they want one; the server never fails on them
// (and logs the first of them per connection, and how many came when it ends).
// Observers of closes hear of each client connection that closes, on its own
// queue after every message it sent was handed out, so an answer sent just
// before a close is handled first. A spare descriptor is held open, so that with the process's descriptor table
// full a waiting client is turned away rather than left to wake the listener. Connections are
// capped per peer user and in all, so one user's processes cannot take every descriptor and thread
// of the daemon while the clients already connected are served on. At a cap the oldest connection
// that has not sent a whole message yet (of that user, for the user's cap) is closed to make room,
// so connections that say nothing never lock a client out; with none, the new client is closed
// as it is accepted. Both are logged.

#include "platform/core/OBError.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBSel.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBDispatchSource.h"
#include "platform/frameworks/tradewell/VSWyreChannel.h"

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

class OBRegistry;

inline constexpr std::string_view VSWyreMainServiceName = "com.orivane.vendord";

// Client connections a server keeps at once, for one peer user and in all.
inline constexpr size_t VSWyreMaximumConnectionsPerUser = 128;
inline constexpr size_t VSWyreMaximumConnections = 256;

class VSWyreServer : public OBObject {
public:
    static VSWyreServer* mainServer();
    static Ref<VSWyreServer> makeWithServiceName(std::string serviceName);
    ~VSWyreServer() override;

    // Before start: the observer's selector ("name:connection:") is sent (message, connection)
    // for the number. An observer that does not answer the selector is reported and not added.
    void addObserver_selector_forMessage(OBObject* observer, OBSel selector, int64_t number);
    bool hasObserverForMessage(int64_t number) const;
    // Before start: the observer's selector ("name:") is sent the connection when a client's
    // connection closes. An observer that does not answer the selector is reported and not added.
    void addObserver_selectorForConnectionClose(OBObject* observer, OBSel selector);

    // Listens: the launcher's socket of the service's name when there is one, else
    // "<run folder>/<service>.sock".
    bool start(Ref<OBError>* outError);
    void stop();
    bool isStarted() const;
    const std::string& serviceName() const noexcept { return _serviceName; }
    size_t connectionCount() const;
    // Lower caps than the constants, for tests that open past them.
    void setConnectionLimitsForTesting(size_t perUser, size_t total);

    static void obRegister(OBRegistry&);

private:
    explicit VSWyreServer(std::string serviceName) : _serviceName(std::move(serviceName)) {}
    void accept();
    bool turnAwayOne();
    void serve(int fd);
    // Under the lock: whether a client of the user may connect now.
    bool hasRoomFor(uint32_t user) const;
    // Under the lock: closes the oldest connection that has sent no whole message and could make
    // room for a client of the user (null when there is none), and takes it out of the counts.
    Ref<VSWyreChannel> makeRoomFor(uint32_t user);
    void logRoomMade(uint32_t user);
    void refuse(int fd, uint32_t user);
    void endRefusals();
    void received(VSWyreChannel* channel, const Ref<VSWyreMessage>& message);
    void dispatch(const Ref<VSWyreChannel>& channel, const Ref<VSWyreMessage>& message);
    void disconnected(VSWyreChannel* channel);
    bool isFirstRefusal(VSWyreChannel* channel);
    // Under the lock.
    bool acceptsObserver(OBObject* observer, OBSel selector, const std::string& what) const;

    struct Observer {
        Ref<OBObject> target;
        OBSel selector;
    };
    const std::string _serviceName;
    mutable std::mutex _lock;
    std::map<int64_t, Observer> _observers;
    std::vector<Observer> _closeObservers;
    struct Client {
        Ref<VSWyreChannel> channel;
        uint32_t user = 0;
        int64_t refused = 0;
        uint64_t order = 0;     // of its accept
        bool spoke = false;     // a whole message came
        bool closing = false;   // closed to make room: counted no more
    };
    std::map<VSWyreChannel*, Client> _connections;
    std::map<uint32_t, size_t> _connectionsPerUser;
    size_t _maximumPerUser = VSWyreMaximumConnectionsPerUser;
    size_t _maximum = VSWyreMaximumConnections;
    size_t _refusedInRun = 0;  // refusals since a client was last taken
    size_t _closing = 0;       // connections closed to make room whose close is not handled yet
    size_t _roomMadeInRun = 0; // connections closed to make room since a client last found room
    uint64_t _accepted = 0;
    bool _started = false;
    int _listener = -1;
    int _spare = -1;
    Ref<OBDispatchQueue> _acceptQueue;
    Ref<OBDispatchSource> _acceptSource;
};
