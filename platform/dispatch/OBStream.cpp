/*
 * Keeps a stream's status, waiting events and run loop schedules, and builds a pair of streams
 * over one shared buffer. An event becomes a bit in _pending, the scheduled sources are signalled,
 * and deliverEvents later hands the bits to the delegate on a run loop. The pair's ends share a
 * BoundBuffer and refer to each other weakly; a write, a read that frees space or the writer's
 * close at one end posts an event at the other. Sources and the other end are called with no lock
 * held, and a stream's lock and the buffer's lock are not held together.
 */
#include "platform/dispatch/OBStream.h"

#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBInputStream.h"
#include "platform/dispatch/OBOutputStream.h"
#include "platform/dispatch/OBRunLoop.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <limits>
#include <memory>

OB_REGISTERS(OBStream);
OB_REGISTERS_FN(obRegisterBoundStreams);

OBStream::~OBStream() { unscheduleAll(); }

void OBStream::open() {
    {
        std::lock_guard g(_lock);
        if (_status != OBStreamStatusNotOpen) return;
        _status = OBStreamStatusOpen;
    }
    // Posted outside the block above because postEvent takes the same non-recursive mutex. It goes
    // before didOpen, which may post bytes or space events of its own.
    postEvent(OBStreamEventOpenCompleted);
    didOpen();
}

// Also for a stream that never opened: it may be scheduled, and the other end
// of a pair waits to hear of it.
void OBStream::close() {
    {
        std::lock_guard g(_lock);
        if (_status == OBStreamStatusClosed) return;
        // Set before unscheduling: from here postEvent and scheduleInRunLoop_forMode turn the
        // stream away, so a schedule cannot slip in behind unscheduleAll.
        _status = OBStreamStatusClosed;
        _pending = 0;
    }
    unscheduleAll();
    didClose();
}

OBStreamStatus OBStream::streamStatus() const {
    std::lock_guard g(_lock);
    return _status;
}

Ref<OBError> OBStream::streamError() const {
    std::lock_guard g(_lock);
    return _error;
}

void OBStream::setStatus(OBStreamStatus status, Ref<OBError> error) {
    std::lock_guard g(_lock);
    // Closed is final, so a read or write that finishes late on another thread cannot put the
    // stream back to an end or error status. A null error leaves the recorded one in place.
    if (_status == OBStreamStatusClosed) return;
    _status = status;
    if (error) _error = std::move(error);
}

void OBStream::setDelegate(OBObject* delegate) {
    static const OBSel sel = obSel("stream:handleEvent:");
    _delegate.set(delegate);
    // The answer is kept, and deliverEvents goes by it alone, so the delegate's class must have
    // the method registered before it is set here.
    _delegateAnswers = _delegate.respondsToSelector(sel);
}

void OBStream::scheduleInRunLoop_forMode(OBRunLoop* runLoop, std::string_view mode) {
    if (!runLoop) return;
    // The stream owns the source through _schedules; a strong reference in the block would make a
    // cycle and neither would be freed.
    Weak<OBStream> weak(this);
    Ref<OBRunLoopSource> source = OBRunLoopSource::make([weak] {
        if (Ref<OBStream> s = weak.lock()) s->deliverEvents();
    });
    bool pending;
    {
        std::lock_guard g(_lock);
        if (_status == OBStreamStatusClosed) return;
        _schedules.push_back({Weak<OBRunLoop>(runLoop), std::string(mode), source});
        pending = _pending != 0;
    }
    runLoop->addSource_forMode(source.get(), mode);
    // Events posted before this schedule existed signalled only the older sources, so the new one
    // is signalled for them here.
    if (pending) source->signal();
}

void OBStream::removeFromRunLoop_forMode(OBRunLoop* runLoop, std::string_view mode) {
    std::vector<Schedule> removed;
    {
        std::lock_guard g(_lock);
        // Schedules that stay move to the front in their old order and the matches to the back.
        // The same loop and mode scheduled twice are both removed by one call.
        auto it = std::stable_partition(_schedules.begin(), _schedules.end(), [&](const Schedule& s) {
            return !(s.runLoop.refersTo(runLoop) && s.mode == mode);
        });
        removed.assign(std::make_move_iterator(it), std::make_move_iterator(_schedules.end()));
        _schedules.erase(it, _schedules.end());
    }
    for (auto& s : removed) s.source->invalidate();
}

void OBStream::unscheduleAll() {
    std::vector<Schedule> removed;
    {
        std::lock_guard g(_lock);
        // Swapping empties the list under the lock, so a second call finds nothing and each source
        // is invalidated once, outside the lock.
        removed.swap(_schedules);
    }
    for (auto& s : removed) s.source->invalidate();
}

void OBStream::postEvent(OBStreamEvent event) {
    std::vector<Ref<OBRunLoopSource>> sources;
    {
        std::lock_guard g(_lock);
        if (_status == OBStreamStatusClosed) return;
        // Bits merge: two arrivals of bytes before the run loop turns reach the delegate as one
        // event. The sources are copied as strong references so they outlive a concurrent removal.
        _pending |= event;
        for (auto& s : _schedules) sources.push_back(s.source);
    }
    for (auto& s : sources) s->signal();
}

