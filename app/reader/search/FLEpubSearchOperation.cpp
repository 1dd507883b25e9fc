/*
 * Steps the web view's find through a loaded document and turns the selection left by each hit
 * into a search result. _doSearch first asks the text index whether the document can hold the
 * query, then alternates between the find, which moves the selection to the next match, and
 * addOneResult, which reads it. That selection is the state the two share, so nothing may change
 * it between them.
 */
#include "app/reader/search/FLEpubSearchOperation.h"

#include "app/reader/search/FLSearchResult.h"
#include "app/reader/search/FLTextIndex.h"
#include "app/reader/search/FLTextIndexQueryResult.h"

#include "app/reader/bookmodel/FLEpubLocation.h"
#include "app/reader/bookweb/ContentStyle.h"
#include "app/reader/bookweb/PaginatingWebView.h"
#include "app/reader/webutil/DOMRange+FoliansAdditions.h"
#include "app/reader/webutil/FLDOMRangeable.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBRegistry.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBThread.h"
#include "platform/web/dom/DOMRange.h"
#include "platform/web/view/WebView.h"

OB_REGISTERS(FLEpubSearchOperation);

FLEpubSearchOperation::~FLEpubSearchOperation() {
    // The view belongs to the main thread, wherever the queue lets the operation go.
    if (!_webView || OBThread::isMainThread()) return;
    // The move leaves the member empty, so nothing is released on this thread. The block is
    // mutable so that it can null its captured reference while it runs on the main thread.
    obDispatchAsync(obDispatchGetMainQueue(), [view = std::move(_webView)]() mutable { view = nullptr; });
}

void FLEpubSearchOperation::setWebView(FLWebView* view) { _webView = Ref<FLWebView>(view); }

// Needs a non-null _webView, which _doSearch tests before calling this. Without an index for the
// book the answer is yes and the find decides; a null query result counts as no.
bool FLEpubSearchOperation::documentMayHoldQuery() {
    Ref<FLTextIndex> index = FLTextIndex::bookIndexWithName(bookKey());
    if (!index) return true;
    const uint64_t ordinal = uint64_t(this->ordinal());
    if (!index->containsTextUnitWithOrdinal(ordinal))
        if (std::string text = _webView->textContent(); !text.empty())
            index->indexTextUnit_withOrdinal_indexSynchronously(text, ordinal, true);
    Ref<FLTextIndexQueryResult> query = index->queryForString_maxOrdinal(searchString(), -1);
    return query && query->isCandidateOrdinal(ordinal);
}

bool FLEpubSearchOperation::_doSearch() {
    if (!OB_CHECK(OBThread::isMainThread(), "-[FLEpubSearchOperation _doSearch]", "must run on the main thread")) {
        setIsDone(true);
        return false;
    }
    const double start = now();
    if (!_webView || !_webView->mainFrameDocument() || !documentMayHoldQuery()) {
        setIsDone(true);
        return false;
    }
    WebView* inner = _webView->browserView();
    if (!inner) {
        setIsDone(true);
        return false;
    }
    inner->clearSelection();
    if (isCancelled()) return false;
    uint64_t count = 0;
    while (!isDone()) {
        if (isPastTime(start)) {
            cancel();
            return true;
        }
        if (results().size() >= resultLimit()) {
            setIsDone(true);
            setStartSearchFromIndex(results().size());
            break;
        }
        // Forward, ignoring case, without wrapping: after the last match the find fails and the
        // loop ends, where a wrapping find would start again from the top.
        if (!inner->searchFor_direction_caseSensitive_wrap(searchString(), true, false, false) || !inner->selectedDOMRange()) {
            setIsDone(true);
            break;
        }
        count = addOneResult(count);
        if (isCancelled()) break;
    }
    return false;
}

// The offset of the match is measured, not searched for: the text from the sentence's start to the
// match's start is taken, and its size is the offset. For "cat" in "A cat sat." that text is "A ",
// giving offset 2 and length 3. A word that occurs twice in a sentence thus gets two different
// offsets.
uint64_t FLEpubSearchOperation::addOneResult(uint64_t count) {
    WebView* inner = _webView ? _webView->browserView() : nullptr;
    Ref<DOMRange> match = inner ? inner->selectedDOMRange() : nullptr;
    if (!match) return count;
    Ref<DOMRange> sentence = match->cloneRange();
    if (!sentence->expandToSentence()) return count;
    const std::string text = flSelectableText(sentence.get());
    Ref<DOMRange> prefix = sentence->cloneRange();
    prefix->setEnd_offset(match->startContainer(), match->startOffset());
    const size_t before = flSelectableText(prefix.get()).size();
    if (before > text.size()) return count;  // the match does not start inside its sentence's text
    // With a start index of 2, counts 1 and 2 return here and the third match becomes a result.
    // Matches dropped above are not counted, so they do not use up a number.
    if (++count <= startSearchFromIndex()) return count;  // delivered by an earlier run of this document

    Ref<FLSearchResult> result = FLSearchResult::make();
    result->setSearchString(searchString());
    result->setText_matchStart_length(text, before, flSelectableText(match.get()).size());
    result->setOrdinal(ordinal());
    if (auto* paginated = dynamic_cast<PaginatingWebView*>(_webView.get()); paginated && !searchBook()->isFixedLayout()) {
        const OBRange pages = paginated->pageRangeForDOMRange(match.get());
        if (!pages.isNotFound()) result->setPageOffset(int64_t(pages.location));
    }
    result->setLocation(locationForRange_inOrdinal(match.get(), ordinal()).get());
    if (!_physicalPageMap.empty())
        result->setPageTitle(_webView->pageTitleForDOMNode_physicalPageMap(match->startContainer(), _physicalPageMap).value_or(""));
    addResult(std::move(result));
    return count;
}

void FLEpubSearchOperation::obRegister(OBRegistry& r) {
    using C = FLEpubSearchOperation;
    r.def<C, FLSearchOperation>("FLEpubSearchOperation")
        .property("webView", &C::webView, &C::setWebView)
        .property("physicalPageMap", &C::physicalPageMap, &C::setPhysicalPageMap)
        .exposed("_doSearch", &C::_doSearch)
        .exposed("addOneResult:", &C::addOneResult);
}
