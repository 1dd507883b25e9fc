/*
 * Uploads a 3 MB file through a real session to a loopback test server and checks both ends: what
 * the server received and what the delegate was told. The fixture writes the file, makes a
 * recorder as the session's delegate and pumps until that recorder has heard the task's end.
 * Callbacks store their results under the recorder's lock, then raise an atomic flag or counter
 * that the tests poll. Since the completion flag stays set, a test that runs a second task must
 * clear it first. The cases cover a plain upload, a refused response, a background retry, an
 * oversized answer and an unreadable file.
 */
#include "platform/net/OBURLSessionUploadTask.h"

#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBClock.h"
#include "platform/net/OBHTTPURLResponse.h"
#include "platform/net/OBMutableURLRequest.h"
#include "platform/net/OBURLError.h"
#include "platform/net/OBURLSession.h"
#include "platform/net/OBURLSessionConfiguration.h"
#include "platform/net/testing/OBTestHTTPServer.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/dispatch/OBTestPump.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <mutex>

namespace {

// A delegate that keeps what the tests compare. It must be registered through registerOnce()
// before one is made, as SetUp does, so that its methods are exposed under their selector names.
class TUploadRecorder : public OBObject, public OBURLSessionDataDelegate {
public:
    OBURLSessionResponseDisposition disposition = OBURLSessionResponseAllow;
    std::atomic<bool> completed{false};
    std::atomic<int> retries{0};
    std::mutex lock;
    // Grows by one pair for each progress call; a finished 3 MB upload ends with (3145728,
    // 3145728).
    std::vector<std::pair<int64_t, int64_t>> sent;  // total sent, expected
    std::string body;
    Ref<OBError> error;

