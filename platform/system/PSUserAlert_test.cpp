#include "platform/system/PSUserAlert.h"

#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBRunLoop.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/testing/OBTestProcess.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

namespace {

const OBDictionary Question{{std::string(PSUserAlertHeaderKey), "Sign in %@ %n"},
                            {std::string(PSUserAlertMessageKey), "Enter the password"},
                            {std::string(PSUserAlertDefaultButtonTitleKey), "OK"},
                            {std::string(PSUserAlertAlternateButtonTitleKey), "Cancel"},
                            {std::string(PSUserAlertTextFieldTitlesKey), OBArray{OBValue("Password")}}};

// The response an alert's run-loop source delivers on the main run loop.
struct Listener {
    std::optional<uint64_t> response;
    Ref<OBRunLoopSource> source;
    explicit Listener(PSUserAlert* alert) {
        source = alert->runLoopSourceWithCallback([this](PSUserAlert*, uint64_t flags) { response = flags; });
        OBRunLoop::mainRunLoop()->addSource_forMode(source.get(), OBDefaultRunLoopMode);
    }
    ~Listener() { OBRunLoop::mainRunLoop()->removeSource_forMode(source.get(), OBDefaultRunLoopMode); }
};

}  // namespace

TEST(PSUserAlert, ListedAndAnsweredWithTextValuesAsGiven) {
    OBTemporaryDeviceRoot root;
    PSNotifyCenter::setUsesInProcessHub(true);
    auto alert = PSUserAlert::make(0, PSUserAlertLevelPlain, Question);
    ASSERT_TRUE(alert);
    Listener listener(alert.get());
    auto pending = PSUserAlert::pendingAlerts();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].identifier, alert->identifier());
    EXPECT_EQ(pending[0].dictionary[PSUserAlertHeaderKey].string(), "Sign in %@ %n");
    EXPECT_EQ(pending[0].options & PSUserAlertLevelMask, PSUserAlertLevelPlain);

    OBDictionary changed = Question;
    changed.set(std::string(PSUserAlertMessageKey), "Try again");
    EXPECT_TRUE(alert->update(0, PSUserAlertLevelNote, changed));
    EXPECT_EQ(PSUserAlert::pendingAlerts()[0].dictionary[PSUserAlertMessageKey].string(), "Try again");

    ASSERT_TRUE(PSUserAlert::respondToAlert(alert->identifier(), PSUserAlertResponseAlternate, {"s3cret"}));
    EXPECT_FALSE(PSUserAlert::respondToAlert(alert->identifier(), PSUserAlertResponseDefault, {}));
    ASSERT_TRUE(OBTestPump::runUntil([&] { return listener.response.has_value(); }));
    EXPECT_EQ(*listener.response, PSUserAlertResponseAlternate);
    EXPECT_EQ(alert->textValues(), std::vector<std::string>{"s3cret"});
    EXPECT_TRUE(PSUserAlert::pendingAlerts().empty());
}

// Another program may answer an alert the moment it is listed, before its owner has finished making it.
TEST(PSUserAlert, AnAnswerGivenTheMomentTheAlertShowsIsHeard) {
    OBTemporaryDeviceRoot root;
    PSNotifyCenter::setUsesInProcessHub(true);
    // Listing alerts tells every program of a change: the answerer lists only until it has answered.
    std::atomic<int> asked{-1}, answered{-1};
    std::atomic<bool> stop{false};
    std::thread answerer([&] {
        while (!stop) {
            // Listing rewrites the alerts and tells every watcher: a pause between looks keeps the
            // owner's queue from filling with changes on a loaded machine.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            // The round is read before the answer: read after it, it may already be the next round,
            // whose alert would then never be answered.
            const int round = asked.load();
            if (answered == round) continue;
            for (const auto& pending : PSUserAlert::pendingAlerts())
                if (PSUserAlert::respondToAlert(pending.identifier, PSUserAlertResponseAlternate, {})) answered = round;
        }
    });
    for (int round = 0; round < 40; ++round) {
        asked = round;
        auto alert = PSUserAlert::make(0, PSUserAlertLevelPlain, Question);
        ASSERT_TRUE(alert);
        Listener listener(alert.get());
        ASSERT_TRUE(OBTestPump::runUntil([&] { return listener.response.has_value(); }, 30)) << "round " << round;
        EXPECT_EQ(*listener.response, PSUserAlertResponseAlternate);
    }
    stop = true;
    answerer.join();
}

TEST(PSUserAlert, CancelAndTimeOutAnswerCancelled) {
    OBTemporaryDeviceRoot root;
    OBManualClockScope manual;
    PSNotifyCenter::setUsesInProcessHub(true);
    auto cancelled = PSUserAlert::make(0, 0, Question);
    auto timed = PSUserAlert::make(30, 0, Question);
    Listener a(cancelled.get()), b(timed.get());
    EXPECT_TRUE(cancelled->cancel());
    ASSERT_TRUE(OBTestPump::runUntil([&] { return a.response.has_value(); }));
    EXPECT_EQ(*a.response, PSUserAlertResponseCancel);
    ASSERT_EQ(PSUserAlert::pendingAlerts().size(), 1u);
    OBTestPump::runFor(29);
    EXPECT_FALSE(b.response);
    OBTestPump::runFor(2);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return b.response.has_value(); }));
    EXPECT_EQ(*b.response, PSUserAlertResponseCancel);
    EXPECT_TRUE(PSUserAlert::pendingAlerts().empty());
    EXPECT_FALSE(PSUserAlert::make(0, 0, {{"Unrelated", "x"}}));
}

TEST(PSUserAlert, AnEndedProgramsAlertsGo) {
    OBTemporaryDeviceRoot root;
    PSNotifyCenter::setUsesInProcessHub(false);
    auto mine = PSUserAlert::make(0, 0, Question);
    auto other = OBTestProcess::run({std::string(VYN_HELPERS_DIR) + "/ps-appservices-helper", "alert"});
    ASSERT_EQ(other.status, 0);
    auto pending = PSUserAlert::pendingAlerts();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].identifier, mine->identifier());
    EXPECT_NE(std::to_string(mine->identifier()) + "\n", other.output);
    EXPECT_FALSE(PSUserAlert::respondToAlert(std::stoll(other.output), PSUserAlertResponseDefault, {}));
}
