#pragma once
// What the home screen and the system keep of an app outside its process, as files under the
// device root: the current user activity, the dynamic shortcuts, the push token, and the requests
// the shell makes of the app (continue the activity, perform a shortcut), each announced on the
// notification hub. The app and vyn-activityctl share it.
//
//   /var/mobile/Library/Shell/<app>/CurrentActivity.plist   the activity made current
//   /var/mobile/Library/Shell/<app>/Shortcuts.plist         the installed shortcut items
//   /var/mobile/Library/Shell/<app>/Requests/<n>.plist      waiting requests, in name order
//   /var/mobile/Library/Push/Disabled                       while it exists, push is off

#include "platform/core/OBData.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class OBRegistry;

inline constexpr std::string_view UXShellRequestKindKey = "kind";
inline constexpr std::string_view UXShellRequestShortcutTypeKey = "shortcutType";
inline constexpr std::string_view UXShellRequestContinueActivity = "continueActivity";
inline constexpr std::string_view UXShellRequestPerformShortcut = "performShortcut";

class UXShellStore : public OBObject {
public:
    // A request file above this is outside data gone wrong: skipped and removed.
    static constexpr size_t MaximumRequestBytes = 64 * 1024;
    // Requests taken in one look; the rest wait for the next.
    static constexpr size_t MaximumRequestsPerLook = 64;
    static constexpr size_t DeviceTokenBytes = 32;

    // Letters, digits, '.', '-' and '_', at most 255: nothing else names a folder here.
    static bool isValidApplicationIdentifier(std::string_view app);
    // "com.orivane.shell.request.<app>"
    static std::string requestNotificationName(std::string_view app);

    // The last written record, or null.
    static OBValue currentActivity(const std::string& app);
    static bool setCurrentActivity(const std::string& app, const OBValue& record);
    static OBValue shortcutItems(const std::string& app);
    static bool setShortcutItems(const std::string& app, const OBArray& records);

    // Writes the request and posts the app's notification; false when it could not be written.
    static bool addRequest(const std::string& app, const OBDictionary& request);
    // Removes and answers the waiting requests, oldest first; unreadable ones are logged and dropped.
    static std::vector<OBDictionary> takeRequests(const std::string& app);

    static bool isPushEnabled();
    static bool setPushEnabled(bool enabled);
    // The app's token from the root's push service (its port is the app's identifier), made once and
    // kept: every registration answers the same.
    static std::optional<OBData> deviceToken(const std::string& app);

    static void obRegister(OBRegistry&);

private:
    UXShellStore() = default;
    static std::string folder(const std::string& app);
    static OBValue read(const std::string& path, size_t limit);
    static bool write(const std::string& path, const OBValue& record);
};
