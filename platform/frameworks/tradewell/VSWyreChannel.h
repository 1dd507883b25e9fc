#pragma once
// The platform's inter-process connection: one Unix stream socket that
// carries frames of typed values (VSWyreCoding) both ways. Requests that want
// a reply get one matched by serial number; endpoints travel as descriptors;
// the peer going away (or talking nonsense: a frame too long or that does not
// decode) ends the connection once, failing every reply still awaited and
// telling the disconnect handler. Incoming messages and the disconnect are
// handled on the channel's own serial queue, in the order they came.

#include "platform/core/OBError.h"
#include "platform/core/OBObject.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBDispatchSource.h"
#include "platform/frameworks/tradewell/VSWyreEndpoint.h"
#include "platform/frameworks/tradewell/VSWyreMessage.h"
#include "platform/frameworks/tradewell/VSWyrePeer.h"

#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

class OBRegistry;

class VSWyreChannel : public OBObject {
public:
    using MessageHandler = std::function<void(VSWyreChannel* channel, const Ref<VSWyreMessage>& message)>;
    using ReplyHandler = std::function<void(const Ref<VSWyreMessage>& reply, const Ref<OBError>& error)>;
    using DisconnectHandler = std::function<void(VSWyreChannel* channel)>;

    // "<run folder>/<name>.sock": where a named service listens.
    static std::string socketPathForService(std::string_view name);
    static Ref<VSWyreChannel> connectToService(std::string_view name, Ref<OBError>* outError);
    static Ref<VSWyreChannel> connectToPath(const std::string& path, Ref<OBError>* outError);
    // Takes ownership of a connected socket.
    static Ref<VSWyreChannel> makeWithDescriptor(int fd);
    // A connection to whoever holds the other end of the endpoint (the endpoint is used up).
    static Ref<VSWyreChannel> makeWithEndpoint(VSWyreEndpoint* endpoint);
    // A connected pair: *kept is this process's end, the endpoint goes to another process.
    static Ref<VSWyreEndpoint> makeEndpointPair(Ref<VSWyreChannel>* kept);
    ~VSWyreChannel() override;

    // Set both before resume().
    void setMessageHandler(MessageHandler handler);
    void setDisconnectHandler(DisconnectHandler handler);
    void resume();
    void cancel();
    bool isValid() const;

    // A message, or a reply made by createReply(); false when it cannot travel or the
    // connection is gone.
    bool sendMessage(VSWyreMessage* message);
    // The handler runs once on the queue (a global one when null): with the reply, or with
    // VSErrorDomain VSErrorConnectionInvalid when the connection ends first.
    void sendMessageWithReply(VSWyreMessage* message, OBDispatchQueue* queue, ReplyHandler handler);
    // Waits for the reply (never call it on the channel's own queue).
    Ref<VSWyreMessage> sendMessageWithReplySync(VSWyreMessage* message, Ref<OBError>* outError);

    VSWyrePeer* peer() const noexcept { return _peer.get(); }
    OBDispatchQueue* queue() const noexcept { return _queue.get(); }

    static void obRegister(OBRegistry&);

private:
    VSWyreChannel() = default;
    bool write(VSWyreMessage* message, uint64_t serial, bool wantsReply);
    void readable();
    void disconnect();

    int _fd = -1;
    Ref<VSWyrePeer> _peer;
    Ref<OBDispatchQueue> _queue;
    Ref<OBDispatchSource> _source;
    MessageHandler _messageHandler;
    DisconnectHandler _disconnectHandler;
    std::string _input;
    std::deque<int> _descriptors;
    bool _resumed = false;

    mutable std::mutex _writeLock;  // one frame at a time; also guards _open and the pending replies
    bool _open = true;
    std::atomic<uint64_t> _nextSerial{1};
    struct Pending {
        Ref<OBDispatchQueue> queue;
        ReplyHandler handler;
    };
    std::map<uint64_t, Pending> _pending;
};
