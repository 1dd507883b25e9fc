#pragma once
// The library screen of a ux-render tree: a top-level "library" array of books (the bookshelf's book fields,
// see ux-render-bookshelf.h) shown by the real library screen over a library in a temporary folder, with
// its toolbar and its books view: "viewType" "grid" (the default) or "list" (in the order "sort" gives: 0 the
// collection's, 1 titles, 2 authors, 3 categories); "libraryMode" "browse" (the
// default), "edit" (edit mode with the first three books selected) or "series" (the tree's "series" {"title",
// "author"} opened as the series screen); "lightLevel" 2 is low light with automatic night mode on;
// "libraryPopover" opens "collections" (the collections list), "collections-edit" (the list in edit mode), "move"
// (the move list, in edit mode) or "uploads" (the upload status); "offline" true makes the internet unreachable; "collections" is an array of the user's collections' titles.
// "open": {"book": N, "time": T} taps the N-th book of "library" (which carries a "book", an unpacked EPUB or a PDF)
// and opens it through the real book flow on the manual clock, drawing the screen T seconds after the tap
// (the reader's pages load at each step of the clock); "close": true closes the book again after those T
// seconds and lets the close run before the drawing.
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
