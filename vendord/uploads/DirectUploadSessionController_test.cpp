/*
 * Runs the session controller against a test server and records what its delegate is told. The
 * fixture hands the controller a serial queue and sets a recording owner as its delegate. The
 * tests reach both through blocks on that queue, because the delegate is called there and the
 * recorded lists have no lock. They add requests, wait until the expected number of uploads has
 * ended, and compare the recorded events.
 */
#include "vendord/uploads/DirectUploadSessionController.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSVMediaSocialPost.h"
#include "vendord/uploads/DirectUploadResponse.h"
#include "vendord/uploads/UploadsTestFixture.h"

#include <mutex>

namespace {

// Turns the delegate calls into data: progress goes to reports and the other calls to events, in
// order of arrival, so a test can check the sequence as well as the outcome.
class TSessionOwner : public OBObject, public DirectUploadSessionDelegate {
public:
    // Only a finish fills token, and only a failure fills code and status.
    struct Event {
        std::string kind;
        int64_t upload = 0;
        std::string token;
        int64_t code = 0, status = 0;
    };
    std::vector<Event> events;
    std::vector<std::vector<DirectUploadProgress>> reports;

    void uploadSessionController_uploadDidBeginTransferWithDatabaseID(DirectUploadSessionController*, int64_t upload) override {
        events.push_back({"begin", upload, "", 0, 0});
    }
    void uploadSessionController_uploadProgressDidChange(DirectUploadSessionController*,
                                                         const std::vector<DirectUploadProgress>& progress) override {
        reports.push_back(progress);
    }
    void uploadSessionController_uploadDidFinishWithDatabaseID_response(DirectUploadSessionController*, int64_t upload,
                                                                        DirectUploadResponse* response) override {
        // A null response is recorded as an empty token, so it shows up as a mismatch and not as a
        // crash.
        events.push_back({"finish", upload, response ? response->assetToken() : "", 0, 0});
    }
    void uploadSessionController_uploadDidFailWithDatabaseID_error(DirectUploadSessionController*, int64_t upload,
                                                                   OBError* error) override {
        events.push_back({"fail", upload, "", error ? error->code() : 0,
                          error ? error->userInfo()[VSVMediaSocialHTTPStatusCodeKey].longLongValue() : 0});
    }
    void uploadSessionController_taskDidStopWithDatabaseID(DirectUploadSessionController*, int64_t upload) override {
        events.push_back({"stop", upload, "", 0, 0});
    }
    // Counts finish, fail and stop, which are the ways an upload can end; a begin is left out.
    size_t ended() const {
        return size_t(std::count_if(events.begin(), events.end(), [](const Event& e) { return e.kind != "begin"; }));
    }
    static void registerOnce() {
        // A static's initialiser runs once per process, so the SetUp of every test can call this
        // without defining the class again.
        static bool once = [] {
            OBRegistry::shared().def<TSessionOwner, OBObject>("TSessionOwner");
            return true;
        }();
        (void)once;
    }
};

class DirectUploadSessionControllerTest : public UploadsTest {
protected:
    void SetUp() override {
        UploadsTest::SetUp();
        TSessionOwner::registerOnce();
        controller = DirectUploadSessionController::initWithDispatchQueue(queue.get());
        controller->setDelegate(owner.get());
    }
    void TearDown() override {
        // Done ahead of the base teardown, so that transfers still running are cancelled before
        // the base takes its part down.
        onQueue([&] { controller->invalidURLSessions(); });
        UploadsTest::TearDown();
    }
    // Hides the base's function of the same name, hence the qualified call. Callers read locals
    // that the block writes as soon as this returns, so the block must have run to its end by
    // then.
    void onQueue(const std::function<void()>& block) { UploadsTest::onQueue(queue.get(), block); }
    // The UTI decides which server path gets the upload: in these tests public.jpeg and public.png
    // go to the image path, public.mp3 to the audio one and public.mpeg-4 to the video one.
    Ref<DirectUploadRequest> request(int64_t identifier, const char* uti = "public.jpeg", std::string source = "com.example.app") {
        Ref<DirectUploadRequest> r = DirectUploadRequest::init();
        r->databaseIdentifier = identifier;
        r->accountIdentifier = OBValue(int64_t(42));
        r->UTI = uti;
        r->sourceApplication = std::move(source);
        r->localAssetURL = OBURL::fileURLWithPath(assetPath);
        return r;
    }
    bool waitForEnds(size_t count) {
        return OBTestPump::runUntil([&] {
            size_t n = 0;
            // The count is read on the queue, where the delegate calls change it; the pump repeats
            // this until enough uploads have ended or it gives up.
            onQueue([&] { n = owner->ended(); });
            return n >= count;
        }, 20);
    }

