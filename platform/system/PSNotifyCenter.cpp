/*
 * Carries named notifications between programs by keeping this process's registrations and
 * exchanging text lines with a hub, over a Unix socket or inside the process. A post goes out
 * through link() and comes back on the socket's reader thread or, in process, within the same
 * call; delivered() then matches it to tokens and queues their handlers, or keeps them while
 * suspended. Registrations outlive a link, so each new connection announces them again. The
 * centre's lock is not held while a link sends, answers or closes, because links call back into
 * the centre.
 */
#include "platform/system/PSNotifyCenter.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/system/PSHelperProgram.h"
#include "platform/system/PSNotifyHub.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <set>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>


// What one token stands for. Queued blocks and the kept list share ownership, so it can outlive
// its entry in the token map. The kept flag changes only under the centre's lock, while cancelled
// is atomic because a queued block reads it without that lock.
struct PSNotifyCenter::Registration {
    std::string name;
    Ref<OBDispatchQueue> queue;
    Handler handler;
    PSNotifySuspensionBehavior behavior = PSNotifySuspensionBehaviorDeliverImmediately;
    std::atomic<bool> changed{true};
    bool kept = false;  // a coalescing registration has a delivery waiting for the resume
    std::atomic<bool> cancelled{false};
};

// How the centre reaches a hub.
struct PSNotifyCenter::Link {
    explicit Link(std::string r) : root(std::move(r)) {}
    virtual ~Link() = default;
    virtual void send(const std::string& line) = 0;
    // An empty result means that no answer came, which getState() reports as a failure.
    virtual std::optional<uint64_t> state(const std::string& name) = 0;
    virtual void close() {}
    // Fixed for the link's life; link() compares it with the current root to see whether the link
    // still fits.
    const std::string root;
};

