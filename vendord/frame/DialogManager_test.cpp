#include "vendord/frame/DialogManager.h"

#include "platform/frameworks/storefw/VIDialog.h"

#include <gtest/gtest.h>

namespace {
Ref<VIDialog> dialog(const std::string& message) {
    return VIDialog::initWithTitle_message_buttons("Store", message, {VIDialogButton::buttonWithTitle("OK")});
}
}  // namespace

TEST(DialogManager, AnEqualDialogIsCheckedInOnceUntilCheckedOut) {
    Ref<VIDialog> first = dialog("Sign in"), same = dialog("Sign in"), other = dialog("Payment");
    EXPECT_TRUE(DialogManager::checkInDialog(first.get()));
    EXPECT_FALSE(DialogManager::checkInDialog(same.get()));
    EXPECT_TRUE(DialogManager::checkInDialog(other.get()));
    DialogManager::checkOutDialog(first.get());
    EXPECT_TRUE(DialogManager::checkInDialog(same.get()));
    DialogManager::checkOutDialog(same.get());
    DialogManager::checkOutDialog(other.get());
    EXPECT_FALSE(DialogManager::checkInDialog(nullptr));
}
