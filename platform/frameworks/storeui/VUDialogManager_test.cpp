/*
 * Checks the dialog manager from both ends: finished by index without an alert, and through the
 * buttons of a real alert over a window. In both, an observer bound to the dialog collects the
 * posted indexes, so a missing or repeated notification shows in the list. One more test covers
 * dialogs built from a server's dictionary. The shared manager, the observers and the window
 * outlast a test unless undone, so the tests that set them up also reset, remove or hide them.
 */
#include "platform/frameworks/storeui/VUDialogManager.h"

#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/frameworks/tradewell/VSError.h"

#include "platform/dispatch/OBTestPump.h"
#include "platform/ui/UXAlertAction.h"
#include "platform/ui/UXAlertController.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXWindow.h"

#include <gtest/gtest.h>

// Sets up no window of its own; what it checks depends on the list of presented dialogs, not on an
// alert.
TEST(VUDialogManager, ADialogFinishesWithTheChosenIndexAndAReplacedManagerGetsTheNextOne) {
    auto dialog = VIDialog::initWithTitle_message_buttons(
        "Download failed", "Try again?", {VIDialogButton::buttonWithTitle("Later"), VIDialogButton::buttonWithTitle("Retry")});
    dialog->setValue_forUserInfoKey(OBValue("YES"), "Folians-Force-Display");
    std::vector<int64_t> chosen;
    // Bound to this dialog as the notification's object, so other dialogs finishing add nothing to
    // chosen.
    auto token = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        VUDialogDidFinishNotification, dialog.get(), nullptr,
        [&](OBNotification* n) { chosen.push_back(n->userInfo()[std::string(VUDialogSelectedButtonIndexKey)].longLongValue()); });

    auto first = VUDialogManager::sharedInstance();
    first->presentDialog(dialog.get());
    ASSERT_EQ(first->presentedDialogs().size(), 1u);
    // The buttons are 0 and 1, so 2 is refused. The dialog must stay presented after that, or the
    // next line could not succeed.
    EXPECT_FALSE(first->finishDialog_withButtonIndex(dialog.get(), 2)) << "no third button";
    EXPECT_TRUE(first->finishDialog_withButtonIndex(dialog.get(), 1));
    EXPECT_FALSE(first->finishDialog_withButtonIndex(dialog.get(), 1)) << "finished once";
    // Three attempts, one entry: the refused calls before and after the successful one posted
    // nothing.
    EXPECT_EQ(chosen, std::vector<int64_t>{1});
    EXPECT_EQ(dialog->valueForUserInfoKey("Folians-Force-Display").string(), "YES");

    auto replacement = VUDialogManager::make();
    VUDialogManager::setSharedInstance(replacement.get());
    // Sent through sharedInstance(), so the error has to reach the replacement while the first
    // manager's list stays empty. The error's text becomes the dialog's title.
    VUDialogManager::sharedInstance()->presentDialogForError(VSError(VSErrorUnknown, "The store is not available").get());
    EXPECT_TRUE(first->presentedDialogs().empty());
    ASSERT_EQ(replacement->presentedDialogs().size(), 1u);
    EXPECT_EQ(replacement->presentedDialogs()[0]->title(), "The store is not available");
    OBNotificationCenter::defaultCenter()->removeObserver(token.get());
    // Empties the slot, so the next test to ask for the shared manager gets a new one and not this
    // replacement.
    VUDialogManager::setSharedInstance(nullptr);
}

