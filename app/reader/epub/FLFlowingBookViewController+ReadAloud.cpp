// The flowing-book reader's answers to the read-aloud engine: which media-overlay elements the pages
// shown hold.

#include "FLFlowingBookViewController.h"

#include "app/reader/bookmodel/DXBookInfo.h"
#include "app/reader/bookmodel/FLDocument.h"
#include "app/reader/bookmodel/FLEpubLocation.h"
#include "app/reader/bookmodel/FLMediaOverlayElement.h"
#include "app/reader/bookmodel/FLPageLocation.h"
#include "app/reader/bookweb/FLWebView.h"
#include "app/reader/epub/FLEPubContentViewController.h"
#include "app/reader/webutil/FLDOMRangeable.h"
#include "platform/web/dom/DOMDocument.h"
#include "platform/web/dom/DOMElement.h"
#include "platform/core/OBRuntime.h"

// Builds one dictionary per media-overlay element, with "smil" for the element and "ordinal" for
// its document. Documents are walked in ordinal order and each contributes its whole list, not
// just the elements on the given pages, so an index into the map is an index across whole
// chapters. With no book, no pages or no narration the map is empty.
OBArray FLFlowingBookViewController::prepareSmilMapOn(OBRange pages) {
    OBArray map;
    DXBookInfo* book = this->book();
    if (!book || pages.isNotFound() || pages.length == 0 || !book->hasMediaOverlayElements()) return map;
    const int64_t first = int64_t(pages.location), end = int64_t(pages.end());
    const int64_t ordinals = _ordinalCount();
    for (int64_t ordinal = 0; ordinal < ordinals; ++ordinal) {
        const int64_t start = pageNumberForOrdinal_pageOffset(ordinal, 0), count = pageCountOfOrdinal(ordinal);
        // Both spans are half-open. For pages 5 and 6, first is 5 and end is 7: a document
        // covering pages 3 and 4 is skipped as 3 + 2 <= 5, and one starting at 6 is kept. A
        // document without a start page or a page count is passed over.
        if (start == NotFound || count < 1 || start >= end || start + count <= first) continue;
        Ref<FLDocument> document = book->documentWithOrdinal(ordinal);
        if (!document) continue;
        for (const Ref<FLMediaOverlayElement>& element : document->mediaOverlayElements())
            map.push_back(OBValue(OBDictionary{{"smil", OBValue(element)}, {"ordinal", OBValue(ordinal)}}));
    }
    return map;
}

// Returns the index of the first map entry whose node lies on a visible page. Entries with an
// unloaded chapter, an empty element id or an id missing from the page leave location null and are
// skipped. The fallback 0 also covers an empty map, so it does not prove that an entry exists.
int64_t FLFlowingBookViewController::itemIndexForCurrentPage() {
    const OBArray& map = smilMapOnPages(currentPages());
    for (size_t i = 0; i < map.size(); ++i) {
        Ref<FLMediaOverlayElement> element = obCast<FLMediaOverlayElement>(map[i]["smil"].object().get());
        const int64_t ordinal = map[i]["ordinal"].longLongValue();
        auto* chapter = dynamic_cast<FLEPubContentViewController*>(_existingContentForOrdinal(ordinal));
        FLWebView* web = chapter && chapter->isContentLoaded() ? chapter->webView() : nullptr;
        DOMDocument* page = web ? web->mainFrameDocument() : nullptr;
        DOMElement* node = page && element && !element->elementId().empty() ? page->getElementById(element->elementId()) : nullptr;
        Ref<FLEpubLocation> location = node ? locationForNode_inOrdinal(node, ordinal) : nullptr;
        if (location && isLocationVisible(location.get())) return int64_t(i);
    }
    return 0;
}

void FLFlowingBookViewController::focusOnPage(int64_t pageNumber) {
    // The engine names the document of the element it reads now: its ordinal + 1.
    const int64_t ordinal = pageNumber - 1;
    // Page number 0 gives ordinal -1, and a number past the last document gives one >=
    // _ordinalCount(); both leave the reader where it is.
    if (ordinal < 0 || ordinal >= _ordinalCount()) return;
    // A document already on the pages shown needs no turn; a finger curl is left to finish.
    FLContentViewController* first = firstContent();
    FLContentViewController* last = lastContent();
    if (first && last && first->ordinal() <= ordinal && ordinal <= last->ordinal()) return;
    if (obSend<bool>(this, OB_SEL("_isManualCurlInProgress"))) return;
    jumpToLocation_animated(FLPageLocation::makeWithOrdinal_andOffset(ordinal, 0).get(), true);
}

void FLFlowingBookViewController::registerReadAloud(OBRegistry& r) {
    using C = FLFlowingBookViewController;
    r.extend<C>()
        .dispatched("_prepareSmilMapOn:", &C::prepareSmilMapOn)
        .dispatched("_itemIndexForCurrentPage", &C::itemIndexForCurrentPage)
        .dispatched("_focusOnPage:", &C::focusOnPage);
}
