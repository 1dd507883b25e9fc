#pragma once
// The "search" screen of a ux-render "textbook" (see ux-render-textbook-screens.h): the book's search pop-over
// from the toolbar's search button over the first page, once the book's index has loaded, with "query" typed
// ("mode": "suggestions": the suggestions after the typing pause, page numbers among them) or searched ("mode":
// "results", the default: the text and media sections, a see-all row under a long list, the no-results row for
// a section without hits).

#include "tools/ux-render/ux-render-textbook-screens.h"

bool showSearch(const OBValue& textbook, const UXRenderTextbookBook& book);
void printSearch(const UXRenderTextbookBook& book);
