#pragma once
// The in-book search screen's shared pieces: its search bar and the sizes of
// its rows. The screens themselves are the readers'.

#include "platform/ui/UXViewController.h"

#include <string_view>

class UXSearchBar;

inline constexpr std::string_view kBESearchTableViewCellResultsIdentifier = "results";
inline constexpr GFFloat kBESearchSectionSearchResultDefaultCellHeight = 97.0;
inline constexpr GFFloat kBESearchSectionSearchResultCellHeightPad = 97.0;
inline constexpr GFFloat kBESearchSectionSearchResultCellHeightPhone = 77.0;
inline constexpr GFFloat kBESearchTableViewHeaderHeight = 22.0;
inline constexpr GFFloat kBESearchSectionPageNumberCellHeight = 44.0;
inline constexpr GFFloat kBESearchPopoverViewMaxContentHeight = 1000.0;

// The shell's strings: the main bundle's table first, then the shell's own.
std::string BEShellLocalizedString(std::string_view key);

class BESearchViewController : public UXViewController {
public:
    BESearchViewController() = default;

    // A new search bar: the localised "Search_Placeholder", no autocorrection or
    // autocapitalisation, the placeholder at the leading edge, the minimal style.
    static Ref<UXSearchBar> p_standardSearchBar();

    static void obRegister(OBRegistry&);
};
