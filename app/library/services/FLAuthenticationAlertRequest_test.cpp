// The sign-in requester through the services host that shows its alert, the sign-in
// against the scripted store daemon.
#include "FLAuthenticationAlertRequest.h"

#include "FLLibraryServicesHost.h"

#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/fllibrary/FLSyncUserDefaults.h"
#include "platform/frameworks/tradewell/VSAuthenticateResponse.h"
#include "platform/frameworks/tradewell/VSStoreDaemonConnection.h"
#include "platform/frameworks/tradewell/testing/VSScriptedDaemon.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/ui/UXAlertAction.h"
#include "platform/ui/UXAlertController.h"

#include <gtest/gtest.h>

#include <mutex>
#include <optional>

namespace {

// Shows nothing: keeps the alerts it is asked to present, for the test to answer.
class AlertHost : public FLLibraryServicesHost {
public:
    void presentAlertController_animated(UXAlertController* alert, bool) override { alerts.emplace_back(alert); }
    std::vector<Ref<UXAlertController>> alerts;
};

// The answers of the callers, as they come on the requester's queue.
class Answers {
public:
    FLAuthenticationAlertRequest::Completion add() {
        std::lock_guard hold(_lock);
        const size_t at = _answers.size();
        _answers.emplace_back();
        return [this, at](bool signedIn) {
            std::lock_guard hold(_lock);
            _answers[at] = signedIn;
        };
    }
    std::vector<std::optional<bool>> all() {
        std::lock_guard hold(_lock);
        return _answers;
    }
    bool allAnswered() {
        std::lock_guard hold(_lock);
        return std::all_of(_answers.begin(), _answers.end(), [](const auto& a) { return a.has_value(); });
    }

private:
    std::mutex _lock;
    std::vector<std::optional<bool>> _answers;
};

class FLAuthenticationAlertRequestTest : public ::testing::Test {
protected:
    void SetUp() override {
        daemon = VSScriptedDaemon::makeServingMessages({57});
        ASSERT_TRUE(daemon);
        FLLibraryServicesHost::setSharedHost(&host);
    }
    void TearDown() override {
        FLLibraryServicesHost::setSharedHost(nullptr);
        daemon->stop();
        OBUserDefaults::standardUserDefaults()->removeObjectForKey("FLShowAllPurchases");
    }
    // Waits for the requester's queue to have handled what was asked and the main queue to have shown it.
    void settle() {
        obDispatchSync(requester->authQueue(), [] {});
        OBTestPump::drain();
        obDispatchSync(requester->authQueue(), [] {});
    }
    void choose(const std::string& title) {
        ASSERT_FALSE(host.alerts.empty());
        UXAlertController* alert = host.alerts.back().get();
        for (const Ref<UXAlertAction>& action : alert->actions())
            if (action->title() == title) return alert->chooseAction(action.get());
        FAIL() << "no action " << title;
    }
    // Signs in with the daemon answering the type.
    void signInAnswering(int64_t type) {
        const size_t before = daemon->requestCount(57);
        daemon->respond(57, {{"0", VSStoreDaemonResponseMessage}, {"1", OBDictionary{{"authenticateResponseType", type}}}});
        choose("Sign In");
        ASSERT_TRUE(OBTestPump::runUntil([&] { return daemon->requestCount(57) == before + 1; }));
    }

    OBTemporaryDeviceRoot root;
    AlertHost host;
    Ref<VSScriptedDaemon> daemon;
    Ref<FLAuthenticationAlertRequest> requester = FLAuthenticationAlertRequest::make();
};

}  // namespace

