#pragma once
// In-book search: takes a query, walks the book's documents in reading order
// (skipping those the text index rules out) and runs one search operation per
// document on a private serial queue, collecting the results in batches of
// 100. A full batch pauses the search; loadMore resumes it exactly where it
// stopped, skipping the matches already delivered. Everything here runs on
// the main thread.

#include "app/reader/search/FLSearchControllerDelegate.h"
#include "app/reader/search/FLSearchOperationDelegate.h"

#include "platform/core/OBObject.h"
#include "platform/core/OBWeakDelegate.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class ContentStyle;
class DXBookInfo;
class FLFlowingBookPlistConfiguration;
class FLSearchOperation;
class FLSearchResult;
class FLTextIndexQueryResult;
class OBOperationQueue;
class VXPerformSelectorProxy;

class FLSearchController : public OBObject, public FLSearchOperationDelegate {
public:
    static constexpr uint64_t kBatchSize = 100;
    static constexpr double kStartDelay = 1.0;

    static Ref<FLSearchController> make();
    ~FLSearchController() override;

    Ref<OBObject> delegate() const { return _delegate.object(); }
    void setDelegate(OBObject* delegate) { _delegate.set(delegate); }
    const std::string& searchString() const noexcept { return _searchString; }
    void setSearchString(const std::string& query);
    DXBookInfo* searchBook() const noexcept { return _searchBook.get(); }
    void setSearchBook(DXBookInfo* book);
    ContentStyle* contentStyle() const override { return _contentStyle.get(); }
    void setContentStyle(ContentStyle* style);
    FLFlowingBookPlistConfiguration* configuration() const override { return _configuration.get(); }
    void setConfiguration(FLFlowingBookPlistConfiguration* configuration);
    uint64_t pageCount() const noexcept { return _pageCount; }
    void setPageCount(uint64_t count) { _pageCount = count; }

    const std::vector<Ref<FLSearchResult>>& results() const noexcept { return _results; }
    // The pages searched whose text could not be read (from 0), with why: a search over them is partial.
    const std::vector<std::pair<int64_t, std::string>>& unreadablePages() const noexcept { return _unreadablePages; }
    bool isSearching() const noexcept { return _searching; }
    bool wasAborted() const noexcept { return _aborted; }
    bool hasPartialResults() const noexcept { return _partialResults; }
    bool searchWasCompleted() const noexcept { return _searchCompleted; }
    uint64_t startSearchIndex() const noexcept { return _startSearchIndex; }
    uint64_t pagesRemaining() const noexcept { return _pagesRemaining; }
    uint64_t chaptersRemaining() const noexcept { return _chaptersRemaining; }
    uint64_t maxSearchResults() const noexcept { return _maxSearchResults; }
    bool contentIsPages() const;
    bool contentIsChaptered() const;
    VXPerformSelectorProxy* performSelectorProxy() const noexcept { return _performSelectorProxy.get(); }

    void beginSearch();
    void cancelSearch();
    void pauseSearch();
    void continueSearch();
    void loadMore();
    void endSearch();
    void didReceiveMemoryWarning() { cancelSearch(); }

    // The operations' outcomes (main thread).
    void searchDidTimeOut(FLSearchOperation* op) override;
    void searchWasCancelled(FLSearchOperation* op) override;
    void searchLimitHit(FLSearchOperation* op) override;
    void searchDidFinish(FLSearchOperation* op) override;
    void searchHasPartialResults(FLSearchOperation* op) override;

    // The private steps, by their names.
    OBOperationQueue* _searchQueue();
    Ref<FLSearchOperation> _newSearchOperationForOrdinal(int64_t ordinal);
    bool _searchOnCandidateOrdinal(int64_t ordinal);
    bool _isDocumentOrdinalSearchable(int64_t ordinal);
    void _searchOnOrdinal(int64_t ordinal);
    void _startSearchNow();
    void _addResultsFromSearch(FLSearchOperation* op);
    void _resultsChanged();

    static void obRegister(OBRegistry&);

private:
    FLSearchController();
    int64_t documentCount() const;
    void saveTextIndex();
    void scheduleStart(double delay);
    void withdrawStart();
    template <class F>
    void tell(F message);

    OBWeakDelegate<FLSearchControllerDelegate> _delegate;
    std::string _searchString;
    Ref<DXBookInfo> _searchBook;
    Ref<ContentStyle> _contentStyle;
    Ref<FLFlowingBookPlistConfiguration> _configuration;
    uint64_t _pageCount = 0;
    std::vector<Ref<FLSearchResult>> _results;
    std::vector<std::pair<int64_t, std::string>> _unreadablePages;
    bool _searching = false;
    bool _aborted = false;
    bool _partialResults = false;
    bool _searchCompleted = false;
    uint64_t _pagesRemaining = 0;
    uint64_t _chaptersRemaining = 0;
    uint64_t _maxSearchResults = kBatchSize;
    uint64_t _startSearchIndex = 0;
    // Where a paused search goes on: the document stopped at its limit (resumed with its skip count),
    // else the first candidate after the last finished document.
    int64_t _resumeOrdinal = 0;
    bool _resumeInsideDocument = false;
    int64_t _documentCount = 0;
    Ref<OBOperationQueue> _queue;
    Ref<FLTextIndexQueryResult> _indexQueryResult;
    Ref<VXPerformSelectorProxy> _performSelectorProxy;
};
