/*
 * Runs the device's side of a host link over one stream socket. A dispatch source on a private
 * queue turns incoming bytes into frames and appends them to an inbox under _lock, then signals a
 * run loop source, whose perform takes them out on the thread that called make. With no drive
 * request open, perform delivers one event a turn to the callbacks; during a wait it hands the
 * inbox to serviceWait. The state goes from Created through Accepted and Linked to Ended, and
 * waitForConnection has to succeed before anything can be sent. _pending and _awaitedID are
 * touched on the run loop's thread, while _inbox and _arriving are shared with the reader.
 */
#include "platform/frameworks/tetherix/TXDeviceLinkConnection.h"

#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBDispatchSource.h"
#include "platform/dispatch/OBRunLoop.h"
#include "platform/frameworks/tetherix/TXDeviceIOSession.h"
#include "platform/frameworks/tetherix/TXFrameChannel.h"
#include "platform/frameworks/tetherix/TXSocket.h"
#include "platform/frameworks/tetherix/TXWire.h"

#include <algorithm>
#include <sys/socket.h>
#include <unistd.h>

// Who closes the socket: the reader's cancel handler when it is still armed at the end,
// else the close itself.
struct TXDeviceLinkConnection::ReaderState {
    // Guards the two flags, since the cancel handler runs on the read queue and close() on the
    // caller's thread.
    std::mutex lock;
    // Set by the cancel handler once the source no longer watches the descriptor; from then on
    // close() may close it directly.
    bool cancelled = false;
    // Set by close(); a cancel handler that finds it false leaves the descriptor open for a later
    // close().
    bool closing = false;
    // A copy of the connection's descriptor, because the cancel handler can run after the
    // connection itself is gone.
    int fd = -1;
};

namespace {

void setText(std::string* out, std::string text) {
    if (out) *out = std::move(text);
}

OBDictionary frameOfKind(std::string_view kind) { return OBDictionary{{std::string(TXWire::Kind), OBValue(kind)}}; }

// The reference points into the frame, so it is good only while that frame is neither moved nor
// erased.
const std::string& kindOf(const OBDictionary& frame) { return frame[TXWire::Kind].string(); }

}  // namespace

TXDeviceLinkConnection::TXDeviceLinkConnection(const TXDeviceLinkCallbacks& callbacks, void* context)
    : _callbacks(callbacks), _context(context) {}

Ref<TXDeviceLinkConnection> TXDeviceLinkConnection::make(const TXDeviceLinkCallbacks& callbacks, void* context) {
    Ref<TXDeviceLinkConnection> c = adopt(new TXDeviceLinkConnection(callbacks, context));
    // Ties the connection to the calling thread: events are delivered there, and drive requests
    // are accepted from there alone.
    c->_runLoop = OBRunLoop::currentRunLoop();
    Weak<TXDeviceLinkConnection> weak(c);
    // The source holds the connection weakly, so the run loop does not keep it alive and a turn
    // that comes after its end does nothing.
    c->_source = OBRunLoopSource::make([weak] {
        if (Ref<TXDeviceLinkConnection> self = weak.lock()) self->perform();
    });
    // Under the common modes events arrive in ordinary running; under the private mode they also
    // arrive while awaitLink or awaitDriveReply runs the loop, without the thread's other
    // common-mode work being run in between.
    c->_runLoop->addSource_forMode(c->_source.get(), OBRunLoopCommonModes);
    c->_runLoop->addSource_forMode(c->_source.get(), TXDeviceLinkWaitMode);
    return c;
}

TXDeviceLinkConnection::~TXDeviceLinkConnection() { close(); }

