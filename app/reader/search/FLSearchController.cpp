/*
 * Runs an in-book search as a chain of callbacks. A changed query waits out a delay,
 * _startSearchNow resets the counters, and one document at a time goes to an operation on the
 * queue. The operation's report then decides whether the next candidate starts, a full batch
 * pauses the search, or the search ends because no candidate is left. The resume fields and the
 * skip count carry the position from a pause over to continueSearch. Pausing, ending and
 * cancelling settle the state flags before they tell the delegate.
 */
#include "app/reader/search/FLSearchController.h"

#include "app/reader/search/FLEpubSearchLoadPageOperation.h"
#include "app/reader/search/FLEpubSearchOperation.h"
#include "app/reader/search/FLPdfSearchOperation.h"
#include "app/reader/search/FLSearchResult.h"
#include "app/reader/search/FLTextIndex.h"
#include "app/reader/search/FLTextIndexQueryResult.h"

#include "app/mediacore/imaging/VXPerformSelectorProxy.h"
#include "app/reader/bookmodel/DXBookInfo.h"
#include "app/reader/bookmodel/FLDocument.h"
#include "app/reader/bookmodel/FLLocation.h"
#include "app/reader/bookweb/ContentStyle.h"
#include "app/reader/epub/FLFlowingBookPlistConfiguration.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBCharacterSet.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"
#include "platform/dispatch/OBObject+OBPerforming.h"
#include "platform/dispatch/OBOperationQueue.h"
#include "platform/dispatch/OBThread.h"

OB_REGISTERS(FLSearchController);

namespace {

bool onMainThread(const char* method) { return OB_CHECK(OBThread::isMainThread(), method, "must run on the main thread"); }

}  // namespace

FLSearchController::FLSearchController() { _results.reserve(kBatchSize); }

// The proxy is attached here, after construction. scheduleStart uses it without a null check, so a
// controller has to be created through this method.
Ref<FLSearchController> FLSearchController::make() {
    Ref<FLSearchController> controller = adopt(new FLSearchController());
    controller->_performSelectorProxy = VXPerformSelectorProxy::makeWithTarget(controller.get());
    return controller;
}

FLSearchController::~FLSearchController() {
    if (_queue) _queue->cancelAllOperations();
    if (_performSelectorProxy) _performSelectorProxy->teardown();
}

template <class F>
void FLSearchController::tell(F message) {
    if (auto delegate = _delegate.lock()) message(*delegate.view);
}

bool FLSearchController::contentIsPages() const { return _searchBook && _searchBook->contentType() == DXBookContentTypePdf; }
bool FLSearchController::contentIsChaptered() const { return _searchBook && _searchBook->contentType() == DXBookContentTypeEpub; }

int64_t FLSearchController::documentCount() const { return _documentCount; }

// A new book drops the query, and with it the old matches and a waiting start; the caller sets the
// query again. An already empty query makes setSearchString return at once, which is enough
// because no search starts without one. A PDF with a reading count of 0 still counts as 1
// document, so ordinal 0 stays in range.
void FLSearchController::setSearchBook(DXBookInfo* book) {
    if (book == _searchBook.get()) return;
    if (book) OB_CHECK(book->contentType() == DXBookContentTypeEpub || book->contentType() == DXBookContentTypePdf,
                       "-[FLSearchController setSearchBook:]", "a book of content type %lld cannot be searched",
                       (long long)book->contentType());
    _searchBook = Ref<DXBookInfo>(book);
    // A PDF is one document of pages, whatever its record lists.
    _documentCount = !book ? 0 : book->contentType() == DXBookContentTypePdf ? std::max<int64_t>(1, book->readingDocumentCount())
                                                                             : book->readingDocumentCount();
    setSearchString(std::string());
}

