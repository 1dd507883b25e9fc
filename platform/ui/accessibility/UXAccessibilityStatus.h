#pragma once
// Whether the screen reader, switch access and speak selection are on, and
// the media characteristics the user prefers captions to have. The values live in the preference domain "com.orivane.Accessibility"; the set
// calls are the control that stands in for the system's settings, and each
// change is posted on the default notification centre.

#include <string>
#include <string_view>
#include <vector>

class UXAccessibilityStatus {
public:
    static bool isScreenReaderRunning();
    static bool isSwitchAccessRunning();
    static bool isSpeakSelectionEnabled();

    // Turning the screen reader or switch access on loads the accessibility support.
    static void setScreenReaderRunning(bool running);
    static void setSwitchAccessRunning(bool running);
    static void setSpeakSelectionEnabled(bool enabled);

    // The captioning media characteristics the user prefers (an empty list unless set): a player shows
    // captions by itself only when one is named.
    static std::vector<std::string> preferredCaptioningMediaCharacteristics();
    static void setPreferredCaptioningMediaCharacteristics(const std::vector<std::string>& characteristics);

    // The domain's keys.
    static constexpr std::string_view ScreenReaderKey = "ScreenReaderEnabled";
    static constexpr std::string_view SwitchAccessKey = "SwitchAccessEnabled";
    static constexpr std::string_view SpeakSelectionKey = "SpeakSelectionEnabled";
    static constexpr std::string_view PreferredCaptioningCharacteristicsKey = "PreferredCaptioningMediaCharacteristics";
};
