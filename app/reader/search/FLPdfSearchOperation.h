#pragma once
// Searches a PDF book page by page on the search queue's own thread: each step
// searches one page (case-insensitively, as the PDF layer's find compares) and
// hands its matches over, each with the line that holds it. The document stays
// open between pages unless a memory warning asks for it to be let go; it is
// then opened again for the next page. A page whose text the PDF layer refused
// is not taken for a page without the words: it is kept with the reason.

#include "app/reader/search/FLSearchOperation.h"

#include "platform/core/OBRange.h"

#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class FLLocation;
class GFPDFViewDocument;
class GFPDFViewPage;

class FLPdfSearchOperation : public FLSearchOperation {
public:
    static Ref<FLPdfSearchOperation> make();
    ~FLPdfSearchOperation() override;

    // NO for a query made only of U+FFFD, NUL and spaces (with one U+FFFD or NUL at least).
    static bool hasSearchableCharacters(std::string_view query);
    // The query without U+FFFD and NUL.
    static std::string searchableQuery(std::string_view query);

    Ref<GFPDFViewDocument> pdfDocument();
    void _clearDocumentIfNeeded();
    void didReceiveMemoryWarning(OBObject* notification);
    int64_t numberOfDocumentPages() const noexcept { return _numberOfDocumentPages; }
    int64_t currentPageIndex() const noexcept { return _currentPageIndex; }
    void setCurrentPageIndex(int64_t index) { _currentPageIndex = index; }
    int64_t remainingPages() const noexcept { return _numberOfDocumentPages - _currentPageIndex; }
    uint64_t foundResults() const noexcept { return _foundResults; }
    struct UnreadablePage {
        int64_t index;       // from 0
        std::string reason;  // the PDF layer's
    };
    // The pages whose text could not be read since the last call, handed over.
    std::vector<UnreadablePage> takeUnreadablePages() { return std::exchange(_unreadablePages, {}); }

    bool _doSearch() override;
    bool isPastLimit() const override { return _foundResults >= resultLimit(); }
    bool requiresMainThread() const override { return false; }

    static void obRegister(OBRegistry&);

private:
    FLPdfSearchOperation() = default;
    void observeMemoryWarnings();
    // Searches the page from its first match on; YES when the time limit passed.
    bool searchPage(GFPDFViewPage* page, const std::string& query, double start);
    void addMatch(GFPDFViewPage* page, OBRange units, const std::string& query);
    Ref<FLLocation> matchLocation(GFPDFViewPage* page, OBRange units);
    bool finishStep(bool timedOut);

    std::mutex _lock;  // the document and dropDocument: a memory warning may come on any thread
    Ref<GFPDFViewDocument> _document;
    bool _dropDocument = false;
    int64_t _numberOfDocumentPages = 0;
    int64_t _currentPageIndex = 0;
    uint64_t _foundResults = 0;
    uint64_t _resultIndex = 0;
    std::vector<UnreadablePage> _unreadablePages;
    Ref<OBObject> _memoryWarningObserver;
};
