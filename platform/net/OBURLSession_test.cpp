/*
 * Drives URL sessions against loopback HTTP servers and checks what callers, delegates and the
 * server each saw. Recorders act as session delegates and log each callback as an event with its
 * queue; tests resume a task, pump until a flag or count changes, then compare the log with the
 * server's list of requests. Gates hold back chosen response chunks and a manual clock holds back
 * time-outs and retries, so that order is forced and not left to timing. Later recorders derive
 * from the first one and add request rewriting for background sessions and answers to login
 * challenges. Callback data is read after the atomic that publishes it, or through accessors that
 * lock.
 */
#include "platform/net/OBURLSession.h"
#include "platform/net/OBURLSessionAssetDownloadTask.h"

#include "platform/core/OBError.h"
#include "platform/core/OBException.h"
#include "platform/core/OBJSONSerialization.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBOperationQueue.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/net/OBHTTPURLResponse.h"
#include "platform/net/OBMutableURLRequest.h"
#include "platform/net/OBURLError.h"
#include "platform/net/OBURLSessionConfiguration.h"
#include "platform/net/OBReachability.h"
#include "platform/net/OBURLAuthenticationChallenge.h"
#include "platform/net/OBURLCredential.h"
#include "platform/net/OBURLProtectionSpace.h"
#include "platform/net/testing/OBTestHTTPServer.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/testing/OBTestProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <csignal>
#include <thread>

namespace {

// Everything a session told its delegate, in order, with what the test wants
// the delegate to answer.
class TSessionRecorder : public OBObject, public OBURLSessionDataDelegate, public OBURLSessionAssetDownloadDelegate {
public:
    // One delegate call. The numbers depend on the kind: "response" puts the status in a,
    // "complete" the error code or 0, while "write" and "sent" use a for this step, b for the
    // running total and c for the expected total.
    struct Event {
        std::string kind;  // "response", "data", "redirect", "token", "write", "finish", "complete", "invalid"
        std::string text;
        int64_t a = 0, b = 0, c = 0;
        // Whether the call came on the session's own delegate queue, worked out in record() at the
        // time of the call.
        bool onDelegateQueue = false;
    };

    // The answers and hooks from here on are read inside callbacks without the lock, so tests set
    // them before resuming the task.
    bool followRedirects = true;
    OBURLSessionResponseDisposition disposition = OBURLSessionResponseAllow;
    bool defersDisposition = false;  // the answer waits for answerDeferred()
    bool cancelOnFirstData = false;
    // Opened after the first piece has been recorded, so a server waiting on this gate sends the
    // rest only once the delegate has data.
    std::shared_ptr<OBTestGate> openOnFirstData;
    // Runs inside the data callback and blocks further delivery for as long as it takes; it runs
    // before the gate opens and before the cancel.
    std::function<void()> onFirstData;
    // Written without the lock in the finish callback. Tests read it after completed() is true,
    // which that later atomic store makes visible.
    std::string downloadedContents;
    std::string downloadedPath;

    // Returns a copy, so a test can walk the events while callbacks go on adding to the log.
    std::vector<Event> events() const {
        std::lock_guard g(_lock);
        return _events;
    }
    bool completed() const { return _completed.load(); }
    Ref<OBError> error() const {
        std::lock_guard g(_lock);
        return _error;
    }
    std::string body() const {
        std::lock_guard g(_lock);
        return _body;
    }
    // Counts in a copy from events(), which has already released the lock, so the lock is not held
    // while the kinds are compared.
    size_t count(std::string_view kind) const {
        auto all = events();
        return size_t(std::count_if(all.begin(), all.end(), [&](const Event& e) { return e.kind == kind; }));
    }

    void URLSession_dataTask_didReceiveResponse_completionHandler(
        OBURLSession* s, OBURLSessionDataTask*, OBURLResponse* response,
        std::function<void(OBURLSessionResponseDisposition)> completionHandler) override {
        auto* http = dynamic_cast<OBHTTPURLResponse*>(response);
        // A response that is not HTTP is recorded with status 0, and one without a MIME type with
        // an empty text.
        record(s, {"response", response->MIMEType().value_or(""), http ? http->statusCode() : 0});
        if (defersDisposition) {
            std::lock_guard g(_lock);
            // Keeps the handler and leaves the session waiting. answerDeferred() calls it later
            // with the disposition set at that time.
            _deferred = std::move(completionHandler);
            return;
        }
        completionHandler(disposition);
    }
    bool hasDeferredAnswer() const {
        std::lock_guard g(_lock);
        return bool(_deferred);
    }
    // Takes the handler out under the lock but calls it after releasing it, since the answer may
    // set off callbacks that need the same lock. With nothing deferred it does nothing.
    void answerDeferred() {
        std::function<void(OBURLSessionResponseDisposition)> answer;
        {
            std::lock_guard g(_lock);
            answer = std::move(_deferred);
        }
        if (answer) answer(disposition);
    }
    void URLSession_dataTask_didReceiveData(OBURLSession* s, OBURLSessionDataTask* task, const OBData& data) override {
        bool first;
        {
            std::lock_guard g(_lock);
            // Must be read before the append: the first piece is the one that finds the body still
            // empty.
            first = _body.empty();
            _body += data.toString();
        }
        record(s, {"data", data.toString()});
        // The hooks below run once, on the first piece, and outside the lock, so that they may
        // call the task or read this recorder.
        if (!first) return;
        if (onFirstData) onFirstData();
        if (openOnFirstData) openOnFirstData->open();
        if (cancelOnFirstData) task->cancel();
    }
    void URLSession_task_willPerformHTTPRedirection_newRequest_completionHandler(
        OBURLSession* s, OBURLSessionTask*, OBHTTPURLResponse* response, OBURLRequest* request,
        std::function<void(Ref<OBURLRequest>)> completionHandler) override {
        record(s, {"redirect", request->URL()->path(), response->statusCode()});
        // A null request refuses the redirect, which leaves the redirect response itself as the
        // task's answer.
        completionHandler(followRedirects ? Ref<OBURLRequest>(request) : nullptr);
    }
    void URLSession_downloadTask_didWriteData_totalBytesWritten_totalBytesExpectedToWrite(OBURLSession* s,
                                                                                         OBURLSessionDownloadTask*,
                                                                                         int64_t written, int64_t total,
                                                                                         int64_t expected) override {
        record(s, {"write", "", written, total, expected});
    }
    void URLSession_assetDownloadTask_didReceiveDownloadToken(OBURLSession* s, OBURLSessionAssetDownloadTask*, uint64_t token) override {
        record(s, {"token", std::to_string(token)});
    }
    void URLSession_downloadTask_didFinishDownloadingToURL(OBURLSession* s, OBURLSessionDownloadTask*, OBURL* location) override {
        // The contents are read during the call because a plain download's file is removed once
        // the delegate has had it.
        downloadedPath = *location->filePath();
        std::ifstream in(downloadedPath, std::ios::binary);
        std::stringstream contents;
        contents << in.rdbuf();
        downloadedContents = contents.str();
        record(s, {"finish", downloadedPath});
    }
    // The order matters: error, then event, then flag. A test that sees completed() finds the
    // "complete" event already in the log.
    void URLSession_task_didCompleteWithError(OBURLSession* s, OBURLSessionTask*, OBError* error) override {
        {
            std::lock_guard g(_lock);
            _error = error;
        }
        record(s, {"complete", "", error ? error->code() : 0});
        _completed = true;
    }
    void URLSession_didBecomeInvalidWithError(OBURLSession* s, OBError*) override { record(s, {"invalid", ""}); }
    void URLSession_task_didSendBodyData_totalBytesSent_totalBytesExpectedToSend(OBURLSession* s, OBURLSessionTask*,
                                                                                 int64_t sent, int64_t total,
                                                                                 int64_t expected) override {
        record(s, {"sent", "", sent, total, expected});
    }

    static void registerOnce() {
        // Runs once per process. The selector strings tie each method to the name it is exposed
        // under, so a new callback needs its own entry here as well as an override.
        static bool once = [] {
            OBRegistry::shared()
                .def<TSessionRecorder, OBObject>("TSessionRecorder")
                .adopts("OBURLSessionDataDelegate")
                .adopts("OBURLSessionAssetDownloadDelegate")
                .exposed("URLSession:assetDownloadTask:didReceiveDownloadToken:",
                         &TSessionRecorder::URLSession_assetDownloadTask_didReceiveDownloadToken)
                .exposed("URLSession:dataTask:didReceiveResponse:completionHandler:",
                         &TSessionRecorder::URLSession_dataTask_didReceiveResponse_completionHandler)
                .exposed("URLSession:dataTask:didReceiveData:", &TSessionRecorder::URLSession_dataTask_didReceiveData)
                .exposed("URLSession:task:willPerformHTTPRedirection:newRequest:completionHandler:",
                         &TSessionRecorder::URLSession_task_willPerformHTTPRedirection_newRequest_completionHandler)
                .exposed("URLSession:downloadTask:didWriteData:totalBytesWritten:totalBytesExpectedToWrite:",
                         &TSessionRecorder::URLSession_downloadTask_didWriteData_totalBytesWritten_totalBytesExpectedToWrite)
                .exposed("URLSession:downloadTask:didFinishDownloadingToURL:",
                         &TSessionRecorder::URLSession_downloadTask_didFinishDownloadingToURL)
                .exposed("URLSession:task:didCompleteWithError:", &TSessionRecorder::URLSession_task_didCompleteWithError)
                .exposed("URLSession:didBecomeInvalidWithError:", &TSessionRecorder::URLSession_didBecomeInvalidWithError)
                .exposed("URLSession:task:didSendBodyData:totalBytesSent:totalBytesExpectedToSend:",
                         &TSessionRecorder::URLSession_task_didSendBodyData_totalBytesSent_totalBytesExpectedToSend);
            return true;
        }();
        (void)once;
    }

private:
    void record(OBURLSession* s, Event e) {
        // Compared before the lock is taken, on the calling thread, since currentQueue() has
        // meaning only there.
        e.onDelegateQueue = OBOperationQueue::currentQueue() == s->delegateQueue();
        std::lock_guard g(_lock);
        _events.push_back(std::move(e));
    }

