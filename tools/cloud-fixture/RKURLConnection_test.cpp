// The cloud library's HTTP layer against a running cloud-fixture: the body cap, statuses, the token
// challenge, cancel, the time-out, the blocking send, and what reaches the log. (The fixture is a tool:
// the library's own folder cannot start it, so these tests live beside it.)
#include "arkivo/cloud/RKURLConnection.h"

#include "arkivo/cloud/RKURLRequest.h"
#include "platform/core/OBError.h"
#include "platform/core/OBException.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/net/OBHTTPURLResponse.h"
#include "platform/net/OBURLError.h"
#include "platform/system/PSDevice.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "tools/cloud-fixture/CFXCloudProcess.h"
#include "tools/cloud-fixture/CFXOffMain.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// What an asynchronous send ended with, and how many times it ended.
struct Sent {
    std::atomic<int> ends{0};
    Ref<OBHTTPURLResponse> response;
    std::optional<OBData> body;
    Ref<OBError> error;
    Ref<RKURLConnection> connection;

    void send(Ref<RKURLRequest> request) {
        connection = RKURLConnection::sendAsyncRequest_properties_queue_block(
            std::move(request), nullptr, Ref<OBDispatchQueue>(obDispatchGetMainQueue()),
            [this](Ref<OBHTTPURLResponse> r, std::optional<OBData> b, Ref<OBError> e) {
                response = std::move(r);
                body = std::move(b);
                error = std::move(e);
                ++ends;
            });
    }
    bool waitForEnd() { return OBTestPump::runUntil([&] { return ends.load() > 0; }); }
};

// A device root and a running fixture.
struct FixtureScene {
    Ref<RKURLRequest> get(const std::string& path) {
        return RKURLRequest::requestWithURL(OBURL::URLWithString(fixture.URLString(path)));
    }
    void setInternal(bool internal) {
        PSDeviceModel model = PSDevice::currentDevice()->model();
        model.internalBuild = internal;
        PSDevice::currentDevice()->setModel(model);
    }

    OBTemporaryDeviceRoot root;
    CFXCloudProcess fixture;
};

#define FIXTURE_SCENE                        \
    FixtureScene scene;                      \
    [[maybe_unused]] CFXCloudProcess& fixture = scene.fixture; \
    [[maybe_unused]] auto get = [&](const std::string& path) { return scene.get(path); }

}  // namespace

TEST(RKURLConnection, BodiesBelowFiveMebibytesArriveAndOneMoreByteEndsOnce) {
    FIXTURE_SCENE;
    ASSERT_TRUE(fixture.isRunning()) << fixture.firstLine();
    ASSERT_TRUE(fixture.addFault(R"({"path": "/largest", "bodyLength": 5242879})"));
    ASSERT_TRUE(fixture.addFault(R"({"path": "/too-large", "bodyLength": 5242880})"));
    Sent largest;
    largest.send(get("/largest"));
    ASSERT_TRUE(largest.waitForEnd());
    EXPECT_EQ(largest.error, nullptr);
    ASSERT_TRUE(largest.body);
    EXPECT_EQ(largest.body->length(), 5242879u);

    Sent tooLarge;
    tooLarge.send(get("/too-large"));
    ASSERT_TRUE(tooLarge.waitForEnd());
    OBTestPump::drain();
    EXPECT_EQ(tooLarge.ends.load(), 1);
    ASSERT_NE(tooLarge.error, nullptr);
    EXPECT_EQ(tooLarge.error->domain(), OBURLErrorDomain);
    EXPECT_EQ(tooLarge.error->code(), OBURLErrorDataLengthExceedsMaximum);
    EXPECT_FALSE(tooLarge.body);
}

TEST(RKURLConnection, AnyStatusWithABodyIsAnAnswer) {
    FIXTURE_SCENE;
    ASSERT_TRUE(fixture.addFault(R"({"path": "/failing", "status": 500, "body": "<plist/>"})"));
    Sent sent;
    sent.send(get("/failing"));
    ASSERT_TRUE(sent.waitForEnd());
    EXPECT_EQ(sent.error, nullptr);
    ASSERT_TRUE(sent.response);
    EXPECT_EQ(sent.response->statusCode(), 500);
    EXPECT_EQ(sent.body->toString(), "<plist/>");
}

