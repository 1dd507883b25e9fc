#pragma once
// The platform's inter-process connection: one Unix stream socket that
// carries frames of typed values (VSWyreCoding) both ways. Requests that want
// a reply get one matched by serial number; endpoints travel as descriptors;
// the peer going away (or talking nonsense: a frame too long or that does not
// decode) ends the connection once, failing every reply still awaited and
// telling the disconnect handler. Incoming messages and the disconnect are
// handled on the channel's own serial queue, in the order they came.
//
// One peer must not stall or exhaust the process for the others, so a channel
// never blocks on a write and holds bounded work for its peer (the README
// names the limits): output the socket does not take at once is queued, up to
// a bound; reading stops while the messages in hand reach a bound; a frame
// holds at most a few descriptors; unfinished frames hold bounded bytes, here
// and in the whole process; and a frame that does not finish, or output that
// does not move, ends the connection after a time-out on the dispatch clock.

#include "platform/core/OBError.h"
#include "platform/core/OBObject.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBDispatchSource.h"
#include "platform/frameworks/tradewell/VSWyreEndpoint.h"
#include "platform/frameworks/tradewell/VSWyreMessage.h"
#include "platform/frameworks/tradewell/VSWyrePeer.h"

#include <atomic>
#include <cstddef>
#include <deque>
#include <functional>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

class OBRegistry;
struct VSWyreFrame;

// Output queued behind the frame being sent, per connection, when the socket does not take
// it at once (so one frame of any length, up to the frame limit, always fits). A frame that
// would pass the bound ends the connection: its peer does not read what it is sent.
inline constexpr size_t VSWyreMaximumOutputBytes = 1u << 20;
// Messages received and still in hand (held by a handler, queued or unanswered), per
// connection: at the bound reading stops, and it starts again at half of it.
inline constexpr size_t VSWyreMaximumUnansweredMessages = 64;
// Bytes announced by unfinished frames longer than VSWyreSmallFrameLength, in the whole
// process; a connection whose frame would pass it ends. Each connection holds at most one
// unfinished frame, at most VSWyreMaximumFrameLength long.
inline constexpr size_t VSWyreMaximumUnfinishedFrameBytes = 64u << 20;
inline constexpr size_t VSWyreSmallFrameLength = 64u << 10;
// Seconds on the dispatch clock: a frame not complete this long after its first byte, or
// queued output that has not moved for this long, ends the connection.
inline constexpr double VSWyreStallTimeout = 30;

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
    // Until then only synchronous sends read the socket (what came besides their replies waits
    // for resume()), so a client that sends and waits needs no thread of the reactor's.
    void resume();
    void cancel();
    bool isValid() const;

    // A message, or a reply made by createReply(); false when it cannot travel or the
    // connection is gone.
    bool sendMessage(VSWyreMessage* message);
    // The front of a long reply made by createReply(), sent while the rest is made: the peer
    // decodes it meanwhile and puts its arrays before the reply's under the same keys. Only for
    // a request that said its sender takes parts; an older peer would take a part for the reply.
    bool sendReplyPart(VSWyreMessage* part);
    // Whether a part of the reply to request `replyTo` may leave now: nothing else waits to leave,
    // and its parts waiting take at most half the output's bound. The reply after them is the
    // whole reply's size at most.
    bool takesReplyPartNow(uint64_t replyTo) const;
    // The handler runs once on the queue (a global one when null): with the reply, or with
    // VSErrorDomain VSErrorConnectionInvalid when the connection ends first.
    void sendMessageWithReply(VSWyreMessage* message, OBDispatchQueue* queue, ReplyHandler handler);
    // Waits for the reply (never call it on the channel's own queue). When the channel's queue
    // is idle the caller takes it and reads the socket itself until its reply comes, so the
    // reply wakes the caller and nobody else; a block queued onto the channel meanwhile (a
    // cancel, say) wakes it through an eventfd, and it lets the queue go and waits as before.
    Ref<VSWyreMessage> sendMessageWithReplySync(VSWyreMessage* message, Ref<OBError>* outError);
    // The same until `deadline` on the dispatch clock: then null without an error, and a reply
    // that comes later goes unanswered.
    Ref<VSWyreMessage> sendMessageWithReplySync(VSWyreMessage* message, OBDispatchTime deadline, Ref<OBError>* outError);

    VSWyrePeer* peer() const noexcept { return _peer.get(); }
    OBDispatchQueue* queue() const noexcept { return _queue.get(); }

    // Received messages still in hand, and output bytes waiting for the socket.
    size_t unansweredMessageCount() const noexcept { return _unanswered.load(); }
    size_t queuedOutputBytes() const;
    // The process's bytes counted against VSWyreMaximumUnfinishedFrameBytes.
    static size_t unfinishedFrameBytes();

    static void obRegister(OBRegistry&);