// Finds the socket by trying the Pairgate key, then the socket key, then the port, and blocks in
// accept for a listening one. Success means only that the stream exists: the link is opened later,
// when deliverBeforeLink sees the host's first frame.
int TXDeviceLinkConnection::waitForConnection(const OBDictionary& info, std::string* errorText) {
    if (_state != State::Created) {
        setText(errorText, "The connection is already connected");
        return TXStatusError;
    }
    // A missing stream type is taken as TCP; a present one has to match.
    const OBValue& type = info[TXInfoStreamTypeKey];
    if (!type.isNull() && type.string() != TXInfoStreamTypeTCP) {
        setText(errorText, "Unsupported stream type: " + type.description());
        return TXStatusInvalidArgument;
    }
    int fd = -1;
    std::string error;
    if (const OBValue* handed = info.find(TXInfoPairgateSocketKey)) {
        fd = handed->intValue();
    } else if (const OBValue* socket = info.find(TXInfoSocketKey)) {
        int s = socket->intValue();
        if (TXSocket::isListening(s)) {
            // The listening socket is closed whether or not the accept worked, so one call takes
            // one connection and uses the listener up.
            fd = TXSocket::acceptOne(s, &error);
            ::close(s);
        } else {
            fd = s;  // a launcher that accepted for us hands over the connection itself
        }
    } else if (const OBValue* port = info.find(TXInfoPortKey)) {
        int listener = TXSocket::listenOnLoopback(port->intValue(), &error);
        if (listener >= 0) {
            fd = TXSocket::acceptOne(listener, &error);
            ::close(listener);
        }
    } else {
        setText(errorText, "The connection info names no socket and no port");
        return TXStatusInvalidArgument;
    }
    // Also catches a negative descriptor handed over in the info, which leaves error empty and so
    // gets the general text.
    if (fd < 0) {
        setText(errorText, error.empty() ? "No connection from the host" : error);
        return TXStatusError;
    }
    TXSocket::setBlocking(fd);
    _fd = fd;
    _channel = TXFrameChannel::make(fd);
    // Set before reading starts, since deliver and awaitLink both tell by this state that the
    // host's opening frame is still due.
    _state = State::Accepted;
    startReading();
    return TXStatusSuccess;
}

// Arms the read source and splits the closing duty with close() through the shared ReaderState.
void TXDeviceLinkConnection::startReading() {
    _readerState = std::make_shared<ReaderState>();
    _readerState->fd = _fd;
    _readQueue = obDispatchQueueCreate("com.orivane.Tetherix.reader");
    _reader = OBDispatchSource::make(OBDispatchSourceType::Read, uintptr_t(_fd), 0, _readQueue.get());
    if (!_reader) {
        // Reported through the inbox rather than by a return value: waitForConnection still
        // succeeds, and the failure reaches acceptFailed on the next delivery.
        push({Event::Kind::Broken, {}, "Could not watch the host's connection", {}});
        return;
    }
    Weak<TXDeviceLinkConnection> weak(this);
    // A read may be under way on the queue while the last reference goes, so the handler has to
    // take a strong one before it uses the connection.
    _reader->setEventHandler([weak] {
        if (Ref<TXDeviceLinkConnection> self = weak.lock()) self->readerFired();
    });
    // Captured by value so that the lock and the descriptor outlive the connection until the
    // cancel handler has run.
    std::shared_ptr<ReaderState> state = _readerState;
    _reader->setCancelHandler([state] {
        std::lock_guard lock(state->lock);
        state->cancelled = true;
        if (state->closing && state->fd >= 0) ::close(state->fd);
    });
    _reader->resume();
}

// Reads what is there, queues every whole frame, and looks at the read's own result last. A host
// that sends Disconnect and closes at once thus gets its Disconnect queued ahead of the Closed
// event, which deliver then drops because the state is Ended.
void TXDeviceLinkConnection::readerFired() {
    std::string error;
    TXFrameChannel::Result read = _channel->readAvailable(&error);
    for (;;) {
        OBDictionary frame;
        std::string text;
        TXFrameChannel::Result r = _channel->next(&frame, &text);
        if (r == TXFrameChannel::Result::Frame) {
            push({Event::Kind::Frame, std::move(frame), {}, {}});
            continue;
        }
        if (r == TXFrameChannel::Result::Malformed) {
            push({Event::Kind::Broken, {}, text, {}});
            // Frame boundaries are lost after a malformed frame, so nothing behind it can be read
            // and the source is cancelled.
            _reader->cancel();
            return;
        }
        break;
    }
    if (read == TXFrameChannel::Result::Closed) {
        push({Event::Kind::Closed, {}, "The host closed the connection", {}});
        _reader->cancel();
    } else if (read == TXFrameChannel::Result::Failed) {
        push({Event::Kind::Broken, {}, error, {}});
        _reader->cancel();
    }
}