    // Mutable so that the const accessors can lock it. It guards the events, the deferred handler,
    // the body and the error.
    mutable std::mutex _lock;
    std::vector<Event> _events;
    std::function<void(OBURLSessionResponseDisposition)> _deferred;
    std::string _body;
    Ref<OBError> _error;
    std::atomic<bool> _completed{false};
};

// What a completion handler was given.
struct TResult {
    // Stored last by the handler. Once it reads true, the fields below are filled in and can be
    // read without a lock.
    std::atomic<bool> done{false};
    std::string data;
    Ref<OBURLResponse> response;
    Ref<OBError> error;
    bool onDelegateQueue = false;

    // The handler captures this result and the session as plain pointers, so both must live until
    // it has run. Tests therefore wait for done before the result leaves its scope.
    OBURLSessionDataTask::CompletionHandler handler(OBURLSession* session) {
        return [this, session](const OBData& d, OBURLResponse* r, OBError* e) {
            data = d.toString();
            response = r;
            error = e;
            onDelegateQueue = OBOperationQueue::currentQueue() == session->delegateQueue();
            done = true;
        };
    }
    // Gives 0 when there was no response or it was not HTTP, which the tables below use for
    // failures before any answer.
    int64_t status() const {
        auto* http = dynamic_cast<OBHTTPURLResponse*>(response.get());
        return http ? http->statusCode() : 0;
    }
};

// A session of the default configuration whose delegate is the recorder.
Ref<OBURLSession> sessionFor(TSessionRecorder* recorder) {
    // The null queue leaves the choice to the session; record() compares against whatever
    // delegateQueue() then returns.
    return OBURLSession::sessionWithConfiguration_delegate_delegateQueue(OBURLSessionConfiguration::defaultSessionConfiguration(),
                                                                        recorder, nullptr);
}

// Resumes the task and pumps until its delegate heard the end.
testing::AssertionResult runToEnd(OBURLSessionTask* task, const TSessionRecorder& recorder, double bound = 10) {
    task->resume();
    // The flag it waits for is not cleared again, so each recorder serves one run to the end. That
    // is why tests with several cases make a new recorder for each.
    if (OBTestPump::runUntil([&] { return recorder.completed(); }, bound)) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "the task did not end";
}

// A response sent piece by piece, with no total length declared. A gate set at index n holds back
// piece n, so gates[1] lets the first piece through and stops the second.
OBTestHTTPResponse chunked(std::vector<std::string> pieces) {
    OBTestHTTPResponse r;
    r.chunks = std::move(pieces);
    return r;
}

// Gives each test its own server, recorder and session. Registration comes first in SetUp because
// the session looks to the recorder as its delegate from the start.
class URLSessionTest : public testing::Test {
protected:
    void SetUp() override {
        TSessionRecorder::registerOnce();
        recorder = make<TSessionRecorder>();
        session = sessionFor(recorder.get());
    }

    // Runs a data task to its completion handler.
    void fetch(const Ref<OBURLRequest>& request, TResult& result, OBURLSession* in = nullptr) {
        // A null session means the fixture's. The handler gets the same session the task runs in,
        // so the queue comparison is made against the right one.
        OBURLSession* s = in ? in : session.get();
        s->dataTaskWithRequest_completionHandler(request, result.handler(s))->resume();
        ASSERT_TRUE(OBTestPump::runUntil([&] { return result.done.load(); }));
    }
    void fetch(std::string_view path, TResult& result, OBURLSession* in = nullptr) {
        fetch(OBURLRequest::requestWithURL(server.URL(path)), result, in);
    }

    OBTestHTTPServer server;
    Ref<TSessionRecorder> recorder;
    Ref<OBURLSession> session;
};

// Test content in which position matters: the letter depends on i * 7 and moves one further every
// 251 bytes. Index 1 gives "h", index 251 gives (1757 + 1) % 26 = 16, "q". Swapped, repeated or
// missing blocks make the comparison fail.
std::string pattern(size_t length) {
    std::string s(length, '\0');
    for (size_t i = 0; i < length; ++i) s[i] = char('a' + (i * 7 + i / 251) % 26);
    return s;
}

TEST_F(URLSessionTest, GetSendsHeadersAndAnswersJSONOnTheDelegateQueue) {
    server.handle("/info", OBTestHTTPResponse::json(R"({"title":"Émile","pages":[1,2]})").header("X-Served-By", "loopback"));
    auto configuration = OBURLSessionConfiguration::defaultSessionConfiguration();
    // X-Client is set here and again on the request, to show which wins; X-Device is set only
    // here, to show that session headers are sent at all.
    configuration->setHTTPAdditionalHeaders({{"X-Device", OBValue("tablet")}, {"X-Client", OBValue("overridden")}});
    auto s = OBURLSession::sessionWithConfiguration(configuration);
    auto request = OBMutableURLRequest::requestWithURL(server.URL("/info?kind=book"));
    request->setValue_forHTTPHeaderField("42", "X-Client");
    request->addValue_forHTTPHeaderField("application/json", "Accept");

    TResult result;
    fetch(request, result, s.get());

    ASSERT_EQ(result.error, nullptr);
    EXPECT_TRUE(result.onDelegateQueue);
    EXPECT_EQ(result.status(), 200);
    EXPECT_EQ(result.response->MIMEType(), "application/json");
    auto http = obCast<OBHTTPURLResponse>(result.response);
    // Asked for in lower case although the server sent "X-Served-By", so the lookup has to ignore
    // case.
    EXPECT_EQ(http->valueForHTTPHeaderField("x-served-by"), "loopback");
    // Both count bytes, not letters: the body has 31 characters but 32 bytes, because "É" takes
    // two in UTF-8.
    EXPECT_EQ(http->expectedContentLength(), int64_t(result.data.size()));
    OBValue json = OBJSONSerialization::JSONObjectWithData_options_error(OBData::fromString(result.data), 0, nullptr);
    EXPECT_EQ(json["title"].string(), "Émile");
    EXPECT_EQ(json["pages"].count(), 2u);

    auto seen = server.requestsForPath("/info");
    // The server files a request under its path alone; the query is checked separately below.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "GET");
    EXPECT_EQ(seen[0].query, "kind=book");
    EXPECT_EQ(seen[0].header("X-Client"), "42");  // the request's own field wins
    EXPECT_EQ(seen[0].header("X-Device"), "tablet");
    EXPECT_EQ(seen[0].header("Accept"), "application/json");
}

TEST_F(URLSessionTest, PostsAGzippedPropertyListTheServerReads) {
    OBValue plist = OBValue::dictionary({{"domain", OBValue("com.orivane.Folians")},
                                         {"keys", OBValue::array({OBValue::dictionary({{"key", OBValue("R-06132010-2-1")},
                                                                                       {"since-version", OBValue(12)}})})}});
    auto xml = OBPropertyListSerialization::dataWithPropertyList_format_options_error(plist, OBPropertyListXMLFormat_v1_0, 0,
                                                                                       nullptr);
    ASSERT_TRUE(xml);
    // Filled in by the server's handler through references. They are read only after fetch() has
    // returned, by which time the answer, and so the handler, is done.
    OBValue received;
    std::string encoding;
    server.handle("/putall", [&](const OBTestHTTPRequest& r) {
        encoding = r.header("Content-Encoding").value_or("");
        received = OBPropertyListSerialization::propertyListWithData_options_format_error(OBData::fromString(r.body), 0,
                                                                                          nullptr, nullptr);
        return OBTestHTTPResponse::text("ok");
    });
    auto request = OBMutableURLRequest::requestWithURL(server.URL("/putall"));
    request->setHTTPMethod("POST");
    request->setValue_forHTTPHeaderField("application/x-plist", "Content-Type");
    request->setValue_forHTTPHeaderField("gzip", "Content-Encoding");
    // The request is labelled gzip by the header above, so the body has to be compressed here to
    // match it.
    request->setHTTPBody(xml->gzipDeflated());

    TResult result;
    fetch(request, result);

    ASSERT_EQ(result.error, nullptr);
    EXPECT_EQ(result.status(), 200);
    EXPECT_EQ(encoding, "gzip");
    // Compares whole values, so the nested array, the dictionary and the number 12 must all
    // survive the trip.
    EXPECT_EQ(received, plist);
    EXPECT_EQ(server.requestsForPath("/putall").at(0).header("Content-Type"), "application/x-plist");
}

TEST_F(URLSessionTest, ABodyStreamIsSentAsItIsReadWithProgress) {
    struct Case {
        bool declaresLength;
        int64_t expectedToSend;
    };
    // The same 200000 bytes are sent twice. Declaring the length makes the expected total known;
    // leaving it out gives -1, while the bytes sent still add up.
    for (Case c : {Case{true, 200000}, Case{false, -1}}) {
        SCOPED_TRACE(c.declaresLength ? "with a length" : "chunked");
        std::string payload = pattern(200000);
        // Shared and not captured by value, so that copies of the stream function go on from the
        // same position.
        auto offset = std::make_shared<size_t>(0);
        auto request = OBMutableURLRequest::requestWithURL(server.URL("/upload"));
        request->setHTTPMethod("PUT");
        request->setValue_forHTTPHeaderField("application/octet-stream", "Content-Type");
        if (c.declaresLength) request->setValue_forHTTPHeaderField("200000", "Content-Length");
        request->setHTTPBodyStream([payload, offset](uint8_t* buffer, size_t capacity) -> int64_t {
            // Hands out at most 7000 bytes a call, so the payload takes at least 29 reads: 28 of
            // 7000 and one of 4000. After that n is 0.
            size_t n = std::min({capacity, payload.size() - *offset, size_t(7000)});
            std::memcpy(buffer, payload.data() + *offset, n);
            *offset += n;
            return int64_t(n);
        });
        std::string received;
        server.handle("/upload", [&](const OBTestHTTPRequest& r) {
            received = r.body;
            return OBTestHTTPResponse::text("stored", 201);
        });
        // A new recorder for each case, since the fixture's would still be completed from the
        // round before.
        auto recorder = make<TSessionRecorder>();
        auto s = sessionFor(recorder.get());
        auto task = s->dataTaskWithRequest(request);
        ASSERT_TRUE(runToEnd(task.get(), *recorder));

        EXPECT_EQ(recorder->error(), nullptr);
        EXPECT_TRUE(received == payload) << received.size();
        ASSERT_FALSE(server.requestsForPath("/upload").empty());
        // The server keeps the requests of both rounds, so the last one belongs to this case.
        EXPECT_EQ(server.requestsForPath("/upload").back().method, "PUT");
        int64_t last = 0;
        for (const auto& e : recorder->events())
            if (e.kind == "sent") {
                // Running totals may repeat but not fall, and the last one has to be the whole
                // payload.
                EXPECT_GE(e.b, last);
                last = e.b;
            }
        EXPECT_EQ(last, 200000);
        EXPECT_EQ(task->countOfBytesSent(), 200000);
        EXPECT_EQ(task->countOfBytesExpectedToSend(), c.expectedToSend);
    }
}

TEST_F(URLSessionTest, GzippedResponseArrivesDecoded) {
    std::string text = pattern(20000);
    OBTestHTTPResponse gzipped = OBTestHTTPResponse::text(text);
    gzipped.gzip = true;
    server.handle("/packed", gzipped);
    TResult result;
    fetch("/packed", result);
    ASSERT_EQ(result.error, nullptr);
    EXPECT_EQ(result.data, text);
    // The length on the wire says nothing about the decoded body.
    EXPECT_EQ(result.response->expectedContentLength(), OBURLResponseUnknownLength);
    // Checks that the client offered gzip of its own accord: the test sets no Accept-Encoding
    // header.
    EXPECT_NE(server.requestsForPath("/packed").at(0).header("Accept-Encoding").value_or("").find("gzip"), std::string::npos);
}

TEST_F(URLSessionTest, StreamedChunksReachTheDelegateBeforeTheEnd) {
    // The server holds the rest back until the delegate has the first piece.
    auto gate = server.makeGate();
    OBTestHTTPResponse streamed = chunked({"<feed>", "<entry/>", "</feed>"});
    streamed.contentType = "application/atom+xml";
    // Holds back the second and third pieces. If the client kept data until the response was
    // complete, the gate would stay shut and the task would run into the bound.
    streamed.gates[1] = gate;
    server.handle("/feed", streamed);
    recorder->openOnFirstData = gate;

    auto task = session->dataTaskWithURL(server.URL("/feed"));
    ASSERT_TRUE(runToEnd(task.get(), *recorder));

    auto events = recorder->events();
    // A response, at least one piece of data and the end. The exact number is left open because
    // the two later pieces may arrive as one.
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events.front().kind, "response");
    EXPECT_EQ(events.front().text, "application/atom+xml");
    EXPECT_EQ(events[1].kind, "data");
    EXPECT_EQ(events[1].text, "<feed>");
    EXPECT_EQ(events.back().kind, "complete");
    EXPECT_EQ(events.back().a, 0);
    EXPECT_EQ(recorder->body(), "<feed><entry/></feed>");
    for (const auto& e : events) EXPECT_TRUE(e.onDelegateQueue) << e.kind;
    EXPECT_EQ(task->state(), OBURLSessionTaskStateCompleted);
    // 6 + 8 + 7 bytes, the three pieces without the chunk framing around them.
    EXPECT_EQ(task->countOfBytesReceived(), 21);
}

