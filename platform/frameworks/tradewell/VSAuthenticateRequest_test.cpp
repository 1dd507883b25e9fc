// Sign-in through the daemon, against the scripted daemon: the request it sends
// and what it makes of the response on its endpoint.
#include "platform/frameworks/tradewell/VSAuthenticateRequest.h"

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

class Delegate : public OBObject, public VSAuthenticateRequestDelegate {
public:
    void authenticateRequest_didReceiveResponse(VSAuthenticateRequest*, VSAuthenticateResponse* response) override {
        type = response->authenticateResponseType();
        account = response->authenticatedAccount() ? response->authenticatedAccount()->uniqueIdentifier() : 0;
        ++calls;
    }
    void authenticateRequest_didFailWithError(VSAuthenticateRequest*, OBError* error) override {
        code = error->code();
        ++calls;
    }
    std::atomic<int> calls{0};
    int64_t type = -1, account = 0, code = 0;
};

struct Answer {
    const char* what;
    std::optional<OBDictionary> response;  // none: never answered
    int64_t code;                          // the error's, 0 for a response
};

class VSAuthenticateRequestTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Time moves only when the test moves it: the messages travel on other threads.
        OBClock::shared().setAdvancesWhenIdle(false);
        daemon = VSScriptedDaemon::makeServingMessages({57});
        ASSERT_TRUE(daemon);
    }
    void TearDown() override { daemon->stop(); }
    void script(int64_t number, const Answer& answer) {
        if (answer.response) daemon->respond(number, *answer.response);
        else daemon->ignore(number);
    }
    OBTemporaryDeviceRoot root;
    OBManualClockScope manual;
    Ref<VSScriptedDaemon> daemon;
};

}  // namespace

TEST_F(VSAuthenticateRequestTest, TheDelegateHearsOnceWhatTheSignInCameTo) {
    OBDictionary signedIn{{"authenticateResponseType", VSAuthenticateResponseTypeAuthenticated},
                          {"authenticatedAccount", OBDictionary{{"uniqueIdentifier", int64_t(101)}, {"active", true}}}};
    const Answer answers[] = {
        {"signed in", OBDictionary{{"0", VSStoreDaemonResponseMessage}, {"1", signedIn}}, 0},
        {"refused", OBDictionary{{"0", VSStoreDaemonResponseMessage}, {"2", VSErrorNotEntitled}}, VSErrorNotEntitled},
        {"not a response", OBDictionary{{"0", int64_t(1003)}, {"1", signedIn}}, VSErrorConnectionInvalid},
        {"no response inside", OBDictionary{{"0", VSStoreDaemonResponseMessage}, {"1", "yes"}}, VSErrorConnectionInvalid},
        {"no answer in time", std::nullopt, VSErrorConnectionInvalid},
    };
    auto account = VSAccount::make();
    account->setUniqueIdentifier(101);
    account->setAccountName("reader@example.org");
    for (const auto& a : answers) {
        SCOPED_TRACE(a.what);
        script(57, a);
        size_t before = daemon->requestCount(57);
        auto delegate = adopt(new Delegate());
        auto request = VSAuthenticateRequest::initWithAccount(account.get());
        request->setTimeoutInterval(30);
        request->setDelegate(delegate.get());
        request->start();
        ASSERT_TRUE(OBTestPump::runUntil([&] { return daemon->requestCount(57) == before + 1; }));
        if (!a.response) OBTestPump::runFor(30);
        ASSERT_TRUE(OBTestPump::runUntil([&] { return delegate->calls > 0; }));
        OBTestPump::runFor(30);
        EXPECT_EQ(delegate->calls, 1);
        EXPECT_EQ(delegate->code, a.code);
        if (!a.code) {
            EXPECT_EQ(delegate->type, VSAuthenticateResponseTypeAuthenticated);
            EXPECT_EQ(delegate->account, 101);
        }
        EXPECT_EQ(daemon->requests(57).back()["1"]["authenticationContext"]["requiredUniqueIdentifier"], OBValue(int64_t(101)));
    }
}

TEST_F(VSAuthenticateRequestTest, ACancelledSignInTellsNobody) {
    daemon->ignore(57);
    auto delegate = adopt(new Delegate());
    auto request = VSAuthenticateRequest::initWithAccount(nullptr);
    request->setDelegate(delegate.get());
    request->start();
    ASSERT_TRUE(OBTestPump::runUntil([&] { return daemon->requestCount(57) == 1; }));
    request->cancel();
    OBTestPump::runFor(400);
    EXPECT_EQ(delegate->calls, 0);
}
