#pragma once
// The process's one connection to the store daemon ("com.orivane.vendord"),
// made on first use and made again once the daemon has gone (the launcher
// starts it on the next connection) or the device root has moved. Every
// request that wants a reply gets exactly one answer: the reply, or one error
// when the daemon cannot be reached, goes away, or does not answer within the
// request's time-out on the dispatch clock.

#include "platform/core/OBError.h"
#include "platform/core/OBObject.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/tradewell/VSWyreChannel.h"

#include <array>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

class OBRegistry;

inline constexpr double VSStoreDaemonDefaultTimeout = 60.0;
inline constexpr int64_t VSStoreDaemonResponseMessage = 1011;

class VSStoreDaemonConnection : public OBObject {
public:
    using ReplyBlock = std::function<void(const Ref<VSWyreMessage>& reply, const Ref<OBError>& error)>;

    static VSStoreDaemonConnection* sharedConnection();

    // A message that wants no reply; false when the daemon cannot be reached.
    bool sendMessage(VSWyreMessage* message);
    // The block runs once on `queue` (a global one when null).
    void sendMessage_timeout_queue_replyBlock(VSWyreMessage* message, double timeout, OBDispatchQueue* queue, ReplyBlock block);
    // A queued request answered as a response on an endpoint of its own (put under "2"):
    // {"0": 1011, "1": result, "2": error}. The block runs once on `queue` (a global one when
    // null) with the response's dictionary, decoded, or with the error; the daemon's refusal, a
    // response without "0" = 1011, its going away and the time-out all end it with an error.
    // The answer function lets the caller give up (an error of its own, or null for none).
    using ResponseBlock = std::function<void(const OBValue& response, const Ref<OBError>& error)>;
    std::function<void(const Ref<OBError>&)> sendRequest_timeout_queue_responseBlock(VSWyreMessage* message, double timeout,
                                                                                     OBDispatchQueue* queue, ResponseBlock block);
    // Lets the current connection go; the next message connects anew.
    void invalidate();

    // The error of an answer: an error object under `key`, or a bare code there (a refusal such as
    // {"2": 107}); null when the key holds neither.
    static Ref<OBError> errorInReply(const VSWyreMessage* reply, std::string_view key);
    // A request whose answer is a boolean under "0": the block runs once with it, or with false and the error.
    using BoolBlock = std::function<void(bool value, const Ref<OBError>& error)>;
    void sendMessage_timeout_boolBlock(VSWyreMessage* message, double timeout, std::string_view what, BoolBlock block);
    // The one error of a reply that does not have the form its request expects.
    static Ref<OBError> malformedReplyError(std::string_view what);

    static void obRegister(OBRegistry&);

private:
    VSStoreDaemonConnection() = default;
    Ref<VSWyreChannel> channel(Ref<OBError>* outError);

    std::mutex _lock;
    Ref<VSWyreChannel> _channel;
    std::string _socketPath;
    // The socket file connected to (device, inode, change time in ns): a daemon started again binds a
    // new one, which may reuse the old one's inode.
    std::array<uint64_t, 3> _socketIdentity{};
};
