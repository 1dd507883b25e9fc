/*
 * Holds the process's one link to the launcher. checkIn connects and starts a read source on a
 * serial queue; readable gathers bytes into lines, and received routes each to a stream's handler,
 * a scheduled activity or the clock. The reporting methods write their lines through send. _lock
 * guards the state these threads share, and without a connection that state is still kept while
 * send writes nothing.
 */
#include "platform/system/PSLaunchSession.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBDispatchSource.h"
#include "platform/system/PSLaunchProtocol.h"
#include "platform/system/PSScheduledActivity.h"
#include "platform/system/PSUnixSocket.h"

#include <cstdlib>
#include <unistd.h>

OB_REGISTERS(PSLaunchSession);

PSLaunchSession* PSLaunchSession::shared() {
    // The reference is leaked on purpose: the read source's handler and the clock block capture a
    // bare this, so the session must never be destroyed.
    static PSLaunchSession* session = adopt(new PSLaunchSession()).leak();
    return session;
}

void PSLaunchSession::checkIn() {
    std::unique_lock lock(_lock);
    if (_checkedIn) return;
    // Set before the environment is looked at, so a failed attempt is not repeated: later calls
    // return at once and the process stays unmanaged.
    _checkedIn = true;
    const char* path = std::getenv(PSLaunchSocketEnvironmentKey.data());
    const char* label = std::getenv(PSLaunchLabelEnvironmentKey.data());
    if (!path || !label) return;
    if (const char* manual = std::getenv(PSLaunchManualClockEnvironmentKey.data()); manual && *manual) {
        // The launcher's clock drives ours from its time at our start: nothing may jump ahead of it.
        OBClock::shared().useManualTime(std::strtod(manual, nullptr));
        OBClock::shared().setAdvancesWhenIdle(false);
    }
    _fd = PSUnixSocket::connectTo(path);
    if (_fd < 0) return;
    PSUnixSocket::setNonBlocking(_fd, true);
    // Being serial, the queue never runs two calls of readable at once, which is why _buffer needs
    // no lock.
    _queue = obDispatchQueueCreate("com.orivane.vyn.launch-session", OBDispatchQueueSerial);
    _source = OBDispatchSource::make(OBDispatchSourceType::Read, uintptr_t(_fd), 0, _queue.get());
    _source->setEventHandler([this] { readable(); });
    _source->resume();
    // _lock has been held since the top, so no other method can get a line out ahead of HELLO.
    std::string hello = "HELLO " + std::string(label) + " " + std::to_string(::getpid()) + "\n";
    PSUnixSocket::writeAll(_fd, hello);
}

bool PSLaunchSession::isManaged() const {
    std::lock_guard lock(_lock);
    return _fd >= 0;
}

void PSLaunchSession::send(const std::string& line) {
    // Called with _lock held, so lines leave in the order of the changes they report.
    if (_fd >= 0) PSUnixSocket::writeAll(_fd, line + "\n");
}

void PSLaunchSession::beginTransaction() {
    std::lock_guard lock(_lock);
    ++_transactions;
    // Sends the whole count, not the change: two begins send "T 1" and "T 2", and one end then
    // sends "T 1".
    send("T " + std::to_string(_transactions));
}

void PSLaunchSession::endTransaction() {
    std::lock_guard lock(_lock);
    // Returning here keeps the count from going below zero.
    if (_transactions == 0) {
        OB_REPORT("-[PSLaunchSession endTransaction]", "a transaction ended that was never begun");
        return;
    }
    --_transactions;
    send("T " + std::to_string(_transactions));
}

int64_t PSLaunchSession::openTransactions() const {
    std::lock_guard lock(_lock);
    return _transactions;
}

void PSLaunchSession::setEventStreamHandler(std::string_view stream, OBDispatchQueue* queue, EventHandler handler) {
    std::lock_guard lock(_lock);
    // A second call for the same stream replaces its queue and handler. Storing and asking happen
    // under one hold of the lock, so events sent in answer to STREAM find the handler in place.
    _streams[std::string(stream)] = Stream{Ref<OBDispatchQueue>(queue), std::move(handler)};
    send("STREAM " + std::string(stream));
}

