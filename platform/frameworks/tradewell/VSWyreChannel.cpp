#include "platform/frameworks/tradewell/VSWyreChannel.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBDispatchSemaphore.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSWyreCoding.h"
#include "platform/system/PSUnixSocket.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <new>
#include <poll.h>
#include <thread>
#include <sys/eventfd.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

OB_REGISTERS(VSWyreChannel);

namespace {

constexpr double Never = std::numeric_limits<double>::infinity();
// Reads one delivery takes before other work gets its turn.
constexpr int ReadsPerEvent = 16;
// Replies joined into one send while a read is taken, at most.
constexpr size_t JoinedLength = 64u << 10;

std::atomic<size_t> gUnfinishedFrameBytes{0};
// The channel whose read this thread is taking, while it does.
thread_local VSWyreChannel* tTaking = nullptr;

// What wakes a thread's synchronous send while it reads its own socket: made on its first such
// send, closed when the thread ends.
class WakeDescriptor {
public:
    ~WakeDescriptor() {
        if (_fd >= 0) ::close(_fd);
    }
    int get() {
        if (_fd < 0) _fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        return _fd;
    }

private:
    int _fd = -1;
};
thread_local WakeDescriptor tWake;

void wake(int fd) {
    uint64_t one = 1;
    [[maybe_unused]] ssize_t n = ::write(fd, &one, sizeof one);
}

void consumeWake(int fd) {
    uint64_t count;
    [[maybe_unused]] ssize_t n = ::read(fd, &count, sizeof count);
}

double now() { return OBClock::shared().now(); }

bool wouldBlock() { return errno == EAGAIN || errno == EWOULDBLOCK; }

void closeAll(std::vector<int>& fds) {
    for (int fd : fds) ::close(fd);
    fds.clear();
}

// Copies for output that waits (the endpoints may go meanwhile); false, keeping none, when one cannot be made.
bool copyDescriptors(const std::vector<int>& fds, std::vector<int>& copies) {
    for (int fd : fds) {
        int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
        if (copy < 0) {
            closeAll(copies);
            return false;
        }
        copies.push_back(copy);
    }
    return true;
}

// Sends what the socket (non-blocking) takes at once, the descriptors riding with the first byte.
ssize_t sendWithDescriptors(int fd, const char* bytes, size_t length, const std::vector<int>& descriptors) {
    return PSUnixSocket::sendWithDescriptors(fd, bytes, length, descriptors.data(), descriptors.size());
}

}  // namespace

std::string VSWyreChannel::socketPathForService(std::string_view name) {
    return OBDeviceRoot::runFolder() + "/" + std::string(name) + ".sock";
}

Ref<VSWyreChannel> VSWyreChannel::connectToService(std::string_view name, Ref<OBError>* outError) {
    return connectToPath(socketPathForService(name), outError);
}

Ref<VSWyreChannel> VSWyreChannel::connectToPath(const std::string& path, Ref<OBError>* outError) {
    int fd = PSUnixSocket::connectTo(path);
    if (fd < 0) {
        if (outError) *outError = OBError::posix(errno, path);
        return nullptr;
    }
    return makeWithDescriptor(fd);
}

Ref<VSWyreChannel> VSWyreChannel::makeWithDescriptor(int fd) {
    if (fd < 0) return nullptr;
    Ref<VSWyreChannel> channel = adopt(new VSWyreChannel());
    channel->_fd = fd;
    PSUnixSocket::setNonBlocking(fd, true);
    channel->_peer = VSWyrePeer::makeForSocket(fd);
    channel->_queue = obDispatchQueueCreate("com.orivane.tradewell.VSWyreChannel", OBDispatchQueueSerial);
    return channel;
}

Ref<VSWyreChannel> VSWyreChannel::makeWithEndpoint(VSWyreEndpoint* endpoint) {
    return endpoint ? makeWithDescriptor(endpoint->takeDescriptor()) : nullptr;
}

Ref<VSWyreEndpoint> VSWyreChannel::makeEndpointPair(Ref<VSWyreChannel>* kept) {
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return nullptr;
    if (kept) *kept = makeWithDescriptor(fds[0]);
    else ::close(fds[0]);
    return VSWyreEndpoint::makeWithDescriptor(fds[1]);
}

VSWyreChannel::~VSWyreChannel() {
    stopSources();
    if (!_source && _fd >= 0) ::close(_fd);
    dropOutput();
    for (int fd : _descriptors) ::close(fd);
    chargeUnfinished(0);
}

