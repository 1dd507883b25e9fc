#pragma once
// A document as page views and search use it: pages made on demand and kept
// until purged, unlocking, and case-insensitive find.
#include "platform/core/OBObject.h"
#include "platform/pdf/GFPDFDocument.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class GFPDFDocument;
class GFPDFSelection;
class GFPDFViewPage;
class OBRegistry;

class GFPDFViewDocument : public OBObject {
public:
    static Ref<GFPDFViewDocument> makeWithDocument(Ref<GFPDFDocument> document);

    const Ref<GFPDFDocument>& document() const noexcept { return _document; }
    int64_t pageCount() const;
    // Null outside 0…count−1 and while the document is locked.
    Ref<GFPDFViewPage> pageAtIndex(int64_t index);
    int64_t indexForPage(const GFPDFViewPage* page) const;
    bool unlockWithPassword(std::string_view password);
    bool isLocked() const;
    bool allowsCopying() const;

    // Forgets the pages before the index (their text; all of them: the library's caches too); they load
    // again on use.
    void purgePagesBeforeIndex(int64_t index);
    void purgeAllPages() { purgePagesBeforeIndex(pageCount()); }
    size_t numberOfLoadedPages() const;

    // The next match after the selection (from the start without one), ignoring case; null when none is left.
    // Pages the search makes only to look through are purged behind it.
    Ref<GFPDFSelection> findString_fromSelection(std::string_view string, const GFPDFSelection* selection);
    std::vector<Ref<GFPDFSelection>> findString(std::string_view string);

    static void obRegister(OBRegistry&);

private:
    explicit GFPDFViewDocument(Ref<GFPDFDocument> document) : _document(std::move(document)) {}
    void forgetPage(int64_t index);

    Ref<GFPDFDocument> _document;
    // Made pages by index: only those made, whatever the file claims.
    std::map<int64_t, Ref<GFPDFViewPage>> _pages;
};