void PSLaunchSession::deliverEvent(const std::string& stream, const std::string& name, const OBValue& payload) {
    Stream target;
    {
        std::lock_guard lock(_lock);
        auto it = _streams.find(stream);
        if (it == _streams.end()) return;
        // The copy lets the block run after the lock is released, and an event already dispatched
        // keeps its handler even if the stream is given another one.
        target = it->second;
    }
    obDispatchAsync(target.queue ? target.queue.get() : obDispatchGetGlobalQueue(),
                    [target, name, payload] { target.handler(name, payload); });
}

void PSLaunchSession::registerActivity(std::string_view identifier, const OBValue& criteria) {
    std::lock_guard lock(_lock);
    // Null has to be told apart here, because encodePayload would turn it into an empty dictionary
    // and the check-in would look like a registration with criteria.
    send("AREG " + std::string(identifier) + " " + (criteria.isNull() ? std::string("-") : PSLaunchProtocol::encodePayload(criteria)));
}

void PSLaunchSession::reportActivityState(std::string_view identifier, int64_t state) {
    std::lock_guard lock(_lock);
    send("ASTATE " + std::string(identifier) + " " + std::to_string(state));
}

void PSLaunchSession::unregisterActivity(std::string_view identifier) {
    std::lock_guard lock(_lock);
    send("AUNREG " + std::string(identifier));
}

void PSLaunchSession::noteBackgroundJobsChanged() {
    std::lock_guard lock(_lock);
    send("JOBS-CHANGED");
}

void PSLaunchSession::trackActivity() {
    std::lock_guard lock(_lock);
    // Sets a flag in this process only; no line goes out.
    _tracksActivity = true;
}

bool PSLaunchSession::tracksActivity() const {
    std::lock_guard lock(_lock);
    return _tracksActivity;
}

void PSLaunchSession::readable() {
    char chunk[4096];
    ssize_t n = ::read(_fd, chunk, sizeof chunk);
    if (n <= 0) {
        // Nothing to read yet, or an interrupted call, is no hang-up: the source stays and the
        // next wake reads again. A read of 0 bytes is the end of the connection.
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
        // The launcher went away: carry on unmanaged.
        _source->cancel();
        // Closing and clearing _fd under the lock keeps a send on another thread from writing to a
        // closed number that may already name another descriptor.
        std::lock_guard lock(_lock);
        ::close(_fd);
        _fd = -1;
        return;
    }
    _buffer.append(chunk, size_t(n));
    size_t newline;
    // One read may bring several lines or a part of one. After "ADVANCE 7 60\nACT" the first line
    // is handled and "ACT" waits for the rest.
    while ((newline = _buffer.find('\n')) != std::string::npos) {
        std::string line = _buffer.substr(0, newline);
        _buffer.erase(0, newline + 1);
        received(line);
    }
}

void PSLaunchSession::received(const std::string& line) {
    // Lines with an unknown first word or the wrong number of words are ignored. An EVENT may lack
    // its payload and then delivers null, while ACT needs all four words.
    auto words = PSLaunchProtocol::split(line);
    if (words.size() >= 3 && words[0] == "EVENT") {
        deliverEvent(words[1], words[2], words.size() > 3 ? PSLaunchProtocol::decodePayload(words[3]) : OBValue());
    } else if (words.size() == 4 && words[0] == "ACT") {
        PSScheduledActivity::deliver(words[1], std::strtoll(words[2].c_str(), nullptr, 10),
                                     PSLaunchProtocol::decodePayload(words[3]));
    } else if (words.size() == 3 && words[0] == "ADVANCE") {
        std::string id = words[1];
        double seconds = std::strtod(words[2].c_str(), nullptr);
        // On the main thread the clock lets the main loop and the queues settle after each
        // firing, so whatever the span sets off has reported before the acknowledgement.
        obDispatchAsync(obDispatchGetMainQueue(), [this, id, seconds] {
            OBClock::shared().advance(seconds);
            // Taken only after the advance: what the clock fires may call methods of this session,
            // and they would deadlock on _lock, which is not recursive.
            std::lock_guard lock(_lock);
            send("ACK " + id);
        });
    }
}

void PSLaunchSession::obRegister(OBRegistry& r) { r.def<PSLaunchSession, OBObject>("PSLaunchSession"); }
