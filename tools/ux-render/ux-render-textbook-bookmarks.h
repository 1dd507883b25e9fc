#pragma once
// The "bookmarks" screen of a ux-render "textbook" (see ux-render-textbook-screens.h): the pages of "bookmarks"
// ([page, …], from 1) bookmarked as the reader's ribbon tap does it, then the bookmark popover presented from the
// toolbar's bookmark button over the first page, listing them or "No Bookmarks".

#include "tools/ux-render/ux-render-textbook-screens.h"

bool showBookmarks(const OBValue& textbook, const UXRenderTextbookBook& book);
void printBookmarks(const UXRenderTextbookBook& book);