TEST_F(URLSessionTest, SuspendingMidTransferHoldsItUntilResumed) {
    auto gate = server.makeGate();
    std::string rest = pattern(100000);
    OBTestHTTPResponse r = chunked({"head", rest});
    r.gates[1] = gate;
    server.handle("/paused", r);
    Ref<OBURLSessionDataTask> task = session->dataTaskWithURL(server.URL("/paused"));
    recorder->onFirstData = [&] {
        // Suspended before the gate opens, so the remaining 100000 bytes are released while the
        // task is already on hold.
        task->suspend();
        gate->open();
    };
    task->resume();
    // An open gate shows that the hook has run, so the suspended state below is settled and not a
    // matter of timing.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return gate->isOpen(); }));
    EXPECT_EQ(task->state(), OBURLSessionTaskStateSuspended);
    EXPECT_FALSE(recorder->completed());
    // runToEnd() resumes the task, which undoes the one suspend above. The body must then be
    // complete, with nothing lost at the pause.
    ASSERT_TRUE(runToEnd(task.get(), *recorder));
    EXPECT_EQ(recorder->error(), nullptr);
    EXPECT_TRUE(recorder->body() == "head" + rest);
}

TEST_F(URLSessionTest, ASlowDelegateHoldsTheTransferBackAndLosesNothing) {
    // 12582912 bytes, three times the 4194304 that the hook below waits for, so much of the body
    // is still to come while the delegate is blocked.
    std::string big = pattern(12 << 20);
    server.handle("/big", OBTestHTTPResponse::text(big));
    Ref<OBURLSessionDataTask> task = session->dataTaskWithURL(server.URL("/big"));
    // The delegate sits on the first piece until more than it may be queued has arrived.
    recorder->onFirstData = [&] {
        // Leaves when 4 MB have been received or after 5000 sleeps of a millisecond. The second
        // limit keeps a stalled transfer from blocking the delegate queue for good.
        for (int i = 0; i < 5000 && task->countOfBytesReceived() < (4 << 20); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    // A wider bound than usual, since the delegate alone may hold things up for five seconds or
    // more.
    ASSERT_TRUE(runToEnd(task.get(), *recorder, 30));
    EXPECT_EQ(recorder->error(), nullptr);
    EXPECT_TRUE(recorder->body() == big);
}

// While the delegate decides on the response, the body goes on arriving (up to a bound, then the transfer waits),
// and none of it reaches the delegate before the answer.
TEST_F(URLSessionTest, TheBodyArrivesWhileTheResponseIsAnsweredAndReachesTheDelegateAfter) {
    struct Case {
        size_t length;
        bool readToItsEnd;  // before the answer
    };
    // 65536 bytes can be taken in whole before the answer; 6291456 cannot, so that transfer has to
    // stop part of the way.
    for (const Case& c : {Case{64 << 10, true}, Case{6 << 20, false}}) {
        SCOPED_TRACE(c.length);
        Ref<TSessionRecorder> deciding = make<TSessionRecorder>();
        // Makes the recorder keep the response's completion handler, which puts the session in the
        // undecided state the test is about.
        deciding->defersDisposition = true;
        Ref<OBURLSession> slow = sessionFor(deciding.get());
        std::string body = pattern(c.length);
        server.handle("/held", OBTestHTTPResponse::text(body));
        Ref<OBURLSessionDataTask> task = slow->dataTaskWithURL(server.URL("/held"));
        task->resume();
        ASSERT_TRUE(OBTestPump::runUntil([&] { return deciding->hasDeferredAnswer(); }));
        // The short body is awaited to its last byte. For the long one 4194304 bytes are enough to
        // show that it keeps arriving without an answer.
        const int64_t awaited = c.readToItsEnd ? int64_t(c.length) : int64_t(4 << 20);
        ASSERT_TRUE(OBTestPump::runUntil([&] { return task->countOfBytesReceived() >= awaited; }, 10));
        if (!c.readToItsEnd) {
            // Some of the long body must still be outstanding: the transfer waits and does not
            // take in everything.
            EXPECT_LT(task->countOfBytesReceived(), int64_t(c.length));
        }
        // The bytes are counted as received by the task, yet the delegate has not been given any
        // of them.
        EXPECT_EQ(deciding->count("data"), 0u);
        EXPECT_FALSE(deciding->completed());
        deciding->answerDeferred();
        ASSERT_TRUE(OBTestPump::runUntil([&] { return deciding->completed(); }));
        EXPECT_EQ(deciding->error(), nullptr);
        EXPECT_TRUE(deciding->body() == body);
        slow->finishTasksAndInvalidate();
    }
}

TEST_F(URLSessionTest, DownloadGoesToAFileWithProgress) {
    struct Case {
        bool chunked;
        int64_t expected;
    };
    for (Case c : {Case{false, 300000}, Case{true, OBURLSessionTransferSizeUnknown}}) {
        SCOPED_TRACE(c.chunked ? "chunked" : "with a length");
        std::string contents = pattern(300000);
        OBTestHTTPResponse r;
        r.contentType = "application/epub+zip";
        // A chunked answer declares no length, so the progress calls report the unknown size. The
        // plain body gives 300000 from the start.
        if (c.chunked) r.chunks = {contents.substr(0, 100000), contents.substr(100000)};
        else r.body = contents;
        server.handle("/book.epub", r);
        auto recorder = make<TSessionRecorder>();
        auto s = sessionFor(recorder.get());
        ASSERT_TRUE(runToEnd(s->downloadTaskWithURL(server.URL("/book.epub")).get(), *recorder));

        EXPECT_EQ(recorder->error(), nullptr);
        EXPECT_TRUE(recorder->downloadedContents == contents);
        // Opening the file by its old path has to fail by now; the contents compared above were
        // read inside the finish callback.
        EXPECT_FALSE(std::ifstream(recorder->downloadedPath).good()) << "the file goes once the delegate has it";
        int64_t sum = 0, last = 0;
        for (const auto& e : recorder->events()) {
            if (e.kind != "write") continue;
            // Adds up the single steps to check them against the running total. Writes of 100 and
            // 50 bytes would have to report totals of 100 and 150.
            sum += e.a;
            EXPECT_GT(e.b, last);
            EXPECT_EQ(e.b, sum);
            EXPECT_EQ(e.c, c.expected);
            last = e.b;
        }
        EXPECT_EQ(last, 300000);
        auto events = recorder->events();
        ASSERT_GE(events.size(), 2u);
        // The last two events are fixed: the file is handed over first, then the task completes,
        // with no write in between.
        EXPECT_EQ(events[events.size() - 2].kind, "finish");
        EXPECT_EQ(events.back().kind, "complete");
    }
}

TEST_F(URLSessionTest, AnAudioVisualSessionsAssetTaskWritesTheDestinationWithTheDownloadCalls) {
    OBTemporaryDeviceRoot root;
    std::string contents = pattern(200000);
    server.handle("/track.m4a", OBTestHTTPResponse::text(contents));
    auto configuration = OBURLSessionConfiguration::AVBackgroundSessionConfigurationWithIdentifier("com.orivane.test.av");
    EXPECT_TRUE(configuration->isAVAssetSession());
    // The copy must keep the asset flag, or a session working from a copied configuration would
    // refuse asset tasks.
    EXPECT_TRUE(configuration->copy()->isAVAssetSession());
    auto s = OBURLSession::sessionWithConfiguration_delegate_delegateQueue(configuration, recorder.get(), nullptr);
    // The test creates no folders for this path itself.
    std::string destination = root.path() + "/var/mobile/Media/Downloads/7/track.m4a";
    OBDictionary options{{"priority", -1}};
    Ref<OBURLSessionAssetDownloadTask> task = s->assetDownloadTaskWithURL_destinationURL_options(
        server.URL("/track.m4a"), OBURL::fileURLWithPath(destination), options);
    ASSERT_TRUE(task);
    EXPECT_EQ(task->options(), options);
    EXPECT_EQ(task->destinationURL()->path(), destination);
    ASSERT_TRUE(runToEnd(task.get(), *recorder));
    EXPECT_EQ(recorder->error(), nullptr);
    // The delegate is given the destination itself, not a temporary file as with a plain download.
    EXPECT_EQ(recorder->downloadedPath, destination);
    EXPECT_TRUE(recorder->downloadedContents == contents);
    std::ifstream kept(destination, std::ios::binary);
    std::stringstream read;
    read << kept.rdbuf();
    EXPECT_TRUE(read.str() == contents) << "the destination stays";
    EXPECT_GT(recorder->count("write"), 0u);
    auto events = recorder->events();
    // Must hold before the iterator below is used: with no token event it would point past the end
    // of the log.
    ASSERT_EQ(recorder->count("token"), 1u) << "one token a task";
    auto token = std::find_if(events.begin(), events.end(), [](const auto& e) { return e.kind == "token"; });
    auto write = std::find_if(events.begin(), events.end(), [](const auto& e) { return e.kind == "write"; });
    // Both iterators point into the same copy of the log, so comparing them compares the order of
    // the calls.
    EXPECT_LT(token, write) << "the token comes before the first write";
    EXPECT_TRUE(token->onDelegateQueue);
    EXPECT_NE(task->downloadToken(), 0u);
    EXPECT_EQ(token->text, std::to_string(task->downloadToken()));
    s->invalidateAndCancel();

    // A link at the destination is not written through; other sessions make no asset tasks.
    auto plain = OBURLSession::sessionWithConfiguration_delegate_delegateQueue(
        OBURLSessionConfiguration::backgroundSessionConfigurationWithIdentifier("com.orivane.test.plain"), recorder.get(), nullptr);
    // An ordinary background session answers null rather than making a task of another kind, so
    // callers have to check the result.
    EXPECT_FALSE(plain->assetDownloadTaskWithURL_destinationURL_options(server.URL("/track.m4a"), OBURL::fileURLWithPath(destination), {}));
    plain->invalidateAndCancel();
    auto linked = make<TSessionRecorder>();
    auto again = OBURLSession::sessionWithConfiguration_delegate_delegateQueue(
        OBURLSessionConfiguration::AVBackgroundSessionConfigurationWithIdentifier("com.orivane.test.av2"), linked.get(), nullptr);
    std::string outside = root.path() + "/outside.bin", link = root.path() + "/var/mobile/Media/Downloads/8/track.m4a";
    std::filesystem::create_directories(std::filesystem::path(link).parent_path());
    std::ofstream(outside) << "mine";
    // The destination already exists as a link to a file elsewhere. Following it would overwrite
    // "outside.bin" with the track.
    std::filesystem::create_symlink(outside, link);
    ASSERT_TRUE(runToEnd(again->assetDownloadTaskWithURL_destinationURL_options(server.URL("/track.m4a"), OBURL::fileURLWithPath(link), {}).get(), *linked));
    // The task ends with an error, and the read below shows that the linked file still has its old
    // contents.
    EXPECT_TRUE(linked->error());
    std::ifstream untouched(outside);
    std::string mine;
    untouched >> mine;
    EXPECT_EQ(mine, "mine");
    again->invalidateAndCancel();
}

TEST_F(URLSessionTest, DownloadWithACompletionHandlerHandsOverTheFile) {
    server.handle("/cover.png", OBTestHTTPResponse::text("PNGDATA"));
    std::atomic<bool> done{false};
    std::string contents, path;
    // The handler writes to this test's locals by reference, so the test waits for done before it
    // reads them or returns.
    session->downloadTaskWithURL_completionHandler(server.URL("/cover.png"), [&](OBURL* location, OBURLResponse*, OBError* e) {
        EXPECT_EQ(e, nullptr);
        path = *location->filePath();
        std::ifstream in(path);
        std::getline(in, contents);
        done = true;
    })->resume();
    ASSERT_TRUE(OBTestPump::runUntil([&] { return done.load(); }));
    EXPECT_EQ(contents, "PNGDATA");
    // Polled and not checked once, because done is set inside the handler and the file may be
    // removed only after the handler returns.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return !std::ifstream(path).good(); }));
    EXPECT_EQ(recorder->count("complete"), 0u) << "a completion handler stands in for the delegate";
}

TEST_F(URLSessionTest, CancelMidTransferEndsWithCancelledAndNoMoreData) {
    // Stays shut for the whole test, so the response cannot finish by itself and only the cancel
    // can end the task.
    auto never = server.makeGate();
    OBTestHTTPResponse r = chunked({"first piece", "never sent"});
    r.gates[1] = never;
    server.handle("/slow", r);
    recorder->cancelOnFirstData = true;

    auto task = session->dataTaskWithURL(server.URL("/slow"));
    ASSERT_TRUE(runToEnd(task.get(), *recorder));

    ASSERT_NE(recorder->error(), nullptr);
    EXPECT_EQ(recorder->error()->domain(), OBURLErrorDomain);
    EXPECT_EQ(recorder->error()->code(), OBURLErrorCancelled);
    // The piece that arrived before the cancel is kept; nothing is delivered after it.
    EXPECT_EQ(recorder->body(), "first piece");
    EXPECT_EQ(task->state(), OBURLSessionTaskStateCompleted);
    EXPECT_EQ(task->error()->code(), OBURLErrorCancelled);
    // Confirms that the end came from the cancel and not from the server sending the rest.
    EXPECT_FALSE(never->isOpen());
    // Cancelling again, or resuming, changes nothing.
    task->cancel();
    task->resume();
    // Runs whatever the two calls may have queued, so that a second completion would be counted
    // below.
    OBTestPump::drain();
    EXPECT_EQ(recorder->count("complete"), 1u);
}

TEST_F(URLSessionTest, ADelegateThatRefusesTheResponseCancelsTheTask) {
    server.handle("/refused", OBTestHTTPResponse::text("body nobody wants"));
    recorder->disposition = OBURLSessionResponseCancel;
    ASSERT_TRUE(runToEnd(session->dataTaskWithURL(server.URL("/refused")).get(), *recorder));
    // Refusing a response and calling cancel() end the same way, with the cancelled error, and
    // here without a single data call.
    EXPECT_EQ(recorder->error()->code(), OBURLErrorCancelled);
    EXPECT_EQ(recorder->count("data"), 0u);
}

TEST_F(URLSessionTest, RedirectsAreFollowedUnlessTheDelegateRefuses) {
    struct Case {
        const char* name;
        int status;
        const char* method;
        bool follow;
        int64_t finalStatus;
        std::string finalBody;
        std::string targetMethod;  // empty: the target is not asked
    };
    // A followed 303 turns the POST into a GET without a body, while a 307 repeats the method and
    // the body. When refused, the 302 and its own text become the result.
    const Case cases[] = {
        {"302 followed", 302, "GET", true, 200, "at the target", "GET"},
        {"302 refused", 302, "GET", false, 302, "redirected", ""},
        {"303 after a post", 303, "POST", true, 200, "at the target", "GET"},
        {"307 keeps the post", 307, "POST", true, 200, "at the target", "POST"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A server for each case, in place of the fixture's, so the requests counted at "/target"
        // belong to this case alone.
        OBTestHTTPServer server;
        server.handle("/start", OBTestHTTPResponse::redirect(c.status, "/target"));
        server.handle("/target", OBTestHTTPResponse::text("at the target"));
        auto recorder = make<TSessionRecorder>();
        recorder->followRedirects = c.follow;
        auto s = sessionFor(recorder.get());
        auto request = OBMutableURLRequest::requestWithURL(server.URL("/start"));
        request->setHTTPMethod(c.method);
        if (std::string_view(c.method) == "POST") request->setHTTPBody(OBData::fromString("a=1"));
        request->setValue_forHTTPHeaderField("Bearer secret", "Authorization");

        TResult result;
        auto task = s->dataTaskWithRequest_completionHandler(request, result.handler(s.get()));
        task->resume();
        ASSERT_TRUE(OBTestPump::runUntil([&] { return result.done.load(); }));

        EXPECT_EQ(result.error, nullptr);
        EXPECT_EQ(result.status(), c.finalStatus);
        EXPECT_EQ(result.data, c.finalBody);
        // The delegate is still asked about the redirect, even though the task's result goes to a
        // completion handler.
        EXPECT_EQ(recorder->count("redirect"), 1u);
        auto target = server.requestsForPath("/target");
        if (c.targetMethod.empty()) {
            EXPECT_TRUE(target.empty());
            // After a refusal the current request is the one first sent; after a followed redirect
            // it is the new one.
            EXPECT_EQ(task->currentRequest()->URL()->path(), "/start");
        } else {
            ASSERT_EQ(target.size(), 1u);
            EXPECT_EQ(target[0].method, c.targetMethod);
            EXPECT_EQ(target[0].body, c.targetMethod == "POST" ? "a=1" : "");
            EXPECT_EQ(target[0].header("Authorization"), "Bearer secret") << "same server, same credentials";
            EXPECT_EQ(task->currentRequest()->URL()->path(), "/target");
        }
    }
}

TEST_F(URLSessionTest, RedirectsEndAtTheLimitAndNeverReachLocalSchemes) {
    // Redirects to itself without end, so only the session's own limit can stop it.
    server.handle("/loop", OBTestHTTPResponse::redirect(302, "/loop"));
    server.handle("/local", OBTestHTTPResponse::redirect(302, "file:///etc/passwd"));
    struct Case {
        const char* path;
        int64_t code;
    };
    for (Case c : {Case{"/loop", OBURLErrorHTTPTooManyRedirects}, Case{"/local", OBURLErrorUnsupportedURL}}) {
        SCOPED_TRACE(c.path);
        TResult result;
        // Uses the shared session, so the recorder has no say in whether these redirects are
        // followed.
        fetch(OBURLRequest::requestWithURL(server.URL(c.path)), result, OBURLSession::sharedSession());
        ASSERT_NE(result.error, nullptr);
        EXPECT_EQ(result.error->code(), c.code);
    }
    // The first request and 16 followed redirects; the 17th redirect answer ends the task with the
    // error.
    EXPECT_EQ(server.requestsForPath("/loop").size(), 17u);
}

TEST_F(URLSessionTest, HTTPStatusesAndTransportFailuresReachTheCaller) {
    server.handle("/forbidden", OBTestHTTPResponse::text("expired", 403));
    OBTestHTTPResponse cut = OBTestHTTPResponse::text(pattern(5000));
    // Ends the connection after 1000 of the 5000 bytes, so the client has a response and part of a
    // body when it fails.
    cut.failAfter = 1000;
    server.handle("/cut", cut);
    int closedPort;
    {
        OBTestHTTPServer gone;
        closedPort = gone.port();
    }
    struct Case {
        std::string url;
        int64_t status;  // 0: no response
        int64_t code;    // 0: no error
    };
    const Case cases[] = {
        {server.URLString("/forbidden"), 403, 0},  // a status is the caller's to judge
        {"http://127.0.0.1:" + std::to_string(closedPort) + "/", 0, OBURLErrorCannotConnectToHost},
        {server.URLString("/cut"), 200, OBURLErrorNetworkConnectionLost},
        {"gopher://127.0.0.1/", 0, OBURLErrorUnsupportedURL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        TResult result;
        // The URL is parsed from text here, because two of the cases do not point at the fixture's
        // server.
        fetch(OBURLRequest::requestWithURL(OBURL::URLWithString(c.url)), result);
        EXPECT_EQ(result.status(), c.status);
        if (c.code == 0) {
            EXPECT_EQ(result.error, nullptr);
            EXPECT_EQ(result.data, "expired");
            continue;
        }
        ASSERT_NE(result.error, nullptr);
        EXPECT_EQ(result.error->domain(), OBURLErrorDomain);
        EXPECT_EQ(result.error->code(), c.code);
        // The error carries the URL as the caller wrote it, which tells failures apart when many
        // tasks share one handler.
        EXPECT_EQ(result.error->userInfo()[OBURLErrorFailingURLStringErrorKey].string(), c.url);
        // Also holds for the cut transfer: it has a response with status 200, but the 1000 bytes
        // that came are not passed to the completion handler.
        EXPECT_EQ(result.data, "");
    }
}

TEST_F(URLSessionTest, CertificatesAreCheckedAndAnUntrustedOneFailsTheTask) {
    // Its certificate is signed by itself, and the test does nothing to make the client accept it.
    OBTestHTTPServer secure(OBTestHTTPServer::Security::SelfSignedTLS);
    secure.handle("/bag", OBTestHTTPResponse::text("secret"));
    TResult result;
    fetch(OBURLRequest::requestWithURL(secure.URL("/bag")), result);
    ASSERT_NE(result.error, nullptr);
    EXPECT_EQ(result.error->domain(), OBURLErrorDomain);
    EXPECT_EQ(result.error->code(), OBURLErrorServerCertificateUntrusted);
    // The task fails during the TLS handshake, before an HTTP request could carry headers or a
    // body to the server.
    EXPECT_TRUE(secure.requests().empty()) << "nothing is sent to a server that is not trusted";
}

TEST_F(URLSessionTest, SilenceLongerThanTheTimeOutFailsTheTaskOnTheClock) {
    OBTestHTTPResponse late = OBTestHTTPResponse::text("too late");
    late.delay = 120;  // real seconds; the server's stop cuts it short
    server.handle("/late", late);
    // From here time passes only through advance(), so a 30 second time-out can be tested without
    // waiting for it.
    OBManualClockScope manual;
    auto request = OBMutableURLRequest::requestWithURL(server.URL("/late"));
    request->setTimeoutInterval(30);
    TResult result;
    session->dataTaskWithRequest_completionHandler(request, result.handler(session.get()))->resume();
    // The request must have reached the server before the clock moves, so that the silence being
    // measured is the server's.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return server.requests().size() == 1; }));

    // At 29 of 30 seconds the task must still be waiting; one more second reaches the limit and
    // ends it.
    OBClock::shared().advance(29);
    OBTestPump::drain();
    EXPECT_FALSE(result.done.load());
    OBClock::shared().advance(1);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return result.done.load(); }));
    ASSERT_NE(result.error, nullptr);
    EXPECT_EQ(result.error->code(), OBURLErrorTimedOut);
    // Ends the 120 second delay early, so that the test does not sit through it.
    server.stop();
}

TEST_F(URLSessionTest, CookiesSetByOneResponseGoWithTheNextOfTheSameSession) {
    server.handle("/login", OBTestHTTPResponse::text("welcome").header("Set-Cookie", "session=abc123; Path=/"));
    server.handle("/next", OBTestHTTPResponse::text("again"));
    auto other = OBURLSession::sessionWithConfiguration(OBURLSessionConfiguration::ephemeralSessionConfiguration());
    TResult login, next, noCookies, otherSession;
    // Has to finish before the next request starts, since its response is what sets the cookie.
    // fetch() waits for that.
    fetch("/login", login);
    fetch("/next", next);
    auto without = OBMutableURLRequest::requestWithURL(server.URL("/next"));
    without->setHTTPShouldHandleCookies(false);
    fetch(without, noCookies);
    fetch("/next", otherSession, other.get());

    auto seen = server.requestsForPath("/next");
    // The three requests stand in the order of the fetches above: same session, cookies turned
    // off, other session.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].header("Cookie"), "session=abc123");
    EXPECT_FALSE(seen[1].header("Cookie")) << "the request said no cookies";
    EXPECT_FALSE(seen[2].header("Cookie")) << "cookies belong to one session";
}

TEST_F(URLSessionTest, InvalidationComesAfterTheLastTaskAndRefusesNewTasks) {
    server.handle("/one", OBTestHTTPResponse::text("one"));
    // The test keeps no reference to the task, so the session has to keep it alive until it ends.
    session->dataTaskWithURL(server.URL("/one"))->resume();
    session->finishTasksAndInvalidate();
    ASSERT_TRUE(OBTestPump::runUntil([&] { return recorder->count("invalid") == 1; }));
    auto events = recorder->events();
    // The invalidation is the last event and the task's completion comes directly before it.
    EXPECT_EQ(events[events.size() - 2].kind, "complete");
    // The session lets go of its delegate once it is invalid, and asking it for another task then
    // throws.
    EXPECT_EQ(session->delegate(), nullptr);
    EXPECT_THROW(session->dataTaskWithURL(server.URL("/one")), OBException);
}

TEST_F(URLSessionTest, InvalidateAndCancelEndsRunningTasks) {
    auto gate = server.makeGate();
    OBTestHTTPResponse held = chunked({"a", "b"});
    // Holds the very first piece, so the task is running but cannot come to its end before the
    // cancel.
    held.gates[0] = gate;
    server.handle("/held", held);
    session->dataTaskWithURL(server.URL("/held"))->resume();
    // Waits until the server has the request, so that the session is invalidated with a transfer
    // under way.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return server.requests().size() == 1; }));
    session->invalidateAndCancel();
    ASSERT_TRUE(OBTestPump::runUntil([&] { return recorder->count("invalid") == 1; }));
    // Running tasks are told of the cancel before the session reports itself invalid, so the error
    // is already there.
    EXPECT_EQ(recorder->error()->code(), OBURLErrorCancelled);
}

TEST_F(URLSessionTest, SuspendedTaskWaitsUntilResumed) {
    server.handle("/later", OBTestHTTPResponse::text("later"));
    auto task = session->dataTaskWithURL(server.URL("/later"));
    EXPECT_EQ(task->state(), OBURLSessionTaskStateSuspended);
    // Gives a wrongly started task the chance to send its request before the list is found empty.
    OBTestPump::drain();
    EXPECT_TRUE(server.requests().empty()) << "a task starts only when resumed";
    ASSERT_TRUE(runToEnd(task.get(), *recorder));
    EXPECT_EQ(recorder->body(), "later");
    // Two tasks of one session have different identifiers, even for the same URL.
    EXPECT_NE(task->taskIdentifier(), session->dataTaskWithURL(server.URL("/later"))->taskIdentifier());
}

}  // namespace

