#pragma once
// Streams of bytes: an input stream is read, an output stream written. A stream
// scheduled on run loops tells its delegate of its events there (opened, bytes
// or space available, an error, the end), in the modes it was scheduled in.
// The bound pair joins an output stream to an input stream through a buffer of
// a fixed size: what is written to one end is read from the other.

#include "platform/core/OBObject.h"
#include "platform/core/OBWeakDelegate.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

class OBError;
class OBInputStream;
class OBOutputStream;
class OBRegistry;
class OBRunLoop;
class OBRunLoopSource;
class OBStream;

enum OBStreamStatus : uint64_t {
    OBStreamStatusNotOpen = 0,
    OBStreamStatusOpening = 1,
    OBStreamStatusOpen = 2,
    OBStreamStatusReading = 3,
    OBStreamStatusWriting = 4,
    OBStreamStatusAtEnd = 5,
    OBStreamStatusClosed = 6,
    OBStreamStatusError = 7,
};

enum OBStreamEvent : uint64_t {
    OBStreamEventNone = 0,
    OBStreamEventOpenCompleted = 1,
    OBStreamEventHasBytesAvailable = 2,
    OBStreamEventHasSpaceAvailable = 4,
    OBStreamEventErrorOccurred = 8,
    OBStreamEventEndEncountered = 16,
};

// "stream:handleEvent:", optional like every delegate message: register it.
class OBStreamDelegate {
public:
    virtual ~OBStreamDelegate() = default;
    virtual void stream_handleEvent(OBStream*, OBStreamEvent) {}
};

class OBStream : public OBObject {
public:
    ~OBStream() override;

    void open();
    // A closed stream sends no more events and leaves the run loops it was scheduled on.
    void close();
    OBStreamStatus streamStatus() const;
    Ref<OBError> streamError() const;

    Ref<OBObject> delegate() const { return _delegate.object(); }
    void setDelegate(OBObject* delegate);

    void scheduleInRunLoop_forMode(OBRunLoop* runLoop, std::string_view mode);
    void removeFromRunLoop_forMode(OBRunLoop* runLoop, std::string_view mode);

    // getBoundStreamsWithBufferSize:inputStream:outputStream:
    static void getBoundStreamsWithBufferSize_inputStream_outputStream(size_t bufferSize,
                                                                      Ref<OBInputStream>* inputStream,
                                                                      Ref<OBOutputStream>* outputStream);

    static void obRegister(OBRegistry&);

protected:
    OBStream() = default;
    // For the concrete streams: an event for the delegate, delivered on the scheduled run loops.
    void postEvent(OBStreamEvent event);
    void setStatus(OBStreamStatus status, Ref<OBError> error = nullptr);
    virtual void didOpen() {}
    virtual void didClose() {}

private:
    struct Schedule {
        Weak<OBRunLoop> runLoop;
        std::string mode;
        Ref<OBRunLoopSource> source;
    };
    void deliverEvents();
    void unscheduleAll();

    mutable std::mutex _lock;
    OBStreamStatus _status = OBStreamStatusNotOpen;
    Ref<OBError> _error;
    uint64_t _pending = 0;  // events waiting for the run loop
    std::vector<Schedule> _schedules;
    OBWeakDelegate<OBStreamDelegate> _delegate;
    bool _delegateAnswers = false;
};