void VSWyreChannel::setMessageHandler(MessageHandler handler) { _messageHandler = std::move(handler); }
void VSWyreChannel::setDisconnectHandler(DisconnectHandler handler) { _disconnectHandler = std::move(handler); }

void VSWyreChannel::resume() {
    if (std::exchange(_resumed, true)) return;
    _source = OBDispatchSource::make(OBDispatchSourceType::Read, uintptr_t(_fd), 0, _queue.get());
    if (!_source) {
        obDispatchAsync(_queue.get(), [self = Ref<VSWyreChannel>(this)] { self->disconnect(); });
        return;
    }
    // The handlers hold the channel: it lives while its socket is watched.
    Ref<VSWyreChannel> self(this);
    _source->setEventHandler([self] { self->readable(); });
    int fd = _fd;
    _source->setCancelHandler([fd] { ::close(fd); });
    _source->resume();
    if (std::exchange(_framesAwaitResume, false)) obDispatchAsync(_queue.get(), [self] { self->readable(); });
}

void VSWyreChannel::cancel() {
    Ref<VSWyreChannel> self(this);
    obDispatchAsync(_queue.get(), [self] { self->disconnect(); });
}

bool VSWyreChannel::isValid() const {
    std::lock_guard lock(_writeLock);
    return _open;
}

bool VSWyreChannel::write(VSWyreMessage* message, uint64_t serial, bool wantsReply, Pending* waiter, bool batches) {
    if (!message) return false;
    VSWyreFrame frame{serial, message->replyTo(), wantsReply, message->dictionary()};
    std::vector<int> fds;
    auto bytes = VSWyreCoding::encode(frame, fds);
    if (!bytes) {
        VSDebugLog(1, "VSWyreChannel: a message that cannot travel was not sent: %@", message);
        return false;
    }
    // Awaited before it leaves, so its reply cannot come first; under a lock of its own, so the
    // reader taking replies never waits behind a send.
    if (waiter && !awaitReply(serial, *waiter)) return false;
    {
        std::lock_guard lock(_writeLock);
        if (_open && sendFrameLocked(std::move(*bytes), fds, message->replyTo(), message->isReply() && wantsReply, batches)) return true;
    }
    // Back to the caller to answer, unless the connection's end took it and answered it already.
    if (waiter) *waiter = takePending(serial).value_or(Pending{});
    return false;
}

bool VSWyreChannel::awaitsOtherReplies() {
    std::lock_guard lock(_pendingLock);
    return !_pending.empty();
}

// Moves the waiter in, or leaves it as it was when the connection has ended.
bool VSWyreChannel::awaitReply(uint64_t serial, Pending& waiter) {
    std::lock_guard lock(_pendingLock);
    if (!_awaitsReplies) return false;
    _pending.emplace(serial, std::move(waiter));
    return true;
}

std::optional<VSWyreChannel::Pending> VSWyreChannel::takePending(uint64_t serial) {
    decltype(_pending)::node_type node;
    {
        std::lock_guard lock(_pendingLock);
        auto it = _pending.find(serial);
        if (it == _pending.end()) return std::nullopt;
        node = _pending.extract(it);
    }
    // Freed outside the lock: a free may wait for the allocating thread's heap.
    return std::move(node.mapped());
}

bool VSWyreChannel::sendFrameLocked(std::string bytes, const std::vector<int>& fds, uint64_t replyTo, bool part, bool batches) {
    // A reply made while the channel takes what it read joins the others made meanwhile: they
    // leave in one send once the read is taken. A request that may wait joins too, and leaves with
    // those sent after it from a block on the pool. Anything else sent goes after them.
    bool whileTaking = replyTo != 0 && _takingThread.load(std::memory_order_relaxed) == std::this_thread::get_id();
    // A reply's parts and the reply behind them leave as they come: joined, they would count
    // against the output's bound as other messages do.
    bool joins = fds.empty() && (whileTaking || batches) && !part && !followsItsParts(replyTo);
    if (!_joined.empty() && (!joins || _joined.size() + bytes.size() > JoinedLength) &&
        !sendLocked(std::exchange(_joined, {}), {}))
        return false;
    if (!joins) return sendLocked(std::move(bytes), fds, replyTo, part);
    _joined += bytes;
    if (whileTaking) _joinedWhileTaking = true;
    else scheduleJoinedSendLocked();
    return true;
}

