#pragma once
// The library cells' categories, as the app's install list names them.
#include <array>
#include <string_view>

inline constexpr std::array<std::string_view, 5> FLLibraryCellAccessibilityCategoryNames{
    "FLLibraryAudiobookControlAccessibility", "FLBookshelfCellAccessibility", "FLBookshelfCellSeriesAccessibility",
    "FLLibraryRadialProgressViewAccessibility", "FLLibraryTableViewCellAccessibility"};
