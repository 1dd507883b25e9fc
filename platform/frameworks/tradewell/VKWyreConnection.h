#pragma once
// The in-app side's wrapper of one inter-process connection: it owns the
// connection, turns its events into a message block and a disconnect block,
// and sends messages with or without a reply, also waiting for one. Made
// without a service name it is a listener: its peers connect back through the
// endpoints it makes, and their messages reach the message block with the peer.
// The blocks are read and replaced on the wrapper's serial queue; a peer keeps
// the blocks it was given when it was accepted.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class OBDispatchQueue;
class OBRegistry;
class VSWyreChannel;
class VSWyreEndpoint;
class VSWyreMessage;

class VKWyreConnection : public OBObject {
public:
    using MessageBlock = std::function<void(const Ref<VSWyreMessage>& message, VSWyreChannel* peer)>;
    using DisconnectBlock = std::function<void()>;
    using ReplyBlock = std::function<void(const Ref<VSWyreMessage>& reply)>;

    static Ref<VKWyreConnection> make() { return initWithServiceName(std::nullopt); }
    // A connection to the named service, or a listener without a name; none when the service cannot be reached.
    static Ref<VKWyreConnection> initWithServiceName(const std::optional<std::string>& name);
    static Ref<VKWyreConnection> initWithWyreConnection(VSWyreChannel* connection);
    ~VKWyreConnection() override;

    // An endpoint another process connects back through (a listener's new peer); none for a plain connection.
    Ref<VSWyreEndpoint> createWyreEndpoint();
    bool sendMessage(VSWyreMessage* message);
    // The block runs on the default-priority global queue with the reply (none when the connection ended first).
    void sendMessage_withReply(VSWyreMessage* message, ReplyBlock block);
    // Sends as above and waits, without a time limit, until the block has run.
    void sendSynchronousMessage_withReply(VSWyreMessage* message, ReplyBlock block);

    MessageBlock messageBlock() const;
    void setMessageBlock(MessageBlock block);
    DisconnectBlock disconnectBlock() const;
    void setDisconnectBlock(DisconnectBlock block);

    static void obRegister(OBRegistry&);

private:
    VKWyreConnection();
    // The blocks as they are now become those the connection and new peers run.
    void _reloadEventHandler();
    void _acceptPeer(const Ref<VSWyreChannel>& peer);

    struct Blocks {
        MessageBlock message;
        DisconnectBlock disconnect;
    };
    Ref<OBDispatchQueue> _dispatchQueue;
    Ref<VSWyreChannel> _connection;     // none for a listener
    std::vector<Ref<VSWyreChannel>> _peers;
    MessageBlock _messageBlock;         // on _dispatchQueue
    DisconnectBlock _disconnectBlock;   // on _dispatchQueue
    std::shared_ptr<Blocks> _installed; // what the handlers run, replaced whole at each reinstall
};