namespace {

// Decides which kind of link is made next; a link that exists keeps its kind.
bool gInProcess = false;

class InProcessLink final : public PSNotifyCenter::Link {
public:
    InProcessLink(std::string root, std::function<void(const std::string&, bool)> deliver)
        : Link(std::move(root)), _deliver(std::move(deliver)) {}
    // Posts are matched on the caller's thread before this returns, though handlers still go
    // through their queues. Registrations and cancellations need no branch, since delivered()
    // looks at the tokens itself.
    void send(const std::string& line) override {
        if (line.rfind("P ", 0) == 0) _deliver(line.substr(2), false);
        else if (line.rfind("PI ", 0) == 0) _deliver(line.substr(3), true);
        else if (line.rfind("S ", 0) == 0) {
            // In "S a.b 7" this blank is at index 5, so the name is the 3 characters from index 2
            // and the value is 7.
            size_t blank = line.find(' ', 2);
            std::lock_guard lock(_lock);
            _states[line.substr(2, blank - 2)] = std::strtoull(line.c_str() + blank + 1, nullptr, 10);
        }
    }
    std::optional<uint64_t> state(const std::string& name) override {
        std::lock_guard lock(_lock);
        // A name whose state was never set gets an entry of 0, so this link has an answer for
        // every name.
        return _states[name];
    }

private:
    std::function<void(const std::string&, bool)> _deliver;
    std::mutex _lock;
    std::map<std::string, uint64_t> _states;
};

int connectTo(const std::string& path) {
    // Close-on-exec keeps the connection from being inherited by programs this process starts.
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path must leave room for its terminating zero, which the copy below includes. One that
    // is too long is treated like a missing hub.
    if (fd < 0 || path.size() >= sizeof address.sun_path) {
        if (fd >= 0) ::close(fd);
        return -1;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

class SocketLink final : public PSNotifyCenter::Link {
public:
    using Names = std::function<std::set<std::string>()>;

    SocketLink(std::string root, std::function<void(const std::string&, bool)> deliver, Names names)
        : Link(std::move(root)), _deliver(std::move(deliver)), _names(std::move(names)) {
        // The parameter has been moved from by now, so the path comes from the member.
        _socket = PSNotifyHub::socketPath(this->root);
        // Started last, once the callbacks and the path it uses are in place.
        _reader = std::thread([this] { readLoop(); });
    }
    ~SocketLink() override { close(); }

    // Wakes the reader wherever it waits: the shutdown ends a blocking read, the notification ends
    // a wait for a connection. The descriptor is closed only after the join, so its number cannot
    // be reused while the reader still reads from it. A later call returns at once.
    void close() override {
        {
            std::lock_guard lock(_lock);
            if (_closed) return;
            _closed = true;
            if (_fd >= 0) ::shutdown(_fd, SHUT_RDWR);
        }
        _changed.notify_all();
        if (_reader.joinable()) _reader.join();
        if (_fd >= 0) ::close(_fd);
        _fd = -1;
    }

    // Posts and cancellations need no hub that is not running: without one, no program
    // observes anything. What the hub keeps (registrations, states) waits for one.
    // A post of a name this program observes needs the hub too: registrations made under an earlier
    // root (a shared object's, from another test) reach this root's hub only once connected.
    void send(const std::string& line) override {
        bool keptByHub = line.rfind("R ", 0) == 0 || line.rfind("S ", 0) == 0;
        if (keptByHub || (!isConnected() && _names().count(postedName(line)))) connectOrStart();
        else connectIfRunning();
        std::lock_guard lock(_lock);
        // Without a connection nothing is written. A registration is not lost by that, since
        // adopt() announces all names on the next connection.
        writeLine(line);
    }

    // Sends a numbered question such as "G 3 name" and sleeps until the reader has stored the
    // answer under 3. The wait releases the lock, which the reader needs for storing it, and the
    // numbers keep the answers of concurrent callers apart.
    std::optional<uint64_t> state(const std::string& name) override {
        connectOrStart();
        std::unique_lock lock(_lock);
        if (_fd < 0) return std::nullopt;
        uint64_t id = ++_nextQuery;
        writeLine("G " + std::to_string(id) + " " + name);
        // A reply from a live hub takes microseconds; the bound only guards against a dead one.
        bool answered = _changed.wait_for(lock, std::chrono::seconds(5), [&] { return _answers.count(id) || _closed; });
        // Closing the link ends the wait too, so the answer itself has to be looked for again.
        if (!answered || !_answers.count(id)) return std::nullopt;
        uint64_t value = _answers[id];
        _answers.erase(id);
        return value;
    }

private:
    // A line that is not a post, such as a cancellation, gives an empty name.
    static std::string postedName(const std::string& line) {
        if (line.rfind("P ", 0) == 0) return line.substr(2);
        return line.rfind("PI ", 0) == 0 ? line.substr(3) : std::string();
    }

    // The caller holds _lock, so lines from two threads cannot mix on the socket.
    void writeLine(const std::string& line) {
        std::string text = line + "\n";
        const char* p = text.data();
        size_t left = text.size();
        while (left > 0 && _fd >= 0) {
            // The socket may take only part of the text, and the loop sends the rest. MSG_NOSIGNAL
            // makes a vanished hub an error here instead of a SIGPIPE, which by default ends the
            // process.
            ssize_t n = ::send(_fd, p, left, MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return;  // the reader sees the hub gone and reconnects
            p += n;
            left -= size_t(n);
        }
    }

    // A closed link counts as connected, which stops callers from trying to connect it.
    bool isConnected() {
        std::lock_guard lock(_lock);
        return _fd >= 0 || _closed;
    }

    // A connection made by another thread meanwhile wins; this one is let go.
    void adopt(int fd) {
        {
            std::lock_guard lock(_lock);
            if (_fd >= 0 || _closed) {
                ::close(fd);
                return;
            }
            _fd = fd;
            // Written under the lock, so the new hub gets the names before any other thread's
            // line. Reading the names takes the centre's lock inside this one; code that holds the
            // centre's lock must therefore not call into a link.
            for (const auto& name : _names()) writeLine("R " + name);
        }
        _changed.notify_all();
    }

    // One try, no waiting: a missing socket or a refused connection means no hub runs.
    void connectIfRunning() {
        if (isConnected()) return;
        if (int fd = connectTo(_socket); fd >= 0) adopt(fd);
    }

    // Connects to the root's hub, starting one when none answers. A hub comes up in
    // milliseconds; on a loaded machine it may take seconds, and posts made before the
    // registrations reach it would be missed, so this waits up to half a minute.
    void connectOrStart() {
        auto start = std::chrono::steady_clock::now();
        // Set an hour back so that the first pass may start a hub at once. Later starts are more
        // than a second apart, while connecting is tried about every 10 milliseconds.
        auto lastStart = start - std::chrono::hours(1);
        while (!isConnected() && std::chrono::steady_clock::now() - start < std::chrono::seconds(30)) {
            // A root that is gone (a finished test's) gets no hub again.
            if (::access(root.c_str(), F_OK) != 0) return;
            if (int fd = connectTo(_socket); fd >= 0) return adopt(fd);
            if (std::chrono::steady_clock::now() - lastStart > std::chrono::seconds(1)) {
                // A hub program that cannot run never answers: say so once instead of waiting it out.
                const std::string program = PSHelperProgram::path("vyn-notifyd", "VYN_NOTIFYD");
                if (!PSHelperProgram::startDetached(program, root)) {
                    static const Ref<OBLog> log = OBLog::logWithSubsystem_category("com.orivane.notify", "center");
                    log->error("The notification hub %@ could not be started", program);
                    return;
                }
                lastStart = std::chrono::steady_clock::now();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    // Waits for a connection, reads from it and, when it drops, connects again or goes back to
    // waiting. The read itself runs without the lock; otherwise a silent hub would keep every
    // writer out.
    void readLoop() {
        std::string buffer;
        char chunk[4096];
        for (;;) {
            int fd;
            {
                std::unique_lock lock(_lock);
                _changed.wait(lock, [&] { return _closed || _fd >= 0; });
                if (_closed) return;
                fd = _fd;
            }
            ssize_t n = ::read(fd, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                {
                    std::lock_guard lock(_lock);
                    // When the link is closing, the descriptor is left to close(), which is
                    // waiting to join this thread.
                    if (_closed) return;
                    ::close(_fd);
                    _fd = -1;
                }
                // Half a line from the old connection must not run into the first line of the
                // next.
                buffer.clear();
                // The hub went away (it idles out, or was killed): observers here need
                // another; without any, the next post finds one or none.
                if (!_names().empty()) connectOrStart();
                continue;
            }
            buffer.append(chunk, size_t(n));
            size_t start = 0;
            // Only whole lines are handled: of "N a", a newline and "N b", the first goes out and
            // "N b" stays until its own newline arrives.
            for (size_t nl; (nl = buffer.find('\n', start)) != std::string::npos; start = nl + 1)
                handle(buffer.substr(start, nl - start));
            buffer.erase(0, start);
        }
    }

    void handle(const std::string& line) {
        if (line.rfind("N ", 0) == 0) return _deliver(line.substr(2), false);
        if (line.rfind("NI ", 0) == 0) return _deliver(line.substr(3), true);
        if (line.rfind("V ", 0) == 0) {
            char* end = nullptr;
            // For "V 3 42" this stops after the 3, and the next call skips the blank and reads 42.
            uint64_t id = std::strtoull(line.c_str() + 2, &end, 10);
            uint64_t value = std::strtoull(end, nullptr, 10);
            {
                std::lock_guard lock(_lock);
                _answers[id] = value;
            }
            _changed.notify_all();
        }
    }

    std::function<void(const std::string&, bool)> _deliver;
    Names _names;
    std::string _socket;
    std::mutex _lock;
    std::condition_variable _changed;  // connected, answered or closed
    std::map<uint64_t, uint64_t> _answers;
    uint64_t _nextQuery = 0;
    int _fd = -1;
    bool _closed = false;
    std::thread _reader;
};

}  // namespace

PSNotifyCenter* PSNotifyCenter::shared() {
    // Never deleted, so reader threads and queued work can use it until the process ends.
    static PSNotifyCenter* center = new PSNotifyCenter;
    return center;
}

void PSNotifyCenter::setUsesInProcessHub(bool inProcess) {
    PSNotifyCenter* c = shared();
    std::shared_ptr<Link> old;
    {
        std::lock_guard lock(c->_lock);
        gInProcess = inProcess;
        // With the link taken away, the next link() builds one of the chosen kind, while the
        // tokens stay. The old one is closed after the lock is released, because closing joins a
        // reader that may itself be waiting for this lock.
        old = std::move(c->_link);
    }
    if (old) old->close();
}

// Gives the link of the current root, replacing one made for another root. Callers must not hold
// _lock, which is taken here and is not recursive.
std::shared_ptr<PSNotifyCenter::Link> PSNotifyCenter::link() {
    std::string root = OBDeviceRoot::path();
    std::shared_ptr<Link> old;
    {
        std::lock_guard lock(_lock);
        if (_link && _link->root == root) return _link;
        old = std::move(_link);
    }
    // A new device root (a test's own) has a hub of its own.
    if (old) old->close();
    auto deliver = [this](const std::string& name, bool immediately) { delivered(name, immediately); };
    std::shared_ptr<Link> fresh;
    if (gInProcess) {
        fresh = std::make_shared<InProcessLink>(root, deliver);
    } else {
        fresh = std::make_shared<SocketLink>(root, deliver, [this] {
            std::set<std::string> names;
            std::lock_guard lock(_lock);
            for (const auto& [token, r] : _tokens) names.insert(r->name);
            return names;
        });
    }
    std::lock_guard lock(_lock);
    // Two threads may each have made a link; the first one stored serves both. The lock is
    // declared after the spare link and so is released before that is destroyed.
    if (!_link) _link = fresh;
    return _link;
}

namespace {

void dispatchTo(const std::shared_ptr<PSNotifyCenter::Registration>& r, int token) {
    // A delivery still queued when its registration is cancelled is dropped: the handler's
    // captures may be gone by then.
    obDispatchAsync(r->queue.get(), [r, token] {
        if (!r->cancelled) r->handler(token);
    });
}

}  // namespace

// Matches one post with every token of its name. Deliveries are collected under the lock and
// queued after it. The changed flag is set even for a token without a handler and while suspended,
// because check() depends on it.
void PSNotifyCenter::delivered(const std::string& name, bool immediately) {
    std::vector<std::pair<int, std::shared_ptr<Registration>>> now;
    {
        std::lock_guard lock(_lock);
        for (const auto& [token, r] : _tokens) {
            if (r->name != name) continue;
            r->changed = true;
            if (!r->handler) continue;
            if (!_suspended || immediately || r->behavior == PSNotifySuspensionBehaviorDeliverImmediately) {
                now.emplace_back(token, r);
                continue;
            }
            // The limit counts the entries of all registrations together. Once 4096 are kept, a
            // holding registration gets another entry only if it has none waiting.
            bool coalesces = r->behavior == PSNotifySuspensionBehaviorCoalesce ||
                             (r->behavior == PSNotifySuspensionBehaviorHold && _kept.size() >= MaximumHeldDeliveries);
            if (r->behavior == PSNotifySuspensionBehaviorDrop || (coalesces && r->kept)) continue;
            r->kept = true;
            _kept.emplace_back(token, r);
        }
    }
    for (auto& [token, r] : now) dispatchTo(r, token);
}

void PSNotifyCenter::suspend() {
    std::lock_guard lock(_lock);
    _suspended = true;
}

void PSNotifyCenter::resume() {
    std::vector<std::pair<int, std::shared_ptr<Registration>>> kept;
    {
        std::lock_guard lock(_lock);
        _suspended = false;
        kept = std::exchange(_kept, {});
        // Cleared together with the list, so that the next suspension can keep a delivery for it
        // again.
        for (auto& [token, r] : kept) r->kept = false;
    }
    // A registration cancelled while suspended gets nothing.
    for (auto& [token, r] : kept) {
        bool live;
        {
            // Locked anew for each entry, so a cancellation made while this loop runs still
            // counts.
            std::lock_guard lock(_lock);
            auto it = _tokens.find(token);
            live = it != _tokens.end() && it->second == r;
        }
        if (live) dispatchTo(r, token);
    }
}

bool PSNotifyCenter::isSuspended() {
    std::lock_guard lock(_lock);
    return _suspended;
}

uint32_t PSNotifyCenter::post(std::string_view name) { return post(name, false); }

uint32_t PSNotifyCenter::post(std::string_view name, bool deliverImmediately) {
    if (!PSNotifyHub::isValidName(name)) return PSNotifyStatusInvalidName;
    link()->send((deliverImmediately ? "PI " : "P ") + std::string(name));
    return PSNotifyStatusOK;
}

uint32_t PSNotifyCenter::add(std::string_view name, int* outToken, OBDispatchQueue* queue, Handler handler,
                             PSNotifySuspensionBehavior behavior) {
    if (!PSNotifyHub::isValidName(name)) return PSNotifyStatusInvalidName;
    auto r = std::make_shared<Registration>();
    r->name = std::string(name);
    r->behavior = behavior;
    r->queue = queue ? Ref<OBDispatchQueue>(queue) : Ref<OBDispatchQueue>(obDispatchGetMainQueue());
    r->handler = std::move(handler);
    std::shared_ptr<Link> l = link();
    int token;
    {
        std::lock_guard lock(_lock);
        token = _nextToken++;
        // Stored before the hub is told: a post that arrives right after finds the token, and a
        // reconnection in between announces its name. On a fresh connection the name may therefore
        // be sent twice.
        _tokens[token] = r;
    }
    l->send("R " + r->name);
    // The hub reads each connection in order: once it has answered a question sent after
    // the registration, it knows it, so a post another process makes next is not missed.
    l->state(r->name);
    // The handler may already have been queued by now, so it should rely on its argument and not
    // on this variable.
    if (outToken) *outToken = token;
    return PSNotifyStatusOK;
}

uint32_t PSNotifyCenter::registerDispatch(std::string_view name, int* outToken, OBDispatchQueue* queue, Handler handler,
                                          PSNotifySuspensionBehavior behavior) {
    return add(name, outToken, queue, std::move(handler), behavior);
}

uint32_t PSNotifyCenter::registerCheck(std::string_view name, int* outToken) {
    // With no handler, delivered() only marks the token as changed and never queues or keeps
    // anything for it.
    return add(name, outToken, nullptr, {}, PSNotifySuspensionBehaviorDeliverImmediately);
}

uint32_t PSNotifyCenter::check(int token, bool* changed) {
    std::lock_guard lock(_lock);
    auto it = _tokens.find(token);
    if (it == _tokens.end()) return PSNotifyStatusInvalidToken;
    // Reading also clears the flag, even when the caller passes no place for the result.
    bool was = it->second->changed.exchange(false);
    if (changed) *changed = was;
    return PSNotifyStatusOK;
}

uint32_t PSNotifyCenter::cancel(int token) {
    std::string name;
    bool last = true;
    {
        std::lock_guard lock(_lock);
        auto it = _tokens.find(token);
        if (it == _tokens.end()) return PSNotifyStatusInvalidToken;
        name = it->second->name;
        // Blocks already queued hold the registration themselves and would not notice its removal
        // from the map; this flag stops them.
        it->second->cancelled = true;
        _tokens.erase(it);
        // The hub is told about names, not tokens. With two tokens on one name, the first
        // cancellation sends nothing and the second sends the "U" line.
        for (const auto& [t, r] : _tokens)
            if (r->name == name) last = false;
    }
    if (last) link()->send("U " + name);
    return PSNotifyStatusOK;
}

// Returns a copy, so the lock is free again before the caller goes to the link.
std::optional<std::string> PSNotifyCenter::nameOf(int token) {
    std::lock_guard lock(_lock);
    auto it = _tokens.find(token);
    return it == _tokens.end() ? std::nullopt : std::optional<std::string>(it->second->name);
}

uint32_t PSNotifyCenter::setState(int token, uint64_t state) {
    std::optional<std::string> name = nameOf(token);
    if (!name) return PSNotifyStatusInvalidToken;
    // The state belongs to the name, so other tokens of the same name read the same value.
    link()->send("S " + *name + " " + std::to_string(state));
    return PSNotifyStatusOK;
}

uint32_t PSNotifyCenter::getState(int token, uint64_t* state) {
    std::optional<std::string> name = nameOf(token);
    if (!name) return PSNotifyStatusInvalidToken;
    std::optional<uint64_t> value = link()->state(*name);
    if (!value) return PSNotifyStatusFailed;
    if (state) *state = *value;
    return PSNotifyStatusOK;
}

OB_REGISTERS(PSNotifyCenter);

void PSNotifyCenter::obRegister(OBRegistry& r) {
    r.def<PSNotifyCenter, OBObject>("PSNotifyCenter").classMethod("shared", &PSNotifyCenter::shared).factory({});
}
