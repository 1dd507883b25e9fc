#pragma once
// The fixed-layout reader of a ux-render tree: a top-level "thumbnailBook"
// {"pdf": FILE (relative to the tree's file), "page": N (1 when absent), "controlsVisible" (true when absent),
// "directory": "pages" | "bookmarks" | "contents" (the directory opened over the page; none when absent),
// "bookmarks": [page numbers], "spreads", "rightToLeft"} shows the thumbnail book controller over a small
// reader whose pages and thumbnails the PDF layer draws, its bookmarks in a temporary annotation store.

#include "platform/core/OBObject.h"

#include <string>

class OBValue;
class UXViewController;
class UXWindow;

bool isThumbnailBookTree(const OBValue& tree);
// Null, with a message, when the file is not a PDF.
Ref<UXViewController> buildThumbnailBook(const OBValue& tree, const std::string& folder);
// Turns to the page, opens the directory and lets the thumbnails come in.
void settleThumbnailBook(UXWindow* window);
// Removes the temporary store.
void finishThumbnailBook();