void FLSearchController::setSearchString(const std::string& query) {
    // The trimmed text is what counts: " xylophonist " after "xylophonist" is no change and leaves
    // a waiting start on its old schedule. A real change withdraws that start through cancelSearch
    // and waits the full second again.
    std::string trimmed = obStringByTrimmingCharactersInSet(query, *OBCharacterSet::whitespaceAndNewlineCharacterSet());
    if (trimmed == _searchString) return;
    _searchString = std::move(trimmed);
    _aborted = _partialResults = _searchCompleted = false;
    cancelSearch();
    _indexQueryResult = nullptr;
    // One or two ideographs, kana or hangul are a word: the index's own rule, not a bare length.
    if (FLTextIndex::isSearchableQuery(_searchString)) scheduleStart(kStartDelay);
}

// Styles are compared by pointer, so an equal style in another object also clears the matches and
// searches again from the first document, without the start delay. A new configuration does
// neither.
void FLSearchController::setContentStyle(ContentStyle* style) {
    if (style == _contentStyle.get()) return;
    _contentStyle = Ref<ContentStyle>(style);
    cancelSearch();
    beginSearch();
}

void FLSearchController::setConfiguration(FLFlowingBookPlistConfiguration* configuration) {
    if (configuration != _configuration.get()) _configuration = Ref<FLFlowingBookPlistConfiguration>(configuration);
}

void FLSearchController::scheduleStart(double delay) {
    // Keeps at most one start pending; otherwise two quick edits would leave two timers, and the
    // older one would start the search early.
    withdrawStart();
    _performSelectorProxy->performSelector_withObject_afterDelay(OB_SEL("_startSearchNow"), OBValue(), delay);
}

void FLSearchController::withdrawStart() {
    obCancelPreviousPerformRequests(_performSelectorProxy.get(), OB_SEL("_startSearchNow"), OBValue());
}

void FLSearchController::beginSearch() {
    cancelSearch();
    scheduleStart(0);
}

OBOperationQueue* FLSearchController::_searchQueue() {
    if (!_queue) {
        _queue = OBOperationQueue::make();
        _queue->setMaxConcurrentOperationCount(1);
        _queue->setName("com.orivane.folians.search");
    }
    return _queue.get();
}

void FLSearchController::_startSearchNow() {
    if (!onMainThread("-[FLSearchController _startSearchNow]")) return;
    if (_searchString.empty() || _searching || !_searchBook) return;
    // Has to come before the index query, because it also clears _indexQueryResult.
    cancelSearch();
    Ref<FLTextIndex> index = FLTextIndex::bookIndexWithName(_searchBook->databaseKey());
    // Without an index _indexQueryResult stays null and _searchOnCandidateOrdinal filters nothing
    // by it. With one, a null answer ends the search here, so the delegate hears that it finished
    // without having heard that it began.
    if (index) {
        _indexQueryResult = index->queryForString_maxOrdinal(_searchString, documentCount());
        // The index holds every document and none can hold the query.
        if (!_indexQueryResult) return endSearch();
    }
    _maxSearchResults = kBatchSize;
    _startSearchIndex = 0;
    _chaptersRemaining = uint64_t(documentCount());
    if (contentIsPages()) _pagesRemaining = _pageCount;
    _resumeOrdinal = 0;
    _resumeInsideDocument = false;
    _searching = true;
    tell([this](FLSearchControllerDelegate& d) { d.searchControllerWillBeginSearching(this); });
    _aborted = _partialResults = _searchCompleted = false;
    if (!_searchOnCandidateOrdinal(0)) endSearch();
}

bool FLSearchController::_isDocumentOrdinalSearchable(int64_t ordinal) {
    if (contentIsPages()) return true;
    return _searchBook->linearIndexForOrdinal(ordinal) != FLNotFound;
}

bool FLSearchController::_searchOnCandidateOrdinal(int64_t ordinal) {
    // Starts at most one document, trying the given ordinal first; searchDidFinish calls again
    // with the next one. From an ordinal past the last document the loop does not run, and the
    // false returned tells the caller to end the search.
    for (int64_t n = ordinal; n < documentCount(); ++n) {
        if (_indexQueryResult && !_indexQueryResult->isCandidateOrdinal(uint64_t(n))) continue;
        if (!_isDocumentOrdinalSearchable(n)) continue;
        _searchOnOrdinal(n);
        return true;
    }
    return false;
}

