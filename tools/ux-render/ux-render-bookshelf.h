#pragma once
// The library bookshelf of a ux-render tree: a top-level "bookshelf" array of books, each a dictionary
// with "title", "author", "cover" (a PNG or JPEG file, relative to the tree's; only a regular file),
// "state" ("local", "cloud", "downloading", "paused", "waiting"), "banner" ("new", "sample", "proof",
// "preorder", "preorder-sample", "series", "next", "waiting", "cloud"; a book without one has been read) and
// "progress" (0…1, for a download), "genre", "book" (an unpacked EPUB folder or a ".pdf" file, relative to the tree's, that the reader
// opens when the book is tapped; it is copied into the device's books folder for the run), shown by the real bookshelf controller over a library in a temporary
// folder, under the tree's "theme" identifier. A top-level "series" {"title", "author"} makes the books the
// series' and opens it, with its header. A book's "kind" and "playing": ux-render-audiobooks.h.
#include "platform/core/OBObject.h"

#include <string>

class OBValue;
class UXViewController;
class UXWindow;

// Whether the tree shows a bookshelf.
bool isBookshelfTree(const OBValue& tree);
// The bookshelf's controller, filled, with the window behind it in the theme's day or night shade; nil
// with a line on standard error.
Ref<UXViewController> buildBookshelf(const OBValue& tree, const std::string& folder, UXWindow* window);
// Lets the covers and shelves settle before the screen is drawn.
void settleBookshelf(UXWindow* window);
// Removes the bookshelf's temporary library (at exit).
void finishBookshelf();
