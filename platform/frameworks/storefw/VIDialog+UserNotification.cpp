#include "platform/frameworks/storefw/VIDialog+UserNotification.h"

#include "platform/frameworks/storefw/VIDialog.h"
#include "platform/frameworks/storefw/VIDialogButton.h"
#include "platform/frameworks/storefw/VIUserNotification.h"

#include <array>

namespace {

constexpr std::array<std::string_view, 3> kButtonKeys = {kVIUserNotificationDefaultButtonTitleKey, kVIUserNotificationAlternateButtonTitleKey,
                                                          kVIUserNotificationOtherButtonTitleKey};

// The button shown under each response: with two, the last one is the default.
int64_t buttonForResponse(size_t buttons, uint64_t response) {
    if (response >= kButtonKeys.size() || response >= buttons) return -1;
    if (buttons == 2) return response == 0 ? 1 : 0;
    return int64_t(response);
}

}  // namespace

Ref<VIUserNotification> VIDialogCopyUserNotification(const VIDialog* dialog) {
    if (!dialog) return nullptr;
    OBDictionary alert{{std::string(kVIUserNotificationHeaderKey), OBValue(dialog->title())},
                       {std::string(kVIUserNotificationMessageKey), OBValue(dialog->message())}};
    const auto& buttons = dialog->buttons();
    for (size_t response = 0; response < kButtonKeys.size(); ++response) {
        int64_t index = buttonForResponse(buttons.size(), response);
        if (index >= 0) alert.set(std::string(kButtonKeys[response]), OBValue(buttons[size_t(index)]->title()));
    }
    OBValue fields = dialog->valueForUserInfoKey("textFieldTitles");
    if (fields.isArray()) alert.set(std::string(PSUserAlertTextFieldTitlesKey), fields);
    return VIUserNotification::initWithDictionary_options(std::move(alert), kVIUserNotificationPlainAlertOptions);
}

int64_t VIDialogButtonIndexForUserNotificationResponse(const VIDialog* dialog, uint64_t responseFlags) {
    return dialog ? buttonForResponse(dialog->buttons().size(), responseFlags) : -1;
}