// The block needs nothing the sender holds: a sender that then waits for its reply on this very
// thread, or one that never sends again, still has its request sent.
void VSWyreChannel::scheduleJoinedSendLocked() {
    if (_joinedSendScheduled) return;
    _joinedSendScheduled = true;
    Ref<VSWyreChannel> self(this);
    obDispatchAsync(obDispatchGetGlobalQueue(), [self] {
        std::lock_guard lock(self->_writeLock);
        self->_joinedSendScheduled = false;
        self->sendJoinedLocked();
    });
}

// What the socket does not take at once waits in the output, within its bound.
bool VSWyreChannel::sendLocked(std::string bytes, const std::vector<int>& fds, uint64_t replyTo, bool part) {
    uint64_t partOf = part ? replyTo : 0;
    if (_output.empty()) {
        ssize_t n = sendWithDescriptors(_fd, bytes.data(), bytes.size(), fds);
        if (n == ssize_t(bytes.size())) return true;
        if (n < 0 && !wouldBlock()) return false;  // the peer is gone: reading notices it
        if (n > 0) return queueOutput(std::move(bytes), {}, size_t(n), partOf);
    } else if (!followsItsParts(replyTo) && outputBehindFront() + bytes.size() > VSWyreMaximumOutputBytes) {
        // The peer does not take what it is sent: it holds no more of our memory.
        VSDebugLog(1, "VSWyreChannel: closing a connection that does not read its messages (pid %d)", _peer ? _peer->pid() : 0);
        _open = false;
        dropOutput();
        Ref<VSWyreChannel> self(this);
        obDispatchAsync(_queue.get(), [self] { self->disconnect(); });
        return false;
    }
    return queueOutput(std::move(bytes), fds, 0, partOf);
}

// Behind only the parts of its own reply, a reply's bytes are those one whole reply would have
// taken as the output's front.
bool VSWyreChannel::followsItsParts(uint64_t replyTo) const {
    return replyTo != 0 && !_output.empty() &&
           std::all_of(_output.begin(), _output.end(), [&](const Outgoing& queued) { return queued.partOf == replyTo; });
}

// Only the taking thread sets and clears its mark, and only it joins: the write lock, which the
// sends hold across their system call, is taken here only when something was joined.
void VSWyreChannel::takingRead(bool taking) {
    if (taking) tTaking = this;
    else if (tTaking == this) tTaking = nullptr;
    _takingThread.store(taking ? std::this_thread::get_id() : std::thread::id(), std::memory_order_relaxed);
    if (taking || !std::exchange(_joinedWhileTaking, false)) return;
    std::lock_guard lock(_writeLock);
    sendJoinedLocked();
}

void VSWyreChannel::sendJoined() {
    std::lock_guard lock(_writeLock);
    sendJoinedLocked();
}

void VSWyreChannel::sendJoinedLocked() {
    if (_open && !_joined.empty()) sendLocked(std::exchange(_joined, {}), {});
}

bool VSWyreChannel::queueOutput(std::string bytes, const std::vector<int>& descriptors, size_t sent, uint64_t partOf) {
    Outgoing next{std::move(bytes), {}, sent, partOf};
    if (!copyDescriptors(descriptors, next.descriptors)) return false;
    if (_output.empty()) _outputDeadline = now() + VSWyreStallTimeout;
    _outputBytes += next.bytes.size() - sent;
    _output.push_back(std::move(next));
    if (!std::exchange(_outputWatched, true)) {
        Ref<VSWyreChannel> self(this);
        obDispatchAsync(_queue.get(), [self] { self->watchOutput(); });
    }
    return true;
}

bool VSWyreChannel::flushOutput() {
    static const std::vector<int> none;
    while (!_output.empty()) {
        Outgoing& next = _output.front();
        ssize_t n = sendWithDescriptors(_fd, next.bytes.data() + next.sent, next.bytes.size() - next.sent,
                                        next.sent == 0 ? next.descriptors : none);
        if (n <= 0) return n == 0 || wouldBlock();
        closeAll(next.descriptors);  // they went with the first byte
        next.sent += size_t(n);
        _outputBytes -= size_t(n);
        _outputDeadline = now() + VSWyreStallTimeout;
        if (next.sent == next.bytes.size()) _output.pop_front();
    }
    return true;
}

void VSWyreChannel::dropOutput() {
    for (auto& waiting : _output) closeAll(waiting.descriptors);
    _output.clear();
    _outputBytes = 0;
}

