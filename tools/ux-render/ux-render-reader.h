#pragma once
// The reader's book view controller in a ux-render tree.

#include "platform/core/OBObject.h"

#include <string>

class OBValue;
class UXViewController;
class UXWindow;

// A controller with "book" (an unpacked EPUB folder, relative to the tree's file) is a book view
// controller reading it from an in-memory book database: "pageCount", "controlsVisible" (true when
// absent) and "footnote" {"title", "text", "stylesheet"}, a footnote shown in a popover from the
// middle of the screen once the window shows. Its "view" is the page and chrome, as for any
// controller. Null, with a message, when the book does not open.
Ref<UXViewController> buildReaderController(const OBValue& d, const std::string& folder);

// Presents what the reader controllers of the window asked for and lets it settle.
void showReaderOverlays(UXWindow* window);