// Called on the read queue, and from startReading on the connection's thread.
void TXDeviceLinkConnection::push(Event event) {
    Ref<OBRunLoopSource> source;
    {
        std::lock_guard lock(_lock);
        // Done under the same lock as the append, so a frame is matched to its request before the
        // run loop's thread can take it out.
        if (event.kind == Event::Kind::Frame) noteArrival(event);
        _inbox.push_back(std::move(event));
        source = _source;  // gone once the connection is closed
    }
    // After close() the event stays in the inbox unseen, and the run loop is not touched.
    if (!source) return;
    // The signal marks the source as due; the wake-up is needed as well because the loop may be
    // asleep on its own thread.
    source->signal();
    _runLoop->wakeUp();
}

// Work that waited for the connection's thread to come to the request would wait behind whatever that
// thread does meanwhile (the next request's preparation): a session that allows it starts it now.
void TXDeviceLinkConnection::noteArrival(Event& event) {
    const std::string& kind = kindOf(event.frame);
    if (kind == TXWire::KindDriveReply) {
        // Replies come in the order sent, so a reply ends its own request and any older one: with
        // 1, 2 and 3 arriving, a reply to 2 leaves 3 at the front, and the next device I/O is
        // matched to 3.
        const int64_t id = event.frame[TXWire::RequestID].longLongValue();
        while (!_arriving.empty() && _arriving.front().first <= id) _arriving.pop_front();
        return;
    }
    if (kind != TXWire::KindDeviceIO || _arriving.empty()) return;
    // The entry may hold no session, in which case the frame just waits in the inbox for its turn.
    TXDeviceIOSession* io = _arriving.front().second.get();
    if (io && io->startsOnArrival() && TXDeviceIOSession::mayServeAhead(event.frame))
        event.ahead = io->startAhead(event.frame);
}

// The run loop source's one entry point. Exactly one event is delivered per turn, so a callback
// may itself start a wait or close the connection before the next event is looked at.
void TXDeviceLinkConnection::perform() {
    if (_awaitedID) {
        serviceWait();
        return;
    }
    // Device I/O of a request on its way waits for the wait that serves it, and what came after it too.
    if (servedRequest()) return;
    Event event;
    {
        std::lock_guard lock(_lock);
        if (_inbox.empty()) return;
        // While a request waits for the link only the host's opening frame is taken.
        if (_awaitingLink && _state != State::Accepted) return;
        event = std::move(_inbox.front());
        _inbox.pop_front();
    }
    Ref<TXDeviceLinkConnection> keep(this);  // a callback may delete the connection
    deliver(std::move(event));
    // The state is tested too because the reader can still append after close() has cleared the
    // inbox and given up _source.
    std::lock_guard lock(_lock);
    if (!_inbox.empty() && _state != State::Ended) _source->signal();
}

// _pending is in the order sent, so the first entry neither answered nor lost is the one the host
// is working on.
TXDeviceLinkConnection::Pending* TXDeviceLinkConnection::servedRequest() {
    for (Pending& pending : _pending)
        if (!pending.answered && !pending.lost) return &pending;
    return nullptr;
}

TXDeviceLinkConnection::Pending* TXDeviceLinkConnection::pendingWithID(int64_t id) {
    for (Pending& pending : _pending)
        if (pending.id == id) return &pending;
    return nullptr;
}

void TXDeviceLinkConnection::endRequest(Pending& pending) {
    // The session is moved out first, so a second call for the same request finds none and closes
    // nothing twice.
    if (Ref<TXDeviceIOSession> io = std::move(pending.io)) io->closeLeftovers();
}

