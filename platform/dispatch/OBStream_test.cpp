/*
 * Tests the bound pair through its public calls: bytes carried across threads, the events a
 * scheduled writer hears, and what closing either end does to the other. Reads that may block run
 * on a global queue while the test thread pumps, and outcomes come back through atomics. Events
 * reach a listener only when the run loop is drained, so the tests drain before they look at its
 * list.
 */
#include "platform/dispatch/OBStream.h"

#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBInputStream.h"
#include "platform/dispatch/OBOutputStream.h"
#include "platform/dispatch/OBRunLoop.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/dispatch/OBThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

namespace {

// Records events in the order they are delivered. Registering the selector matters: without it
// setDelegate finds no answer and the list stays empty.
class TStreamListener : public OBObject, public OBStreamDelegate {
public:
    void stream_handleEvent(OBStream*, OBStreamEvent event) override { events.push_back(event); }
    std::vector<OBStreamEvent> events;
    static void obRegister(OBRegistry& r) {
        r.def<TStreamListener, OBObject>("TStreamListener")
            .adopts("OBStreamDelegate")
            .exposed("stream:handleEvent:", &TStreamListener::stream_handleEvent);
    }
};

void registerListener() {
    // The static's initializer runs once per process, so each test that needs the listener can
    // call this.
    static bool once = [] {
        TStreamListener::obRegister(OBRegistry::shared());
        return true;
    }();
    (void)once;
}

size_t count(const std::vector<OBStreamEvent>& events, OBStreamEvent e) {
    return size_t(std::count(events.begin(), events.end(), e));
}

std::string readAll(OBInputStream* in) {
    std::string out;
    uint8_t buf[7];
    // Stops at 0 and at -1 alike, so a caller that must tell the end from a failure checks the
    // status too. Pieces of 7 do not divide the buffer of 16, so reads and writes fall out of
    // step.
    for (int64_t n; (n = in->read_maxLength(buf, sizeof buf)) > 0;) out.append(reinterpret_cast<char*>(buf), size_t(n));
    return out;
}

}  // namespace

TEST(OBStream, BoundPairCarriesBytesThroughItsBufferAndEndsWhenTheWriterCloses) {
    Ref<OBInputStream> in;
    Ref<OBOutputStream> out;
    OBStream::getBoundStreamsWithBufferSize_inputStream_outputStream(16, &in, &out);
    in->open();
    out->open();

    std::string text = "a document longer than the sixteen bytes the pair holds at once";
    std::atomic<bool> done{false};
    std::string received;
    // The reader needs its own thread, since a read blocks while the buffer is empty. received is
    // written before done is set, so the test may read it once done is true.
    obDispatchAsync(obDispatchGetGlobalQueue(), [&] {
        received = readAll(in.get());
        done = true;
    });
    size_t sent = 0;
    while (sent < text.size()) {
        int64_t n = out->write_maxLength(reinterpret_cast<const uint8_t*>(text.data()) + sent, text.size() - sent);
        ASSERT_GE(n, 0);
        EXPECT_LE(n, 16);
        sent += size_t(n);
        // A write of 0 means the buffer is full. The 63 bytes of text need at least four writes of
        // up to 16, so the writer has to wait for the worker to make room.
        if (n == 0) OBTestPump::runUntil([&] { return out->hasSpaceAvailable(); });
    }
    // Ends the worker's loop: it drains what is left and then reads 0.
    out->close();
    OBTestPump::runUntil([&] { return done.load(); });
    EXPECT_EQ(received, text);
    EXPECT_EQ(in->streamStatus(), OBStreamStatusAtEnd);
    uint8_t b;
    EXPECT_EQ(in->read_maxLength(&b, 1), 0);
}