namespace {

// A background session's delegate: it resumes from the bytes it has, as the download pipeline does.
class TBackgroundRecorder : public TSessionRecorder {
public:
    // Makes the send hook answer null, which cancels the task before anything goes out.
    bool dropRequests = false;
    std::atomic<int> sends{0}, retries{0};
    // This and the two times below are plain fields. They are written before retries goes up, so a
    // test waits for that count and then reads them.
    Ref<OBError> retryError;
    double retryToldAt = 0, deadlineWhenToldOfRetry = 0;

    void URLSession_task__willSendRequestForEstablishedConnection_completionHandler(
        OBURLSession*, OBURLSessionTask*, OBURLRequest* request, std::function<void(Ref<OBURLRequest>)> completionHandler) override {
        ++sends;
        if (dropRequests) return completionHandler(nullptr);
        auto ranged = request->mutableCopy();
        // The bytes already delivered decide where the next request starts. With 4 bytes it asks
        // for "bytes=4-"; with none the field is removed, so a first request has no Range at all.
        size_t have = body().size();
        ranged->setValue_forHTTPHeaderField(have ? std::optional<std::string>("bytes=" + std::to_string(have) + "-") : std::nullopt, "Range");
        completionHandler(ranged->copy());
    }
    void URLSession__willRetryBackgroundDataTask_withError(OBURLSession*, OBURLSessionTask*, OBError* error) override {
        retryError = error;
        retryToldAt = OBClock::shared().now();
        // Taken inside the callback, to show that the retry's wait is already on the clock at this
        // moment. Otherwise a test that moves the clock on hearing of the retry could move it too
        // early.
        deadlineWhenToldOfRetry = OBClock::shared().nextDeadline();
        ++retries;
    }
    static void registerOnce() {
        // The base class goes first, because the entry below names it as the parent and adds just
        // the two background callbacks.
        TSessionRecorder::registerOnce();
        static bool once = [] {
            OBRegistry::shared()
                .def<TBackgroundRecorder, TSessionRecorder>("TBackgroundRecorder")
                .exposed("URLSession:task:_willSendRequestForEstablishedConnection:completionHandler:",
                         &TBackgroundRecorder::URLSession_task__willSendRequestForEstablishedConnection_completionHandler)
                .exposed("URLSession:_willRetryBackgroundDataTask:withError:", &TBackgroundRecorder::URLSession__willRetryBackgroundDataTask_withError);
            return true;
        }();
        (void)once;
    }
};

class URLSessionBackgroundTest : public testing::Test {
protected:
    void SetUp() override {
        TBackgroundRecorder::registerOnce();
        recorder = make<TBackgroundRecorder>();
    }
    Ref<OBURLSession> background(const std::string& name, std::function<void(OBURLSessionConfiguration*)> adjust = {}) {
        auto configuration = OBURLSessionConfiguration::backgroundSessionConfigurationWithIdentifier(name);
        // Applied before the session is made, so that limits and network rules are in place from
        // its first task.
        if (adjust) adjust(configuration.get());
        return OBURLSession::sessionWithConfiguration_delegate_delegateQueue(configuration, recorder.get(), nullptr);
    }