void TXDeviceLinkConnection::loseRequests(const std::string& text) {
    {
        // _arriving is cleared under the lock first, so the reader starts no more work for
        // sessions that are about to be closed.
        std::lock_guard lock(_lock);
        _arriving.clear();
    }
    // Entries are marked, not removed: each ticket still has to be collected by awaitDriveReply,
    // which then returns the text at once.
    for (Pending& pending : _pending) {
        if (pending.answered || pending.lost) continue;
        pending.lost = true;
        pending.lostText = text;
        endRequest(pending);
    }
}

// During a drive request: the replies, device I/O, and the end of the link matter;
// everything else waits its turn in the inbox.
void TXDeviceLinkConnection::serviceWait() {
    // Works for the oldest open request, not just the awaited one. When ticket 3 is awaited with 1
    // and 2 still open, their device I/O is served and their replies are stored on the way, and
    // the loop returns when 3 is answered or the inbox holds nothing more for it.
    for (;;) {
        Pending* served = servedRequest();
        if (!served) return;
        Event event;
        bool linkLost = false;
        std::string lostText;
        {
            std::lock_guard lock(_lock);
            // Repeated on each round, since a reply just taken makes the next request's opens
            // eligible.
            startOpensAhead(served->io.get());
            auto it = _inbox.begin();
            // Messages are stepped over and keep their places, so they are delivered in order
            // after the wait.
            for (; it != _inbox.end(); ++it) {
                if (it->kind != Event::Kind::Frame) break;
                const std::string& kind = kindOf(it->frame);
                if (kind == TXWire::KindDeviceIO || kind == TXWire::KindDriveReply || kind == TXWire::KindDisconnect)
                    break;
            }
            if (it == _inbox.end()) return;
            if (it->kind != Event::Kind::Frame || kindOf(it->frame) == TXWire::KindDisconnect) {
                // left in place: delivered once the requests have returned
                linkLost = true;
                lostText = it->kind == Event::Kind::Frame ? "The host disconnected" : it->text;
            } else {
                event = std::move(*it);
                _inbox.erase(it);
            }
        }
        if (linkLost) {
            loseRequests(lostText);
            return;
        }
        if (kindOf(event.frame) == TXWire::KindDriveReply) {
            if (event.frame[TXWire::RequestID].longLongValue() != served->id) continue;  // one given up on
            served->reply = std::move(event.frame);
            served->answered = true;
            // Descriptors the host left open are closed as soon as the reply is in, before the
            // next request's device I/O is served.
            endRequest(*served);
            if (served->id == _awaitedID) return;
            continue;
        }
        std::string error;
        bool sent = false;
        // Work already begun is finished here instead of being served a second time; answers still
        // leave in the order the frames came. An empty frame from finishAhead counts as a failure
        // to send.
        if (event.ahead) {
            OBData frame = served->io->finishAhead(*event.ahead, &error);
            sent = !frame.empty() && _channel->sendBytes(frame.bytes(), frame.length(), &error);
        } else {
            sent = _channel->send(served->io->serve(event.frame), &error);
        }
        if (!sent) {
            loseRequests(error);
            return;
        }
    }
}

// Stops at the first reply, disconnect or end of stream, because device I/O behind a reply belongs
// to the next request and its session.
void TXDeviceLinkConnection::startOpensAhead(TXDeviceIOSession* io) {
    for (Event& event : _inbox) {
        if (event.kind != Event::Kind::Frame) return;
        const std::string& kind = kindOf(event.frame);
        if (kind == TXWire::KindDriveReply || kind == TXWire::KindDisconnect) return;
        if (kind != TXWire::KindDeviceIO || event.ahead || !TXDeviceIOSession::mayServeAhead(event.frame)) continue;
        // A null answer means the session takes no more for now; stopping there keeps the opens
        // starting in the order they came.
        if (!(event.ahead = io->startAhead(event.frame))) return;
    }
}

