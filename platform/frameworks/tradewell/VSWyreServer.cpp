#include "platform/frameworks/tradewell/VSWyreServer.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBException.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSWyreChannel.h"
#include "platform/frameworks/tradewell/VSWyreDictionary.h"
#include "platform/system/PSLaunchCheckIn.h"
#include "platform/system/PSLaunchSession.h"
#include "platform/system/PSUnixSocket.h"

#include <atomic>
#include <cerrno>
#include <memory>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

OB_REGISTERS(VSWyreServer);

namespace {

// The user the kernel says is at the other end; a peer it says nothing of counts as one unknown user.
uint32_t peerUser(int fd) {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0) return uint32_t(-1);
    return credentials.uid;
}

// The transaction a connection holds open: ended once, when the connection goes, or when its channel lets
// go of its handlers without having gone (its server was freed first), so none outlives its client.
class ConnectionTransaction {
public:
    ConnectionTransaction() { PSLaunchSession::shared()->beginTransaction(); }
    ConnectionTransaction(const ConnectionTransaction&) = delete;
    ConnectionTransaction& operator=(const ConnectionTransaction&) = delete;
    ~ConnectionTransaction() { end(); }
    void end() {
        if (_open.exchange(false)) PSLaunchSession::shared()->endTransaction();
    }

private:
    std::atomic<bool> _open{true};
};

}  // namespace

VSWyreServer* VSWyreServer::mainServer() {
    static VSWyreServer* server = makeWithServiceName(std::string(VSWyreMainServiceName)).leak();
    return server;
}

Ref<VSWyreServer> VSWyreServer::makeWithServiceName(std::string serviceName) {
    return adopt(new VSWyreServer(std::move(serviceName)));
}

VSWyreServer::~VSWyreServer() {
    stop();
    if (_spare >= 0) ::close(_spare);
}

// Observers are taken before the server starts, so its threads read them without a change under way.
bool VSWyreServer::acceptsObserver(OBObject* observer, OBSel selector, const std::string& what) const {
    if (!observer || !obRespondsToSelector(observer, selector)) {
        OB_REPORT("-[VSWyreServer addObserver:]", "observer %p does not answer %s for %s", static_cast<void*>(observer),
                  selector.name().c_str(), what.c_str());
        return false;
    }
    if (_started) {
        OB_REPORT("-[VSWyreServer addObserver:]", "%s claimed after the server started", what.c_str());
        return false;
    }
    return true;
}

void VSWyreServer::addObserver_selector_forMessage(OBObject* observer, OBSel selector, int64_t number) {
    std::lock_guard lock(_lock);
    if (acceptsObserver(observer, selector, "message " + std::to_string(number))) _observers[number] = Observer{Ref<OBObject>(observer), selector};
}

void VSWyreServer::addObserver_selectorForConnectionClose(OBObject* observer, OBSel selector) {
    std::lock_guard lock(_lock);
    if (acceptsObserver(observer, selector, "connection closes")) _closeObservers.push_back(Observer{Ref<OBObject>(observer), selector});
}

bool VSWyreServer::hasObserverForMessage(int64_t number) const {
    std::lock_guard lock(_lock);
    return _observers.count(number) > 0;
}

bool VSWyreServer::start(Ref<OBError>* outError) {
    std::lock_guard lock(_lock);
    if (_started) return true;
    _listener = PSLaunchCheckIn::takeListeningSocket(_serviceName);
    if (_listener < 0) _listener = PSLaunchCheckIn::takeListeningSocket();
    if (_listener >= 0) {
        PSUnixSocket::setNonBlocking(_listener, true);
    } else {
        std::string path = VSWyreChannel::socketPathForService(_serviceName);
        _listener = PSUnixSocket::listenAt(path);
        if (_listener < 0) {
            if (outError) *outError = OBError::posix(errno, path);
            return false;
        }
    }
    if (_spare < 0) _spare = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    _acceptQueue = obDispatchQueueCreate("com.orivane.tradewell.VSWyreServer", OBDispatchQueueSerial);
    _acceptSource = OBDispatchSource::make(OBDispatchSourceType::Read, uintptr_t(_listener), 0, _acceptQueue.get());
    Ref<VSWyreServer> self(this);
    _acceptSource->setEventHandler([self] { self->accept(); });
    int listener = _listener;
    _acceptSource->setCancelHandler([listener] { ::close(listener); });
    _acceptSource->resume();
    _started = true;
    return true;
}

void VSWyreServer::stop() {
    std::map<VSWyreChannel*, Client> connections;
    {
        std::lock_guard lock(_lock);
        if (!_started) return;
        _started = false;
        if (_acceptSource) {
            _acceptSource->cancel();
            obDispatchAsync(_acceptQueue.get(), [source = _acceptSource] { source->setEventHandler(nullptr); });
        }
        _acceptSource = nullptr;
        connections = _connections;
    }
    for (auto& [raw, client] : connections) client.channel->cancel();
}

