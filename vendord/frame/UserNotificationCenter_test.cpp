/*
 * Runs the centre against a temporary device root and plays the user by answering alerts through
 * PSUserAlert. The centre works on its own queue and calls completions on a global one, so the
 * tests pump and poll until the numbers settle before they check them. Three counts tell where an
 * alert stands: alerts pending on the device, holders of the keep-alive assertion, and dialogs
 * counted by the daemon. The fixture only points to the centre and the daemon, so teardown has to
 * empty them for the next test.
 */
#include "vendord/frame/UserNotificationCenter.h"

#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/storefw/VIDialog.h"
#include "platform/frameworks/storefw/VIUserNotification.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/system/PSUserAlert.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "vendord/frame/Daemon.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

namespace {

const std::string kAssertion(UserNotificationCenterKeepAliveAssertion);

// The responses a completion heard, from whichever global queue it ran on.
struct Heard {
    // Guards `responses`: completions push from a global queue while the test thread reads.
    std::mutex lock;
    std::vector<uint64_t> responses;
    // The block holds a plain `this`, so a Heard has to outlive the last call of its block. This
    // is why the tests wait for each answer before they return.
    UserNotification::CompletionBlock block() {
        return [this](uint64_t flags) {
            std::lock_guard hold(lock);
            responses.push_back(flags);
        };
    }
    // Returns a copy taken under the lock, so a check can index it while another response arrives.
    std::vector<uint64_t> get() {
        std::lock_guard hold(lock);
        return responses;
    }
};

OBDictionary alert(const std::string& header) {
    return {{std::string(PSUserAlertHeaderKey), OBValue(header)}, {std::string(PSUserAlertDefaultButtonTitleKey), OBValue("OK")}};
}

class UserNotificationCenterTest : public ::testing::Test {
protected:
    void SetUp() override { PSNotifyCenter::setUsesInProcessHub(true); }
    // Answers whatever a test left on screen, then waits for the centre's list to empty, because
    // the next test expects its counts to start from zero. It runs before `root` is destroyed, so
    // the last work still finds its device root.
    void TearDown() override {
        for (const auto& pending : PSUserAlert::pendingAlerts()) PSUserAlert::respondToAlert(pending.identifier, PSUserAlertResponseCancel, {});
        OBTestPump::runUntil([&] { return center->userNotificationCountForTesting() == 0; });
        OBTestPump::drain();
        // The hub inside the process stays this test's: a later test's daemon and tools talk through the root's.
        PSNotifyCenter::setUsesInProcessHub(false);
    }
    // The three counts change at different moments as an answer passes through the queues, so they
    // are polled together until all match at once. For example (2, 1, 2) is two alerts on screen,
    // one hold on the daemon and two counted dialogs.
    bool settlesTo(size_t alerts, int64_t holders, int64_t dialogs) {
        return OBTestPump::runUntil([&] {
            return PSUserAlert::pendingAlerts().size() == alerts && daemon->keepAliveAssertionCountForTesting(kAssertion) == holders &&
                   daemon->dialogCountForTesting() == dialogs;
        });
    }