void VSWyreChannel::watchOutput() {
    if (_disconnected) return;
    if (!_writeSource) {
        _writeFd = ::fcntl(_fd, F_DUPFD_CLOEXEC, 0);
        if (_writeFd >= 0) _writeSource = OBDispatchSource::make(OBDispatchSourceType::Write, uintptr_t(_writeFd), 0, _queue.get());
        if (!_writeSource) return disconnect();
        Weak<VSWyreChannel> weak(this);
        _writeSource->setEventHandler([weak] {
            if (auto self = weak.lock()) self->writable();
        });
    }
    _writeSource->resume();
    armStallTimer();
}

void VSWyreChannel::writable() {
    bool gone = false;
    bool drained = false;
    {
        std::lock_guard lock(_writeLock);
        if (!_open) return;
        gone = !flushOutput();
        drained = _output.empty();
        if (drained) _outputWatched = false;
    }
    if (gone) return disconnect();
    // Watched again by the next write that has to wait.
    if (drained) _writeSource->suspend();
}

size_t VSWyreChannel::outputBehindFront() const {
    const Outgoing& front = _output.front();
    return _outputBytes - (front.bytes.size() - front.sent);
}

double VSWyreChannel::outputDeadline() const {
    std::lock_guard lock(_writeLock);
    return _output.empty() ? Never : _outputDeadline;
}

size_t VSWyreChannel::queuedOutputBytes() const {
    std::lock_guard lock(_writeLock);
    return _outputBytes;
}

size_t VSWyreChannel::unfinishedFrameBytes() { return gUnfinishedFrameBytes.load(); }

bool VSWyreChannel::sendMessage(VSWyreMessage* message) {
    return write(message, message && message->isReply() ? 0 : _nextSerial++, false);
}

bool VSWyreChannel::sendReplyPart(VSWyreMessage* part) { return part && part->isReply() && write(part, 0, true); }

bool VSWyreChannel::takesReplyPartNow(uint64_t replyTo) const {
    std::lock_guard lock(_writeLock);
    // Half the output's bound at most, so other messages still fit behind the parts.
    return _open && _joined.empty() && (_output.empty() || (followsItsParts(replyTo) && _outputBytes <= VSWyreMaximumOutputBytes / 2));
}

void VSWyreChannel::sendMessageWithReply(VSWyreMessage* message, OBDispatchQueue* queue, ReplyHandler handler) {
    // Behind other requests still unanswered, it joins them: a thousand in flight leave in a few sends, not a
    // thousand. A lone one leaves at once.
    request(message, Ref<OBDispatchQueue>(queue ? queue : obDispatchGetGlobalQueue()), std::move(handler), awaitsOtherReplies());
}

uint64_t VSWyreChannel::request(VSWyreMessage* message, Ref<OBDispatchQueue> queue, ReplyHandler handler, bool batches) {
    Pending waiter{std::move(queue), std::move(handler)};
    uint64_t serial = _nextSerial++;
    if (!write(message, serial, true, &waiter, batches) && waiter.handler) answer(waiter, nullptr);
    return serial;
}

struct VSWyreChannel::Answered {
    Pending pending;
    Ref<VSWyreMessage> reply;
};

// The replies one read brought go to their queues one block per queue, answered in the order
// they came: a thousand replies in flight cost a few wake-ups of the pool, not a thousand.
void VSWyreChannel::answerTakenReplies() {
    if (_taken.empty()) return;
    std::vector<Answered> taken;
    taken.swap(_taken);
    for (size_t first = 0; first < taken.size();) {
        Ref<OBDispatchQueue> queue = taken[first].pending.queue;
        auto group = std::make_shared<std::vector<Answered>>();
        size_t next = first;
        for (; next < taken.size() && taken[next].pending.queue == queue; ++next) group->push_back(std::move(taken[next]));
        first = next;
        obDispatchAsync(queue.get(), [group] {
            for (auto& answered : *group) answered.pending.handler(answered.reply, nullptr);
        });
    }
}

// With the reply, or without one when the connection ended first.
void VSWyreChannel::answer(const Pending& pending, const Ref<VSWyreMessage>& reply) {
    auto run = [handler = pending.handler, reply] {
        handler(reply, reply ? nullptr : VSError(VSErrorConnectionInvalid, "The connection is invalid."));
    };
    if (pending.queue) obDispatchAsync(pending.queue.get(), std::move(run));
    else run();
}

