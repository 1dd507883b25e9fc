#pragma once
// The audiobook screens' categories, as the start-up's lists name them, and the
// one no list names.
#include <array>
#include <string_view>

// The reader plug-ins' list installs these.
inline constexpr std::array<std::string_view, 3> FLAudiobookReaderPluginCategoryNames{
    "DXAudiobookTOCViewControllerAccessibility", "DXAudiobookNowPlayingViewControllerAccessibility",
    "DXAudiobookPlaybackRateViewControllerAccessibility"};
// The media core's list installs these.
inline constexpr std::array<std::string_view, 2> FLAudiobookMediaCoreCategoryNames{
    "DXAudiobookSleepViewControllerAccessibility", "DXAudioNoHitPinningViewAccessibility"};
// Registered, never installed: its screen is not part of this program.
inline constexpr std::string_view FLAudiobookUninstalledCategoryName = "DXAVViewControllerAccessibility";
