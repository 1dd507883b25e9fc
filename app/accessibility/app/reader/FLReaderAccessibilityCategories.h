/*
 * Lists the category names that flaxInstallReaderCategories installs one after another in this
 * order; each must match the name its category is registered under.
 */
#pragma once
// The reader screens' categories, as the app's install list names them.
#include <array>
#include <string_view>

// The size is written out: a name too many fails to compile, but a name removed without lowering
// the 11 leaves an empty name at the end for the installer.
inline constexpr std::array<std::string_view, 11> FLReaderAccessibilityCategoryNames{
    "FLBookViewControllerAccessibility",      "FLFlowingBookViewControllerAccessibility",
    "FLAssetPresentingViewControllerAccessibility", "FLSearchViewControllerAccessibility",
    "PaginatingWebViewAccessibility",         "FLWebViewAccessibility",
    "BooksVUWebViewAccessibility",            "FLPictureBookWebViewAccessibility",
    "FLZoomingScrollViewAccessibility",       "FLContinuousWebScrollViewAccessibility",
    "FLUXWebPlugInViewAccessibility"};