struct VSWyreChannel::SyncReply {
    mutable std::mutex lock;
    bool done = false;
    Ref<VSWyreMessage> reply;
    Ref<OBError> error;
    Ref<OBDispatchSemaphore> answered = OBDispatchSemaphore::make(0);

    void finish(const Ref<VSWyreMessage>& r, const Ref<OBError>& e) {
        {
            std::lock_guard guard(lock);
            reply = r;
            error = e;
            done = true;
        }
        answered->signal();
    }
    bool isDone() const {
        std::lock_guard guard(lock);
        return done;
    }
};

Ref<VSWyreMessage> VSWyreChannel::sendMessageWithReplySync(VSWyreMessage* message, Ref<OBError>* outError) {
    return sendMessageWithReplySync(message, OBDispatchTimeForever, outError);
}

Ref<VSWyreMessage> VSWyreChannel::sendMessageWithReplySync(VSWyreMessage* message, OBDispatchTime deadline, Ref<OBError>* outError) {
    SyncReply wait;
    // Taken before the request leaves, so the reply wakes no reader but this one.
    bool ownRead = holdForOwnRead(&wait);
    // The handler only hands the reply to the waiting caller: it runs where the reply is read.
    uint64_t serial = request(message, nullptr, [&wait](const Ref<VSWyreMessage>& r, const Ref<OBError>& e) { wait.finish(r, e); });
    // A handler asking this while its replies wait to be joined: they go first, since the
    // answer may wait for them.
    if (tTaking) tTaking->sendJoined();
    if (ownRead) {
        readOwnReply(wait, deadline);
        releaseOwnRead();
    }
    if (wait.answered->wait(deadline) != 0) {
        // Too late. A reply being answered right now still finds its waiter here.
        if (takePending(serial)) {
            if (outError) *outError = nullptr;
            return nullptr;
        }
        wait.answered->wait(OBDispatchTimeForever);
    }
    if (outError) *outError = wait.error;
    return wait.reply;
}

bool VSWyreChannel::holdForOwnRead(const SyncReply* reply) {
    int wakeFd = tWake.get();
    // Not resumed yet, the channel has no source: its socket is read by its synchronous callers alone.
    if ((!_source && _resumed) || wakeFd < 0 || !obDispatchQueueHold(_queue.get(), [wakeFd] { wake(wakeFd); })) return false;
    // The queue is ours: its state may be read here.
    if (_disconnected || _readingPaused) {
        obDispatchQueueReleaseHold(_queue.get());
        return false;
    }
    _ownReadSuspended = _source != nullptr;
    if (_ownReadSuspended) _source->suspend();
    _ownRead = reply;
    return true;
}

// Reads as the source would, until the reply came, the connection ended, reading paused at its
// bound, a block waits for the queue, or the deadline.
void VSWyreChannel::readOwnReply(SyncReply& reply, OBDispatchTime deadline) {
    pollfd waits[2] = {{_fd, POLLIN, 0}, {tWake.get(), POLLIN, 0}};
    while (!reply.isDone() && !_disconnected && !_readingPaused && !obDispatchQueueHoldIsWanted(_queue.get())) {
        int n = obDispatchPollDescriptorsUntil(waits, 2, deadline);
        if (n == 0) return;
        if (n < 0 && errno != EINTR) return;
        if (waits[1].revents) consumeWake(waits[1].fd);
        if (waits[0].revents) obDispatchQueueRunHeld(_queue.get(), [this] { readable(); });
    }
}

void VSWyreChannel::releaseOwnRead() {
    _ownRead = nullptr;
    // Frames read behind the reply are the source's to hand out, on the queue as usual; a channel
    // not resumed yet hands them out once it is.
    bool framesLeft = !_input.empty() && !_disconnected;
    bool resumed = std::exchange(_ownReadSuspended, false);
    if (resumed) _source->resume();
    else _framesAwaitResume = _framesAwaitResume || framesLeft;
    obDispatchQueueReleaseHold(_queue.get());
    if (!framesLeft || !resumed) return;
    Ref<VSWyreChannel> self(this);
    obDispatchAsync(_queue.get(), [self] { self->readable(); });
}