TEST(RKURLConnection, ATokenChallengeIsAnsweredOnceThenCancelled) {
    FIXTURE_SCENE;
    ASSERT_TRUE(fixture.addFault(R"({"path": "/guarded", "tokenChallenge": true, "times": -1})"));
    auto request = RKURLRequest::requestWithURL(
        OBURL::URLWithString("http://backup:t0ken-secret@127.0.0.1:" + std::to_string(fixture.port()) + "/guarded"));
    Sent sent;
    sent.send(request);
    ASSERT_TRUE(sent.waitForEnd());
    ASSERT_NE(sent.error, nullptr);
    EXPECT_EQ(sent.error->code(), OBURLErrorCancelled);
    OBArray requests = fixture.requests().array();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_TRUE(requests[0]["headers"]["Authorization"].isNull());
    EXPECT_EQ(requests[1]["headers"]["Authorization"].stringValue(), "X-OrbitvaultAuthToken t0ken-secret");
}

TEST(RKURLConnection, ACancelEndsWithCancelledOnceAndAStallAtTheTimeOut) {
    FIXTURE_SCENE;
    ASSERT_TRUE(fixture.addFault(R"({"path": "/stalled", "stall": true, "times": -1})"));
    Sent cancelled;
    cancelled.send(get("/stalled"));
    ASSERT_TRUE(OBTestPump::runUntil([&] { return fixture.requests().array().size() == 1; }));
    cancelled.connection->cancel();
    cancelled.connection->cancel();
    ASSERT_TRUE(cancelled.waitForEnd());
    OBTestPump::drain();
    EXPECT_EQ(cancelled.ends.load(), 1);
    EXPECT_EQ(cancelled.error->code(), OBURLErrorCancelled);

    OBManualClockScope manual;
    Sent stalled;
    stalled.send(get("/stalled"));
    ASSERT_TRUE(OBTestPump::runUntil([&] { return fixture.requests().array().size() == 2; }));
    OBClock::shared().advance(29);
    OBTestPump::drain();
    EXPECT_EQ(stalled.ends.load(), 0);
    OBClock::shared().advance(1);
    ASSERT_TRUE(stalled.waitForEnd());
    EXPECT_EQ(stalled.error->code(), OBURLErrorTimedOut);
}

TEST(RKURLConnection, TheBlockingSendWaitsOffTheMainThreadAndRefusesIt) {
    FIXTURE_SCENE;
    Ref<OBHTTPURLResponse> response;
    Ref<OBError> error;
    std::optional<OBData> body;
    ASSERT_TRUE(cfxRunOffMain([&] {
        body = RKURLConnection::sendSyncRequest_properties_connection_response_error(get("/backups/00"), nullptr, nullptr,
                                                                                   &response, &error);
    }));
    ASSERT_TRUE(response);
    EXPECT_EQ(response->statusCode(), 404);
    EXPECT_EQ(error, nullptr);
    EXPECT_TRUE(body);

    try {
        RKURLConnection::sendSyncRequest_properties_connection_response_error(get("/configuration"), nullptr, nullptr,
                                                                             nullptr, nullptr);
        ADD_FAILURE() << "the main thread would wait for itself";
    } catch (const OBException& e) {
        EXPECT_EQ(e.name(), OBInternalInconsistencyException);
    }
}

TEST(RKURLConnection, BasicAuthorizationOnlyOnAnInternalInstallAndNoSecretInTheLog) {
    FIXTURE_SCENE;
    OBLogLevel before = OBLog::minimumLevel();
    OBLog::setMinimumLevel(OBLogLevel::Debug);
    OBLogCapture capture;
    std::string url = "http://backup:pa55word@127.0.0.1:" + std::to_string(fixture.port()) + "/configuration?x=1";
    for (bool internal : {false, true}) {
        scene.setInternal(internal);
        Sent sent;
        sent.send(RKURLRequest::requestWithURL(OBURL::URLWithString(url)));
        ASSERT_TRUE(sent.waitForEnd());
    }
    scene.setInternal(false);
    OBArray requests = fixture.requests().array();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_TRUE(requests[0]["headers"]["Authorization"].isNull());
    std::string basic = "Basic " + OBData::fromString("backup:pa55word").base64EncodedString();
    EXPECT_EQ(requests[1]["headers"]["Authorization"].stringValue(), basic);
    EXPECT_NE(requests[1]["headers"]["User-Agent"].stringValue().find("Rekeep/"), std::string::npos);

    EXPECT_TRUE(capture.contains("starting: GET /configuration?x=1 (0)"));
    EXPECT_TRUE(capture.contains("Authorization = <withheld>"));
    for (const OBLogRecord& record : capture.records()) {
        EXPECT_EQ(record.message.find("pa55word"), std::string::npos) << record.message;
        EXPECT_EQ(record.message.find(basic.substr(6)), std::string::npos) << record.message;
    }
    OBLog::setMinimumLevel(before);
}