    // Declared first, so the device root is in place before the centre and the daemon are fetched
    // below.
    OBTemporaryDeviceRoot root;
    UserNotificationCenter* center = UserNotificationCenter::defaultCenter();
    Daemon* daemon = Daemon::daemon();
};

TEST_F(UserNotificationCenterTest, TwoAlertsHoldTheDaemonOnceAndEachAnswerReachesItsBlock) {
    Heard first, second;
    Ref<UserNotification> one = center->showUserNotification_withOptions_completionBlock(alert("First"), PSUserAlertLevelPlain, first.block());
    Ref<UserNotification> two = center->showUserNotification_withCompletionBlock(
        VIUserNotification::initWithDictionary_options(alert("Second"), kVIUserNotificationPlainAlertOptions).get(), second.block());
    // Two alerts but one holder: the assertion belongs to the list being non-empty, while dialogs
    // are counted for each alert.
    ASSERT_TRUE(settlesTo(2, 1, 2));
    ASSERT_TRUE(one->userNotification() && two->userNotification());

    ASSERT_TRUE(PSUserAlert::respondToAlert(one->userNotification()->identifier(), PSUserAlertResponseAlternate, {}));
    // The second alert is still listed, so the one hold stays although a dialog has ended.
    ASSERT_TRUE(settlesTo(1, 1, 1));
    // The block runs on a global queue, so settled counts don't show that it has run; it needs its
    // own wait.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return first.get().size() == 1; }));
    EXPECT_EQ(first.get()[0], PSUserAlertResponseAlternate);
    EXPECT_FALSE(one->userNotification());  // the finished record let its alert go

    ASSERT_TRUE(PSUserAlert::respondToAlert(two->userNotification()->identifier(), PSUserAlertResponseDefault, {}));
    ASSERT_TRUE(settlesTo(0, 0, 0));
    ASSERT_TRUE(OBTestPump::runUntil([&] { return second.get().size() == 1; }));
    EXPECT_EQ(second.get()[0], PSUserAlertResponseDefault);
}

TEST_F(UserNotificationCenterTest, CancelClosesTheAlertAndCallsItsBlockWithTheCancelResponse) {
    Heard heard;
    Ref<UserNotification> shown = center->showUserNotification_withOptions_completionBlock(alert("Shown"), PSUserAlertLevelPlain, heard.block());
    ASSERT_TRUE(settlesTo(1, 1, 1));
    center->cancelUserNotification(shown.get());
    ASSERT_TRUE(settlesTo(0, 0, 0));
    ASSERT_TRUE(OBTestPump::runUntil([&] { return heard.get().size() == 1; }));
    // Gives a wrong second call of the block time to arrive before the whole list is compared.
    OBTestPump::drain();
    EXPECT_EQ(heard.get(), std::vector<uint64_t>{UserNotificationCancelResponse});
    EXPECT_TRUE(shown->isCanceled());

    // A record that already finished still hears the cancel.
    Heard finished;
    Ref<UserNotification> answered = center->showUserNotification_withOptions_completionBlock(alert("Answered"), PSUserAlertLevelPlain, finished.block());
    ASSERT_TRUE(settlesTo(1, 1, 1));
    ASSERT_TRUE(PSUserAlert::respondToAlert(answered->userNotification()->identifier(), PSUserAlertResponseDefault, {}));
    ASSERT_TRUE(settlesTo(0, 0, 0));
    // The record keeps its block after the answer, so the cancel calls it again and the list grows
    // from one response to two.
    center->cancelUserNotifications({answered});
    ASSERT_TRUE(OBTestPump::runUntil([&] { return finished.get().size() == 2; }));
    EXPECT_EQ(finished.get(), (std::vector<uint64_t>{PSUserAlertResponseDefault, UserNotificationCancelResponse}));
    // The answer already ended this dialog's count; cancelling the finished record must not take
    // it down again to -1.
    EXPECT_EQ(daemon->dialogCountForTesting(), 0);
    center->cancelUserNotifications({});  // nothing
}

TEST_F(UserNotificationCenterTest, APreparedRecordCancelledBeforeShowingNeverShowsAndAnUnshownOneIgnoresUpdates) {
    std::vector<Ref<VIDialogButton>> buttons{VIDialogButton::buttonWithTitle("Cancel"), VIDialogButton::buttonWithTitle("Buy")};
    Ref<VIDialog> dialog = VIDialog::initWithTitle_message_buttons("Buy this book?", "It costs nothing.", buttons);
    Ref<UserNotification> prepared = center->prepareUserNotificationWithDialog(dialog.get());
    // Of the two buttons, the last one, "Buy", becomes the alert's default button.
    EXPECT_EQ(prepared->notificationDictionary()[PSUserAlertDefaultButtonTitleKey].string(), "Buy");

    center->updateUserNotification_withDictionary_options(prepared.get(), alert("Changed"), PSUserAlertLevelPlain);
    // Lets the queued update have its turn, so the unchanged header shows that it was ignored and
    // not merely late.
    OBTestPump::drain();
    EXPECT_EQ(prepared->notificationDictionary()[PSUserAlertHeaderKey].string(), "Buy this book?");

    Heard heard;
    center->cancelUserNotification(prepared.get());
    // The block arrives only now, after the cancel, and must still hear the cancel response, or
    // its caller would wait for an answer to an alert that is not shown.
    center->showPreparedNotification_withCompletionBlock(prepared.get(), heard.block());
    ASSERT_TRUE(OBTestPump::runUntil([&] { return heard.get().size() == 1; }));
    EXPECT_EQ(heard.get()[0], UserNotificationCancelResponse);
    // An alert shown by mistake would turn up during this drain, before the checks that nothing is
    // pending.
    OBTestPump::drain();
    EXPECT_TRUE(PSUserAlert::pendingAlerts().empty());
    EXPECT_EQ(center->userNotificationCountForTesting(), 0u);
    EXPECT_EQ(daemon->dialogCountForTesting(), 0);
}

TEST_F(UserNotificationCenterTest, AShownDialogUpdatesAndAnAlertThatCannotBeMadeEndsAsCancelled) {
    Heard heard;
    Ref<VIDialog> dialog = VIDialog::initWithTitle_message_buttons("Downloading", "1 of 2", {VIDialogButton::buttonWithTitle("OK")});
    Ref<UserNotification> shown = center->showDialog_withCompletionBlock(dialog.get(), heard.block());
    ASSERT_TRUE(settlesTo(1, 1, 1));
    center->updateUserNotification_withDialog(shown.get(),
                                              VIDialog::initWithTitle_message_buttons("Downloading", "2 of 2", {VIDialogButton::buttonWithTitle("OK")}).get());
    ASSERT_TRUE(OBTestPump::runUntil([] {
        auto pending = PSUserAlert::pendingAlerts();
        // One pending alert with the new message means the update changed the alert on screen and
        // did not add a second.
        return pending.size() == 1 && pending[0].dictionary[PSUserAlertMessageKey].string() == "2 of 2";
    }));

    // The device shows nothing for an empty alert: that one must not hold the daemon for ever.
    Heard empty;
    center->showUserNotification_withOptions_completionBlock({}, PSUserAlertLevelPlain, empty.block());
    ASSERT_TRUE(OBTestPump::runUntil([&] { return empty.get().size() == 1; }));
    EXPECT_EQ(empty.get()[0], UserNotificationCancelResponse);
    ASSERT_TRUE(settlesTo(1, 1, 1));  // the dialog still on screen keeps what it holds

    ASSERT_TRUE(PSUserAlert::respondToAlert(shown->userNotification()->identifier(), PSUserAlertResponseDefault, {}));
    ASSERT_TRUE(settlesTo(0, 0, 0));
    // The answer reaches the block on a global queue: wait for it, or it would lock a gone mutex.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return heard.get().size() == 1; }));
    EXPECT_EQ(heard.get()[0], PSUserAlertResponseDefault);
}

}  // namespace
