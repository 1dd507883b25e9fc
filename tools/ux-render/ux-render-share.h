#pragma once
// The share sheet of a ux-render tree: a top-level "share" dictionary presents the real share sheet controller
// over the window's root (a library list, say), for a book ("title", "author", "storeId", "storeUrl") or, with
// "annotation" (its selected text) and "citationsAllowed", for one highlight of it; "managed" marks a managed book.
#include "platform/core/OBObject.h"

class OBValue;
class UXWindow;

// Presents the tree's share sheet over the window's root controller once the window shows; nothing for a tree
// without "share". False with a line on standard error when the window has no root controller to present it.
bool showShareSheet(const OBValue& tree, UXWindow* window);