Ref<FLSearchOperation> FLSearchController::_newSearchOperationForOrdinal(int64_t ordinal) {
    Ref<FLSearchOperation> op;
    if (contentIsChaptered()) op = FLEpubSearchOperation::make();
    else if (contentIsPages()) op = FLPdfSearchOperation::make();
    if (!op) return nullptr;
    op->setDelegate(this);
    op->setSearchString(_searchString);
    op->setSearchBook(_searchBook.get());
    op->setTimeOut(0);
    op->setOrdinal(ordinal);
    op->setStartSearchFromIndex(_startSearchIndex);
    // The limit is the room left in the batch: 65 matches held out of 100 allow 35 more. The
    // counts are unsigned, so the comparison keeps 100 less 101 from wrapping to a huge number;
    // the limit is then 1.
    op->setResultLimit(_maxSearchResults > _results.size() ? _maxSearchResults - _results.size() : 1);
    return op;
}

void FLSearchController::_searchOnOrdinal(int64_t ordinal) {
    if (!onMainThread("-[FLSearchController _searchOnOrdinal:]") || ordinal >= documentCount()) return;
    Ref<FLSearchOperation> op = _newSearchOperationForOrdinal(ordinal);
    if (!op) return;
    if (auto* pdf = dynamic_cast<FLPdfSearchOperation*>(op.get())) {
        // Pages done are the total less those remaining: 300 pages with 120 left go on at index
        // 180. The min covers a page count lowered meanwhile: 100 pages with 120 left start at
        // index 0 instead of wrapping.
        pdf->setCurrentPageIndex(int64_t(_pageCount - std::min(_pagesRemaining, _pageCount)));
    } else if (auto* epub = dynamic_cast<FLEpubSearchOperation*>(op.get())) {
        Ref<FLEpubSearchLoadPageOperation> load = FLEpubSearchLoadPageOperation::make();
        load->setSearchBook(_searchBook.get());
        load->setOrdinal(ordinal);
        load->setDelegate(this);
        // The search works on the load operation's web view, so the dependency is set before
        // either is queued; without it nothing would tie the start of the search to the end of the
        // load.
        epub->setWebView(load->webView());
        epub->addDependency(load.get());
        if (Ref<FLDocument> document = _searchBook->documentWithOrdinal(ordinal))
            epub->setPhysicalPageMap(_searchBook->physicalPageMapForDocument(document.get()).value_or(OBArray()));
        _searchQueue()->addOperation(load.get());
    }
    _searchQueue()->addOperation(op.get());
}

void FLSearchController::_addResultsFromSearch(FLSearchOperation* op) {
    // Unreadable pages are collected before the early return below, so they are recorded even when
    // the operation brings no match.
    if (auto* pdf = dynamic_cast<FLPdfSearchOperation*>(op))
        for (FLPdfSearchOperation::UnreadablePage& page : pdf->takeUnreadablePages())
            _unreadablePages.emplace_back(page.index, std::move(page.reason));
    if (!op || op->results().empty()) return;
    // Appends all of op->results() without looking for duplicates. One operation may report more
    // than once, so at each call it must hold only matches not delivered yet.
    _results.insert(_results.end(), op->results().begin(), op->results().end());
    _resultsChanged();
}

void FLSearchController::_resultsChanged() {
    tell([this](FLSearchControllerDelegate& d) { d.searchControllerResultsChanged(this); });
}

// Matches the operation found are not added, and telling the delegate is left to the method that
// cancelled the queue.
void FLSearchController::searchWasCancelled(FLSearchOperation*) { _aborted = true; }

void FLSearchController::searchLimitHit(FLSearchOperation* op) {
    tell([this](FLSearchControllerDelegate& d) { d.searchControllerFinishedSearchingChapter(this); });
    _addResultsFromSearch(op);
    // An EPUB operation's figure is added to the earlier skip, a PDF one's replaces it: with 35
    // skipped before and 100 reported now, the next run skips 135 or 100. The resume fields are
    // set before pauseSearch, since its messages may lead the delegate to call loadMore.
    _startSearchIndex = op->startSearchFromIndex() + (contentIsChaptered() ? _startSearchIndex : 0);
    _resumeOrdinal = op->ordinal();
    _resumeInsideDocument = true;
    pauseSearch();
}