// Callers that ask while the alert and its sign-in are under way share them: one alert, one
// answer for all, polite or not. The alert's text follows the user's three switches.
TEST_F(FLAuthenticationAlertRequestTest, CallersShareOneAlertAndOneSignIn) {
    FLSyncUserDefaults::setCollectionSyncEnabled(true);
    FLSyncUserDefaults::setAnnotationSyncEnabled(false);
    OBUserDefaults::standardUserDefaults()->setBool(true, "FLShowAllPurchases");
    EXPECT_EQ(FLAuthenticationAlertRequest::messageKeyForSwitches(true, false, true),
              "Authentication_Required_Collections_On_Bookmarks_Off_Purchases_On");
    Answers answers;
    requester->requestAuthenticationPolitely_completion(true, answers.add());
    requester->requestAuthenticationPolitely_completion(false, answers.add());
    settle();
    requester->requestAuthenticationPolitely_completion(true, answers.add());
    settle();
    ASSERT_EQ(host.alerts.size(), 1u);
    EXPECT_EQ(host.alerts[0]->message(), "Sign in to sync your collections and to see all your purchases.");
    EXPECT_EQ(host.alerts[0]->actions().size(), 2u);
    EXPECT_EQ(host.alerts[0]->actions()[0]->style(), UXAlertActionStyleCancel);

    signInAnswering(VSAuthenticateResponseTypeAuthenticated);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return answers.allAnswered(); }));
    EXPECT_EQ(answers.all(), (std::vector<std::optional<bool>>{true, true, true}));
    FLSyncUserDefaults::setAnnotationSyncEnabled(true);
}

// After "Not Now" a polite caller hears no at once; the user's own request asks again. What a
// sign-in comes to decides whether it counts as a refusal: cancelled does, a failure does not.
TEST_F(FLAuthenticationAlertRequestTest, ARefusalSilencesPoliteCallersUntilTheUserAsks) {
    struct Step {
        const char* what;
        bool politely;
        std::function<void()> answer;  // with the alert up
        bool result;
        size_t alerts;  // shown so far
    };
    const Step steps[] = {
        {"declined", true, [&] { choose("Not Now"); }, false, 1},
        {"polite after a refusal", true, nullptr, false, 1},
        {"the user's own request", false, [&] { signInAnswering(VSAuthenticateResponseTypeCreateAccount); }, false, 2},
        {"a failed sign-in is no refusal", true, [&] { signInAnswering(VSAuthenticateResponseTypeCancelled); }, false, 3},
        {"a cancelled sign-in is one", true, nullptr, false, 3},
        {"signed in clears it", false, [&] { signInAnswering(VSAuthenticateResponseTypeAuthenticated); }, true, 4},
        {"polite again", true, [&] { choose("Not Now"); }, false, 5},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        Answers answers;
        requester->requestAuthenticationPolitely_completion(step.politely, answers.add());
        settle();
        EXPECT_EQ(host.alerts.size(), step.alerts);
        if (step.answer) step.answer();
        ASSERT_TRUE(OBTestPump::runUntil([&] { return answers.allAnswered(); }));
        EXPECT_EQ(answers.all()[0], step.result);
    }
}

// Without a host nothing can ask the user: the caller hears no, and later requests still ask.
// With one that keeps no sign-in of its own, the host's request is the app's requester's.
TEST_F(FLAuthenticationAlertRequestTest, WithoutAHostNoOneIsAskedAndAHostAsksTheSharedRequester) {
    FLLibraryServicesHost::setSharedHost(nullptr);
    Answers alone;
    requester->requestAuthenticationPolitely_completion(false, alone.add());
    ASSERT_TRUE(OBTestPump::runUntil([&] { return alone.allAnswered(); }));
    EXPECT_EQ(alone.all()[0], false);

    FLLibraryServicesHost::setSharedHost(&host);
    requester = Ref<FLAuthenticationAlertRequest>(FLAuthenticationAlertRequest::sharedRequester());
    Answers throughHost;
    static_cast<FLLibraryServicesHost&>(host).requestAuthenticationPolitely_completion(true, throughHost.add());
    settle();
    ASSERT_EQ(host.alerts.size(), 1u);
    signInAnswering(VSAuthenticateResponseTypeAuthenticated);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return throughHost.allAnswered(); }));
    EXPECT_EQ(throughHost.all()[0], true);
}
