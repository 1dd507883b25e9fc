#pragma once
// The textbook drive's "row" step: a row of the list the open popover shows (the bookmark menu's "Add Bookmark",
// a bookmark by its title), found by the text it shows and tapped where it shows.

#include <string>

class UXViewController;
class UXWindow;

// Taps the first row on screen in `presented`'s lists showing `text`; fails, naming what the rows show, when none
// does or when something covers it.
bool foliansBookTextbookTapRow(UXViewController* presented, UXWindow* window, const std::string& text, std::string* problem);