    void URLSession_dataTask_didReceiveResponse_completionHandler(OBURLSession*, OBURLSessionDataTask*, OBURLResponse*,
                                                                  std::function<void(OBURLSessionResponseDisposition)> done) override {
        done(disposition);
    }
    void URLSession_dataTask_didReceiveData(OBURLSession*, OBURLSessionDataTask*, const OBData& data) override {
        std::lock_guard g(lock);
        body += data.toString();
    }
    void URLSession_task_didSendBodyData_totalBytesSent_totalBytesExpectedToSend(OBURLSession*, OBURLSessionTask*, int64_t,
                                                                                 int64_t total, int64_t expected) override {
        std::lock_guard g(lock);
        sent.emplace_back(total, expected);
    }
    void URLSession_task__willSendRequestForEstablishedConnection_completionHandler(
        OBURLSession*, OBURLSessionTask*, OBURLRequest* request, std::function<void(Ref<OBURLRequest>)> done) override {
        // Passes the request on unchanged. A null here would drop the request and cancel its task,
        // so a background upload would not reach the server.
        done(Ref<OBURLRequest>(request));
    }
    void URLSession__willRetryBackgroundDataTask_withError(OBURLSession*, OBURLSessionTask*, OBError*) override { ++retries; }
    void URLSession_task_didCompleteWithError(OBURLSession*, OBURLSessionTask*, OBError* e) override {
        {
            std::lock_guard g(lock);
            error = e;
        }
        // Set last, after the error is stored and the lock released: a test that sees this flag
        // can read the error without taking the lock.
        completed = true;
    }
    static void registerOnce() {
        // The static's initializer runs once per process, so calling this from each SetUp
        // registers the class a single time.
        static bool once = [] {
            OBRegistry::shared()
                .def<TUploadRecorder, OBObject>("TUploadRecorder")
                .adopts("OBURLSessionDataDelegate")
                .exposed("URLSession:dataTask:didReceiveResponse:completionHandler:",
                         &TUploadRecorder::URLSession_dataTask_didReceiveResponse_completionHandler)
                .exposed("URLSession:dataTask:didReceiveData:", &TUploadRecorder::URLSession_dataTask_didReceiveData)
                .exposed("URLSession:task:didSendBodyData:totalBytesSent:totalBytesExpectedToSend:",
                         &TUploadRecorder::URLSession_task_didSendBodyData_totalBytesSent_totalBytesExpectedToSend)
                .exposed("URLSession:task:_willSendRequestForEstablishedConnection:completionHandler:",
                         &TUploadRecorder::URLSession_task__willSendRequestForEstablishedConnection_completionHandler)
                .exposed("URLSession:_willRetryBackgroundDataTask:withError:",
                         &TUploadRecorder::URLSession__willRetryBackgroundDataTask_withError)
                .exposed("URLSession:task:didCompleteWithError:", &TUploadRecorder::URLSession_task_didCompleteWithError);
            return true;
        }();
        (void)once;
    }
};

class URLSessionUploadTaskTest : public testing::Test {
protected:
    void SetUp() override {
        TUploadRecorder::registerOnce();
        recorder = make<TUploadRecorder>();
        contents.resize(3 << 20);
        // Letters step by 7 modulo 26 and shift by one more every 251 bytes: "ahov" at the start,
        // but "b" instead of "a" at index 260, since (1820 + 1) % 26 is 1. A lost or moved block
        // therefore shows up in the comparison.
        for (size_t i = 0; i < contents.size(); ++i) contents[i] = char('a' + (i * 7 + i / 251) % 26);
        path = root.path() + "/asset.bin";
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before a test opens the file by name.
        std::ofstream(path, std::ios::binary) << contents;
    }
    Ref<OBURLSession> session(Ref<OBURLSessionConfiguration> configuration = OBURLSessionConfiguration::defaultSessionConfiguration()) {
        return OBURLSession::sessionWithConfiguration_delegate_delegateQueue(configuration, recorder.get(), nullptr);
    }
    Ref<OBURLRequest> post(std::string_view route) {
        auto request = OBMutableURLRequest::requestWithURL(server.URL(route));
        request->setHTTPMethod("POST");
        return request->copy();
    }
    // Starts the task and pumps until the recorder is completed or the bound of 20 runs out, which
    // gives false. It does not clear the flag, so a second run on the same recorder would return
    // at once.
    bool run(OBURLSessionTask* task) {
        task->resume();
        return OBTestPump::runUntil([&] { return recorder->completed.load(); }, 20);
    }

