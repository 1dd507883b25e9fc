#pragma once
// What the read-aloud engine asks of the reader it reads for: the pages shown, their read-aloud map, the
// content controllers of those pages, and the reader's hooks over pages (which readers with pages fill).

#include "platform/core/OBObject.h"
#include "platform/core/OBRange.h"
#include "platform/core/OBValue.h"

#include <cstdint>
#include <string>
#include <vector>

class FLContentViewController;

enum class FLReadAloudPageHook {
    InstallClickHandlers,   // "_installClickHandlers:"
    MarkupDocument,         // "_markupDocumentElementForMediaOverlay:"
    RemoveClickHandlers,    // "_removeClickHandlers:"
    CleanDocument,          // "_cleanDocumentElementForMediaOverlay:"
};

class FLReadAloudHost {
public:
    virtual ~FLReadAloudHost() = default;
    // The pages shown: first page number (from 1) and count.
    virtual OBRange readAloudPages() = 0;
    // The map of those pages, entries {"smil": element, "ordinal": document ordinal}.
    virtual OBArray readAloudMap(OBRange pages) = 0;
    // Where reading starts in the map of the pages shown.
    virtual int64_t readAloudStartIndex() = 0;
    // The loaded content controllers showing any of these document ordinals.
    virtual std::vector<Ref<FLContentViewController>> readAloudContentControllers(const std::vector<int64_t>& ordinals) = 0;
    virtual void readAloudPageHook(FLReadAloudPageHook hook, FLContentViewController* controller) = 0;
    virtual void readAloudFocusOnPage(int64_t pageNumber) = 0;
    virtual void readAloudNextPageHint(bool lift) = 0;
    // A finger is turning a page now.
    virtual bool readAloudIsManualCurlInProgress() = 0;
    // Turns to the next pages; whether it turned.
    virtual bool readAloudTurnPage() = 0;
    // Reading began (YES) or ended (NO), whoever ended it.
    virtual void readAloudStateChanged(bool reading) = 0;
    // The folder the book's audio lies in.
    virtual std::string readAloudBookFolder() = 0;
};
