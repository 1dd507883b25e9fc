#pragma once
// The device's end of one host-link session. Bytes are read on a queue of
// its own; the frames wait in an inbox and are delivered on the run loop the
// connection was made on, one per turn, through the three callbacks. A drive
// request sends its frame and runs that run loop in a private mode until the
// host answers, serving the host's device I/O requests meanwhile; the host's
// messages that arrive during the wait stay in the inbox, in order. A request
// may be sent before the one before it is answered: the host serves them in
// the order sent, so device I/O belongs to the oldest request not yet answered. When that
// request's session allows it, the reader starts its opens as they arrive.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/frameworks/tetherix/TXDeviceIOSession.h"
#include "platform/frameworks/tetherix/Tetherix.h"

#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

class OBDispatchQueue;
class OBDispatchSource;
class OBRegistry;
class OBRunLoop;
class OBRunLoopSource;
class TXFrameChannel;

inline constexpr std::string_view TXDeviceLinkWaitMode = "TXDeviceLinkWaitMode";

class TXDeviceLinkConnection : public OBObject {
public:
    static Ref<TXDeviceLinkConnection> make(const TXDeviceLinkCallbacks& callbacks, void* context);
    ~TXDeviceLinkConnection() override;

    void* context() const noexcept { return _context; }
    int waitForConnection(const OBDictionary& info, std::string* errorText);
    int sendMessage(const OBDictionary& message, std::string* errorText);
    int disconnect(const std::string& reason, std::string* errorText);
    // Ends reading and closes the socket; nothing more is delivered.
    void close();

    // Sends the request and waits for the host's reply; answers the reply's status.
    int performDriveRequest(OBDictionary request, TXDeviceIOSession* io, OBDictionary* reply, std::string* errorText);
    // The two halves: the request goes now (its ticket in *ticket), and its reply is waited for later,
    // once for each ticket, in any order. Until then the session and its callbacks must live.
    int sendDriveRequest(OBDictionary request, TXDeviceIOSession* io, int64_t* ticket, std::string* errorText);
    int awaitDriveReply(int64_t ticket, OBDictionary* reply, std::string* errorText);
    void sendProgress(double percentage, uint64_t size);

    static void obRegister(OBRegistry&);

private:
    struct Event {
        enum class Kind { Frame, Closed, Broken } kind = Kind::Frame;
        OBDictionary frame;
        std::string text;
        std::shared_ptr<TXDeviceIOSession::Ahead> ahead;  // an open already being served
    };
    struct ReaderState;
    // A request sent and not yet waited for.
    struct Pending {
        int64_t id = 0;
        Ref<TXDeviceIOSession> io;  // null once the request has ended
        bool answered = false;
        bool lost = false;
        std::string lostText;
        OBDictionary reply;
    };
    enum class State { Created, Accepted, Linked, Ended };

    TXDeviceLinkConnection(const TXDeviceLinkCallbacks& callbacks, void* context);
    void startReading();
    void readerFired();
    void push(Event event);
    // With the inbox locked, as a frame arrives: a reply ends its request's arrivals, and a device I/O of
    // the oldest request still arriving starts its work now when that request's session allows it.
    void noteArrival(Event& event);
    void perform();
    void serviceWait();
    // The oldest request the host has not answered yet (whose device I/O comes now), or null.
    Pending* servedRequest();
    Pending* pendingWithID(int64_t id);
    void endRequest(Pending& pending);
    // Every request still on its way is lost with the link.
    void loseRequests(const std::string& text);
    // With the inbox locked: starts the served request's opens ahead of their turn, as far as it allows.
    void startOpensAhead(TXDeviceIOSession* io);
    // Until the host has opened the link (or failed to): requests made right after the
    // accept wait for it rather than fail.
    void awaitLink();
    void deliver(Event event);
    void deliverBeforeLink(Event event);
    void endWithReason(const std::string* reason);
    void endBroken(const std::string& text);

    TXDeviceLinkCallbacks _callbacks;
    void* _context;
    Ref<OBRunLoop> _runLoop;
    Ref<OBRunLoopSource> _source;
    Ref<OBDispatchQueue> _readQueue;
    Ref<OBDispatchSource> _reader;
    std::shared_ptr<ReaderState> _readerState;
    Ref<TXFrameChannel> _channel;
    int _fd = -1;
    State _state = State::Created;

    std::mutex _lock;
    std::deque<Event> _inbox;
    // Under _lock: the requests sent whose replies have not arrived yet, oldest first. The host serves
    // them in order, so a device I/O frame belongs to the first of them.
    std::deque<std::pair<int64_t, Ref<TXDeviceIOSession>>> _arriving;

    bool _awaitingLink = false;
    int64_t _nextRequestID = 0;
    std::deque<Pending> _pending;  // in the order sent
    int64_t _awaitedID = 0;        // the request a wait runs for (0: none runs)
};
