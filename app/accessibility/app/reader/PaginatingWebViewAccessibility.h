#pragma once
// The text-selection menu the paginating web view offers the screen reader:
// each action under the title its key names in the main bundle's default table.
#include <array>
#include <string_view>

struct FLAXSelectionMenuEntry {
    std::string_view action;
    std::string_view titleKey;
};

inline constexpr std::array<FLAXSelectionMenuEntry, 14> FLAXSelectionMenuEntries{{
    {"deleteBookmark:", "Selection_Menu_Delete_Highlight"},
    {"deleteNote:", "Selection_Menu_Delete_Note"},
    {"selectBookmarkedLink:", "Selection_Menu_Bookmark_Link"},
    {"bookmarkColorGreen:", "Bookmark_Color_Green"},
    {"bookmarkColorBlue:", "Bookmark_Color_Blue"},
    {"bookmarkColorYellow:", "Bookmark_Color_Yellow"},
    {"bookmarkColorPink:", "Bookmark_Color_Pink"},
    {"bookmarkColorPurple:", "Bookmark_Color_Purple"},
    {"openColorSubmenu:", "Selection_Menu_Colors"},
    {"annotateSelection:", "Selection_Menu_Annotate"},
    {"bookmarkSelection:", "Selection_Menu_Highlight"},
    {"lookupSelection:", "Selection_Menu_Look_Up"},
    {"searchUsingSelection:", "Selection_Menu_Search"},
    {"copyContent:", "Selection_Menu_Copy"},
}};
