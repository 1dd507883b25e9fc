#pragma once
// The textbook drive's highlight steps: a highlight on the body text of the page in front, made as the edit menu
// makes one, the removal of the page's highlights, the window's undo and redo, and the page's highlights for the
// step's line.

#include "platform/core/OBValue.h"

#include <cstdint>
#include <optional>
#include <string>

class HXDocumentViewController;
class UXWindow;

struct FoliansBookTextbookHighlight {
    uint64_t start = 0;   // from the page's first character of body text
    uint64_t length = 0;
    std::optional<int32_t> style;  // none: the style the edit menu would use now
};

// "START,LENGTH[,STYLE]"; fails the arguments when it is not that form.
FoliansBookTextbookHighlight foliansBookTextbookHighlightOf(const std::string& word);
bool foliansBookTextbookAddHighlight(HXDocumentViewController* pages, const FoliansBookTextbookHighlight& highlight,
                                     std::string* problem);
// Every highlight on the page's body text, as one edit.
bool foliansBookTextbookRemoveHighlights(HXDocumentViewController* pages, std::string* problem);
// The window's undo (or redo) when there is one to take; nothing otherwise, which is no error.
bool foliansBookTextbookUndo(UXWindow* window, bool redo, std::string* problem);
// [{"uuid", "range": [location, length], "style", "note"}] of the page's body text; none without pages.
OBValue foliansBookTextbookAnnotations(HXDocumentViewController* pages);
