#pragma once
// Tradewell's connection wrapper over the platform connection: messages as
// dictionaries, replies as blocks that run once, a disconnect block that runs
// once when the peer goes, and endpoints that let another process connect
// back (the way a client gives the daemon its callback channel).

#include "platform/core/OBError.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/frameworks/tradewell/VSWyreChannel.h"

#include <functional>
#include <mutex>

class OBRegistry;

class VSWyreConnection : public OBObject {
public:
    using ReplyBlock = std::function<void(const OBValue& reply, const Ref<OBError>& error)>;
    using MessageBlock = std::function<void(const Ref<VSWyreMessage>& message)>;

    // Wraps a platform connection (resumed here); null for none.
    static Ref<VSWyreConnection> makeWithWyreConnection(VSWyreChannel* connection);
    // A connection with no peer yet: its peer comes through createWyreEndpoint().
    static Ref<VSWyreConnection> make();
    ~VSWyreConnection() override;

    bool sendMessage(const OBValue& dictionary);
    void sendMessage_withReply(const OBValue& dictionary, ReplyBlock block);
    void setDisconnectBlock(std::function<void()> block);
    void setMessageBlock(MessageBlock block);
    // An endpoint another process can open a connection from; for a connection made with
    // make(), once (null afterwards or for a wrapped one).
    Ref<VSWyreEndpoint> createWyreEndpoint();
    VSWyreChannel* wyreConnection() const;
    void cancel();

    static void obRegister(OBRegistry&);

private:
    VSWyreConnection() = default;
    void attach(const Ref<VSWyreChannel>& channel);

    mutable std::mutex _lock;
    Ref<VSWyreChannel> _channel;
    std::function<void()> _disconnectBlock;
    MessageBlock _messageBlock;
    bool _disconnected = false;
};