void VSWyreChannel::readable() {
    if (_disconnected) return;
    for (int reads = 0;; ++reads) {
        Taken taken = takeFrames();
        if (taken == Taken::Nonsense) return disconnect();
        if (taken == Taken::Busy) return pauseReading();
        // A caller that has its reply reads no more: what else came is the source's.
        if (taken == Taken::Left || (_ownRead && _ownRead->isDone())) return;
        if (!holdsWithinBounds()) return disconnect();
        if (reads == ReadsPerEvent) break;  // others get their turn; the source comes back while bytes wait
        // Read until the socket is empty: bytes that come meanwhile are taken here, where
        // arming the source again would hand them to another thread's wake-up.
        Received got = receive();
        if (got == Received::Nothing) break;
        if (got != Received::Bytes) return disconnect();
    }
    noteUnfinishedFrame();
}

VSWyreChannel::Received VSWyreChannel::receive() {
    char buffer[1 << 16];
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * VSWyreMaximumFrameDescriptors)];
    iovec io{buffer, sizeof buffer};
    msghdr header{};
    header.msg_iov = &io;
    header.msg_iovlen = 1;
    header.msg_control = control;
    header.msg_controllen = sizeof control;
    ssize_t n;
    do n = ::recvmsg(_fd, &header, MSG_CMSG_CLOEXEC | MSG_DONTWAIT);
    while (n < 0 && errno == EINTR);
    if (n < 0) return wouldBlock() ? Received::Nothing : Received::Ended;
    for (cmsghdr* cmsg = CMSG_FIRSTHDR(&header); cmsg; cmsg = CMSG_NXTHDR(&header, cmsg)) {
        if (cmsg->cmsg_level != SOL_SOCKET || cmsg->cmsg_type != SCM_RIGHTS) continue;
        size_t count = (cmsg->cmsg_len - CMSG_LEN(0)) / sizeof(int);
        const int* received = reinterpret_cast<const int*>(CMSG_DATA(cmsg));
        for (size_t i = 0; i < count; ++i) _descriptors.push_back(received[i]);
    }
    // Cut off: more descriptors came at once than a frame may carry (the kernel closed the rest).
    if (header.msg_flags & MSG_CTRUNC) {
        VSDebugLog(1, "VSWyreChannel: closing a connection that sent too many descriptors (pid %d)", _peer ? _peer->pid() : 0);
        return Received::Refused;
    }
    if (n == 0) return Received::Ended;
    _input.append(buffer, size_t(n));
    return Received::Bytes;
}

VSWyreChannel::Taken VSWyreChannel::takeFrames() {
    VSWyreChannel* outer = tTaking;  // a handler of another channel's read may be reading this one
    takingRead(true);
    size_t offset = 0;
    Taken taken = Taken::NeedMore;
    while (offset < _input.size()) {
        if (_unanswered.load() >= VSWyreMaximumUnansweredMessages) {
            taken = Taken::Busy;
            break;
        }
        // A caller reading for its reply hands out nothing behind it: it may hold what the
        // handlers of later messages need.
        if (_ownRead && _ownRead->isDone()) {
            taken = Taken::Left;
            break;
        }
        VSWyreFrame frame;
        size_t used = 0;
        auto result = VSWyreCoding::decode(std::string_view(_input).substr(offset), &used, _descriptors, frame);
        if (result == VSWyreCoding::Result::NeedMore) break;
        if (result == VSWyreCoding::Result::Malformed) {
            VSDebugLog(1, "VSWyreChannel: closing a connection that sent a malformed frame (pid %d)", _peer ? _peer->pid() : 0);
            taken = Taken::Nonsense;
            break;
        }
        offset += used;
        if (!deliver(frame, used)) {
            VSDebugLog(1, "VSWyreChannel: closing a connection whose reply came in too many parts (pid %d)", _peer ? _peer->pid() : 0);
            taken = Taken::Nonsense;
            break;
        }
    }
    answerTakenReplies();
    takingRead(false);
    tTaking = outer;
    if (offset > 0) {
        _input.erase(0, offset);
        _inputDeadline = Never;  // the next frame has its own time
        releaseInput();
    }
    return taken;
}

