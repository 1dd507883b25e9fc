#include "platform/frameworks/tradewell/VKWyreConnection.h"

#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBDispatchSemaphore.h"
#include "platform/frameworks/tradewell/VSWyreChannel.h"
#include "platform/frameworks/tradewell/VSWyreEndpoint.h"
#include "platform/frameworks/tradewell/VSWyreMessage.h"

#include <atomic>
#include <memory>

OB_REGISTERS(VKWyreConnection);

VKWyreConnection::VKWyreConnection()
    : _dispatchQueue(obDispatchQueueCreate("com.orivane.Paywick.VKWyreConnection")), _installed(std::make_shared<Blocks>()) {}

VKWyreConnection::~VKWyreConnection() = default;

Ref<VKWyreConnection> VKWyreConnection::initWithServiceName(const std::optional<std::string>& name) {
    if (!name) return initWithWyreConnection(nullptr);
    Ref<VSWyreChannel> channel = VSWyreChannel::connectToService(*name, nullptr);
    return channel ? initWithWyreConnection(channel.get()) : nullptr;
}

Ref<VKWyreConnection> VKWyreConnection::initWithWyreConnection(VSWyreChannel* connection) {
    Ref<VKWyreConnection> wrapper = adopt(new VKWyreConnection());
    wrapper->_connection = connection;
    if (connection) {
        // The wrapped connection's own messages are not the wrapper's: only its end is.
        Weak<VKWyreConnection> weak(wrapper);
        connection->setMessageHandler([](VSWyreChannel*, const Ref<VSWyreMessage>&) {});
        connection->setDisconnectHandler([weak](VSWyreChannel*) {
            Ref<VKWyreConnection> self = weak.lock();
            std::shared_ptr<Blocks> blocks;
            if (self) obDispatchSync(self->_dispatchQueue.get(), [&] { blocks = self->_installed; });
            if (blocks && blocks->disconnect) blocks->disconnect();
        });
        connection->resume();
    }
    return wrapper;
}

Ref<VSWyreEndpoint> VKWyreConnection::createWyreEndpoint() {
    if (_connection) return nullptr;
    Ref<VSWyreChannel> peer;
    Ref<VSWyreEndpoint> endpoint = VSWyreChannel::makeEndpointPair(&peer);
    if (!endpoint || !peer) return nullptr;
    _acceptPeer(peer);
    return endpoint;
}

void VKWyreConnection::_acceptPeer(const Ref<VSWyreChannel>& peer) {
    std::shared_ptr<Blocks> blocks;
    obDispatchSync(_dispatchQueue.get(), [&] {
        blocks = _installed;
        _peers.push_back(peer);
    });
    peer->setMessageHandler([blocks](VSWyreChannel* channel, const Ref<VSWyreMessage>& message) {
        if (blocks->message) blocks->message(message, channel);
    });
    peer->setDisconnectHandler([blocks](VSWyreChannel*) {
        if (blocks->disconnect) blocks->disconnect();
    });
    peer->resume();
}

bool VKWyreConnection::sendMessage(VSWyreMessage* message) {
    if (_connection) return _connection->sendMessage(message);
    std::vector<Ref<VSWyreChannel>> peers;
    obDispatchSync(_dispatchQueue.get(), [&] { peers = _peers; });
    bool sent = false;
    for (const auto& peer : peers) sent = peer->sendMessage(message) || sent;
    return sent;
}

void VKWyreConnection::sendMessage_withReply(VSWyreMessage* message, ReplyBlock block) {
    Ref<VSWyreChannel> channel = _connection;
    if (!channel) obDispatchSync(_dispatchQueue.get(), [&] { channel = _peers.empty() ? nullptr : _peers.back(); });
    auto handler = [block](const Ref<VSWyreMessage>& reply, const Ref<OBError>&) {
        if (block) block(reply);
    };
    if (!channel) return obDispatchAsync(obDispatchGetGlobalQueue(), [handler] { handler(nullptr, nullptr); });
    channel->sendMessageWithReply(message, obDispatchGetGlobalQueue(), handler);
}

void VKWyreConnection::sendSynchronousMessage_withReply(VSWyreMessage* message, ReplyBlock block) {
    Ref<OBDispatchSemaphore> done = OBDispatchSemaphore::make(0);
    sendMessage_withReply(message, [block, done](const Ref<VSWyreMessage>& reply) {
        if (block) block(reply);
        done->signal();
    });
    done->wait(OBDispatchTimeForever);
}

VKWyreConnection::MessageBlock VKWyreConnection::messageBlock() const {
    MessageBlock block;
    obDispatchSync(_dispatchQueue.get(), [&] { block = _messageBlock; });
    return block;
}

void VKWyreConnection::setMessageBlock(MessageBlock block) {
    obDispatchSync(_dispatchQueue.get(), [&] {
        _messageBlock = std::move(block);
        _reloadEventHandler();
    });
}

VKWyreConnection::DisconnectBlock VKWyreConnection::disconnectBlock() const {
    DisconnectBlock block;
    obDispatchSync(_dispatchQueue.get(), [&] { block = _disconnectBlock; });
    return block;
}

void VKWyreConnection::setDisconnectBlock(DisconnectBlock block) {
    obDispatchSync(_dispatchQueue.get(), [&] {
        _disconnectBlock = std::move(block);
        _reloadEventHandler();
    });
}

// Called on the wrapper's queue: the blocks as they are now, for the connection and the peers to come.
void VKWyreConnection::_reloadEventHandler() { _installed = std::make_shared<Blocks>(Blocks{_messageBlock, _disconnectBlock}); }

void VKWyreConnection::obRegister(OBRegistry& r) {
    r.def<VKWyreConnection, OBObject>("VKWyreConnection")
        .exposed("createWyreEndpoint", &VKWyreConnection::createWyreEndpoint)
        .exposed("sendMessage:", &VKWyreConnection::sendMessage);
}
