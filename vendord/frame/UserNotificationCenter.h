#pragma once
// The daemon's one way to show a modal alert. It keeps the alerts on screen in
// the order they were shown, hands the user's answer to each alert's block
// (on the default global queue, so a block may show or cancel others), lets
// callers update and cancel them, keeps the daemon alive while any is shown
// and counts each in the daemon's showing dialogs (message 134). A cancelled
// alert's block hears `UserNotificationCancelResponse`.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "vendord/frame/UserNotification.h"

#include <cstdint>
#include <string_view>
#include <vector>

class OBDispatchQueue;
class OBRegistry;
class PSUserAlert;
class VIDialog;
class VIUserNotification;

// "UNRC" read as a big-endian 32-bit code.
inline constexpr uint64_t UserNotificationCancelResponse = 1431196227;
inline constexpr std::string_view UserNotificationCenterKeepAliveAssertion = "com.orivane.vendord.UserNotificationCenter";

class UserNotificationCenter : public OBObject {
public:
    using CompletionBlock = UserNotification::CompletionBlock;

    static UserNotificationCenter* defaultCenter();

    Ref<UserNotification> showDialog_withCompletionBlock(VIDialog* dialog, CompletionBlock block);
    Ref<UserNotification> showUserNotification_withCompletionBlock(VIUserNotification* notification, CompletionBlock block);
    // Waits for the centre's queue: never call it from a completion that runs there.
    Ref<UserNotification> showUserNotification_withOptions_completionBlock(OBDictionary dictionary, uint64_t options,
                                                                          CompletionBlock block);
    Ref<UserNotification> prepareUserNotificationWithDialog(VIDialog* dialog);
    void showPreparedNotification_withCompletionBlock(UserNotification* notification, CompletionBlock block);

    void updateUserNotification_withDialog(UserNotification* notification, VIDialog* dialog);
    void updateUserNotification_withUserNotification(UserNotification* notification, VIUserNotification* form);
    void updateUserNotification_withDictionary_options(UserNotification* notification, OBDictionary dictionary, uint64_t options);

    void cancelUserNotification(UserNotification* notification);
    void cancelUserNotifications(const std::vector<Ref<UserNotification>>& notifications);

    // Called by a shown alert's source on the main thread.
    void _finishUserNotification_withResponseFlags(UserNotification* notification, uint64_t responseFlags);

    // For tests: the alerts listed now (read on the centre's queue).
    size_t userNotificationCountForTesting();

    static void obRegister(OBRegistry&);

private:
    UserNotificationCenter();
    void _showPreparedNotification(const Ref<UserNotification>& notification);
    // On the centre's queue: takes the record out of the list; true when it was there.
    bool _removeFromList(UserNotification* notification);
    void _releaseKeepAliveIfEmptied(size_t countBefore);
    static void _callCompletion(const Ref<UserNotification>& notification, uint64_t responseFlags);
    static void _endDialogCount(UserNotification* notification);

    Ref<OBDispatchQueue> _dispatchQueue;
    std::vector<Ref<UserNotification>> _userNotifications;  // on `_dispatchQueue`
};