void FLSearchController::searchHasPartialResults(FLSearchOperation* op) {
    if (contentIsPages()) {
        auto* pdf = dynamic_cast<FLPdfSearchOperation*>(op);
        if (pdf && uint64_t(pdf->remainingPages()) != _pagesRemaining) {
            _pagesRemaining = uint64_t(pdf->remainingPages());
            tell([this](FLSearchControllerDelegate& d) { d.searchControllerFinishedSearchingChapter(this); });
        }
    }
    _addResultsFromSearch(op);
    if (_results.size() >= _maxSearchResults) pauseSearch();
}

void FLSearchController::searchDidFinish(FLSearchOperation* op) {
    // Only documents searched to the end are taken off: three documents with one skipped by the
    // index finish at 1. The check keeps the unsigned count from wrapping below 0.
    if (_chaptersRemaining > 0) --_chaptersRemaining;
    tell([this](FLSearchControllerDelegate& d) { d.searchControllerFinishedSearchingChapter(this); });
    _addResultsFromSearch(op);
    _startSearchIndex = 0;
    _resumeOrdinal = op->ordinal() + 1;
    _resumeInsideDocument = false;
    // A batch filled exactly by the last document still pauses; the search completes once loadMore
    // finds no further candidate. If the search was already stopped, pauseSearch does nothing and
    // the return keeps the next document from starting.
    if (_results.size() >= _maxSearchResults || !_searching) {
        pauseSearch();
        return;
    }
    if (!_searchOnCandidateOrdinal(op->ordinal() + 1)) endSearch();
}

void FLSearchController::searchDidTimeOut(FLSearchOperation* op) {
    _addResultsFromSearch(op);
    if (_results.size() >= _maxSearchResults) pauseSearch();
}

void FLSearchController::cancelSearch() {
    if (!onMainThread("-[FLSearchController cancelSearch]")) return;
    withdrawStart();
    const bool wasSearching = _searching;
    _searching = _partialResults = _searchCompleted = false;
    _startSearchIndex = 0;
    _unreadablePages.clear();
    if (_queue) _queue->cancelAllOperations();
    // The delegate is told only when matches were cleared or a running search was stopped. An idle
    // cancel is silent, which matters because beginSearch and _startSearchNow both call this
    // first.
    if (!_results.empty()) {
        _results.clear();
        _resultsChanged();
        tell([this](FLSearchControllerDelegate& d) { d.searchControllerDidFinishSearching(this); });
    } else if (wasSearching) {
        tell([this](FLSearchControllerDelegate& d) { d.searchControllerDidFinishSearching(this); });
    }
    _indexQueryResult = nullptr;
}

void FLSearchController::saveTextIndex() {
    if (!_searchBook) return;
    // A search can add documents the index lacked, so pausing and ending both save it.
    if (Ref<FLTextIndex> index = FLTextIndex::bookIndexWithName(_searchBook->databaseKey())) index->save();
}

void FLSearchController::pauseSearch() {
    if (!_searching) return;
    // The queue is not cancelled here. An operation under way may still report, and
    // searchDidFinish then sees _searching false and starts no further document.
    _searching = false;
    _partialResults = true;
    _resultsChanged();
    tell([this](FLSearchControllerDelegate& d) { d.searchControllerDidFinishSearching(this); });
    saveTextIndex();
}

void FLSearchController::continueSearch() {
    if (!onMainThread("-[FLSearchController continueSearch]") || _searching || _searchString.empty() || !_searchBook) return;
    // A full batch waits for loadMore: going on would deliver one match past it.
    if (_results.size() >= _maxSearchResults) return;
    tell([this](FLSearchControllerDelegate& d) { d.searchControllerWillBeginSearching(this); });
    _aborted = _partialResults = _searchCompleted = false;
    _searching = true;
    // A document cut off by the limit runs again under its own ordinal, with _startSearchIndex
    // matches skipped; it has already passed the index and linear checks. After a finished
    // document the scan goes on from the next ordinal.
    if (_resumeInsideDocument && _resumeOrdinal < documentCount()) _searchOnOrdinal(_resumeOrdinal);
    else if (!_searchOnCandidateOrdinal(_resumeOrdinal)) endSearch();
}

