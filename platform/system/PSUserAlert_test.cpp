#include "platform/system/PSUserAlert.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBRunLoop.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/testing/OBTestProcess.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <sys/stat.h>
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
            // A pause between looks keeps this thread from holding the alerts' lock on a loaded machine.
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

// Listing the alerts, or answering one that has gone, changes nothing: the file is not
// rewritten and no program is told of a change.
TEST(PSUserAlert, ListingWithoutAChangeNeitherWritesNorTells) {
    OBTemporaryDeviceRoot root;
    PSNotifyCenter::setUsesInProcessHub(true);
    auto serial = obDispatchQueueCreate("test.useralerts.changes");
    std::atomic<int> changes{0}, marks{0};
    int changeToken = 0, markToken = 0;
    PSNotifyCenter::shared()->registerDispatch(PSUserAlertsDidChangeNotification, &changeToken, serial.get(),
                                               [&](int) { ++changes; });
    PSNotifyCenter::shared()->registerDispatch("test.useralerts.mark", &markToken, serial.get(), [&](int) { ++marks; });
    // Posts reach this program in order: once the mark is heard, every earlier change has been.
    auto settled = [&] {
        const int before = marks;
        PSNotifyCenter::shared()->post("test.useralerts.mark");
        return OBTestPump::runUntil([&] { return marks > before; });
    };
    auto alert = PSUserAlert::make(0, PSUserAlertLevelPlain, Question);
    ASSERT_TRUE(alert);
    ASSERT_TRUE(settled());
    ASSERT_GE(changes.load(), 1);
    struct stat made {};
    const std::string path = OBDeviceRoot::hostPath("/var/mobile/Library/UserAlerts/Alerts.plist");
    ASSERT_EQ(::stat(path.c_str(), &made), 0);

    changes = 0;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(PSUserAlert::pendingAlerts().size(), 1u);
    EXPECT_FALSE(PSUserAlert::respondToAlert(alert->identifier() + 1, PSUserAlertResponseDefault, {}));
    ASSERT_TRUE(settled());
    EXPECT_EQ(changes.load(), 0);
    struct stat listed {};
    ASSERT_EQ(::stat(path.c_str(), &listed), 0);
    EXPECT_EQ(listed.st_ino, made.st_ino);

    // A real change is still told.
    EXPECT_TRUE(alert->cancel());
    ASSERT_TRUE(settled());
    EXPECT_EQ(changes.load(), 1);
    EXPECT_TRUE(PSUserAlert::pendingAlerts().empty());
    PSNotifyCenter::shared()->cancel(changeToken);
    PSNotifyCenter::shared()->cancel(markToken);
}