// The button with a javascript: address stays in the list and loses only its URL, so the indexes
// of the buttons do not shift.
TEST(VUDialogManager, AServerDialogKeepsOnlyWebAddressesOnItsButtons) {
    OBValue dictionary(OBDictionary{{"title", "Sign in"},
                                    {"buttons", OBArray{OBValue(OBDictionary{{"title", "Help"}, {"url", "https://store.example/help"}}),
                                                        OBValue(OBDictionary{{"title", "Run"}, {"url", "javascript:alert(1)"}})}}});
    auto dialog = VIDialog::initWithDialogDictionary(dictionary);
    ASSERT_TRUE(dialog);
    ASSERT_EQ(dialog->buttons().size(), 2u);
    EXPECT_TRUE(dialog->buttons()[0]->URL());
    EXPECT_FALSE(dialog->buttons()[1]->URL());
    // A dictionary with no title and an empty button list makes no dialog at all.
    EXPECT_FALSE(VIDialog::initWithDialogDictionary(OBValue(OBDictionary{{"buttons", OBArray{}}})));
}

class VUDialogManagerAlertTest : public UXToolkitTest {};

// Follows one dialog from presentation to dismissal by its own button, then a second one finished
// through the manager.
TEST_F(VUDialogManagerAlertTest, APresentedDialogShowsAnAlertWhoseButtonFinishesItOnce) {
    Ref<UXWindow> window = UXWindow::make({{0, 0}, {320, 480}});
    window->makeKeyAndVisible();
    Ref<UXViewController> root = UXViewController::make();
    window->setRootViewController(root.get());
    window->layoutIfNeeded();

    auto dialog = VIDialog::initWithTitle_message_buttons("Sign in", "Your session ended.",
                                                          {VIDialogButton::buttonWithTitle("Cancel"), VIDialogButton::buttonWithTitle("Sign In")});
    std::vector<int64_t> chosen;
    auto token = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        VUDialogDidFinishNotification, dialog.get(), nullptr,
        [&](OBNotification* n) { chosen.push_back(n->userInfo()[std::string(VUDialogSelectedButtonIndexKey)].longLongValue()); });
    auto manager = VUDialogManager::make();
    // Called on the main thread, so the alert is built before the call returns and can be looked
    // up at once, with no pumping.
    manager->presentDialog(dialog.get());
    Ref<UXAlertController> alert = manager->alertControllerForDialog(dialog.get());
    ASSERT_TRUE(alert);
    EXPECT_EQ(root->presentedViewController(), alert.get());
    EXPECT_EQ(alert->title(), "Sign in");
    EXPECT_EQ(alert->message(), "Your session ended.");
    ASSERT_EQ(alert->actions().size(), 2u);
    EXPECT_EQ(alert->actions()[1]->title(), "Sign In");

    // Chooses "Sign In", index 1. The pump gives the dismissal time to end before the alert is
    // used again.
    alert->chooseAction(alert->actions()[1].get());
    OBTestPump::runFor(1);
    // A late choice on the alert already dismissed. Even if its handler runs, the dialog has left
    // the presented list, so the manager refuses index 0 and chosen stays {1}.
    alert->chooseAction(alert->actions()[0].get());
    OBTestPump::runFor(1);
    EXPECT_EQ(chosen, std::vector<int64_t>{1}) << "posted once";
    EXPECT_TRUE(manager->presentedDialogs().empty());
    EXPECT_FALSE(manager->alertControllerForDialog(dialog.get()));
    // The record and the screen are checked apart: the manager has forgotten the alert, and the
    // root no longer presents anything.
    EXPECT_EQ(root->presentedViewController(), nullptr);

    // Finished from outside, the dialog's alert goes away too.
    auto second = VIDialog::initWithTitle_message_buttons("Later", "", {VIDialogButton::buttonWithTitle("OK")});
    // The root must be free again for this one, which the check above has just shown. The observer
    // is bound to the first dialog, so chosen is not touched.
    manager->presentDialog(second.get());
    ASSERT_TRUE(manager->alertControllerForDialog(second.get()));
    EXPECT_TRUE(manager->finishDialog_withButtonIndex(second.get(), 0));
    OBTestPump::runFor(1);
    EXPECT_EQ(root->presentedViewController(), nullptr);
    OBNotificationCenter::defaultCenter()->removeObserver(token.get());
    // Hidden at the end so that the window does not stay on screen for the tests that follow.
    window->setHidden(true);
}