void TXDeviceLinkConnection::deliver(Event event) {
    if (_state == State::Ended) return;
    if (_state == State::Accepted) {
        deliverBeforeLink(std::move(event));
        return;
    }
    if (event.kind != Event::Kind::Frame) {
        endBroken(event.kind == Event::Kind::Closed ? "The host closed the connection without disconnecting"
                                                    : event.text);
        return;
    }
    const std::string& kind = kindOf(event.frame);
    if (kind == TXWire::KindMessage) {
        const OBValue& message = event.frame[TXWire::Message];
        if (!message.isDictionary()) {
            endBroken("Malformed message from the host: not a dictionary");
            return;
        }
        _callbacks.processMessage(this, message.dictionary());
    } else if (kind == TXWire::KindDisconnect) {
        const OBValue& reason = event.frame[TXWire::Reason];
        std::string text = reason.stringValue();
        // A null pointer tells the callback that the host gave no reason, which differs from an
        // empty one.
        endWithReason(reason.isString() ? &text : nullptr);
    } else if (kind == TXWire::KindDeviceIO) {
        // Outside a drive request the host may touch nothing.
        OBDictionary refusal = frameOfKind(TXWire::KindDeviceIOReply);
        refusal.set(std::string(TXWire::Result), OBValue(-1));
        refusal.set(std::string(TXWire::Errno), OBValue(EACCES));
        _channel->send(refusal, nullptr);
    } else if (kind != TXWire::KindDriveReply) {
        endBroken("Unexpected frame from the host: " + kind);
    }
}

// Judges the host's first event. A Connect frame of the right version is answered with Connected
// and makes the link; anything else ends the session through acceptFailed, not through the
// disconnect callback.
void TXDeviceLinkConnection::deliverBeforeLink(Event event) {
    std::string failure;
    if (event.kind != Event::Kind::Frame) {
        failure = event.kind == Event::Kind::Closed ? "The host closed the connection before opening the link"
                                                    : event.text;
    } else if (kindOf(event.frame) != TXWire::KindConnect) {
        failure = "The host did not open the link (got " + kindOf(event.frame) + ")";
    } else if (event.frame[TXWire::LinkVersion].longLongValue() != TXDeviceLinkVersion) {
        failure = "Unsupported link version " + event.frame[TXWire::LinkVersion].description();
    } else {
        OBDictionary connected = frameOfKind(TXWire::KindConnected);
        connected.set(std::string(TXWire::LinkVersion), OBValue(TXDeviceLinkVersion));
        std::string error;
        if (_channel->send(connected, &error)) {
            _state = State::Linked;
            return;
        }
        failure = error;
    }
    // With no frame read the stream is closed or broken, so there is nobody to send the refusal
    // to.
    if (event.kind == Event::Kind::Frame) {
        OBDictionary refused = frameOfKind(TXWire::KindRefused);
        refused.set(std::string(TXWire::Reason), OBValue(failure));
        _channel->send(refused, nullptr);
    }
    // Ended is set before the callback, so a call back into the connection from there fails
    // instead of waiting for a link. The socket is only shut down; the descriptor stays open until
    // close(), as the reader may still watch it.
    _state = State::Ended;
    ::shutdown(_fd, SHUT_RDWR);
    _callbacks.acceptFailed(this, failure);
}

void TXDeviceLinkConnection::endWithReason(const std::string* reason) {
    // Set first, so that sending from inside the callback is refused.
    _state = State::Ended;
    _callbacks.disconnect(this, reason);
}

void TXDeviceLinkConnection::endBroken(const std::string& text) {
    ::shutdown(_fd, SHUT_RDWR);
    endWithReason(&text);
}

// Returns at once on another thread or when already waiting; the caller's own check for Linked
// then turns that into an error.
void TXDeviceLinkConnection::awaitLink() {
    if (_state != State::Accepted || _awaitingLink || OBRunLoop::currentRunLoop() != _runLoop.get()) return;
    Ref<TXDeviceLinkConnection> keep(this);
    _awaitingLink = true;
    // Each run handles one source and comes back, so the state is checked after every event. The
    // loop also ends if the mode has nothing left to run.
    while (_state == State::Accepted)
        if (_runLoop->runInMode(TXDeviceLinkWaitMode, 1e9, true) == OBRunLoopRunFinished) break;
    _awaitingLink = false;
    std::lock_guard lock(_lock);
    // perform leaves events in place once the link is open during this wait, and they need a fresh
    // signal to be delivered.
    if (!_inbox.empty() && _source) _source->signal();
}