    // Declared first and so destroyed last: the device root is still there while the server and
    // the recorder go away.
    OBTemporaryDeviceRoot root;
    OBTestHTTPServer server;
    Ref<TBackgroundRecorder> recorder;
};

TEST_F(URLSessionBackgroundTest, ACutTransferIsRetriedWithTheRangeTheDelegateSets) {
    const std::string book = "0123456789";
    server.handle("/book", [&](const OBTestHTTPRequest& request) {
        auto range = request.header("Range");
        // A request without a range gets an answer cut after "0123"; one with a range gets the
        // rest. The second request can therefore succeed only if the delegate set the header.
        if (!range) {
            OBTestHTTPResponse cut = OBTestHTTPResponse::text(book);
            cut.failAfter = 4;
            return cut;
        }
        // Skips the six characters of "bytes=". From "4-" stoul reads 4 and stops at the dash,
        // which gives the body "456789" and the range "bytes 4-9/10".
        size_t from = std::stoul(range->substr(6));
        return OBTestHTTPResponse::text(book.substr(from), 206).header("Content-Range", "bytes " + std::to_string(from) + "-9/10");
    });
    OBManualClockScope manual;
    OBClock::shared().setAdvancesWhenIdle(false);  // the retry's wait moves only when the test says
    auto session = background("com.example.retry");
    auto task = session->dataTaskWithURL(server.URL("/book"));
    task->resume();
    ASSERT_TRUE(OBTestPump::runUntil([&] { return recorder->retries.load() == 1; }));
    EXPECT_EQ(recorder->retryError->code(), OBURLErrorNetworkConnectionLost);
    // The deadline lies exactly one second after the moment the delegate was told, which is the
    // step the clock is moved by below.
    EXPECT_EQ(recorder->deadlineWhenToldOfRetry, recorder->retryToldAt + 1) << "the wait is on the clock before the delegate hears";
    EXPECT_EQ(server.requestsForPath("/book").size(), 1u) << "the retry waits on the clock";
    // Reaches the deadline of the wait and so lets the second request go.
    OBClock::shared().advance(1);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return recorder->completed(); }));
    EXPECT_EQ(recorder->error(), nullptr);
    EXPECT_EQ(recorder->body(), book);
    auto requests = server.requestsForPath("/book");
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_FALSE(requests[0].header("Range"));
    EXPECT_EQ(requests[1].header("Range"), "bytes=4-");
    EXPECT_EQ(recorder->sends.load(), 2) << "the delegate saw every request before it went";
    // The clock is shared by the whole process, so the setting is put back for the tests that
    // follow.
    OBClock::shared().setAdvancesWhenIdle(true);
}