bool VSWyreServer::isStarted() const {
    std::lock_guard lock(_lock);
    return _started;
}

size_t VSWyreServer::connectionCount() const {
    std::lock_guard lock(_lock);
    return _connections.size();
}

void VSWyreServer::setConnectionLimitsForTesting(size_t perUser, size_t total) {
    std::lock_guard lock(_lock);
    _maximumPerUser = perUser;
    _maximum = total;
}

void VSWyreServer::accept() {
    for (;;) {
        int fd = ::accept4(_listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd >= 0) serve(fd);
        else if (errno == EINTR || errno == ECONNABORTED) continue;
        else if ((errno == EMFILE || errno == ENFILE) && turnAwayOne()) continue;
        else return;
    }
}

// The descriptor table is full: the spare makes room to accept the waiting client and close
// it at once. Without a spare, listening pauses for a second instead of spinning.
bool VSWyreServer::turnAwayOne() {
    if (_spare >= 0) {
        ::close(std::exchange(_spare, -1));
        int fd = ::accept4(_listener, nullptr, nullptr, SOCK_CLOEXEC);
        int error = errno;
        if (fd >= 0) ::close(fd);
        _spare = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (fd >= 0) VSDebugLog(2, "VSWyreServer: out of descriptors, a client was turned away");
        if (fd >= 0 || error == EAGAIN || error == EWOULDBLOCK) return fd >= 0;
    }
    if (_spare < 0) _spare = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    Ref<OBDispatchSource> source;
    {
        std::lock_guard lock(_lock);
        source = _acceptSource;
    }
    if (!source) return false;
    source->suspend();
    obDispatchAfterSeconds(1, _acceptQueue.get(), [source] { source->resume(); });
    return false;
}

bool VSWyreServer::hasRoomFor(uint32_t user) const {
    if (_connections.size() - _closing >= _maximum) return false;
    auto it = _connectionsPerUser.find(user);
    return it == _connectionsPerUser.end() || it->second < _maximumPerUser;
}

// The oldest first: a client that has just connected has its first message on the way.
Ref<VSWyreChannel> VSWyreServer::makeRoomFor(uint32_t user) {
    auto mine = _connectionsPerUser.find(user);
    bool userFull = mine != _connectionsPerUser.end() && mine->second >= _maximumPerUser;
    Client* oldest = nullptr;
    for (auto& [raw, client] : _connections)
        if (!client.spoke && !client.closing && (!userFull || client.user == user) && (!oldest || client.order < oldest->order))
            oldest = &client;
    if (!oldest) return nullptr;
    oldest->closing = true;
    ++_closing;
    if (auto theirs = _connectionsPerUser.find(oldest->user); theirs != _connectionsPerUser.end() && --theirs->second == 0)
        _connectionsPerUser.erase(theirs);
    return oldest->channel;
}

// Logged as a run starts and every 1024th of it, as refusals are.
void VSWyreServer::logRoomMade(uint32_t user) {
    size_t run;
    {
        std::lock_guard lock(_lock);
        run = ++_roomMadeInRun;
    }
    if (run == 1 || run % 1024 == 0)
        VSDebugLog(1, "VSWyreServer: closed the oldest connection that had sent nothing to take one of user %u (%zu in a row)", user, run);
}

// Logged as a run of refusals starts, every 1024th of it and, when it ends, with its count: a
// flood of clients is bounded in the log as in everything else.
void VSWyreServer::refuse(int fd, uint32_t user) {
    ::close(fd);
    size_t held = 0, mine = 0, run = 0;
    {
        std::lock_guard lock(_lock);
        run = ++_refusedInRun;
        if (run != 1 && run % 1024 != 0) return;
        held = _connections.size();
        auto it = _connectionsPerUser.find(user);
        mine = it == _connectionsPerUser.end() ? 0 : it->second;
    }
    VSDebugLog(1, "VSWyreServer: refused a connection of user %u at the cap (%zu of that user's, %zu in all; %zu refused in a row)",
               user, mine, held, run);
}

void VSWyreServer::endRefusals() {
    size_t run;
    {
        std::lock_guard lock(_lock);
        run = std::exchange(_refusedInRun, 0);
    }
    if (run > 1) VSDebugLog(1, "VSWyreServer: %zu connections were refused at the cap before this one was taken", run);
}

