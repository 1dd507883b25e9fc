#pragma once
// The media-core controls' categories, as the install lists name them (the
// search bar's and the toolbar's are on the app's list, the others on the
// media core's).
#include <array>
#include <string_view>

inline constexpr std::array<std::string_view, 17> VXMediaCoreAccessibilityCategoryNames{
    "VXSearchBarAccessibility",          "VXToolbarAccessibility",
    "VXGridViewAccessibility",           "VXGridViewCellAccessibility",
    "VXPopoverViewAccessibility",        "VXPopupControllerAccessibility",
    "VXViewControllerAccessibility",     "VXCustomSliderAccessibility",
    "VXPopoverControllerAccessibility",  "VXUXViewAccessibility",
    "VXTouchInsetsButtonAccessibility",  "VXPassthroughViewAccessibility",
    "VXSearchFieldAccessibility",        "VXSkipBackButtonAccessibility",
    "VXNowPlayingBackButtonAccessibility", "VXAccessibilityLabelAccessibility",
    "VXRadialProgressButtonAccessibility"};

// The identification of a label whose characters are spaced out for looks and read as one word.
inline constexpr std::string_view VXAccessibilityLabelWithSeparatedCharsIdentification = "LabelWithSeparatedChars";
// The identification of the now-playing screen's back button.
inline constexpr std::string_view VXAccessibilityNowPlayingBackButtonIdentification = "NowPlayingBackButton";
// The identification of an annotation popover's own view: an escape there asks the shown popover to hide.
inline constexpr std::string_view VXAccessibilityNoteWindowIdentification = "DXNoteWindow";