TEST_F(URLSessionBackgroundTest, ARequestTheDelegateDropsCancelsItsTaskAndStatusesAreNotRetried) {
    server.handle("/busy", OBTestHTTPResponse::text("later", 503).header("Retry-After", "120"));
    auto session = background("com.example.drop");
    // The recorder is already the session's delegate, but the hook reads this only when a request
    // is about to go out.
    recorder->dropRequests = true;
    ASSERT_TRUE(runToEnd(session->dataTaskWithURL(server.URL("/busy")).get(), *recorder));
    EXPECT_EQ(recorder->error()->code(), OBURLErrorCancelled);
    // The request was dropped before it was sent, so the server has not heard of it.
    EXPECT_TRUE(server.requests().empty());

    auto again = make<TBackgroundRecorder>();
    auto second = OBURLSession::sessionWithConfiguration_delegate_delegateQueue(
        OBURLSessionConfiguration::backgroundSessionConfigurationWithIdentifier("com.example.status"), again.get(), nullptr);
    ASSERT_TRUE(runToEnd(second->dataTaskWithURL(server.URL("/busy")).get(), *again));
    EXPECT_EQ(again->error(), nullptr) << "an HTTP status is an answer, not a failure";
    // A 503 with Retry-After is passed on as it is. Retries are for broken transfers; what to do
    // about a status is left to the caller.
    EXPECT_EQ(again->retries.load(), 0);
    auto events = again->events();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events[0].a, 503);
}

