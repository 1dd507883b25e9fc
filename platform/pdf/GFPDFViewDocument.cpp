/*
 * Keeps a sparse cache of view pages over one PDF document and runs text search through it.
 * Indices are checked against pageCount, which reads 0 while the document is locked, so paging and
 * search both come up empty until it is unlocked. Search gets its pages from the same cache.
 * Purging clears a page's text before the cache lets go of it, so a page still held elsewhere
 * reads its text again on demand.
 */
#include "GFPDFViewDocument.h"

#include "GFPDFDocument.h"
#include "GFPDFSelection.h"
#include "GFPDFShim.h"
#include "GFPDFViewPage.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"

OB_REGISTERS(GFPDFViewDocument);

Ref<GFPDFViewDocument> GFPDFViewDocument::makeWithDocument(Ref<GFPDFDocument> document) {
    if (!document) return nullptr;
    return adopt(new GFPDFViewDocument(std::move(document)));
}

int64_t GFPDFViewDocument::pageCount() const { return _document->isLocked() ? 0 : _document->pageCount(); }

Ref<GFPDFViewPage> GFPDFViewDocument::pageAtIndex(int64_t index) {
    if (index < 0 || index >= pageCount()) return nullptr;
    if (auto found = _pages.find(index); found != _pages.end()) return found->second;
    // The page links back to this object only weakly, so the cache's strong reference makes no
    // cycle.
    auto page = GFPDFViewPage::make(Ref<GFPDFViewDocument>(this), _document->pageAtIndex(index));
    if (page) _pages.emplace(index, page);
    return page;
}

int64_t GFPDFViewDocument::indexForPage(const GFPDFViewPage* page) const {
    return page && page->document().get() == this ? page->index() : -1;
}

bool GFPDFViewDocument::unlockWithPassword(std::string_view password) { return _document->unlockWithPassword(password); }
bool GFPDFViewDocument::isLocked() const { return _document->isLocked(); }
bool GFPDFViewDocument::allowsCopying() const { return _document->allowsCopying(); }

void GFPDFViewDocument::purgePagesBeforeIndex(int64_t index) {
    // The first kept index not below the limit: with pages 0, 1 and 5 kept and index 2, pages 0
    // and 1 go and 5 stays.
    auto end = _pages.lower_bound(index);
    for (auto it = _pages.begin(); it != end; ++it) it->second->purge();
    _pages.erase(_pages.begin(), end);
    // Only a purge of everything empties the library's caches: fonts and glyphs serve the pages after.
    if (_pages.empty()) gfpdf_drop_cached_pages(_document->shim());
}

void GFPDFViewDocument::forgetPage(int64_t index) {
    auto found = _pages.find(index);
    if (found == _pages.end()) return;
    found->second->purge();
    _pages.erase(found);
}

size_t GFPDFViewDocument::numberOfLoadedPages() const { return _pages.size(); }

Ref<GFPDFSelection> GFPDFViewDocument::findString_fromSelection(std::string_view string,
                                                               const GFPDFSelection* selection) {
    std::u16string needle = GFPDFViewPage::foldedForSearch(obUTF16String(string));
    if (needle.empty()) return nullptr;
    int64_t pageIndex = selection ? selection->page()->index() : 0;
    uint64_t from = selection ? selection->range().end() : 0;
    for (; pageIndex < pageCount(); ++pageIndex, from = 0) {
        // Asked before pageAtIndex, which adds the page to the map. A page that gave a match is
        // already kept when the search resumes on it, so it stays.
        bool made = !_pages.contains(pageIndex);
        auto page = pageAtIndex(pageIndex);
        if (!page) continue;
        const auto& hay = page->foldedText();
        size_t at = from <= hay.size() ? hay.find(needle, size_t(from)) : std::u16string::npos;
        if (at != std::u16string::npos) return page->selectionForRange(OBMakeRange(at, needle.size()));
        // A page made only to be looked through is not kept: a search of a long book holds one page at a time.
        if (made) forgetPage(pageIndex);
    }
    return nullptr;
}

std::vector<Ref<GFPDFSelection>> GFPDFViewDocument::findString(std::string_view string) {
    std::vector<Ref<GFPDFSelection>> out;
    // Each round resumes behind the last hit, and a needle is at least one unit long, so the start
    // moves forward and the loop ends.
    for (auto s = findString_fromSelection(string, nullptr); s; s = findString_fromSelection(string, s.get()))
        out.push_back(s);
    return out;
}

void GFPDFViewDocument::obRegister(OBRegistry& r) {
    r.def<GFPDFViewDocument, OBObject>("GFPDFViewDocument")
        .exposed("pageCount", &GFPDFViewDocument::pageCount)
        .exposed("numberOfPages", &GFPDFViewDocument::pageCount)  // the name the accessibility layers read
        .exposed("pageAtIndex:", &GFPDFViewDocument::pageAtIndex)
        .exposed("isLocked", &GFPDFViewDocument::isLocked)
        .exposed("allowsCopying", &GFPDFViewDocument::allowsCopying)
        .exposed("purgePagesBeforeIndex:", &GFPDFViewDocument::purgePagesBeforeIndex);
}