// On a scheduled run loop: the waiting events, in the platform's order.
void OBStream::deliverEvents() {
    uint64_t events;
    {
        std::lock_guard g(_lock);
        // Taking the whole set at once means that of several signalled run loops the first
        // delivers and the others find 0. Without an answering delegate the events are dropped,
        // not kept.
        events = std::exchange(_pending, 0);
    }
    if (!_delegateAnswers) return;
    Ref<OBStream> keep(this);
    // Walks the bits 1, 2, 4, 8, 16. With 5 pending, the delegate hears open completed (1) and
    // then space available (4).
    for (uint64_t bit = OBStreamEventOpenCompleted; bit <= OBStreamEventEndEncountered; bit <<= 1) {
        if (!(events & bit)) continue;
        // Asked again before each event, because the delegate may have closed the stream while
        // handling the one before.
        if (streamStatus() == OBStreamStatusClosed) return;
        if (auto held = _delegate.lock()) held->stream_handleEvent(this, OBStreamEvent(bit));
    }
}

void OBStream::obRegister(OBRegistry& r) {
    r.def<OBStream, OBObject>("OBStream")
        .exposed("open", &OBStream::open)
        .exposed("close", &OBStream::close)
        .exposed("streamStatus", &OBStream::streamStatus)
        .exposed("streamError", &OBStream::streamError)
        .exposed("delegate", &OBStream::delegate)
        .exposed("setDelegate:", &OBStream::setDelegate)
        .exposed("scheduleInRunLoop:forMode:", &OBStream::scheduleInRunLoop_forMode)
        .exposed("removeFromRunLoop:forMode:", &OBStream::removeFromRunLoop_forMode)
        .factory({});
    r.protocol("OBStreamDelegate").optional<void(OBStream*, OBStreamEvent)>("stream:handleEvent:");
}

// ---- the bound pair

namespace {

// The buffer both ends share. A read waits (on the dispatch clock's wait, so a
// pumping test sees a blocked worker, not a busy one) until bytes come or the
// writer closes.
struct BoundBuffer {
    // A capacity of 0 is raised to 1; with no room at all, no write could ever take a byte.
    explicit BoundBuffer(size_t capacity) : capacity(std::max<size_t>(capacity, 1)) {}

    std::mutex lock;
    std::condition_variable changed;
    std::deque<uint8_t> bytes;
    size_t capacity;
    bool writerClosed = false;
    bool readerClosed = false;
    bool writerWantsSpace = false;  // "space available" is armed again by each write
};

class OBBoundOutputStream;

class OBBoundInputStream : public OBInputStream {
public:
    static Ref<OBBoundInputStream> make(std::shared_ptr<BoundBuffer> buffer) {
        Ref<OBBoundInputStream> s = adopt(new OBBoundInputStream());
        s->_buffer = std::move(buffer);
        return s;
    }

    int64_t read_maxLength(uint8_t* out, size_t maxLength) override;
    bool hasBytesAvailable() const override {
        std::lock_guard g(_buffer->lock);
        return !_buffer->bytes.empty();
    }
    void bytesArrived() { postEvent(OBStreamEventHasBytesAvailable); }
    void writerEnded() { postEvent(OBStreamEventEndEncountered); }

    Weak<OBBoundOutputStream> writer;

    static void obRegister(OBRegistry& r) { r.def<OBBoundInputStream, OBInputStream>("OBBoundInputStream").factory({}); }

private:
    OBBoundInputStream() = default;
    void didOpen() override {
        // Bytes may have been written before this end was opened, and a delegate should hear of
        // them after the open event.
        if (hasBytesAvailable()) postEvent(OBStreamEventHasBytesAvailable);
    }
    void didClose() override {
        std::lock_guard g(_buffer->lock);
        _buffer->readerClosed = true;
        // Wakes a read blocked on another thread, which then sees readerClosed and answers -1.
        _buffer->changed.notify_all();
    }
    std::shared_ptr<BoundBuffer> _buffer;
};

class OBBoundOutputStream : public OBOutputStream {
public:
    static Ref<OBBoundOutputStream> make(std::shared_ptr<BoundBuffer> buffer) {
        Ref<OBBoundOutputStream> s = adopt(new OBBoundOutputStream());
        s->_buffer = std::move(buffer);
        return s;
    }

