// The flowing-book reader's answers to the read-aloud engine: which media-overlay elements the pages
// shown hold.

#include "FLFlowingBookViewController.h"

#include "app/reader/bookmodel/DXBookInfo.h"
#include "app/reader/bookmodel/FLDocument.h"
#include "app/reader/bookmodel/FLMediaOverlayElement.h"
#include "platform/core/OBRuntime.h"

OBArray FLFlowingBookViewController::prepareSmilMapOn(OBRange pages) {
    OBArray map;
    DXBookInfo* book = this->book();
    if (!book || pages.isNotFound() || pages.length == 0 || !book->hasMediaOverlayElements()) return map;
    const int64_t first = int64_t(pages.location), end = int64_t(pages.end());
    const int64_t ordinals = _ordinalCount();
    for (int64_t ordinal = 0; ordinal < ordinals; ++ordinal) {
        const int64_t start = pageNumberForOrdinal_pageOffset(ordinal, 0), count = pageCountOfOrdinal(ordinal);
        if (start == NotFound || count < 1 || start >= end || start + count <= first) continue;
        Ref<FLDocument> document = book->documentWithOrdinal(ordinal);
        if (!document) continue;
        for (const Ref<FLMediaOverlayElement>& element : document->mediaOverlayElements())
            map.push_back(OBValue(OBDictionary{{"smil", OBValue(element)}, {"ordinal", OBValue(ordinal)}}));
    }
    return map;
}

void FLFlowingBookViewController::registerReadAloud(OBRegistry& r) {
    using C = FLFlowingBookViewController;
    r.extend<C>().dispatched("_prepareSmilMapOn:", &C::prepareSmilMapOn);
}