int TXDeviceLinkConnection::sendMessage(const OBDictionary& message, std::string* errorText) {
    awaitLink();
    if (_state != State::Linked) {
        setText(errorText, "Not connected to the host");
        return TXStatusNotConnected;
    }
    OBDictionary frame = frameOfKind(TXWire::KindMessage);
    frame.set(std::string(TXWire::Message), OBValue(message));
    std::string error;
    if (!_channel->send(frame, &error)) {
        setText(errorText, error);
        return TXStatusNotConnected;
    }
    return TXStatusSuccess;
}

int TXDeviceLinkConnection::disconnect(const std::string& reason, std::string* errorText) {
    if (!_channel || _state == State::Created) {
        setText(errorText, "Not connected to the host");
        return TXStatusNotConnected;
    }
    OBDictionary frame = frameOfKind(TXWire::KindDisconnect);
    frame.set(std::string(TXWire::Reason), OBValue(reason));
    std::string error;
    bool sent = _channel->send(frame, &error);
    // Ended holds even if the send failed. Only the writing side is shut, so the frame can still
    // reach the host and the host's end of the stream can still be read.
    _state = State::Ended;
    ::shutdown(_fd, SHUT_WR);
    if (!sent) {
        setText(errorText, error);
        return TXStatusNotConnected;
    }
    return TXStatusSuccess;
}

// May be called again, as the destructor does: the second time _source is null and _fd is -1, so
// nothing is released twice.
void TXDeviceLinkConnection::close() {
    _state = State::Ended;
    Ref<OBRunLoopSource> source;
    {
        std::lock_guard lock(_lock);
        // Taken under the lock, so a push on the read queue sees either a usable source or none.
        source = std::move(_source);
        _inbox.clear();
        _arriving.clear();
    }
    if (source) {
        source->invalidate();
        _runLoop->removeSource_forMode(source.get(), OBRunLoopCommonModes);
        _runLoop->removeSource_forMode(source.get(), TXDeviceLinkWaitMode);
    }
    if (_fd < 0) return;
    ::shutdown(_fd, SHUT_RDWR);
    if (_reader) {
        // If the cancel handler has already run, as after the host closed the stream, the
        // descriptor is closed here. Otherwise closing is set before the cancel, and the handler
        // closes it once the source has let go; closing it sooner could let the number be reused
        // while it is still watched.
        std::lock_guard lock(_readerState->lock);
        _readerState->closing = true;
        if (_readerState->cancelled) ::close(_fd);
        else _reader->cancel();
    } else {
        ::close(_fd);
    }
    _fd = -1;
}

int TXDeviceLinkConnection::performDriveRequest(OBDictionary request, TXDeviceIOSession* io, OBDictionary* reply,
                                                std::string* errorText) {
    int64_t ticket = 0;
    int status = sendDriveRequest(std::move(request), io, &ticket, errorText);
    return status == TXStatusSuccess ? awaitDriveReply(ticket, reply, errorText) : status;
}

