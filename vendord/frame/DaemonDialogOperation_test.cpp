/*
 * Drives the dialog operation end to end against in-process user alerts. A fixture builds a
 * two-button dialog with a text field, starts the operation on its own thread because start() does
 * not return until the dialog is over, and the test thread waits for the pending alert before
 * answering or cancelling it. The cases cover a chosen button, a dismissal and a cancellation,
 * checking what the output block receives and what the operation keeps afterwards.
 */
#include "vendord/frame/DaemonDialogOperation.h"

#include "platform/dispatch/OBTestPump.h"
#include "platform/dispatch/OBThread.h"
#include "platform/frameworks/storefw/VIDialog.h"
#include "platform/frameworks/tradewell/VSVDialogResponse.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/system/PSUserAlert.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

// A dialog shown as a device alert, answered as the user would.
struct ShownDialog {
    // Declared first, so it is set up before the dialog and operation and torn down after them.
    OBTemporaryDeviceRoot root;
    Ref<VIDialog> dialog = VIDialog::initWithTitle_message_buttons(
        "Sign In", "Enter your password",
        {VIDialogButton::buttonWithTitle("Cancel"), VIDialogButton::buttonWithTitle("Buy")});
    Ref<DaemonDialogOperation> operation = DaemonDialogOperation::initWithDialog(dialog.get());
    std::atomic<bool> ended{false};

    ShownDialog() {
        // This switch is static, shared by the whole process, so the destructor turns it off again
        // for later tests.
        PSNotifyCenter::setUsesInProcessHub(true);
        dialog->setValue_forUserInfoKey(OBValue(OBArray{OBValue("Password")}), "textFieldTitles");
    }
    ~ShownDialog() { PSNotifyCenter::setUsesInProcessHub(false); }

    // Runs the operation on a thread of its own and answers its alert once it is up.
    void runAnswering(uint64_t response, std::vector<std::string> values) {
        // The thread holds its own reference to the operation, but reaches the flag through the
        // fixture, which must therefore outlive the thread's work.
        Ref<DaemonDialogOperation> op = operation;
        OBThread::detachNewThreadWithBlock([op, this] {
            op->start();
            ended = true;
        });
        // The alert has to be pending before it can be answered, as its identifier is read from
        // the list. Expecting exactly one also catches an alert left over from elsewhere.
        ASSERT_TRUE(OBTestPump::runUntil([] { return PSUserAlert::pendingAlerts().size() == 1; }));
        auto alert = PSUserAlert::pendingAlerts()[0];
        EXPECT_EQ(alert.dictionary[PSUserAlertHeaderKey].string(), "Sign In");
        EXPECT_EQ(alert.dictionary[PSUserAlertAlternateButtonTitleKey].string(), "Buy");
        ASSERT_TRUE(PSUserAlert::respondToAlert(alert.identifier, response, values));
        // Waiting for the end matters: the output block writes to the test's locals by reference,
        // and they are read as soon as this returns.
        ASSERT_TRUE(OBTestPump::runUntil([&] { return ended.load(); }));
    }
};

}  // namespace

TEST(DaemonDialogOperation, TheChosenButtonAndTextValuesReachTheOutputBlockOnce) {
    ShownDialog shown;
    shown.operation->setDisplaysOnLockscreen(true);
    int calls = 0;
    int64_t index = -1;
    std::vector<std::string> values;
    shown.operation->setOutputBlock([&](VSVDialogResponse* response, OBError*) {
        ++calls;
        if (response) {
            index = response->selectedButtonIndex();
            values = response->textFieldValues();
        }
    });
    // Buy is the alert's alternate button and the second in the dialog, so this answer should come
    // back as index 1.
    shown.runAnswering(PSUserAlertResponseAlternate, {"s3cret"});
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(values, std::vector<std::string>{"s3cret"});
    EXPECT_TRUE(shown.operation->success());
    // The block was moved out when it was called, so none is left.
    EXPECT_FALSE(shown.operation->outputBlock());
    EXPECT_TRUE(shown.dialog->displaysOnLockscreen());
    EXPECT_TRUE(shown.dialog->shouldDisplayAsTopMost());
    ASSERT_TRUE(shown.operation->dialogResponse());
    EXPECT_EQ(shown.operation->dialogResponse()->selectedButtonIndex(), 1);
}

TEST(DaemonDialogOperation, ADismissedDialogHasNoResponseAndDoesNotSucceed) {
    ShownDialog shown;
    bool gotNone = false;
    // The flag starts false, so it also proves that the block ran at all.
    shown.operation->setOutputBlock([&](VSVDialogResponse* response, OBError*) { gotNone = !response; });
    shown.runAnswering(PSUserAlertResponseCancel, {});
    EXPECT_TRUE(gotNone);
    EXPECT_FALSE(shown.operation->success());
    EXPECT_FALSE(shown.operation->dialogResponse());
}

TEST(DaemonDialogOperation, CancellingTheOperationTakesItsDialogOffTheScreen) {
    ShownDialog shown;
    std::atomic<int> outputs{0};
    shown.operation->setOutputBlock([&](VSVDialogResponse* response, OBError*) {
        if (!response) ++outputs;
    });
    Ref<DaemonDialogOperation> op = shown.operation;
    // Only the flag is captured by reference here, so the thread does not need the whole fixture.
    std::atomic<bool>& ended = shown.ended;
    OBThread::detachNewThreadWithBlock([op, &ended] {
        op->start();
        ended = true;
    });
    ASSERT_TRUE(OBTestPump::runUntil([] { return PSUserAlert::pendingAlerts().size() == 1; }));
    // Cancelling comes from the test thread while start() is still waiting on the other one, and
    // only once the alert is up, so there is a dialog to take down.
    op->cancel();
    ASSERT_TRUE(OBTestPump::runUntil([&] { return ended.load(); }));
    EXPECT_TRUE(PSUserAlert::pendingAlerts().empty()) << "the dialog on screen went with the operation";
    EXPECT_FALSE(op->success());
    EXPECT_FALSE(op->dialogResponse());
    EXPECT_EQ(outputs, 1) << "the caller hears that nothing was chosen";
}
