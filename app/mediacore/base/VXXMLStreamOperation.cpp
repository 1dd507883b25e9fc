/*
 * Moves downloaded bytes through a bound stream pair into an XML parser, so that parsing goes on
 * during the download. Starting spawns a run-loop thread, which schedules the streams, resumes the
 * download and sends the parse to a global queue. Received data is added to a buffer, flows into
 * the write stream as room allows, and is pulled by the parser from the read stream. Once the
 * download has ended and the buffer is empty the write stream closes, which ends the parse and
 * with it the operation.
 */
#include "app/mediacore/base/VXXMLStreamOperation.h"

#include "platform/core/OBError.h"
#include "platform/core/OBKeyValueObservation.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBInputStream.h"
#include "platform/dispatch/OBOutputStream.h"
#include "platform/dispatch/OBRunLoop.h"
#include "platform/dispatch/OBThread.h"
#include "platform/net/OBURLRequest.h"
#include "platform/net/OBURLSession.h"
#include "platform/net/OBURLSessionConfiguration.h"

OB_REGISTERS(VXXMLStreamOperation);

namespace {
// Bytes the pair holds between writer and parser; what does not fit waits in _dataBuffer.
constexpr size_t kStreamBufferSize = 4096;
// Seconds one run-loop pass may last before _isExecuting is looked at again.
constexpr double kRunLoopSlice = 2;
}  // namespace

Ref<VXXMLStreamOperation> VXXMLStreamOperation::makeWithURL_parseDelegate(const Ref<OBURL>& url, OBObject* parseDelegate) {
    Ref<VXXMLStreamOperation> op = adopt(new VXXMLStreamOperation());
    op->_url = url;
    op->_delegate.set(parseDelegate);
    OBStream::getBoundStreamsWithBufferSize_inputStream_outputStream(kStreamBufferSize, &op->_readStream, &op->_writeStream);
    return op;
}

VXXMLStreamOperation::~VXXMLStreamOperation() { _delegate.set(nullptr); }

void VXXMLStreamOperation::impl_start() {
    if (isCancelled()) return;
    obWillChangeValueForKey(this, "isExecuting");
    // Must be true before the thread starts: _startRunLoop loops only while it is set, and would
    // otherwise fall straight through.
    _isExecuting = true;
    obDidChangeValueForKey(this, "isExecuting");
    static const OBSel run = obSel("_startRunLoop");
    _runloopThread = OBThread::makeWithTarget(this, run);
    _runloopThread->start();
}

void VXXMLStreamOperation::_startRunLoop() {
    OBRunLoop* runLoop = OBRunLoop::currentRunLoop();
    _readStream->scheduleInRunLoop_forMode(runLoop, OBDefaultRunLoopMode);
    _writeStream->scheduleInRunLoop_forMode(runLoop, OBDefaultRunLoopMode);
    // Only the write stream reports events, to stream_handleEvent; the parser reads the other end
    // directly.
    _writeStream->setDelegate(this);
    _readStream->open();
    _writeStream->open();

    Ref<OBURLSession> session = OBURLSession::sessionWithConfiguration_delegate_delegateQueue(
        OBURLSessionConfiguration::defaultSessionConfiguration(), this, nullptr);
    Ref<OBURLSessionDataTask> task = session->dataTaskWithRequest(OBURLRequest::requestWithURL(_url));
    {
        // finishParse reads the task on another thread. It is stored before the parse is
        // dispatched, so even a parse that fails at once finds a task to cancel.
        std::lock_guard g(_writeLock);
        _urlSession = session;
        _dataTask = task;
    }
    task->resume();

    // The parse keeps its own reference, so the operation lives until it returns. It runs on
    // another thread because its reads can block, while this one has to serve the stream events.
    Ref<VXXMLStreamOperation> self(this);
    obDispatchAsync(obDispatchGetGlobalQueue(OBDispatchQueuePriorityDefault), [self] { self->parse(); });

    // Ends when finishParse clears the flag, or when a pass reports that the loop could not run.
    while (_isExecuting.load()) {
        if (!runLoop->runMode_beforeDate(OBDefaultRunLoopMode, OBClock::shared().date().dateByAddingTimeInterval(kRunLoopSlice)))
            break;
    }
}

void VXXMLStreamOperation::parse() {
    Ref<OBInputStream> in = _readStream;
    // The parser asks this reader for input piece by piece. A read that finds nothing waits for
    // the writer, and the closing of the write stream is what it sees as the end of the document.
    Ref<OBXMLParser> parser =
        OBXMLParser::makeWithReader([in](uint8_t* buffer, size_t capacity) { return in->read_maxLength(buffer, capacity); });
    // Keeps a document from making the parser load other files or URLs that it names.
    parser->setShouldResolveExternalEntities(false);
    parser->setShouldProcessNamespaces(true);
    // The operation holds its delegate weakly and the parser is handed a bare pointer, so this
    // reference keeps the delegate alive for the whole parse.
    Ref<OBObject> delegate = _delegate.object();
    parser->setDelegate(delegate.get());
    parser->parse();
    finishParse();
}