    int64_t write_maxLength(const uint8_t* bytes, size_t maxLength) override {
        OBStreamStatus status = streamStatus();
        // Refuses a stream that is not open yet or is closed, and one that a write has already put
        // in the error status.
        if (status != OBStreamStatusOpen) return -1;
        size_t taken;
        bool roomLeft = false;
        {
            std::lock_guard g(_buffer->lock);
            if (_buffer->readerClosed) {
                // The largest size_t stands for "the reader is gone", so the status and event can
                // be set below, once the buffer's lock is released.
                taken = std::numeric_limits<size_t>::max();
            } else {
                // Takes what fits and never waits. With capacity 4 and an empty buffer, a write of
                // 6 takes 4; the next write takes 0 and returns 0, which means full, not failed.
                taken = std::min(maxLength, _buffer->capacity - _buffer->bytes.size());
                _buffer->bytes.insert(_buffer->bytes.end(), bytes, bytes + taken);
                roomLeft = _buffer->bytes.size() < _buffer->capacity;
                // Only a write that leaves the buffer full asks the reader for a space event; with
                // room left, the event is posted right below instead.
                _buffer->writerWantsSpace = !roomLeft;
                _buffer->changed.notify_all();
            }
        }
        if (taken == std::numeric_limits<size_t>::max()) {
            setStatus(OBStreamStatusError, OBError::posix(EPIPE));
            postEvent(OBStreamEventErrorOccurred);
            return -1;
        }
        if (taken > 0)
            if (Ref<OBBoundInputStream> r = reader.lock()) r->bytesArrived();
        if (roomLeft) postEvent(OBStreamEventHasSpaceAvailable);
        return int64_t(taken);
    }
    bool hasSpaceAvailable() const override {
        std::lock_guard g(_buffer->lock);
        return !_buffer->readerClosed && _buffer->bytes.size() < _buffer->capacity;
    }
    void spaceFreed() { postEvent(OBStreamEventHasSpaceAvailable); }

    Weak<OBBoundInputStream> reader;

    static void obRegister(OBRegistry& r) { r.def<OBBoundOutputStream, OBOutputStream>("OBBoundOutputStream").factory({}); }

private:
    OBBoundOutputStream() = default;
    void didOpen() override {
        if (hasSpaceAvailable()) postEvent(OBStreamEventHasSpaceAvailable);
    }
    void didClose() override {
        {
            std::lock_guard g(_buffer->lock);
            _buffer->writerClosed = true;
            _buffer->changed.notify_all();
        }
        // Called after the block above has released the buffer, as it enters the reader's own
        // lock. The reader may be gone already, and then nobody is told.
        if (Ref<OBBoundInputStream> r = reader.lock()) r->writerEnded();
    }
    std::shared_ptr<BoundBuffer> _buffer;
};

int64_t OBBoundInputStream::read_maxLength(uint8_t* out, size_t maxLength) {
    OBStreamStatus status = streamStatus();
    if (status == OBStreamStatusAtEnd) return 0;
    if (status != OBStreamStatusOpen || !out) return -1;
    size_t n;
    bool freed;
    {
        std::unique_lock g(_buffer->lock);
        // There is no deadline: only bytes or the closing of either end finishes the wait, so a
        // caller that must not block checks hasBytesAvailable first.
        obClockWait(g, _buffer->changed, std::numeric_limits<double>::infinity(),
                    [&] { return !_buffer->bytes.empty() || _buffer->writerClosed || _buffer->readerClosed; });
        // Comes before the copy, so bytes still in the buffer are not handed out once this end is
        // closed.
        if (_buffer->readerClosed) return -1;
        n = std::min(maxLength, _buffer->bytes.size());
        std::copy_n(_buffer->bytes.begin(), n, out);
        _buffer->bytes.erase(_buffer->bytes.begin(), _buffer->bytes.begin() + long(n));
        // The n > 0 test comes first so that an empty read leaves the request standing. The
        // exchange clears it, so a full buffer of 4 read 2 bytes at a time gives one space event,
        // not two.
        freed = n > 0 && std::exchange(_buffer->writerWantsSpace, false);
        // Nothing to copy here means the writer closed and the buffer is drained; bytes left at
        // closing are read first. A read with maxLength 0 also gets n == 0 but is not taken for
        // the end.
        if (n == 0 && maxLength > 0) {
            g.unlock();
            setStatus(OBStreamStatusAtEnd);
            return 0;
        }
    }
    if (freed)
        if (Ref<OBBoundOutputStream> w = writer.lock()) w->spaceFreed();
    return int64_t(n);
}

}  // namespace

void obRegisterBoundStreams(OBRegistry& r) {
    OBBoundInputStream::obRegister(r);
    OBBoundOutputStream::obRegister(r);
}

void OBStream::getBoundStreamsWithBufferSize_inputStream_outputStream(size_t bufferSize, Ref<OBInputStream>* inputStream,
                                                                      Ref<OBOutputStream>* outputStream) {
    auto buffer = std::make_shared<BoundBuffer>(bufferSize);
    Ref<OBBoundInputStream> in = OBBoundInputStream::make(buffer);
    Ref<OBBoundOutputStream> out = OBBoundOutputStream::make(buffer);
    // The links are weak both ways, so the ends do not keep each other alive, while the buffer
    // lives as long as either of them. A null output pointer is skipped.
    in->writer = Weak<OBBoundOutputStream>(out);
    out->reader = Weak<OBBoundInputStream>(in);
    if (inputStream) *inputStream = in;
    if (outputStream) *outputStream = out;
}
