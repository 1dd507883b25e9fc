#pragma once
// The desktop host's end of a host-link session: it opens the link, sends the
// agent its messages, and while it waits for the agent's next message serves
// the agent's drive requests through a handler, with the agent's files
// reachable through device I/O. Blocking; one thread uses a connection.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <deque>
#include <optional>
#include <string>

class OBRegistry;
class TXFrameChannel;
class TXHostDriveHandler;

class TXHostConnection : public OBObject {
public:
    struct Event {
        enum class Kind { Message, Disconnected, Failed } kind = Kind::Failed;
        OBDictionary message;               // Message
        std::optional<std::string> reason;  // Disconnected: the device's reason, if it gave one
        std::string error;                  // Failed
    };

    // Connects over TCP and opens the link; null with the text on failure.
    static Ref<TXHostConnection> connectToDevice(const std::string& host, int port, std::string* error);
    // Takes over a connected socket and opens the link.
    static Ref<TXHostConnection> makeWithSocket(int fd, std::string* error);
    ~TXHostConnection() override;

    int descriptor() const noexcept { return _fd; }
    TXFrameChannel* channel() const noexcept { return _channel.get(); }

    bool sendMessage(const OBDictionary& message, std::string* error);
    // Serves drive requests (with `handler`, or refuses them without one) and progress
    // until the device sends a message or the session ends.
    Event waitForMessage(TXHostDriveHandler* handler);
    // Ends the session; a reason tells the device why.
    bool disconnect(const std::optional<std::string>& reason, std::string* error);

    static void obRegister(OBRegistry&);

private:
    explicit TXHostConnection(int fd);
    bool openLink(std::string* error);
    bool serveDriveRequest(const OBDictionary& request, TXHostDriveHandler* handler, std::string* error);

    int _fd;
    Ref<TXFrameChannel> _channel;
    // The device's requests and progress that came while a request was still being served.
    std::deque<OBDictionary> _ahead;
};