bool VSWyreChannel::deliver(VSWyreFrame& frame, size_t length) {
    if (frame.replyTo != 0) {
        // A reply that wants a reply is a part of one: more of it follows.
        if (frame.wantsReply) return keepReplyPart(frame, length);
        OBValue dictionary = joinReplyParts(frame.replyTo, std::move(frame.dictionary));
        auto pending = takePending(frame.replyTo);
        if (!pending) return true;  // a reply nobody waits for
        auto reply = VSWyreMessage::makeReceived(std::move(dictionary), frame.serial, frame.replyTo, false);
        if (pending->queue) _taken.push_back(Answered{std::move(*pending), std::move(reply)});
        else answer(*pending, reply);
        return true;
    }
    if (!_messageHandler) return true;
    // The message counts as work in hand until its last holder lets it go.
    _unanswered.fetch_add(1);
    Ref<VSWyreChannel> self(this);
    _messageHandler(this, VSWyreMessage::makeReceived(std::move(frame.dictionary), frame.serial, 0, frame.wantsReply,
                                                      [self] { self->messageAnswered(); }));
    return true;
}

namespace {

void appendMoving(OBArray& to, OBArray& from) {
    if (to.empty()) return to.swap(from);
    to.reserve(to.size() + from.size());
    for (OBValue& value : from) to.push_back(std::move(value));
}

}  // namespace

// A part's arrays are decoded as they come, while the peer makes the rest; together the parts
// hold no more than one frame could.
bool VSWyreChannel::keepReplyPart(VSWyreFrame& frame, size_t length) {
    {
        std::lock_guard lock(_pendingLock);
        if (!_pending.count(frame.replyTo)) return true;  // a part of a reply nobody waits for
    }
    ReplyParts& parts = _replyParts[frame.replyTo];
    parts.length += length;
    if (parts.length > VSWyreMaximumFrameLength) return false;
    OBDictionary& part = frame.dictionary.mutableDictionary();
    for (const auto& entry : part) {
        OBValue* value = part.findMutable(entry.first.view());
        if (!value->isArray()) continue;
        appendMoving(parts.arrays.slot(entry.first).mutableArray(), value->mutableArray());
    }
    return true;
}

// The reply's arrays after the parts' arrays under the same keys.
OBValue VSWyreChannel::joinReplyParts(uint64_t replyTo, OBValue dictionary) {
    auto found = _replyParts.find(replyTo);
    if (found == _replyParts.end()) return dictionary;
    OBDictionary arrays = std::move(found->second.arrays);
    _replyParts.erase(found);
    OBDictionary& joined = dictionary.mutableDictionary();
    for (const auto& entry : arrays) {
        OBValue& last = joined.slot(entry.first);
        OBValue all = std::move(*arrays.findMutable(entry.first.view()));
        if (last.isArray()) appendMoving(all.mutableArray(), last.mutableArray());
        last = std::move(all);
    }
    return dictionary;
}

bool VSWyreChannel::holdsWithinBounds() {
    // What is left is the front of one unfinished frame: it may hold the descriptors it announces.
    auto announced = VSWyreCoding::announcedDescriptors(_input);
    size_t allowed = announced.value_or(VSWyreMaximumFrameDescriptors);
    if (allowed > VSWyreMaximumFrameDescriptors || _descriptors.size() > allowed) {
        VSDebugLog(1, "VSWyreChannel: closing a connection that sent too many descriptors (pid %d)", _peer ? _peer->pid() : 0);
        return false;
    }
    uint32_t length = VSWyreCoding::announcedLength(_input);
    if (!chargeUnfinished(length > VSWyreSmallFrameLength ? length : 0)) {
        VSDebugLog(1, "VSWyreChannel: closing a connection whose frame does not fit beside the unfinished ones (pid %d)",
                   _peer ? _peer->pid() : 0);
        return false;
    }
    return true;
}

bool VSWyreChannel::chargeUnfinished(size_t bytes) {
    if (bytes == _charged) return true;
    gUnfinishedFrameBytes -= std::exchange(_charged, 0);
    if (bytes == 0) return true;
    size_t total = gUnfinishedFrameBytes.load();
    do {
        if (total + bytes > VSWyreMaximumUnfinishedFrameBytes) return false;
    } while (!gUnfinishedFrameBytes.compare_exchange_weak(total, total + bytes));
    _charged = bytes;
    _input.reserve(4 + bytes);  // once, so a long frame is never copied while it grows
    return true;
}

void VSWyreChannel::releaseInput() {
    size_t held = _input.capacity();
    if (held <= 2 * VSWyreSmallFrameLength || _input.size() > VSWyreSmallFrameLength) return;
    decltype(_input)(_input).swap(_input);
}

template <class T>
T* VSWyreChannel::InputAllocator<T>::allocate(size_t count) {
    size_t length = count * sizeof(T);
    if (length < MappedLength) return static_cast<T*>(::operator new(length));
    void* bytes = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (bytes == MAP_FAILED) throw std::bad_alloc();
    return static_cast<T*>(bytes);
}

