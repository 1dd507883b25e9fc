#include "platform/frameworks/tradewell/VSWyreChannel.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchSemaphore.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSWyreCoding.h"
#include "platform/system/PSUnixSocket.h"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

OB_REGISTERS(VSWyreChannel);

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
    if (_source) _source->cancel();
    else if (_fd >= 0) ::close(_fd);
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
}

void VSWyreChannel::cancel() {
    Ref<VSWyreChannel> self(this);
    obDispatchAsync(_queue.get(), [self] { self->disconnect(); });
}

bool VSWyreChannel::isValid() const {
    std::lock_guard lock(_writeLock);
    return _open;
}

bool VSWyreChannel::write(VSWyreMessage* message, uint64_t serial, bool wantsReply) {
    if (!message) return false;
    VSWyreFrame frame{serial, message->replyTo(), wantsReply, message->dictionary()};
    std::vector<int> fds;
    auto bytes = VSWyreCoding::encode(frame, fds);
    if (!bytes) {
        VSDebugLog(1, "VSWyreChannel: a message that cannot travel was not sent: %@", message);
        return false;
    }
    std::lock_guard lock(_writeLock);
    if (!_open) return false;
    size_t first = 0;
    if (!fds.empty()) {
        // The descriptors ride with the frame's first bytes.
        char control[CMSG_SPACE(sizeof(int) * 250)];
        std::memset(control, 0, sizeof control);
        iovec io{bytes->data(), bytes->size()};
        msghdr header{};
        header.msg_iov = &io;
        header.msg_iovlen = 1;
        header.msg_control = control;
        header.msg_controllen = CMSG_SPACE(sizeof(int) * fds.size());
        cmsghdr* cmsg = CMSG_FIRSTHDR(&header);
        cmsg->cmsg_level = SOL_SOCKET;
        cmsg->cmsg_type = SCM_RIGHTS;
        cmsg->cmsg_len = CMSG_LEN(sizeof(int) * fds.size());
        std::memcpy(CMSG_DATA(cmsg), fds.data(), sizeof(int) * fds.size());
        ssize_t n;
        do n = ::sendmsg(_fd, &header, MSG_NOSIGNAL);
        while (n < 0 && errno == EINTR);
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // Full: wait for room, then try once more.
            pollfd pfd{_fd, POLLOUT, 0};
            if (::poll(&pfd, 1, 10000) <= 0) return false;
            n = ::sendmsg(_fd, &header, MSG_NOSIGNAL);
        }
        if (n <= 0) return false;
        first = size_t(n);
    }
    return PSUnixSocket::writeAll(_fd, bytes->data() + first, bytes->size() - first);
}

bool VSWyreChannel::sendMessage(VSWyreMessage* message) {
    return write(message, message && message->isReply() ? 0 : _nextSerial++, false);
}

void VSWyreChannel::sendMessageWithReply(VSWyreMessage* message, OBDispatchQueue* queue, ReplyHandler handler) {
    uint64_t serial = _nextSerial++;
    Ref<OBDispatchQueue> target(queue ? queue : obDispatchGetGlobalQueue());
    bool registered = false;
    {
        std::lock_guard lock(_writeLock);
        if (_open) {
            _pending[serial] = Pending{target, handler};
            registered = true;
        }
    }
    if (registered && write(message, serial, true)) return;
    bool stillPending = false;
    {
        std::lock_guard lock(_writeLock);
        stillPending = _pending.erase(serial) > 0;
    }
    // A disconnect that raced with the write has already answered the handler.
    if (!registered || stillPending)
        obDispatchAsync(target.get(), [handler] { handler(nullptr, VSError(VSErrorConnectionInvalid, "The connection is invalid.")); });
}

Ref<VSWyreMessage> VSWyreChannel::sendMessageWithReplySync(VSWyreMessage* message, Ref<OBError>* outError) {
    auto done = OBDispatchSemaphore::make(0);
    Ref<VSWyreMessage> reply;
    Ref<OBError> error;
    sendMessageWithReply(message, nullptr, [&](const Ref<VSWyreMessage>& r, const Ref<OBError>& e) {
        reply = r;
        error = e;
        done->signal();
    });
    done->wait(OBDispatchTimeForever);
    if (outError) *outError = error;
    return reply;
}

