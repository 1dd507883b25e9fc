#include "platform/frameworks/tradewell/VSStoreDaemonConnection.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSWyreConnection.h"
#include "platform/frameworks/tradewell/VSWyreDictionary.h"
#include "platform/frameworks/tradewell/VSWyreServer.h"

#include <sys/stat.h>

#include <atomic>
#include <memory>

OB_REGISTERS(VSStoreDaemonConnection);

VSStoreDaemonConnection* VSStoreDaemonConnection::sharedConnection() {
    static VSStoreDaemonConnection* connection = adopt(new VSStoreDaemonConnection()).leak();
    return connection;
}

namespace {

// All zero when there is no socket file.
std::array<uint64_t, 3> socketIdentity(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return {};
    return {uint64_t(status.st_dev), uint64_t(status.st_ino),
            uint64_t(status.st_ctim.tv_sec) * 1000000000u + uint64_t(status.st_ctim.tv_nsec)};
}

}  // namespace

Ref<VSWyreChannel> VSStoreDaemonConnection::channel(Ref<OBError>* outError) {
    std::string path = VSWyreChannel::socketPathForService(VSWyreMainServiceName);
    // A connection to a daemon that has just stopped may not have heard its end yet: sent there, a
    // request would wait its whole time-out. A daemon started since listens on a new socket file.
    const std::array<uint64_t, 3> identity = socketIdentity(path);
    std::lock_guard guard(_lock);
    if (_channel && _channel->isValid() && path == _socketPath && identity == _socketIdentity) return _channel;
    if (_channel) _channel->cancel();
    _channel = VSWyreChannel::connectToPath(path, outError);
    _socketPath = path;
    _socketIdentity = identity;
    if (!_channel) return nullptr;
    Weak<VSStoreDaemonConnection> weak(this);
    VSWyreChannel* made = _channel.get();
    _channel->setDisconnectHandler([weak, made](VSWyreChannel*) {
        auto self = weak.lock();
        if (!self) return;
        std::lock_guard guard(self->_lock);
        if (self->_channel.get() == made) self->_channel = nullptr;
    });
    // The daemon sends nothing unasked on this connection; news come on the endpoints clients give it.
    _channel->setMessageHandler([](VSWyreChannel*, const Ref<VSWyreMessage>&) {});
    _channel->resume();
    return _channel;
}

bool VSStoreDaemonConnection::sendMessage(VSWyreMessage* message) {
    auto connection = channel(nullptr);
    return connection && connection->sendMessage(message);
}

void VSStoreDaemonConnection::sendMessage_timeout_queue_replyBlock(VSWyreMessage* message, double timeout, OBDispatchQueue* queue,
                                                                   ReplyBlock block) {
    Ref<OBDispatchQueue> target(queue ? queue : obDispatchGetGlobalQueue());
    struct Once {
        std::atomic<bool> answered{false};
        ReplyBlock block;
    };
    auto once = std::make_shared<Once>();
    once->block = std::move(block);
    auto finish = [once](const Ref<VSWyreMessage>& reply, const Ref<OBError>& error) {
        if (once->answered.exchange(true)) return;
        ReplyBlock run = std::move(once->block);
        run(reply, error);
    };
    Ref<OBError> error;
    auto connection = channel(&error);
    if (!connection) {
        Ref<OBError> unreachable = VSError(VSErrorConnectionInvalid, "The store daemon cannot be reached");
        obDispatchAsync(target.get(), [finish, unreachable] { finish(nullptr, unreachable); });
        return;
    }
    connection->sendMessageWithReply(message, target.get(), [finish](const Ref<VSWyreMessage>& reply, const Ref<OBError>& failure) {
        finish(reply, reply ? nullptr : (failure ? failure : VSError(VSErrorConnectionInvalid)));
    });
    obDispatchAfterSeconds(timeout > 0 ? timeout : VSStoreDaemonDefaultTimeout, target.get(), [finish] {
        finish(nullptr, VSError(VSErrorConnectionInvalid, "The store daemon did not answer in time"));
    });
}