template <class T>
void VSWyreChannel::InputAllocator<T>::deallocate(T* bytes, size_t count) noexcept {
    size_t length = count * sizeof(T);
    if (length < MappedLength) ::operator delete(bytes);
    else ::munmap(bytes, length);
}

template struct VSWyreChannel::InputAllocator<char>;

void VSWyreChannel::noteUnfinishedFrame() {
    if (_input.empty()) {
        _inputDeadline = Never;
        return;
    }
    if (_inputDeadline != Never) return;
    _inputDeadline = now() + VSWyreStallTimeout;
    armStallTimer();
}

void VSWyreChannel::pauseReading() {
    _inputDeadline = Never;  // waiting on our own work is no stall of the peer's
    if (!_source || std::exchange(_readingPaused, true)) return;
    _source->suspend();
}

void VSWyreChannel::resumeReading() {
    if (!_readingPaused || _disconnected || _unanswered.load() > VSWyreMaximumUnansweredMessages / 2) return;
    _readingPaused = false;
    _source->resume();
    readable();  // the frames already in hand first
}

void VSWyreChannel::messageAnswered() {
    if (_unanswered.fetch_sub(1) != VSWyreMaximumUnansweredMessages / 2 + 1) return;
    Ref<VSWyreChannel> self(this);
    obDispatchAsync(_queue.get(), [self] { self->resumeReading(); });
}

void VSWyreChannel::armStallTimer() {
    double next = std::min(_inputDeadline, outputDeadline());
    if (!(next < _timerDeadline) || _disconnected) return;
    _timerDeadline = next;
    bool made = !_stallTimer;
    if (made) {
        _stallTimer = OBDispatchSource::make(OBDispatchSourceType::Timer, 0, 0, _queue.get());
        Weak<VSWyreChannel> weak(this);
        _stallTimer->setEventHandler([weak] {
            if (auto self = weak.lock()) self->stalled();
        });
    }
    _stallTimer->setTimer(obDispatchTimeAfterSeconds(next - now()), OBDispatchTimeForever, 0);
    if (made) _stallTimer->resume();
}

void VSWyreChannel::stalled() {
    _timerDeadline = Never;
    double due = now() + 1e-6;  // a deadline within a microsecond counts as due
    if (_inputDeadline <= due || outputDeadline() <= due) {
        VSDebugLog(1, "VSWyreChannel: closing a connection that stalled (pid %d, %zu bytes of output waiting)",
                   _peer ? _peer->pid() : 0, queuedOutputBytes());
        return disconnect();
    }
    armStallTimer();
}

void VSWyreChannel::stopSources() {
    if (_stallTimer) _stallTimer->cancel();
    if (_writeSource) _writeSource->cancel();
    if (_writeFd >= 0) ::close(std::exchange(_writeFd, -1));  // the source no longer watches it
    if (!_source) return;
    _source->cancel();
    // A paused source runs its cancel handler, which closes the socket, once resumed.
    if (std::exchange(_readingPaused, false)) _source->resume();
}

void VSWyreChannel::disconnect() {
    if (std::exchange(_disconnected, true)) return;
    std::map<uint64_t, Pending> pending;
    {
        std::lock_guard lock(_writeLock);
        // A last try for what waits (a cancel right after a send).
        sendJoinedLocked();
        if (_open) flushOutput();
        _open = false;
        dropOutput();
        // No write uses the descriptor from now on; the source's cancel closes it.
        if (!_source) {
            ::close(_fd);
            _fd = -1;
        }
    }
    {
        std::lock_guard lock(_pendingLock);
        _awaitsReplies = false;
        pending.swap(_pending);
    }
    stopSources();
    // The event handler holds the channel; let it go once the current delivery is over.
    if (_source) obDispatchAsync(_queue.get(), [source = _source] { source->setEventHandler(nullptr); });
    for (int fd : _descriptors) ::close(fd);
    _descriptors.clear();
    chargeUnfinished(0);
    _input.clear();
    releaseInput();
    _replyParts.clear();
    for (auto& [serial, waiter] : pending) answer(waiter, nullptr);
    auto handler = std::move(_disconnectHandler);
    _messageHandler = nullptr;
    if (handler) handler(this);
}

void VSWyreChannel::obRegister(OBRegistry& r) { r.def<VSWyreChannel, OBObject>("VSWyreChannel"); }
