/*
 * Lists the library categories by name in a compile-time array, which an installer can walk.
 */
#pragma once
// The library screens' categories, as the app's install list names them.
#include <array>
#include <string_view>

// The size is part of the type, so adding a name means raising the 9 as well.
inline constexpr std::array<std::string_view, 9> FLLibraryAccessibilityCategoryNames{
    "FLLibraryAccessibility",
    "FLLibraryViewControllerAccessibility",
    "FLSeriesLibraryViewControllerAccessibility",
    "FLLibraryBookshelfViewControllerAccessibility",
    "FLLibraryBooksListViewControllerAccessibility",
    "FLCollectionsListViewControllerAccessibility",
    "FLCollectionsListCellAccessibility",
    "FLLibraryBookCoverViewControllerAccessibility",
    "FLMainViewControllerAccessibility"};
