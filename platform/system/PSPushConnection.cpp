/*
 * Speaks the push service's line protocol from the client's side. A connection claims its port
 * with CONNECT, then a reader thread passes each further line to arrived(), which queues an event
 * in _pending; deliverPending() runs the events on the scheduled run loop. _lock guards the socket
 * number, token, run loop and queue, and is not held while the delegate is called. askService()
 * uses a short-lived socket of its own instead.
 */
#include "platform/system/PSPushConnection.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBJSONSerialization.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBRunLoop.h"
#include "platform/system/PSHelperProgram.h"
#include "platform/system/PSUnixSocket.h"

#include <chrono>
#include <thread>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Reads one line from a blocking socket (the buffer keeps what came after it); "" at the end.
bool readLine(int fd, std::string& buffer, std::string& line) {
    for (;;) {
        // Looks in the buffer before reading, because one read can bring several lines and the
        // next call must find the rest without blocking.
        if (size_t nl = buffer.find('\n'); nl != std::string::npos) {
            line = buffer.substr(0, nl);
            buffer.erase(0, nl + 1);
            return true;
        }
        // Bounds the memory that a peer sending no newline can take up.
        if (buffer.size() > PSPushServer::MaximumLine) return false;
        char chunk[16384];
        ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        buffer.append(chunk, size_t(n));
    }
}

std::optional<OBData> tokenFromHex(std::string_view hex) {
    // 64 hexadecimal digits are the 32 bytes of a token.
    if (hex.size() != 64) return std::nullopt;
    return OBData::fromHexadecimalString(hex);
}

// The root's push service, started when none answers. A service comes up in milliseconds and a few
// seconds cover a loaded machine; a service program that cannot be run, or a root that has gone (a
// finished test's), fails at once rather than holding the caller's worker.
constexpr auto kServiceStartWait = std::chrono::seconds(15);

