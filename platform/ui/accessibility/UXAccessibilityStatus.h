#pragma once
// Whether the screen reader, switch access and speak selection are on. The
// values live in the preference domain "com.orivane.Accessibility"; the set
// calls are the control that stands in for the system's settings, and each
// change is posted on the default notification centre.

#include <string_view>

class UXAccessibilityStatus {
public:
    static bool isScreenReaderRunning();
    static bool isSwitchAccessRunning();
    static bool isSpeakSelectionEnabled();

    // Turning the screen reader or switch access on loads the accessibility support.
    static void setScreenReaderRunning(bool running);
    static void setSwitchAccessRunning(bool running);
    static void setSpeakSelectionEnabled(bool enabled);

    // The domain's keys.
    static constexpr std::string_view ScreenReaderKey = "ScreenReaderEnabled";
    static constexpr std::string_view SwitchAccessKey = "SwitchAccessEnabled";
    static constexpr std::string_view SpeakSelectionKey = "SpeakSelectionEnabled";
};
