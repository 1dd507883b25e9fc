// A store request the daemon makes for the client, against the scripted
// daemon: the properties it sends and what it makes of the response.
#include "platform/frameworks/tradewell/VSURLConnectionRequest.h"

#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSStoreDaemonConnection.h"
#include "platform/frameworks/tradewell/testing/VSScriptedDaemon.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>

namespace {

// One case: what the daemon answers and the error code the block should see.
struct Answer {
    const char* what;
    std::optional<OBDictionary> response;  // none: never answered
    int64_t code;                          // the error's, 0 for a response
};

// The manual clock is a member, so it is in place before SetUp changes how the clock advances.
class VSURLConnectionRequestTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Time moves only when the test moves it: the messages travel on other threads.
        OBClock::shared().setAdvancesWhenIdle(false);
        daemon = VSScriptedDaemon::makeServingMessages({63});
        ASSERT_TRUE(daemon);
    }
    void TearDown() override { daemon->stop(); }
    OBTemporaryDeviceRoot root;
    OBManualClockScope manual;
    Ref<VSScriptedDaemon> daemon;
};

}  // namespace

// Runs one request per case with the same properties and checks the outcome, the number of calls
// and what was sent.
TEST_F(VSURLConnectionRequestTest, TheResponseBlockRunsOnceWithTheResponseOrTheError) {
    OBDictionary answered{{"statusCode", int64_t(200)}, {"allHeaderFields", OBDictionary{{"Content-Type", "text/xml"}}},
                          {"body", OBData::fromString("<plist/>")}};
    // In the daemon's answers "0" holds the response message number, "1" the response and "2" the
    // error, either encoded or as a bare code.
    const Answer answers[] = {
        {"answered", OBDictionary{{"0", VSStoreDaemonResponseMessage}, {"1", answered}}, 0},
        {"the daemon's error", OBDictionary{{"0", VSStoreDaemonResponseMessage}, {"2", OBValue(VSError(VSErrorUnknown))}}, VSErrorUnknown},
        {"refused", OBDictionary{{"0", VSStoreDaemonResponseMessage}, {"2", VSErrorNotEntitled}}, VSErrorNotEntitled},
        {"no answer in time", std::nullopt, VSErrorConnectionInvalid},
    };
    auto properties = VSURLRequestProperties::initWithURL("https://store.example/vlap");
    // The unanswered case below moves the clock by this same 20 seconds to reach the timeout.
    properties->setTimeoutInterval(20);
    properties->setValue_forHTTPHeaderField("143441-1,29", std::string(VSHTTPHeaderStoreFront));
    for (const auto& a : answers) {
        SCOPED_TRACE(a.what);
        if (a.response) daemon->respond(63, *a.response);
        else daemon->ignore(63);
        // The daemon's count runs on across the cases, so each compares with its own start.
        size_t before = daemon->requestCount(63);
        std::atomic<int> calls{0};
        int64_t status = 0, code = 0;
        std::string body;
        // The request is a temporary and may go as soon as the start call returns; the block stays
        // with the pending reply.
        VSURLConnectionRequest::initWithRequestProperties(properties.get())
            ->startWithConnectionResponseBlock([&](VSURLConnectionResponse* response, OBError* error) {
                if (response) {
                    status = response->statusCode();
                    body = response->bodyData().toString();
                }
                if (error) code = error->code();
                // Counted last: the test thread reads the plain variables only after it has seen
                // the count move.
                ++calls;
            });
        ASSERT_TRUE(OBTestPump::runUntil([&] { return daemon->requestCount(63) == before + 1; }));
        if (!a.response) OBTestPump::runFor(20);
        ASSERT_TRUE(OBTestPump::runUntil([&] { return calls > 0; }));
        // Another full timeout passes, so that a late second call, such as a timeout after an
        // answer, would be counted.
        OBTestPump::runFor(20);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(code, a.code);
        if (!a.code) {
            EXPECT_EQ(status, 200);
            EXPECT_EQ(body, "<plist/>");
        }
        // Checked in the failing cases too: the properties travel under "1" whatever the answer.
        OBValue sent = daemon->requests(63).back()["1"]["URLRequestProperties"];
        EXPECT_EQ(sent["URL"].string(), "https://store.example/vlap");
        EXPECT_EQ(sent["HTTPHeaders"][std::string(VSHTTPHeaderStoreFront)].string(), "143441-1,29");
    }
}