void VSWyreChannel::readable() {
    bool ended = false;
    for (;;) {
        char buffer[1 << 16];
        char control[CMSG_SPACE(sizeof(int) * 64)];
        iovec io{buffer, sizeof buffer};
        msghdr header{};
        header.msg_iov = &io;
        header.msg_iovlen = 1;
        header.msg_control = control;
        header.msg_controllen = sizeof control;
        ssize_t n = ::recvmsg(_fd, &header, MSG_CMSG_CLOEXEC | MSG_DONTWAIT);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        for (cmsghdr* cmsg = CMSG_FIRSTHDR(&header); cmsg; cmsg = CMSG_NXTHDR(&header, cmsg)) {
            if (cmsg->cmsg_level != SOL_SOCKET || cmsg->cmsg_type != SCM_RIGHTS) continue;
            size_t count = (cmsg->cmsg_len - CMSG_LEN(0)) / sizeof(int);
            const int* received = reinterpret_cast<const int*>(CMSG_DATA(cmsg));
            for (size_t i = 0; i < count; ++i) _descriptors.push_back(received[i]);
        }
        if (n <= 0) {
            ended = true;
            break;
        }
        _input.append(buffer, size_t(n));
        if (_descriptors.size() > 1024) {
            ended = true;  // a peer flooding us with descriptors
            break;
        }
    }
    size_t offset = 0;
    for (;;) {
        VSWyreFrame frame;
        size_t used = 0;
        auto result = VSWyreCoding::decode(std::string_view(_input).substr(offset), &used, _descriptors, frame);
        if (result == VSWyreCoding::Result::NeedMore) break;
        if (result == VSWyreCoding::Result::Malformed) {
            VSDebugLog(1, "VSWyreChannel: closing a connection that sent a malformed frame (pid %d)", _peer ? _peer->pid() : 0);
            ended = true;
            break;
        }
        offset += used;
        if (frame.replyTo != 0) {
            Pending pending;
            {
                std::lock_guard lock(_writeLock);
                auto it = _pending.find(frame.replyTo);
                if (it == _pending.end()) continue;  // a reply nobody waits for
                pending = std::move(it->second);
                _pending.erase(it);
            }
            auto reply = VSWyreMessage::makeReceived(std::move(frame.dictionary), frame.serial, frame.replyTo, false);
            obDispatchAsync(pending.queue.get(), [pending, reply] { pending.handler(reply, nullptr); });
            continue;
        }
        if (_messageHandler)
            _messageHandler(this, VSWyreMessage::makeReceived(std::move(frame.dictionary), frame.serial, 0, frame.wantsReply));
    }
    _input.erase(0, offset);
    if (ended) disconnect();
}

void VSWyreChannel::disconnect() {
    std::map<uint64_t, Pending> pending;
    {
        std::lock_guard lock(_writeLock);
        if (!_open) return;
        _open = false;
        pending.swap(_pending);
        // No write uses the descriptor from now on; the source's cancel closes it.
        if (!_source) {
            ::close(_fd);
            _fd = -1;
        }
    }
    if (_source) {
        _source->cancel();
        // The event handler holds the channel; let it go once the current delivery is over.
        obDispatchAsync(_queue.get(), [source = _source] { source->setEventHandler(nullptr); });
    }
    for (int fd : _descriptors) ::close(fd);
    _descriptors.clear();
    for (auto& [serial, waiter] : pending) {
        auto handler = waiter.handler;
        obDispatchAsync(waiter.queue.get(),
                        [handler] { handler(nullptr, VSError(VSErrorConnectionInvalid, "The connection is invalid.")); });
    }
    auto handler = std::move(_disconnectHandler);
    _messageHandler = nullptr;
    if (handler) handler(this);
}

void VSWyreChannel::obRegister(OBRegistry& r) { r.def<VSWyreChannel, OBObject>("VSWyreChannel"); }
