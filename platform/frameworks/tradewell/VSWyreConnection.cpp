/*
 * Wraps one channel and passes its messages and its disconnection to blocks that can be set at any
 * time. Both ways of getting a channel, wrapping one or making an endpoint pair, end in attach(),
 * which installs the handlers and starts it. The lock guards the channel pointer, the blocks and
 * the disconnected flag; the blocks themselves run outside it.
 */
#include "platform/frameworks/tradewell/VSWyreConnection.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSError.h"

OB_REGISTERS(VSWyreConnection);

Ref<VSWyreConnection> VSWyreConnection::makeWithWyreConnection(VSWyreChannel* connection) {
    if (!connection) return nullptr;
    Ref<VSWyreConnection> wrapper = adopt(new VSWyreConnection());
    // No other thread knows the wrapper yet, so attach() needs no lock here.
    wrapper->attach(Ref<VSWyreChannel>(connection));
    return wrapper;
}

Ref<VSWyreConnection> VSWyreConnection::make() { return adopt(new VSWyreConnection()); }

VSWyreConnection::~VSWyreConnection() {
    if (_channel) _channel->cancel();
}

// Takes no lock itself, because createWyreEndpoint() calls it with the mutex held and a std::mutex
// cannot be locked twice by one thread.
void VSWyreConnection::attach(const Ref<VSWyreChannel>& channel) {
    _channel = channel;
    // The connection owns the channel and the channel keeps these handlers, so a strong reference
    // would form a cycle and the destructor would never run.
    Weak<VSWyreConnection> weak(this);
    channel->setMessageHandler([weak](VSWyreChannel*, const Ref<VSWyreMessage>& message) {
        auto self = weak.lock();
        if (!self) return;
        MessageBlock block;
        {
            // The block is copied out under the lock and called after it is released, so it may
            // itself call setMessageBlock() or send.
            std::lock_guard lock(self->_lock);
            block = self->_messageBlock;
        }
        if (block) block(message);
    });
    channel->setDisconnectHandler([weak](VSWyreChannel*) {
        auto self = weak.lock();
        if (!self) return;
        std::function<void()> block;
        {
            std::lock_guard lock(self->_lock);
            self->_disconnected = true;
            // Moving the block out, in the same locked step that sets the flag, leaves nothing to
            // run a second time.
            block = std::move(self->_disconnectBlock);
        }
        if (block) block();
    });
    // Comes last, so that both handlers are in place before the channel starts.
    channel->resume();
}

bool VSWyreConnection::sendMessage(const OBValue& dictionary) {
    Ref<VSWyreChannel> channel = Ref<VSWyreChannel>(wyreConnection());
    return channel && channel->sendMessage(VSWyreMessage::make(dictionary).get());
}

void VSWyreConnection::sendMessage_withReply(const OBValue& dictionary, ReplyBlock block) {
    Ref<VSWyreChannel> channel = Ref<VSWyreChannel>(wyreConnection());
    if (!channel) {
        // The failure is delivered from a queue, so the caller's block does not run inside this
        // call.
        obDispatchAsync(obDispatchGetGlobalQueue(),
                        [block] { block({}, VSError(VSErrorConnectionInvalid, "The connection is invalid.")); });
        return;
    }
    channel->sendMessageWithReply(VSWyreMessage::make(dictionary).get(), nullptr,
                                  [block](const Ref<VSWyreMessage>& reply, const Ref<OBError>& error) {
                                      block(reply ? reply->dictionary() : OBValue(), error);
                                  });
}

void VSWyreConnection::setDisconnectBlock(std::function<void()> block) {
    bool runNow = false;
    {
        std::lock_guard lock(_lock);
        // The flag and the stored block are looked at under one lock: a block set before the
        // disconnection is run by the handler, one set after it is dispatched below, and none
        // falls between.
        if (_disconnected) runNow = block != nullptr;
        else _disconnectBlock = block;
    }
    if (runNow) obDispatchAsync(obDispatchGetGlobalQueue(), block);
}

void VSWyreConnection::setMessageBlock(MessageBlock block) {
    std::lock_guard lock(_lock);
    _messageBlock = std::move(block);
}

Ref<VSWyreEndpoint> VSWyreConnection::createWyreEndpoint() {
    {
        std::lock_guard lock(_lock);
        if (_channel) return nullptr;
    }
    Ref<VSWyreChannel> kept;
    Ref<VSWyreEndpoint> endpoint = VSWyreChannel::makeEndpointPair(&kept);
    if (!endpoint) return nullptr;
    // The pair was made without the lock, so another thread may have attached a channel meanwhile;
    // the second check lets just one of them win.
    std::lock_guard lock(_lock);
    if (_channel) return nullptr;
    attach(kept);
    return endpoint;
}

// Once attach() has set the channel it is not replaced or cleared, so the plain pointer stays good
// as long as this connection lives.
VSWyreChannel* VSWyreConnection::wyreConnection() const {
    std::lock_guard lock(_lock);
    return _channel.get();
}

void VSWyreConnection::cancel() {
    if (auto* channel = wyreConnection()) channel->cancel();
}

void VSWyreConnection::obRegister(OBRegistry& r) { r.def<VSWyreConnection, OBObject>("VSWyreConnection"); }