    Ref<OBDispatchQueue> queue = obDispatchQueueCreate("com.orivane.vendord.DirectUploadController", OBDispatchQueueSerial);
    Ref<TSessionOwner> owner = make<TSessionOwner>();
    Ref<DirectUploadSessionController> controller;
};

TEST_F(DirectUploadSessionControllerTest, TransfersSendTheWholeFileAndFinishWithTheServicesToken) {
    server.handle("/directUploaderRichPostImage", token("image-token"));
    server.handle("/directUploaderRichPostAudio", token("audio-token"));
    onQueue([&] { controller->addUploadTasksWithRequests({request(1), request(2, "public.mp3"), request(3, "public.png", "other.app")}); });
    ASSERT_TRUE(waitForEnds(3));
    // Keyed by upload ID, because the transfers may finish in a different order from the one they
    // were added in.
    std::map<int64_t, std::string> tokens;
    onQueue([&] {
        for (const auto& e : owner->events)
            if (e.kind == "finish") tokens[e.upload] = e.token;
        EXPECT_EQ(controller->numberOfTasks(), 0);
    });
    EXPECT_EQ(tokens, (std::map<int64_t, std::string>{{1, "image-token"}, {2, "audio-token"}, {3, "image-token"}}));
    // Requests for /bag do not carry the asset, so their bodies are not compared with it.
    for (const auto& r : server.requests())
        if (r.path != "/bag") {
            EXPECT_TRUE(r.body == contents) << r.path;
        }
}

TEST_F(DirectUploadSessionControllerTest, AnHTTPFailureOrAnAnswerWithoutATokenFailsTheUpload) {
    server.handle("/directUploaderRichPostImage", OBTestHTTPResponse::text("gone", 404));
    // Fails by the statusCode inside its body, whereas the 404 above and the 401 below are refused
    // by their HTTP status before a body is read.
    server.handle("/directUploaderRichPostAudio", OBTestHTTPResponse::json(R"({"statusCode":403})"));
    server.handle("/directUploaderRichPostVideo", OBTestHTTPResponse::json(R"({"failureType":"2034"})", 401));
    onQueue([&] { controller->addUploadTasksWithRequests({request(1), request(2, "public.mp3"), request(3, "public.mpeg-4")}); });
    ASSERT_TRUE(waitForEnds(3));
    onQueue([&] {
        std::map<int64_t, std::pair<int64_t, int64_t>> failures;
        for (const auto& e : owner->events) {
            EXPECT_NE(e.kind, "finish");
            if (e.kind == "fail") failures[e.upload] = {e.code, e.status};
        }
        EXPECT_EQ(failures[1], std::make_pair(VSErrorUploadFailed, int64_t(404)));
        EXPECT_EQ(failures[2], std::make_pair(VSErrorAuthenticationNeeded, int64_t(403)));
        EXPECT_EQ(failures[3], std::make_pair(VSErrorAuthenticationNeeded, int64_t(401)));
    });
}

TEST_F(DirectUploadSessionControllerTest, APauseDuringTheTransferStopsItWithoutAFailureAndProgressWasReported) {
    // Holds the answer back so that the task is still running when the pause arrives; otherwise
    // the upload could finish first.
    auto gate = server.makeGate();
    server.handle("/directUploaderRichPostImage", [&](const OBTestHTTPRequest&) {
        gate->wait();
        return token("late");
    });
    onQueue([&] { controller->addUploadTasksWithRequests({request(5)}); });
    // The body has gone once the service holds the request; the report follows within half a second.
    ASSERT_TRUE(OBTestPump::runUntil([&] {
        bool reported = false;
        // Index 0 is upload 5, the one request here, and an empty report is never sent. Waiting
        // for the full size shows that the body has left before the pause.
        onQueue([&] { reported = !owner->reports.empty() && owner->reports.back()[0].countOfBytesSent == int64_t(contents.size()); });
        return reported;
    }, 20));
    onQueue([&] { controller->pauseUploadTasksWithDatabaseIdentifiers({5}); });
    ASSERT_TRUE(waitForEnds(1));
    // Opened after the stop was seen, so the answer cannot be what ended the upload; it also
    // releases the handler that waits on the gate.
    gate->open();
    onQueue([&] {
        ASSERT_EQ(owner->events.back().kind, "stop");
        EXPECT_EQ(owner->events.front().kind, "begin");
        EXPECT_EQ(owner->reports.back()[0].countOfBytesExpectedToSend, int64_t(contents.size()));
        EXPECT_EQ(controller->numberOfTasks(), 0);
    });
}

TEST_F(DirectUploadSessionControllerTest, APreparationThatFailsReachesTheOwnerAsAFailure) {
    auto missing = request(9);
    // Points at a file that is not there, so the request fails while it is being prepared and no
    // task is made.
    missing->localAssetURL = OBURL::fileURLWithPath(root.path() + "/none.jpg");
    onQueue([&] { controller->addUploadTasksWithRequests({missing}); });
    ASSERT_TRUE(waitForEnds(1));
    onQueue([&] {
        // The failure is the first event: a begin comes from a running task, and this upload has
        // none.
        EXPECT_EQ(owner->events[0].kind, "fail");
        EXPECT_EQ(owner->events[0].code, VSErrorLocalFileUnreadable);
    });
}

}  // namespace