std::function<void(const Ref<OBError>&)> VSStoreDaemonConnection::sendRequest_timeout_queue_responseBlock(
    VSWyreMessage* message, double timeout, OBDispatchQueue* queue, ResponseBlock block) {
    Ref<OBDispatchQueue> target(queue ? queue : obDispatchGetGlobalQueue());
    struct Once {
        std::atomic<bool> answered{false};
        ResponseBlock block;
        Ref<VSWyreConnection> endpoint;
    };
    auto once = std::make_shared<Once>();
    once->block = std::move(block);
    once->endpoint = VSWyreConnection::make();
    auto finish = [once, target](const OBValue& response, const Ref<OBError>& error) {
        if (once->answered.exchange(true)) return;
        ResponseBlock run = std::move(once->block);
        Ref<VSWyreConnection> endpoint = std::move(once->endpoint);
        obDispatchAsync(target.get(), [run, endpoint, response, error] {
            if (endpoint) endpoint->cancel();
            if (run) run(response, error);
        });
    };
    once->endpoint->setMessageBlock([finish](const Ref<VSWyreMessage>& arrived) {
        OBValue response = VSWyreCreateCFObjectFromWyreObject(arrived->dictionary());
        Ref<OBError> refusal = errorInReply(arrived.get(), "2");
        if (response["0"].longLongValue() != VSStoreDaemonResponseMessage) refusal = malformedReplyError("a queued request");
        finish(refusal ? OBValue() : response, refusal);
    });
    once->endpoint->setDisconnectBlock([finish] { finish(OBValue(), VSError(VSErrorConnectionInvalid, "The store daemon went away")); });
    message->setValue("2", OBValue(once->endpoint->createWyreEndpoint()));
    if (!sendMessage(message)) finish(OBValue(), VSError(VSErrorConnectionInvalid, "The store daemon cannot be reached"));
    obDispatchAfterSeconds(timeout > 0 ? timeout : VSStoreDaemonDefaultTimeout, target.get(), [finish] {
        finish(OBValue(), VSError(VSErrorConnectionInvalid, "The store daemon did not answer in time"));
    });
    return [finish](const Ref<OBError>& error) { finish(OBValue(), error); };
}

void VSStoreDaemonConnection::sendMessage_timeout_boolBlock(VSWyreMessage* message, double timeout, std::string_view what, BoolBlock block) {
    sendMessage_timeout_queue_replyBlock(message, timeout, nullptr,
                                         [block, what = std::string(what)](const Ref<VSWyreMessage>& reply, const Ref<OBError>& error) {
                                             if (!block) return;
                                             if (error) return block(false, error);
                                             OBValue value = reply->valueForKey("0");
                                             if (!value.isBool()) return block(false, malformedReplyError(what));
                                             block(value.boolValue(), nullptr);
                                         });
}

void VSStoreDaemonConnection::invalidate() {
    std::lock_guard guard(_lock);
    if (_channel) _channel->cancel();
    _channel = nullptr;
}

Ref<OBError> VSStoreDaemonConnection::errorInReply(const VSWyreMessage* reply, std::string_view key) {
    if (!reply) return nullptr;
    OBValue value = VSWyreCreateCFObjectFromWyreObject(reply->valueForKey(key));
    if (auto error = value.objectAs<OBError>()) return error;
    if (value.isNumber() && !value.isBool()) return VSError(value.longLongValue());
    return nullptr;
}

Ref<OBError> VSStoreDaemonConnection::malformedReplyError(std::string_view what) {
    return VSError(VSErrorConnectionInvalid, "The store daemon's answer to " + std::string(what) + " does not have the expected form");
}

void VSStoreDaemonConnection::obRegister(OBRegistry& r) {
    r.def<VSStoreDaemonConnection, OBObject>("VSStoreDaemonConnection")
        .classMethod("sharedConnection", &VSStoreDaemonConnection::sharedConnection)
        .exposed("invalidate", &VSStoreDaemonConnection::invalidate);
}