TEST(OBStream, ScheduledWriterHearsSpaceWhenTheReaderFreesItAndNothingAfterClosing) {
    registerListener();
    Ref<OBInputStream> in;
    Ref<OBOutputStream> out;
    OBStream::getBoundStreamsWithBufferSize_inputStream_outputStream(4, &in, &out);
    auto listener = make<TStreamListener>();
    out->setDelegate(listener.get());
    // Scheduled before opening, so the open event and the first space event both find a source to
    // signal.
    out->scheduleInRunLoop_forMode(OBRunLoop::currentRunLoop(), OBDefaultRunLoopMode);
    in->open();
    out->open();
    OBTestPump::drain();
    EXPECT_EQ(count(listener->events, OBStreamEventOpenCompleted), 1u);
    EXPECT_EQ(count(listener->events, OBStreamEventHasSpaceAvailable), 1u);

    const uint8_t bytes[] = {1, 2, 3, 4, 5, 6};
    EXPECT_EQ(out->write_maxLength(bytes, 6), 4);  // full: no space event until a read
    EXPECT_EQ(out->write_maxLength(bytes + 4, 2), 0);
    // Cleared before the drain, so anything the two writes had posted would show up in the empty
    // check.
    listener->events.clear();
    OBTestPump::drain();
    EXPECT_TRUE(listener->events.empty());
    uint8_t buf[2];
    // Takes bytes 1 and 2 and uses up the request left by the full buffer, which gives the single
    // space event expected below.
    EXPECT_EQ(in->read_maxLength(buf, 2), 2);
    OBTestPump::drain();
    EXPECT_EQ(listener->events, std::vector<OBStreamEvent>{OBStreamEventHasSpaceAvailable});

    out->close();
    listener->events.clear();
    // Bytes 3 and 4 are still readable although the writer has closed; only the read after them
    // answers 0.
    EXPECT_EQ(in->read_maxLength(buf, 2), 2);
    OBTestPump::drain();
    EXPECT_TRUE(listener->events.empty());
    EXPECT_EQ(in->read_maxLength(buf, 2), 0);
}

TEST(OBStream, WritingAfterTheReaderClosedFails) {
    Ref<OBInputStream> in;
    Ref<OBOutputStream> out;
    OBStream::getBoundStreamsWithBufferSize_inputStream_outputStream(8, &in, &out);
    const uint8_t byte = 7;
    // The refusal leaves the status at not open, so the open below still works.
    EXPECT_EQ(out->write_maxLength(&byte, 1), -1);  // not open yet
    in->open();
    out->open();
    in->close();
    // The write finds readerClosed, sets the error status with EPIPE and answers -1.
    EXPECT_EQ(out->write_maxLength(&byte, 1), -1);
    EXPECT_EQ(out->streamStatus(), OBStreamStatusError);
    ASSERT_TRUE(out->streamError());
    uint8_t b;
    EXPECT_EQ(in->read_maxLength(&b, 1), -1);
}

TEST(OBStream, ClosingAStreamThatNeverOpenedLeavesItsRunLoopsAndEndsThePair) {
    Ref<OBInputStream> in;
    Ref<OBOutputStream> out;
    OBStream::getBoundStreamsWithBufferSize_inputStream_outputStream(8, &in, &out);
    std::atomic<bool> done{false};
    // Starts as timed out so that the finished result checked below can only come from the run.
    std::atomic<OBRunLoopRunResult> result{OBRunLoopRunTimedOut};
    Ref<OBThread> thread = OBThread::make([&] {
        OBRunLoop* loop = OBRunLoop::currentRunLoop();
        out->scheduleInRunLoop_forMode(loop, OBDefaultRunLoopMode);
        out->close();
        // Closing invalidated the loop's only source, so the run reports finished.
        result = loop->runInMode(OBDefaultRunLoopMode, 0, false);  // nothing left to run
        done = true;
    });
    thread->start();
    ASSERT_TRUE(OBTestPump::runUntil([&] { return done.load(); }));
    EXPECT_EQ(result.load(), OBRunLoopRunFinished);

    // The reader hears the end instead of waiting for a writer that is gone.
    in->open();
    // A read answers -1, 0 or a count, so -2 can only mean that it has not returned. Reading on a
    // worker lets a hang fail the test after 2 seconds and not block it.
    std::atomic<int64_t> read{-2};
    obDispatchAsync(obDispatchGetGlobalQueue(), [&] {
        uint8_t b;
        read = in->read_maxLength(&b, 1);
    });
    ASSERT_TRUE(OBTestPump::runUntil([&] { return read.load() != -2; }, 2));
    EXPECT_EQ(read.load(), 0);
}
