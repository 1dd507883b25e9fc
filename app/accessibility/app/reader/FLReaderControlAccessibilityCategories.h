#pragma once
// The reader controls' categories, as the app's install list names them (the
// speak-selection one is installed later, on early releases only).
#include <array>
#include <string_view>

inline constexpr std::array<std::string_view, 17> FLReaderControlAccessibilityCategoryNames{
    "FLViewAccessibility",
    "FLUXTableViewAccessibility",
    "FLAudioControllerAccessibility",
    "FLAppearanceViewControllerAccessibility",
    "FLAppearanceFontViewControllerAccessibility",
    "FLBrightnessControllerAccessibility",
    "FLThumbnailDirectoryAccessibility",
    "FLToolbarAccessibility",
    "FLSwitcherContentAccessibility",
    "FLThumbnailDirectoryCellAccessibility",
    "FLUXSliderAccessibility",
    "FLUXToolbarButtonAccessibility",
    "FLSpreadThumbnailDirectoryCellAccessibility",
    "FLUXCalloutBarAccessibility",
    "FLAXUXLabelAccessibility",
    "FLUXButtonAccessibility",
    "FLTappyScrollViewAccessibility"};
