#pragma once
// The library screen of a ux-render tree: a top-level "library" array of books (the bookshelf's book fields,
// see ux-render-bookshelf.h) shown by the real library screen over a library in a temporary folder, with
// its toolbar and its books view: "viewType" "grid" (the default) or "list"; "libraryMode" "browse" (the
// default), "edit" (edit mode with the first three books selected) or "series" (the tree's "series" {"title",
// "author"} opened in its theme); "lightLevel" 2 is low light with automatic night mode on.
#include "platform/core/OBObject.h"

#include <string>

class OBValue;
class UXViewController;
class UXWindow;

bool isLibraryScreenTree(const OBValue& tree);
// The screen, filled; nil with a line on standard error.
Ref<UXViewController> buildLibraryScreen(const OBValue& tree, const std::string& folder, UXWindow* window);
// Lets the books view's covers or rows settle before the screen is drawn.
void settleLibraryScreen(UXWindow* window);
// For --describe: a line of the toolbar's items in the screen's mode.
void describeLibraryScreen();