TEST_F(URLSessionBackgroundTest, UnderTheHostLimitTheHigherPriorityStartsFirst) {
    auto gate = server.makeGate();
    OBTestHTTPResponse held = chunked({"a", "b"});
    // Lets "a" out and holds "b", so this transfer keeps the host's single connection busy until
    // the gate opens.
    held.gates[1] = gate;
    server.handle("/held", held);
    server.handle("/low", OBTestHTTPResponse::text("low"));
    server.handle("/high", OBTestHTTPResponse::text("high"));
    auto session = background("com.example.limit", [](OBURLSessionConfiguration* c) { c->setHTTPMaximumConnectionsPerHost(1); });
    session->dataTaskWithURL(server.URL("/held"))->resume();
    ASSERT_TRUE(OBTestPump::runUntil([&] { return server.requests().size() == 1; }));
    auto low = session->dataTaskWithURL(server.URL("/low"));
    low->setPriority(OBURLSessionTaskPriorityLow);
    auto high = session->dataTaskWithURL(server.URL("/high"));
    high->setPriority(OBURLSessionTaskPriorityHigh);
    // The low one is resumed first on purpose: starting in order of arrival would put it ahead, so
    // only priority can give the order checked below.
    low->resume();
    high->resume();
    OBTestPump::drain();
    EXPECT_EQ(server.requests().size(), 1u) << "both wait for the host's one transfer";
    gate->open();
    // All three tasks report to the same recorder. Its completed flag would already be set by the
    // first, so the test counts the events.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return recorder->count("complete") == 3; }));
    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[1].path, "/high");
    EXPECT_EQ(requests[2].path, "/low");
}

TEST_F(URLSessionBackgroundTest, AWiFiOnlySessionWaitsWhileTheOnlyNetworkIsMobile) {
    server.handle("/book", OBTestHTTPResponse::text("book"));
    OBReachability* reachability = OBReachability::reachabilityForInternetConnection();
    // Overrides the network state of the shared reachability object before the session starts, so
    // the task finds only a mobile connection.
    reachability->setTestingStatus(OBReachableViaWWAN);
    auto session = background("com.example.wifi", [](OBURLSessionConfiguration* c) { c->setAllowsCellularAccess(false); });
    auto task = session->dataTaskWithURL(server.URL("/book"));
    task->resume();
    OBTestPump::drain();
    EXPECT_TRUE(server.requests().empty());
    // The waiting task has to start by itself on this change; the test does not resume it again.
    reachability->setTestingStatus(OBReachableViaWiFi);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return recorder->completed(); }));
    EXPECT_EQ(recorder->body(), "book");
    // Takes the override away. The object is shared, so later tests would otherwise go on seeing
    // Wi-Fi.
    reachability->setTestingStatus(std::nullopt);
}

TEST_F(URLSessionBackgroundTest, OneLiveSessionPerNameAndTheTestingDisconnectEndsItsTasks) {
    server.handle("/held", [&](const OBTestHTTPRequest&) {
        OBTestHTTPResponse r = chunked({"a", "b"});
        // A gate for each request that is not opened, so the transfer stays under way until the
        // session disconnects it.
        r.gates[1] = server.makeGate();
        return r;
    });
    auto session = background("com.example.live");
    // Asking for a name that is in use returns the session already there instead of a second one.
    EXPECT_EQ(background("com.example.live").get(), session.get());
    session->dataTaskWithURL(server.URL("/held"))->resume();
    ASSERT_TRUE(OBTestPump::runUntil([&] { return server.requests().size() == 1; }));
    // Ends the tasks with an error of their own kind, different from a cancel, while the session
    // itself stays valid.
    session->_disconnectAllTasksForTesting();
    ASSERT_TRUE(OBTestPump::runUntil([&] { return recorder->completed(); }));
    EXPECT_EQ(recorder->error()->code(), OBURLErrorBackgroundSessionWasDisconnected);
    session->invalidateAndCancel();
    // The name becomes free only through invalidation, so the test waits for that event before
    // asking for the name again.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return recorder->count("invalid") == 1; }));
    EXPECT_NE(background("com.example.live").get(), session.get()) << "an invalidated session's name is free again";
}

TEST_F(URLSessionBackgroundTest, TheNextRunReportsTheTasksAKilledRunLeftAndGoesOnAboveTheirIdentifiers) {
    auto gate = server.makeGate();
    OBTestHTTPResponse held = chunked({"a", "b"});
    held.gates[1] = gate;
    server.handle("/held", held);
    // A separate program makes the session, because the test needs a process it can kill while a
    // task is running.
    const std::string helper = std::string(VYN_HELPERS_DIR) + "/ob-background-session";
    for (int run = 0; run < 2; ++run) {
        OBTestProcess first({helper, "start", "com.example.reconnect", server.URLString("/held")});
        std::string line = first.readLine();
        if (run == 1) {
            // The report goes out on the delegate queue, the new task's line from the program's
            // own thread: either may come first.
            std::string other = first.readLine();
            // Run 1 prints two lines in either order. After the swap, line holds the start of the
            // new task and other the report on the old one.
            if (line == "ended 1 -999") std::swap(line, other);
            EXPECT_EQ(other, "ended 1 -999") << "the first run's task is reported ended";
        }
        // Identifiers go on across processes: run 0 starts task 1 and run 1 starts task 2, not
        // another 1.
        ASSERT_EQ(line, "started " + std::to_string(run + 1));
        ASSERT_TRUE(OBTestPump::runUntil([&] { return server.requests().size() == size_t(run + 1); }));
        OBTestPump::runUntil([] { return false; }, 0.2);  // the record is written off the task's thread
        ::kill(first.pid(), SIGKILL);
        // Collects the killed process before the next one starts, so two processes do not hold the
        // same session name at once.
        first.wait();
    }
    auto next = OBTestProcess::run({helper, "reconnect", "com.example.reconnect"});
    // Only task 2 is reported. Task 1 was already reported to the second run, so a task's end is
    // told once.
    EXPECT_EQ(next.output, "ended 2 -999\nnext 3\n") << "the second run's task, then identifiers above it";
    gate->open();
}

// The files of the name anywhere under a folder.
std::vector<std::string> filesNamed(const std::string& folder, const std::string& name) {
    std::vector<std::string> found;
    // With an error code the directory calls report failure and do not throw. A missing folder
    // gives an empty list, and a failure part way ends the search with what was found.
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, error); !error && it != std::filesystem::recursive_directory_iterator();
         it.increment(error))
        if (it->path().filename() == name) found.push_back(it->path().string());
    return found;
}

TEST_F(URLSessionBackgroundTest, ASessionWhoseRootIsGoneRecordsNothingAnywhere) {
    server.handle("/book", OBTestHTTPResponse::text("book"));
    auto gate = server.makeGate();
    OBTestHTTPResponse held = chunked({"a", "b"});
    held.gates[1] = gate;
    server.handle("/held", held);
    std::string gone;
    Ref<OBURLSession> late;
    {
        // The session is made while this root exists. The folder is gone at the end of the block,
        // but the session lives on.
        OBTemporaryDeviceRoot earlier;
        gone = earlier.path();
        late = background("com.example.late");
    }
    // The task itself still works without the folder: only the keeping of records depends on it.
    ASSERT_TRUE(runToEnd(late->dataTaskWithURL(server.URL("/book")).get(), *recorder));
    // Records are written in turn: once a later session's shows its running task, the late session's are written too.
    auto other = make<TBackgroundRecorder>();
    auto later = OBURLSession::sessionWithConfiguration_delegate_delegateQueue(
        OBURLSessionConfiguration::backgroundSessionConfigurationWithIdentifier("com.example.later"), other.get(), nullptr);
    later->dataTaskWithURL(server.URL("/held"))->resume();
    // Waits for a file that exists and lists at least one task. The held response keeps that task
    // running, so the entry stays there to be found.
    ASSERT_TRUE(OBTestPump::runUntil([&] {
        auto records = filesNamed(root.path(), "com.example.later.plist");
        return !records.empty() &&
               !OBPropertyListSerialization::propertyListWithContentsOfFile(records[0], 0, nullptr, nullptr)["tasks"].array().empty();
    }));
    EXPECT_FALSE(std::filesystem::exists(gone)) << "the removed root is not made again";
    EXPECT_TRUE(filesNamed(root.path(), "com.example.late.plist").empty()) << "nor does its record land in another root";
    // The checks are done, so the held task may end; waiting for it keeps its callbacks within the
    // life of the local recorder.
    gate->open();
    ASSERT_TRUE(OBTestPump::runUntil([&] { return other->completed(); }));
}

}  // namespace

namespace {

// Answers logins with the credentials it is given, in turn, and keeps what it was asked.
class TLoginRecorder : public TSessionRecorder {
public:
    std::vector<std::pair<int64_t, Ref<OBURLCredential>>> answers;  // disposition, credential
    // Grows by one per challenge and also serves as the turn counter, so the answers are used in
    // the order they are listed.
    std::vector<int64_t> failureCounts;
    std::vector<std::string> methods, realms;

