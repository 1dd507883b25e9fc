#include "platform/frameworks/storefw/VIDialog+UserNotification.h"

#include "platform/frameworks/storefw/VIDialog.h"
#include "platform/frameworks/storefw/VIUserNotification.h"

#include <gtest/gtest.h>

TEST(VIDialogUserNotification, TheLastOfTwoButtonsIsTheDefault) {
    struct Case {
        std::vector<std::string> buttons;
        std::string defaultTitle, alternateTitle, otherTitle;
        std::vector<int64_t> indexOfResponse;  // responses 0, 1, 2, 3
    } cases[] = {
        {{"OK"}, "OK", "", "", {0, -1, -1, -1}},
        {{"Cancel", "Buy"}, "Buy", "Cancel", "", {1, 0, -1, -1}},
        {{"One", "Two", "Three", "Four"}, "One", "Two", "Three", {0, 1, 2, -1}},
        {{}, "", "", "", {-1, -1, -1, -1}},
    };
    for (const Case& c : cases) {
        std::vector<Ref<VIDialogButton>> buttons;
        for (const auto& title : c.buttons) buttons.push_back(VIDialogButton::buttonWithTitle(title));
        Ref<VIDialog> dialog = VIDialog::initWithTitle_message_buttons("Title", "Message", buttons);
        Ref<VIUserNotification> alert = VIDialogCopyUserNotification(dialog.get());
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->header(), "Title");
        EXPECT_EQ(alert->message(), "Message");
        EXPECT_EQ(alert->dictionary()[kVIUserNotificationDefaultButtonTitleKey].string(), c.defaultTitle);
        EXPECT_EQ(alert->dictionary()[kVIUserNotificationAlternateButtonTitleKey].string(), c.alternateTitle);
        EXPECT_EQ(alert->dictionary()[kVIUserNotificationOtherButtonTitleKey].string(), c.otherTitle);
        for (uint64_t response = 0; response < 4; ++response)
            EXPECT_EQ(VIDialogButtonIndexForUserNotificationResponse(dialog.get(), response), c.indexOfResponse[response])
                << c.buttons.size() << " buttons, response " << response;
    }
    EXPECT_FALSE(VIDialogCopyUserNotification(nullptr));
}