void FLSearchController::loadMore() {
    if (_searching || _searchString.empty()) return;
    // The limit rises only while no search is running, so repeated calls during one do not pile up
    // batches. Going from 100 to 200 is what lets continueSearch past its full-batch check.
    _maxSearchResults += kBatchSize;
    continueSearch();
}

void FLSearchController::endSearch() {
    _searching = false;
    _searchCompleted = true;
    if (_queue) _queue->cancelAllOperations();
    _resultsChanged();
    tell([this](FLSearchControllerDelegate& d) { d.searchControllerDidFinishSearching(this); });
    saveTextIndex();
}

void FLSearchController::obRegister(OBRegistry& r) {
    using C = FLSearchController;
    r.protocol("FLSearchControllerDelegate")
        .required<void(FLSearchController*)>("searchControllerResultsChanged:")
        .required<void(FLSearchController*)>("searchControllerWillBeginSearching:")
        .required<void(FLSearchController*)>("searchControllerDidFinishSearching:")
        .required<void(FLSearchController*)>("searchControllerFinishedSearchingChapter:");
    // scheduleStart names _startSearchNow as a selector, so that entry has to keep its name. The
    // factory goes through make() because that attaches the proxy.
    r.def<C, OBObject>("FLSearchController")
        .adopts("FLSearchOperationDelegate")
        .factory([] { return Ref<OBObject>(FLSearchController::make()); })
        .property("delegate", &C::delegate, &C::setDelegate)
        .property("searchString", &C::searchString, &C::setSearchString)
        .property("searchBook", &C::searchBook, &C::setSearchBook)
        .exposed("setBook:", &C::setSearchBook)  // the reader shell's name for it
        .property("contentStyle", &C::contentStyle, &C::setContentStyle)
        .property("configuration", &C::configuration, &C::setConfiguration)
        .property("pageCount", &C::pageCount, &C::setPageCount)
        .exposed("isSearching", &C::isSearching)
        .exposed("wasAborted", &C::wasAborted)
        .exposed("hasPartialResults", &C::hasPartialResults)
        .exposed("searchWasCompleted", &C::searchWasCompleted)
        .exposed("startSearchIndex", &C::startSearchIndex)
        .exposed("pagesRemaining", &C::pagesRemaining)
        .exposed("chaptersRemaining", &C::chaptersRemaining)
        .exposed("contentIsPages", &C::contentIsPages)
        .exposed("contentIsChaptered", &C::contentIsChaptered)
        .exposed("performSelectorProxy", &C::performSelectorProxy)
        .exposed("beginSearch", &C::beginSearch)
        .exposed("cancelSearch", &C::cancelSearch)
        .exposed("pauseSearch", &C::pauseSearch)
        .exposed("continueSearch", &C::continueSearch)
        .exposed("loadMore", &C::loadMore)
        .exposed("endSearch", &C::endSearch)
        .exposed("didReceiveMemoryWarning", &C::didReceiveMemoryWarning)
        .exposed("searchDidTimeOut:", &C::searchDidTimeOut)
        .exposed("searchWasCancelled:", &C::searchWasCancelled)
        .exposed("searchLimitHit:", &C::searchLimitHit)
        .exposed("searchDidFinish:", &C::searchDidFinish)
        .exposed("searchHasPartialResults:", &C::searchHasPartialResults)
        .exposed("_searchQueue", &C::_searchQueue)
        .exposed("_newSearchOperationForOrdinal:", &C::_newSearchOperationForOrdinal)
        .exposed("_searchOnCandidateOrdinal:", &C::_searchOnCandidateOrdinal)
        .exposed("_isDocumentOrdinalSearchable:", &C::_isDocumentOrdinalSearchable)
        .exposed("_searchOnOrdinal:", &C::_searchOnOrdinal)
        .exposed("_startSearchNow", &C::_startSearchNow)
        .exposed("_addResultsFromSearch:", &C::_addResultsFromSearch)
        .exposed("_resultsChanged", &C::_resultsChanged);
}