private:
    // Output the socket did not take at once; its descriptors (copies) go with its first byte.
    struct Outgoing {
        std::string bytes;
        std::vector<int> descriptors;
        size_t sent = 0;
        uint64_t partOf = 0;  // the request whose reply this is a part of
    };
    // Left: frames wait behind a synchronous caller's reply, for the source to take.
    enum class Taken { NeedMore, Busy, Nonsense, Left };
    enum class Received { Bytes, Nothing, Ended, Refused };

    VSWyreChannel() = default;
    struct Pending;
    struct SyncReply;
    // The synchronous caller reading its own socket: takes the queue and stops the read source.
    bool holdForOwnRead(const SyncReply* reply);
    void readOwnReply(SyncReply& reply, OBDispatchTime deadline);
    void releaseOwnRead();
    // `queue` null: the handler runs where the reply is read, on the channel's queue (for
    // handlers that only hand the reply on, as the synchronous send's does).
    // `batches`: the request may join others and leave a moment later with them.
    // Answers the request's serial.
    uint64_t request(VSWyreMessage* message, Ref<OBDispatchQueue> queue, ReplyHandler handler, bool batches = false);
    bool awaitsOtherReplies();
    static void answer(const Pending& pending, const Ref<VSWyreMessage>& reply);
    void answerTakenReplies();
    // `waiter`: the request's reply is awaited from the moment it is sent. When the write fails
    // the waiter is the caller's again, or empty when the connection's end answered it.
    bool write(VSWyreMessage* message, uint64_t serial, bool wantsReply, Pending* waiter = nullptr, bool batches = false);
    bool awaitReply(uint64_t serial, Pending& waiter);
    std::optional<Pending> takePending(uint64_t serial);
    // `replyTo`: the request a reply answers (0 for a request); `part`: the reply is a part of one.
    bool sendFrameLocked(std::string bytes, const std::vector<int>& fds, uint64_t replyTo, bool part, bool batches);
    void scheduleJoinedSendLocked();
    bool sendLocked(std::string bytes, const std::vector<int>& fds, uint64_t replyTo = 0, bool part = false);
    bool followsItsParts(uint64_t replyTo) const;
    // Around taking a read: replies the reading thread makes meanwhile are joined.
    void takingRead(bool taking);
    void sendJoined();
    void sendJoinedLocked();
    bool queueOutput(std::string bytes, const std::vector<int>& descriptors, size_t sent, uint64_t partOf = 0);
    bool flushOutput();
    void dropOutput();
    size_t outputBehindFront() const;
    void watchOutput();
    void writable();
    double outputDeadline() const;

    void readable();
    Received receive();
    Taken takeFrames();
    // False when the frame breaks the protocol (a reply's parts beyond a frame's length).
    bool deliver(VSWyreFrame& frame, size_t length);
    bool keepReplyPart(VSWyreFrame& frame, size_t length);
    OBValue joinReplyParts(uint64_t replyTo, OBValue dictionary);
    bool holdsWithinBounds();
    bool chargeUnfinished(size_t bytes);
    void releaseInput();
    void noteUnfinishedFrame();
    void pauseReading();
    void resumeReading();
    void messageAnswered();

    void armStallTimer();
    void stalled();
    void stopSources();
    void disconnect();

    int _fd = -1;
    Ref<VSWyrePeer> _peer;
    Ref<OBDispatchQueue> _queue;
    Ref<OBDispatchSource> _source;
    MessageHandler _messageHandler;
    DisconnectHandler _disconnectHandler;
    // Frames' bytes as they come. A long frame's buffer is mapped on its own, so its pages go
    // back to the system as soon as it is let go, with no sweep of the process's free lists.
    template <class T>
    struct InputAllocator {
        using value_type = T;
        static constexpr size_t MappedLength = 1u << 20;
        InputAllocator() = default;
        template <class U>
        InputAllocator(const InputAllocator<U>&) noexcept {}
        T* allocate(size_t count);
        void deallocate(T* bytes, size_t count) noexcept;
        bool operator==(const InputAllocator&) const noexcept { return true; }
    };
    std::basic_string<char, std::char_traits<char>, InputAllocator<char>> _input;
    std::deque<int> _descriptors;
    // On the channel's queue: the arrays of replies that come in parts, by the request's serial,
    // and the bytes their parts took.
    struct ReplyParts {
        OBDictionary arrays;
        size_t length = 0;
    };
    std::map<uint64_t, ReplyParts> _replyParts;
    bool _resumed = false;
    // On the channel's queue.
    bool _readingPaused = false;
    size_t _charged = 0;  // this connection's share of the unfinished-frame bytes
    double _inputDeadline = std::numeric_limits<double>::infinity();  // of the unfinished frame
    double _timerDeadline = std::numeric_limits<double>::infinity();  // the stall timer's
    Ref<OBDispatchSource> _stallTimer;
    bool _disconnected = false;
    // Output is watched on a copy of the socket: a descriptor takes one source.
    int _writeFd = -1;
    Ref<OBDispatchSource> _writeSource;
    std::atomic<size_t> _unanswered{0};
    const SyncReply* _ownRead = nullptr;  // the caller reading for its reply, while it does
    bool _ownReadSuspended = false;        // it suspended the source (one that was resumed)
    bool _framesAwaitResume = false;       // it left frames in a channel not resumed yet

    mutable std::mutex _writeLock;  // one frame at a time; also guards _open and the output
    bool _open = true;
    std::deque<Outgoing> _output;
    size_t _outputBytes = 0;
    double _outputDeadline = 0;
    bool _outputWatched = false;
    std::atomic<uint64_t> _nextSerial{1};
    struct Pending {
        Ref<OBDispatchQueue> queue;
        ReplyHandler handler;
    };
    std::mutex _pendingLock;  // the replies awaited
    bool _awaitsReplies = true;
    std::map<uint64_t, Pending> _pending;
    std::atomic<std::thread::id> _takingThread{};  // the thread taking a read, while it does
    std::string _joined;                          // replies it made meanwhile, and requests, not sent yet
    bool _joinedWhileTaking = false;              // the taking thread's own note
    bool _joinedSendScheduled = false;            // a block on the pool sends what is joined (under the write lock)
    // On the channel's queue: replies of one read, answered together once it is taken.
    struct Answered;
    std::vector<Answered> _taken;
};