int TXDeviceLinkConnection::sendDriveRequest(OBDictionary request, TXDeviceIOSession* io, int64_t* ticket,
                                             std::string* errorText) {
    awaitLink();
    if (_state != State::Linked) {
        setText(errorText, "Not connected to the host");
        return TXStatusNotConnected;
    }
    if (OBRunLoop::currentRunLoop() != _runLoop.get()) {
        setText(errorText, "Drive requests must be made on the connection's own thread");
        return TXStatusError;
    }
    // Pending entries count until they are collected, answered or not, and no request can be sent
    // from inside another's wait.
    if (_awaitedID || _pending.size() >= TXMaximumRequestsAhead) {
        setText(errorText, "Another drive request is still waiting for the host");
        return TXStatusBusy;
    }
    // Numbers start at 1, which leaves 0 free to mean that no wait runs.
    int64_t id = ++_nextRequestID;
    request.set(std::string(TXWire::Kind), OBValue(TXWire::KindDriveRequest));
    request.set(std::string(TXWire::RequestID), OBValue(id));
    {
        // Before it goes: the host's first device I/O for it may arrive before the send returns.
        std::lock_guard lock(_lock);
        _arriving.emplace_back(id, Ref<TXDeviceIOSession>(io));
    }
    std::string error;
    if (!_channel->send(request, &error)) {
        std::lock_guard lock(_lock);
        // The frame did not go out, so its entry must go as well, or later device I/O would be
        // matched to this request.
        std::erase_if(_arriving, [id](const auto& entry) { return entry.first == id; });
        setText(errorText, error);
        return TXStatusNotConnected;
    }
    Pending pending;
    // Recording the request after the send is early enough, because perform runs on this same
    // thread and cannot come in between.
    pending.id = id;
    pending.io = io;
    _pending.push_back(std::move(pending));
    *ticket = id;
    return TXStatusSuccess;
}

int TXDeviceLinkConnection::awaitDriveReply(int64_t ticket, OBDictionary* reply, std::string* errorText) {
    if (!pendingWithID(ticket)) {
        setText(errorText, "No such drive request");
        return TXStatusInvalidArgument;
    }
    if (_awaitedID) {
        setText(errorText, "Another drive request is still waiting for the host");
        return TXStatusBusy;
    }
    Ref<TXDeviceLinkConnection> keep(this);
    _awaitedID = ticket;
    _source->signal();  // frames may already be waiting
    bool stopAsked = false;
    // A reply that came in during another ticket's wait ends the loop before its first turn. The
    // entry is looked up again each time instead of keeping a pointer across the run loop.
    for (Pending* p = pendingWithID(ticket); !p->answered && !p->lost; p = pendingWithID(ticket)) {
        OBRunLoopRunResult r = _runLoop->runInMode(TXDeviceLinkWaitMode, 1e9, true);
        if (r == OBRunLoopRunStopped) stopAsked = true;
        if (r == OBRunLoopRunFinished) loseRequests("The connection's run loop stopped serving it");
    }
    if (stopAsked) _runLoop->stop();  // meant for the run around this request
    _awaitedID = 0;
    // The entry is sure to be there: entries are erased only here, and a second wait is refused
    // while this one runs.
    auto at = std::find_if(_pending.begin(), _pending.end(), [&](const Pending& p) { return p.id == ticket; });
    Pending done = std::move(*at);
    _pending.erase(at);
    {
        std::lock_guard lock(_lock);
        // Messages and a disconnect passed over during the wait are delivered by later turns, and
        // this signal starts them.
        if (!_inbox.empty() && _source) _source->signal();
    }
    if (done.lost) {
        setText(errorText, done.lostText);
        return TXStatusNotConnected;
    }
    int status = int(done.reply[TXWire::Status].longLongValue());
    if (status != TXStatusSuccess) setText(errorText, done.reply[TXWire::ErrorString].stringValue());
    // The whole reply frame is handed over for a failing status too, so a caller can read results
    // of a partly failed call.
    if (reply) *reply = std::move(done.reply);
    return status;
}

// Progress has no answer and reports no failure; before the link opens or after it ends it is
// dropped.
void TXDeviceLinkConnection::sendProgress(double percentage, uint64_t size) {
    if (_state != State::Linked) return;
    OBDictionary frame = frameOfKind(TXWire::KindProgress);
    frame.set(std::string(TXWire::Percentage), OBValue(percentage));
    frame.set(std::string(TXWire::Size), OBValue(size));
    _channel->send(frame, nullptr);
}

OB_REGISTERS(TXDeviceLinkConnection);

void TXDeviceLinkConnection::obRegister(OBRegistry& r) {
    // Registered with a null factory; instances come from make, which also attaches the run loop
    // source.
    r.def<TXDeviceLinkConnection, OBObject>("TXDeviceLinkConnection").factory(nullptr);
}