    void URLSession_task_didReceiveChallenge_completionHandler(
        OBURLSession*, OBURLSessionTask*, OBURLAuthenticationChallenge* challenge,
        std::function<void(int64_t, Ref<OBURLCredential>)> completionHandler) override {
        failureCounts.push_back(challenge->previousFailureCount());
        methods.push_back(challenge->protectionSpace()->authenticationMethod());
        realms.push_back(challenge->protectionSpace()->realm());
        // The count was added above, so the first challenge is turn 0 and takes the first answer.
        size_t turn = failureCounts.size() - 1;
        // When the answers run out the default handling applies, so an unexpected extra challenge
        // ends the login instead of reading past the list.
        if (turn >= answers.size()) return completionHandler(OBURLSessionAuthChallengePerformDefaultHandling, nullptr);
        completionHandler(answers[turn].first, answers[turn].second);
    }
    static void registerOnce() {
        TSessionRecorder::registerOnce();
        static bool once = [] {
            OBRegistry::shared()
                .def<TLoginRecorder, TSessionRecorder>("TLoginRecorder")
                .exposed("URLSession:task:didReceiveChallenge:completionHandler:",
                         &TLoginRecorder::URLSession_task_didReceiveChallenge_completionHandler);
            return true;
        }();
        (void)once;
    }
};

// The digest as hexadecimal text, which is the form in which HTTP Digest feeds one hash into the
// next.
std::string md5Hex(const std::string& text) { return OBData::fromString(text).md5Digest().hexadecimalString(); }

// A Digest answer's fields, as a server reads them.
std::map<std::string, std::string> digestFields(std::string header) {
    std::map<std::string, std::string> fields;
    // Drops the scheme name and the space after it, which leaves the list of fields.
    header = header.substr(header.find(' ') + 1);
    std::stringstream in(header);
    std::string item;
    // Splits at each comma, so it suits only values without commas, such as those this login uses.
    while (std::getline(in, item, ',')) {
        size_t eq = item.find('=');
        // The key starts at the first character that is not a space, so " nc" after a comma
        // becomes "nc".
        std::string key = item.substr(item.find_first_not_of(' '), eq - item.find_first_not_of(' '));
        std::string value = item.substr(eq + 1);
        // Removes a surrounding pair of quotes, so quoted and bare values compare alike.
        if (value.size() >= 2 && value.front() == '"') value = value.substr(1, value.size() - 2);
        fields[key] = value;
    }
    return fields;
}

}  // namespace

TEST_F(URLSessionTest, ALoginAnsweredWithACredentialGetsTheFileAndRefusalsCountUp) {
    TLoginRecorder::registerOnce();
    server.handle("/private", [](const OBTestHTTPRequest& request) {
        // Basic sends the user and password joined by a colon in base64, so the server can compare
        // the whole header with one expected text.
        if (request.header("Authorization") == "Basic " + OBData::fromString("reader:s3cret").base64EncodedString())
            return OBTestHTTPResponse::text("the book");
        return OBTestHTTPResponse::text("who are you?", 401).header("WWW-Authenticate", "Basic realm=\"Store\"");
    });
    auto good = OBURLCredential::credentialWithUser_password_persistence("reader", "s3cret", OBURLCredentialPersistenceForSession);
    auto bad = OBURLCredential::credentialWithUser_password_persistence("reader", "guess", OBURLCredentialPersistenceForSession);
    struct Case {
        const char* what;
        std::vector<std::pair<int64_t, Ref<OBURLCredential>>> answers;
        std::string body;
        int64_t status;  // of the last response the delegate saw; 0 when the task was cancelled
        std::vector<int64_t> failureCounts;
    };
    // The failure counts show how often the login was asked for: {0, 1} means a first try, one
    // refusal and a second try.
    const Case cases[] = {
        {"the right password", {{OBURLSessionAuthChallengeUseCredential, good}}, "the book", 200, {0}},
        {"a wrong one, then the right one", {{OBURLSessionAuthChallengeUseCredential, bad}, {OBURLSessionAuthChallengeUseCredential, good}},
         "the book", 200, {0, 1}},
        {"the default: the 401 is the answer", {{OBURLSessionAuthChallengePerformDefaultHandling, nullptr}}, "who are you?", 401, {0}},
        {"a cancelled login cancels the task", {{OBURLSessionAuthChallengeCancelAuthenticationChallenge, nullptr}}, "", 0, {0}},
    };
    for (const auto& c : cases) {
        auto login = make<TLoginRecorder>();
        login->answers = c.answers;
        auto s = sessionFor(login.get());
        ASSERT_TRUE(runToEnd(s->dataTaskWithURL(server.URL("/private")).get(), *login)) << c.what;
        // When a login succeeds, the text of the refused 401 must not be mixed into the body; only
        // the final answer's data is delivered.
        EXPECT_EQ(login->body(), c.body) << c.what;
        EXPECT_EQ(login->failureCounts, c.failureCounts) << c.what;
        EXPECT_EQ(login->realms.front(), "Store") << c.what;
        if (c.status) {
            // The first event is already the final response. In the case with a wrong password it
            // is the 200, so the 401 that led to another challenge was not reported.
            EXPECT_EQ(login->events().front().a, c.status) << c.what;
        } else {
            // Status 0 marks the cancelled login, which has an error to check in place of a
            // response.
            EXPECT_EQ(login->error()->code(), OBURLErrorCancelled) << c.what;
        }
    }
}

TEST_F(URLSessionTest, ADigestLoginIsAnsweredAsTheServerAskedAndNeverSentElsewhere) {
    TLoginRecorder::registerOnce();
    const std::string nonce = "dcd98b7102dd2f0e8b11d0f600bfb0c093", realm = "shelf@store.example";
    // Works out the expected answer from the password as a real server would, so the client's
    // arithmetic is checked and not merely the presence of a header.
    server.handle("/digest", [&](const OBTestHTTPRequest& request) {
        auto header = request.header("Authorization");
        // True only when the header starts with "Digest ", since rfind from position 0 can match
        // nowhere else.
        if (header && header->rfind("Digest ", 0) == 0) {
            auto f = digestFields(*header);
            // The first hash covers user, realm and password; the second the method and the URI
            // the client names.
            std::string ha1 = md5Hex("reader:" + realm + ":s3cret"), ha2 = md5Hex(request.method + ":" + f["uri"]);
            // The count and the client's own nonce are taken from its header, while the server's
            // nonce is the one it issued. The fixed "auth" means the client has to pick that from
            // the two offers below.
            std::string expected = md5Hex(ha1 + ":" + nonce + ":" + f["nc"] + ":" + f["cnonce"] + ":auth:" + ha2);
            // A correct hash is not enough: the opaque value must come back unchanged and the URI
            // must include the query, not just the path.
            if (f["response"] == expected && f["opaque"] == "5ccc" && f["uri"] == "/digest?copy=1") return OBTestHTTPResponse::text("the book");
        }
        return OBTestHTTPResponse::text("", 401).header(
            "WWW-Authenticate", "Digest realm=\"" + realm + "\", qop=\"auth,auth-int\", nonce=\"" + nonce + "\", opaque=\"5ccc\"");
    });
    auto login = make<TLoginRecorder>();
    login->answers = {{OBURLSessionAuthChallengeUseCredential,
                       OBURLCredential::credentialWithUser_password_persistence("reader", "s3cret", OBURLCredentialPersistenceNone)}};
    auto s = sessionFor(login.get());
    ASSERT_TRUE(runToEnd(s->dataTaskWithURL(server.URL("/digest?copy=1")).get(), *login));
    EXPECT_EQ(login->body(), "the book");
    // A list of exactly one method, so the first answer was accepted and the delegate was not
    // asked again.
    EXPECT_EQ(login->methods, (std::vector<std::string>{std::string(OBURLAuthenticationMethodHTTPDigest)}));
}

TEST_F(URLSessionBackgroundTest, StatusesOfARangedFetchReachTheDelegateWithTheirHeaders) {
    server.handle("/whole", [](const OBTestHTTPRequest&) { return OBTestHTTPResponse::text("0123456789"); });  // a range not honoured
    server.handle("/past", OBTestHTTPResponse::text("", 416).header("Content-Range", "bytes */10"));
    server.handle("/gone", OBTestHTTPResponse::text("no", 403).header("X-Reason", "region"));
    server.handle("/busy", OBTestHTTPResponse::text("later", 503).header("Retry-After", "120"));
    struct Case {
        const char* path;
        int64_t status;
        const char* header;
        const char* value;
    };
    // Each row pairs a status with the header a caller needs to act on it, such as the full length
    // after a 416 or the delay after a 503.
    const Case cases[] = {{"/whole", 200, "Content-Length", "10"},
                          {"/past", 416, "Content-Range", "bytes */10"},
                          {"/gone", 403, "X-Reason", "region"},
                          {"/busy", 503, "Retry-After", "120"}};
    auto session = background("com.example.statuses");
    for (const auto& c : cases) {
        TResult result;
        auto request = OBMutableURLRequest::requestWithURL(server.URL(c.path));
        request->setValue_forHTTPHeaderField(std::string("bytes=4-"), "Range");
        session->dataTaskWithRequest_completionHandler(request, result.handler(session.get()))->resume();
        ASSERT_TRUE(OBTestPump::runUntil([&] { return result.done.load(); })) << c.path;
        // None of these statuses is an error, not even when a 200 brings the whole file in reply
        // to a request for a part.
        EXPECT_EQ(result.error, nullptr) << c.path;
        EXPECT_EQ(result.status(), c.status) << c.path;
        auto* http = dynamic_cast<OBHTTPURLResponse*>(result.response.get());
        ASSERT_TRUE(http) << c.path;
        // The header has to reach the caller with the value the server gave it.
        EXPECT_EQ(http->valueForHTTPHeaderField(c.header), c.value) << c.path;
    }
}