void VXXMLStreamOperation::finishParse() {
    // A parse that ended before the document did (a malformed document, a
    // delegate that aborted) reads no more: let the rest of the download go.
    Ref<OBURLSessionDataTask> task;
    {
        // The task is copied out so that the lock is free again when it is cancelled: the
        // completion callback takes the same lock.
        std::lock_guard g(_writeLock);
        task = _dataTask;
    }
    _readStream->close();
    if (task && !_finishedDownloadingData.load()) task->cancel();

    // Both flags change between the will and did calls, so an observer told of either change
    // already finds the operation finished and no longer executing.
    obWillChangeValueForKey(this, "isExecuting");
    obWillChangeValueForKey(this, "isFinished");
    _isExecuting = false;
    _isFinished = true;
    obDidChangeValueForKey(this, "isExecuting");
    obDidChangeValueForKey(this, "isFinished");
    // Under manual time the run-loop thread would wait for its slice to run out.
    _runloopThread->runLoop()->stop();
}

void VXXMLStreamOperation::writeToStream() {
    std::lock_guard g(_writeLock);
    writeLocked();
}

// The caller must hold _writeLock, which is not recursive. One call writes what the stream accepts
// and keeps the rest in order: if 4096 of 10000 buffered bytes are taken, 5904 stay for the next
// event.
void VXXMLStreamOperation::writeLocked() {
    if (!_dataBuffer.empty()) {
        int64_t written = _writeStream->write_maxLength(reinterpret_cast<const uint8_t*>(_dataBuffer.data()), _dataBuffer.size());
        if (written == -1) return;  // the bytes stay for the next event
        _dataBuffer.erase(0, size_t(written));
    }
    // Needs both conditions: closing with bytes still buffered would cut off the end of the
    // document.
    if (_finishedDownloadingData.load() && _dataBuffer.empty()) _writeStream->close();
}

void VXXMLStreamOperation::URLSession_dataTask_didReceiveData(OBURLSession*, OBURLSessionDataTask*, const OBData& data) {
    std::lock_guard g(_writeLock);
    // Appended before writing, so new bytes line up behind any still waiting.
    _dataBuffer.append(reinterpret_cast<const char*>(data.bytes()), data.length());
    writeLocked();
}

void VXXMLStreamOperation::URLSession_task_didCompleteWithError(OBURLSession* session, OBURLSessionTask*, OBError*) {
    {
        std::lock_guard g(_writeLock);
        // Set under the lock, together with the last write from here. If bytes remain, a later
        // space event writes them and closes the stream. A failed download takes the same path, so
        // the parser still gets what had arrived.
        _finishedDownloadingData = true;
        writeLocked();
    }
    // The session's one task has ended; the session lets go of its delegate.
    if (session) session->finishTasksAndInvalidate();
}

void VXXMLStreamOperation::URLSession_dataTask_willCacheResponse_completionHandler(
    OBURLSession*, OBURLSessionDataTask*, OBObject*, std::function<void(Ref<OBObject>)> completionHandler) {
    if (completionHandler) completionHandler(nullptr);
}

// Room in the pair is the signal to go on with what an earlier write left behind; without it,
// leftovers would sit in the buffer once no more data arrives.
void VXXMLStreamOperation::stream_handleEvent(OBStream*, OBStreamEvent event) {
    if (event != OBStreamEventHasSpaceAvailable) return;
    std::lock_guard g(_writeLock);
    if (!_finishedDownloadingData.load() || !_dataBuffer.empty())
        writeLocked();
    else
        _writeStream->close();
}

// _startRunLoop has to be exposed because the thread made in impl_start calls it by selector.
void VXXMLStreamOperation::obRegister(OBRegistry& r) {
    r.def<VXXMLStreamOperation, OBOperation>("VXXMLStreamOperation")
        .adopts("OBURLSessionDataDelegate")
        .adopts("OBStreamDelegate")
        .classMethod("operationWithURL:parseDelegate:", &VXXMLStreamOperation::operationWithURL_parseDelegate)
        .dispatched("start", &VXXMLStreamOperation::impl_start)
        .dispatched("isConcurrent", &VXXMLStreamOperation::impl_isConcurrent)
        .dispatched("isExecuting", &VXXMLStreamOperation::impl_isExecuting)
        .dispatched("isFinished", &VXXMLStreamOperation::impl_isFinished)
        .dispatched("isCancelled", &VXXMLStreamOperation::impl_isCancelled)
        .exposed("_startRunLoop", &VXXMLStreamOperation::_startRunLoop)
        .exposed("writeToStream", &VXXMLStreamOperation::writeToStream)
        .exposed("URLSession:dataTask:willCacheResponse:completionHandler:",
                 &VXXMLStreamOperation::URLSession_dataTask_willCacheResponse_completionHandler)
        .exposed("URLSession:task:didCompleteWithError:", &VXXMLStreamOperation::URLSession_task_didCompleteWithError)
        .exposed("URLSession:dataTask:didReceiveData:", &VXXMLStreamOperation::URLSession_dataTask_didReceiveData)
        .exposed("stream:handleEvent:", &VXXMLStreamOperation::stream_handleEvent)
        .exposed("delegate", &VXXMLStreamOperation::delegate)
        .exposed("setDelegate:", &VXXMLStreamOperation::setDelegate)
        .factory({});
}