int connectToService() {
    const std::string path = PSPushServer::socketPath();
    const std::string root = OBDeviceRoot::path();
    auto start = std::chrono::steady_clock::now();
    // Set an hour back so that the first failed connect starts the service at once; later starts
    // are more than a second apart. A repeated start covers a service that ended before it
    // answered, and the lock taken in PSPushServer::serve() lets only one serve the root.
    auto lastStart = start - std::chrono::hours(1);
    while (std::chrono::steady_clock::now() - start < kServiceStartWait) {
        if (int fd = PSUnixSocket::connectTo(path); fd >= 0) return fd;
        if (::access(root.c_str(), F_OK) != 0) return -1;
        if (std::chrono::steady_clock::now() - lastStart > std::chrono::seconds(1)) {
            const std::string program = PSHelperProgram::path("vyn-pushd", "VYN_PUSHD");
            if (!PSHelperProgram::startDetached(program, root)) {
                static const Ref<OBLog> log = OBLog::logWithSubsystem_category("com.orivane.push", "connection");
                log->error("The push service %@ could not be started", program);
                return -1;
            }
            lastStart = std::chrono::steady_clock::now();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
}

}  // namespace

Ref<PSPushConnection> PSPushConnection::initWithEnvironmentName_namedDelegatePort(std::string_view environment,
                                                                                  std::string_view port) {
    // Checked before anything is sent: a valid name has no space or line break, so the CONNECT
    // line splits into exactly three words.
    if (!PSPushServer::isValidEnvironment(environment) || !PSPushServer::isValidName(port)) return nullptr;
    int fd = connectToService();
    if (fd < 0) return nullptr;
    std::string buffer, answer;
    std::optional<OBData> token;
    // The service answers "OK " and the token, or "NO " and a reason when the port is taken;
    // anything but a well-formed OK leaves the token empty.
    if (PSUnixSocket::writeAll(fd, "CONNECT " + std::string(environment) + " " + std::string(port) + "\n") &&
        readLine(fd, buffer, answer) && answer.rfind("OK ", 0) == 0)
        token = tokenFromHex(std::string_view(answer).substr(3));
    if (!token) {
        ::close(fd);
        return nullptr;
    }
    Ref<PSPushConnection> c = adopt(new PSPushConnection(std::string(environment), std::string(port)));
    // Set without the lock, as no other thread knows the connection before the reader starts.
    c->_fd = fd;
    c->_token = *token;
    // The reader holds the connection only weakly: the last reference ends it.
    Weak<PSPushConnection> weak(c.get());
    auto closeOnExit = c->_readerClosesSocket;
    // The buffer goes along because the service sends held messages right after its OK, so some
    // may have been read already. The flag is shared so that it outlives the connection.
    c->_reader = std::thread([weak, fd, buffer, closeOnExit]() mutable {
        std::string line;
        while (readLine(fd, buffer, line)) {
            // Held for one line only. If this turns out to be the last reference, the destructor
            // runs on this thread at the end of the round, and invalidate() takes its
            // reader-thread branch.
            Ref<PSPushConnection> strong = weak.lock();
            if (!strong) break;
            strong->arrived(line);
        }
        // When the connection ended on this thread, the socket is this thread's to close.
        if (*closeOnExit) ::close(fd);
    });
    return c;
}

std::vector<std::string> PSPushConnection::askService(const std::string& request) {
    std::vector<std::string> lines;
    int fd = connectToService();
    if (fd < 0) return lines;
    std::string buffer, line;
    if (PSUnixSocket::writeAll(fd, request + "\n"))
        while (readLine(fd, buffer, line)) {
            lines.push_back(line);
            std::string verb = line.substr(0, line.find(' '));
            // Stops at the closing line, which is already in the result. For "PORTS" that is "END"
            // after the PORT lines; reading on would block, since the service keeps the socket
            // open.
            if (verb == "OK" || verb == "NO" || verb == "RESULT" || verb == "END") break;
        }
    ::close(fd);
    return lines;
}

// Also settles the reader thread: destroying a std::thread that is still joinable would terminate
// the program.
PSPushConnection::~PSPushConnection() { invalidate(); }

void PSPushConnection::invalidate() {
    int fd;
    {
        std::lock_guard hold(_lock);
        // Taking the number out under the lock makes a second call return early, so the socket is
        // closed once. The lock is let go before the join below because the reader needs it in
        // arrived().
        fd = _fd;
        _fd = -1;
        _runLoop = nullptr;
    }
    if (fd < 0) return;
    ::shutdown(fd, SHUT_RDWR);
    if (_reader.joinable() && _reader.get_id() == std::this_thread::get_id()) {
        *_readerClosesSocket = true;  // the reader is still reading it: it closes the socket as it ends
        // A thread cannot join itself.
        _reader.detach();
        return;
    }
    // The shutdown has woken the reader from its read. The socket is closed only after the join,
    // so its number cannot be reused while the reader still reads from it.
    if (_reader.joinable()) _reader.join();
    ::close(fd);
}

OBData PSPushConnection::publicToken() const {
    std::lock_guard hold(_lock);
    return _token;
}

bool PSPushConnection::setEnabledTopics(const std::vector<std::string>& topics) {
    if (topics.size() > PSPushServer::MaximumTopics) return false;
    std::string line = "TOPICS ";
    for (size_t i = 0; i < topics.size(); ++i) {
        if (!PSPushServer::isValidName(topics[i])) return false;
        // Two topics "a" and "b" give "TOPICS a,b"; an empty list gives "TOPICS " and nothing
        // more, which the service reads as no topics.
        line += (i ? "," : "") + topics[i];
    }
    // Held across the write so that invalidate() cannot close the socket in the middle of it. True
    // means that the line was written, not that the service has acted on it.
    std::lock_guard hold(_lock);
    return _fd >= 0 && PSUnixSocket::writeAll(_fd, line + "\n");
}

void PSPushConnection::arrived(const std::string& line) {
    std::function<void(PSPushConnection*)> event;
    // Lines are "T <token>" after a rotation or "M <topic> <JSON>" for a message; others, and
    // malformed ones, are ignored.
    if (line.rfind("T ", 0) == 0) {
        std::optional<OBData> token = tokenFromHex(std::string_view(line).substr(2));
        if (!token) return;
        {
            std::lock_guard hold(_lock);
            _token = *token;
        }
        // Carries its own copy of the token, so the delegate hears of each change even if _token
        // has moved on by delivery. The connection is passed in rather than captured, as a strong
        // capture in its own queue would keep it alive.
        event = [token = *token](PSPushConnection* c) {
            static const OBSel sel = obSel("connection:didReceivePublicToken:");
            if (auto d = c->_delegate.lock(); d && c->_delegate.respondsToSelector(sel)) d->connection_didReceivePublicToken(c, token);
        };
    } else if (line.rfind("M ", 0) == 0) {
        // Only the first space after the topic separates, since the JSON may hold more. In "M news
        // {}" it is at 6, so the topic is the 4 characters from 2 and the JSON starts at 7.
        size_t space = line.find(' ', 2);
        if (space == std::string::npos) return;
        std::string topic = line.substr(2, space - 2);
        OBValue userInfo =
            OBJSONSerialization::JSONObjectWithData_options_error(OBData::fromString(std::string_view(line).substr(space + 1)), 0, nullptr);
        if (!userInfo.isDictionary()) return;
        event = [topic, userInfo = userInfo.dictionary()](PSPushConnection* c) {
            static const OBSel sel = obSel("connection:didReceiveMessageForTopic:userInfo:");
            if (auto d = c->_delegate.lock(); d && c->_delegate.respondsToSelector(sel))
                d->connection_didReceiveMessageForTopic_userInfo(c, topic, userInfo);
        };
    } else {
        return;
    }
    // Queueing and the run loop check share one lock. Either this call sees the run loop and posts
    // a delivery, or scheduleInRunLoop() sets it later and posts one itself, so no event is
    // stranded.
    std::lock_guard hold(_lock);
    _pending.push_back(std::move(event));
    if (_runLoop) {
        Weak<PSPushConnection> weak(this);
        _runLoop->performBlock([weak] {
            if (auto strong = weak.lock()) strong->deliverPending();
        });
    }
}

void PSPushConnection::deliverPending() {
    for (;;) {
        std::function<void(PSPushConnection*)> event;
        {
            std::lock_guard hold(_lock);
            // Checked again before each event, so a delegate that unschedules or invalidates the
            // connection from a callback stops the rest.
            if (!_runLoop || _pending.empty()) return;
            event = std::move(_pending.front());
            _pending.pop_front();
        }
        event(this);
    }
}

void PSPushConnection::scheduleInRunLoop(OBRunLoop* runLoop) {
    {
        std::lock_guard hold(_lock);
        // Kept as a plain pointer, so the run loop must outlive the scheduling.
        _runLoop = runLoop;
    }
    Weak<PSPushConnection> weak(this);
    // Delivers what arrived before there was a run loop; with an empty queue it does nothing.
    runLoop->performBlock([weak] {
        if (auto strong = weak.lock()) strong->deliverPending();
    });
}

void PSPushConnection::removeFromRunLoop(OBRunLoop* runLoop) {
    std::lock_guard hold(_lock);
    // A run loop other than the current one is ignored. Undelivered events stay queued for the
    // next scheduling.
    if (_runLoop == runLoop) _runLoop = nullptr;
}

OB_REGISTERS(PSPushConnection);

void PSPushConnection::obRegister(OBRegistry& r) {
    r.def<PSPushConnection, OBObject>("PSPushConnection")
        .classMethod("initWithEnvironmentName:namedDelegatePort:", &PSPushConnection::initWithEnvironmentName_namedDelegatePort)
        .exposed("publicToken", &PSPushConnection::publicToken)
        .exposed("setEnabledTopics:", &PSPushConnection::setEnabledTopics)
        .exposed("invalidate", &PSPushConnection::invalidate)
        .factory(nullptr);
    // Both messages are optional, hence the respondsToSelector() checks in the events that
    // arrived() builds.
    r.protocol("PSPushConnectionDelegate")
        .optional<void(PSPushConnection*, const OBData&)>("connection:didReceivePublicToken:")
        .optional<void(PSPushConnection*, const std::string&, const OBDictionary&)>(
            "connection:didReceiveMessageForTopic:userInfo:");
}