    // Members are destroyed in reverse order, so the folder holding the asset outlives the server
    // and the recorder.
    OBTemporaryDeviceRoot root;
    OBTestHTTPServer server;
    Ref<TUploadRecorder> recorder;
    std::string contents, path;
};

TEST_F(URLSessionUploadTaskTest, TheFileGoesWholeWithItsLengthAndProgressAndTheAnswerComesBack) {
    server.handle("/upload", OBTestHTTPResponse::json(R"({"token":"t"})"));
    auto s = session();
    auto task = s->uploadTaskWithRequest_fromFile(post("/upload"), OBURL::fileURLWithPath(path));
    // Known before the task is resumed, because the length comes from the file opened when the
    // task was made.
    EXPECT_EQ(task->countOfBytesExpectedToSend(), int64_t(contents.size()));
    ASSERT_TRUE(run(task.get()));
    EXPECT_EQ(recorder->error, nullptr);
    EXPECT_EQ(recorder->body, R"({"token":"t"})");
    auto requests = server.requestsForPath("/upload");
    ASSERT_EQ(requests.size(), 1u);
    // Compared inside EXPECT_TRUE so that a mismatch does not print two 3 MB strings.
    EXPECT_TRUE(requests[0].body == contents);
    EXPECT_EQ(requests[0].header("Content-Length"), std::to_string(contents.size()));
    ASSERT_FALSE(recorder->sent.empty());
    EXPECT_EQ(recorder->sent.back(), std::make_pair(int64_t(contents.size()), int64_t(contents.size())));
    // Totals may repeat but must not fall: this task has a single transfer, so its count has no
    // reason to start again.
    for (size_t i = 1; i < recorder->sent.size(); ++i) EXPECT_LE(recorder->sent[i - 1].first, recorder->sent[i].first);
    EXPECT_EQ(task->countOfBytesSent(), int64_t(contents.size()));
}

TEST_F(URLSessionUploadTaskTest, ARejectedResponseEndsTheTaskWithItsStatusKept) {
    server.handle("/upload", OBTestHTTPResponse::text("gone", 404));
    recorder->disposition = OBURLSessionResponseCancel;
    auto s = session();
    auto task = s->uploadTaskWithRequest_fromFile(post("/upload"), OBURL::fileURLWithPath(path));
    ASSERT_TRUE(run(task.get()));
    ASSERT_TRUE(recorder->error);
    EXPECT_EQ(recorder->error->code(), OBURLErrorCancelled);
    // The refusal comes after the response was received, so the task ends with the cancelled error
    // and still holds the 404.
    auto* response = dynamic_cast<OBHTTPURLResponse*>(task->response().get());
    ASSERT_TRUE(response);
    EXPECT_EQ(response->statusCode(), 404);
}

TEST_F(URLSessionUploadTaskTest, ARetriedBackgroundUploadSendsTheWholeFileAgain) {
    std::atomic<int> calls{0};
    server.handle("/upload", [&](const OBTestHTTPRequest&) {
        OBTestHTTPResponse answer = OBTestHTTPResponse::json(R"({"token":"t"})");
        // Only the first answer is cut, before any byte of its body: calls++ gives 0 for the first
        // request and 1 for the retry.
        if (calls++ == 0) answer.failAfter = 0;
        return answer;
    });
    OBManualClockScope manual;
    auto s = session(OBURLSessionConfiguration::backgroundSessionConfigurationWithIdentifier("com.example.upload"));
    auto task = s->uploadTaskWithRequest_fromFile(post("/upload"), OBURL::fileURLWithPath(path));
    task->resume();
    // The retry must have been announced before the clock moves; the step of 1 below then ends its
    // wait.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return recorder->retries.load() == 1; }, 20));
    OBClock::shared().advance(1);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return recorder->completed.load(); }, 20));
    EXPECT_EQ(recorder->error, nullptr);
    auto requests = server.requestsForPath("/upload");
    ASSERT_EQ(requests.size(), 2u);
    // The second request carries the full file, not the part left over from the first transfer.
    EXPECT_TRUE(requests[1].body == contents);
    // A background session holds its name while it is live; invalidating it gives the name back.
    s->invalidateAndCancel();
}

TEST_F(URLSessionUploadTaskTest, AnAnswerPastTheBoundOrAFileThatCannotBeReadFailsTheTask) {
    // 1048577 bytes, one more than the bound of 1048576, so the smallest answer that has to fail.
    server.handle("/upload", OBTestHTTPResponse::text(std::string(OBURLSessionUploadTask::kMaximumResponseLength + 1, 'x')));
    auto s = session();
    ASSERT_TRUE(run(s->uploadTaskWithRequest_fromFile(post("/upload"), OBURL::fileURLWithPath(path)).get()));
    ASSERT_TRUE(recorder->error);
    EXPECT_EQ(recorder->error->code(), OBURLErrorDataLengthExceedsMaximum);

    // Both are left over from the first task. With the flag still set, run() would return before
    // the second task had ended.
    recorder->completed = false;
    recorder->error = nullptr;
    auto missing = s->uploadTaskWithRequest_fromFile(post("/upload"), OBURL::fileURLWithPath(root.path() + "/none"));
    // A file that cannot be opened still yields a task. The length of -1 tells at once, while the
    // error arrives through the usual completion call.
    EXPECT_EQ(missing->fileLength(), -1);
    ASSERT_TRUE(run(missing.get()));
    EXPECT_TRUE(recorder->error);
}

}  // namespace
