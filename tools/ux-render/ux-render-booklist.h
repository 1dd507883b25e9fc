#pragma once
// The library's book list and the large cover view of a ux-render tree:
// - a top-level "booklist" array of books (the bookshelf's book fields: "title", "author", "cover", "state",
//   "banner", "progress") shows them on the real book list over a library in a temporary folder, under the
//   tree's "theme", sorted by "sort" (0 the collection's order, 1 titles, 2 authors, 3 categories; each book
//   may name its "genre"), in editing mode with "editing": true;
// - a top-level "bookcover" {"cover", "progressText", "progress", "back"} shows one cover fitted to the
//   window with its progress pill and track.
#include "platform/core/OBObject.h"

#include <string>

class OBValue;
class UXViewController;
class UXWindow;

bool isBookListTree(const OBValue& tree);
bool isBookCoverTree(const OBValue& tree);
// The controller, filled; nil with a line on standard error.
Ref<UXViewController> buildBookList(const OBValue& tree, const std::string& folder, UXWindow* window);
Ref<UXViewController> buildBookCover(const OBValue& tree, const std::string& folder, UXWindow* window);
// After the window shows: the list's editing marks, and the rows' covers settle.
void settleBookList(const OBValue& tree, UXWindow* window);