void VSWyreServer::serve(int fd) {
    // Counted before anything is made for the client, so a refusal costs next to nothing.
    uint32_t user = peerUser(fd);
    bool room;
    Ref<VSWyreChannel> silent;
    {
        std::lock_guard lock(_lock);
        room = hasRoomFor(user);
        if (room) {
            _roomMadeInRun = 0;
        } else {
            silent = makeRoomFor(user);
            room = bool(silent);
        }
        if (room) ++_connectionsPerUser[user];
    }
    if (silent) {
        logRoomMade(user);
        silent->cancel();
    }
    if (!room) return refuse(fd, user);
    endRefusals();
    Ref<VSWyreChannel> channel = VSWyreChannel::makeWithDescriptor(fd);
    {
        std::lock_guard lock(_lock);
        Client client{channel, user};
        client.order = ++_accepted;
        _connections[channel.get()] = client;
    }
    // A connected client keeps the daemon alive until it goes, whether or not this server is still there.
    auto transaction = std::make_shared<ConnectionTransaction>();
    Weak<VSWyreServer> weak(this);
    channel->setMessageHandler([weak](VSWyreChannel* c, const Ref<VSWyreMessage>& message) {
        if (auto server = weak.lock()) server->received(c, message);
    });
    channel->setDisconnectHandler([weak, transaction](VSWyreChannel* c) {
        if (auto server = weak.lock()) server->disconnected(c);
        transaction->end();
    });
    channel->resume();
}

// On the connection's own queue, where its messages are read: one client's messages are handled
// in order, and the message costs no further hop. Handlers hand long work to queues of their own.
void VSWyreServer::received(VSWyreChannel* channel, const Ref<VSWyreMessage>& message) {
    {
        std::lock_guard lock(_lock);
        auto it = _connections.find(channel);
        if (it == _connections.end() || it->second.closing) return;
        it->second.spoke = true;
    }
    dispatch(Ref<VSWyreChannel>(channel), message);
}

void VSWyreServer::dispatch(const Ref<VSWyreChannel>& channel, const Ref<VSWyreMessage>& message) {
    auto refuse = [&](int64_t code, std::string_view why) {
        if (auto reply = message->createReply()) {
            VSWyreDictionarySetObject(reply.get(), "2", OBValue(VSError(code, why)));
            channel->sendMessage(reply.get());
        }
    };
    OBValue number = message->valueForKey("0");
    if (!number.isInteger()) {
        if (isFirstRefusal(channel.get()))
            VSDebugLog(1, "VSWyreServer: a message without a message number from pid %d", channel->peer()->pid());
        return refuse(VSErrorMalformedMessage, "The message has no message number.");
    }
    Observer observer;
    {
        std::lock_guard lock(_lock);
        auto it = _observers.find(number.longLongValue());
        if (it != _observers.end()) observer = it->second;
    }
    if (!observer.target) {
        if (isFirstRefusal(channel.get()))
            VSDebugLog(1, "VSWyreServer: no handler for message %lld from pid %d", (long long)number.longLongValue(),
                       channel->peer()->pid());
        return refuse(VSErrorUnhandledMessage, "No handler takes this message.");
    }
    try {
        obSend<void>(observer.target.get(), observer.selector, message.get(), channel.get());
    } catch (const std::exception& failure) {
        // A handler's failure must not take the daemon down with it.
        VSDebugLog(1, "VSWyreServer: the handler of message %lld failed: %s", (long long)number.longLongValue(), failure.what());
    }
}

// A client sending what nobody handles is logged once, not once a message.
bool VSWyreServer::isFirstRefusal(VSWyreChannel* channel) {
    std::lock_guard lock(_lock);
    auto it = _connections.find(channel);
    return it != _connections.end() && it->second.refused++ == 0;
}

void VSWyreServer::disconnected(VSWyreChannel* channel) {
    int64_t refused = -1;
    {
        std::lock_guard lock(_lock);
        auto it = _connections.find(channel);
        if (it != _connections.end()) {
            refused = it->second.refused;
            if (it->second.closing) {
                --_closing;
            } else if (auto mine = _connectionsPerUser.find(it->second.user); mine != _connectionsPerUser.end() && --mine->second == 0) {
                _connectionsPerUser.erase(mine);
            }
            _connections.erase(it);
        }
    }
    if (refused < 0) return;
    int pid = channel->peer() ? channel->peer()->pid() : 0;
    if (refused > 1) VSDebugLog(1, "VSWyreServer: client %d sent %lld messages that were refused", pid, (long long)refused);
    VSDebugLog(3, "VSWyreServer: client %d disconnected", pid);
    std::vector<Observer> observers;
    {
        std::lock_guard lock(_lock);
        observers = _closeObservers;
    }
    Ref<VSWyreChannel> closed(channel);
    for (const auto& observer : observers) {
        try {
            obSend<void>(observer.target.get(), observer.selector, closed.get());
        } catch (const std::exception& failure) {
            VSDebugLog(1, "VSWyreServer: an observer of a close failed: %s", failure.what());
        }
    }
}

void VSWyreServer::obRegister(OBRegistry& r) { r.def<VSWyreServer, OBObject>("VSWyreServer"); }
