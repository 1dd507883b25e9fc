/*
 * Takes a typed string through to sorted result lists. Under one recursive lock a query is trimmed
 * and turned into occurrence maps; an operation then hands back the reference texts through
 * setSearchRefText, and its completion block hops to the main queue, where one of two processing
 * steps builds the suggestions or the results. A query sent before loadIndex has finished only
 * starts that load. Two counters discard late work: one moves with each accepted query, the other
 * with each unload. Page labels come from the page map and are rewritten on the stored results
 * whenever pagination changes.
 */
#include "app/textbook/search/HXSearchController.h"

#include "app/textbook/annotations/HXAnnotationAnchor.h"
#include "app/textbook/annotations/HXAnnotationController.h"
#include "app/textbook/annotations/HXCachedAnnotation.h"
#include "app/textbook/annotations/canvas/HXDocumentRoot+CFI.h"
#include "app/textbook/model/HXDisplayPageNumberMap.h"
#include "app/textbook/model/HXDocumentNavigationModel.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXModelContentNode.h"
#include "app/textbook/model/HXModelStorageAnchor.h"
#include "app/textbook/model/HXUtilities.h"
#include "app/textbook/search/HXAnnotationSearchIndex.h"
#include "app/textbook/search/HXAnnotationSearchIndexBuildOperation.h"
#include "app/textbook/search/HXModelSearchResult.h"
#include "app/textbook/search/HXSearchIndexLoadOperation.h"
#include "app/textbook/search/HXSearchRefTextLoadOperation.h"
#include "app/textbook/search/OBString+UnicharAdditions.h"
#include "platform/core/OBCharacterSet.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"
#include "platform/core/OBStringCompare.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBOperationQueue.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"

#include <algorithm>
#include <cstdlib>

OB_REGISTERS(HXSearchController);

namespace {

constexpr size_t kTopText = 3, kTopMedia = 2, kTopNotes = 2;

// How many UTF-16 units the two share from their starts, ignoring case.
size_t commonPrefixLength(const std::string& a, const std::string& b) {
    // Both sides are lowercased before they are measured, so the count is in units of the
    // lowercased text. "Photosynthesis" and "photon" share "photo", which gives 5.
    const std::u16string x = obUTF16String(obLowercaseString(a)), y = obUTF16String(obLowercaseString(b));
    size_t n = 0;
    while (n < x.size() && n < y.size() && x[n] == y[n]) ++n;
    return n;
}

bool sameTerm(const std::string& a, const std::string& b) { return obLocalizedCaseInsensitiveCompare(a, b) == OBOrderedSame; }
bool termBefore(const std::string& a, const std::string& b) {
    return obLocalizedCaseInsensitiveCompare(a, b) == OBOrderedAscending;
}

// Suggestions: the longer common prefix with a query of three characters or more, then the lower rank, then the terms.
auto suggestionOrder(const std::string& query) {
    // A query of one or two units says too little to rank by prefix, so "ce" falls straight
    // through to rank and term. The returned comparator holds the query by reference, so the
    // string must outlive the sort.
    const bool byPrefix = obUTF16Length(query) > 2;
    return [byPrefix, &query](const Ref<HXModelSearchResult>& a, const Ref<HXModelSearchResult>& b) {
        // Terms that differ only in case count as equal, which leaves them in their incoming order
        // under the stable sort.
        if (sameTerm(a->term(), b->term())) return false;
        if (byPrefix) {
            // For the query "cell", "Cell wall" shares 4 units and "center" 2, so "Cell wall"
            // comes first whatever the ranks are.
            const size_t pa = commonPrefixLength(a->term(), query), pb = commonPrefixLength(b->term(), query);
            if (pa != pb) return pa > pb;
        }
        if (a->rank() != b->rank()) return a->rank() < b->rank();
        return termBefore(a->term(), b->term());
    };
}

// The top lists: the glossary first, then the longer common prefix, then the earlier page. Stable; each result's
// common prefix with the query is measured once, not at every comparison.
void sortInTopOrder(HXSearchController::Results& results, const std::string& query) {
    struct Keyed {
        Ref<HXModelSearchResult> result;
        size_t prefix;
    };
    const bool byPrefix = obUTF16Length(query) > 2;
    std::vector<Keyed> keyed;
    keyed.reserve(results.size());
    for (Ref<HXModelSearchResult>& r : results) {
        const size_t prefix = byPrefix ? commonPrefixLength(r->term(), query) : 0;
        // The reference is moved out, so the entries of results are empty until the final loop
        // writes them back in sorted order.
        keyed.push_back({std::move(r), prefix});
    }
    std::stable_sort(keyed.begin(), keyed.end(), [byPrefix](const Keyed& x, const Keyed& y) {
        const HXModelSearchResult *a = x.result.get(), *b = y.result.get();
        // Prefix and page count only between two glossary terms or two other results. When just
        // one side is a glossary term, the ranks alone decide, however well the other side matches
        // the query.
        if (a->rank() == b->rank() || (a->rank() != HXSearchRankGlossaryTerm && b->rank() != HXSearchRankGlossaryTerm)) {
            if (byPrefix && x.prefix != y.prefix) return x.prefix > y.prefix;
            if (a->rank() == b->rank()) return a->pageNumber() < b->pageNumber();
        }
        // Reached by a glossary term against another result, or by two other results of different
        // rank whose prefixes tie. The lower rank goes first.
        return a->rank() < b->rank();
    });
    for (size_t i = 0; i < keyed.size(); ++i) results[i] = std::move(keyed[i].result);
}

// The lists as the book reads: glossary terms first (by term), then by page and CFI.
bool documentOrder(const Ref<HXModelSearchResult>& a, const Ref<HXModelSearchResult>& b) {
    const bool ga = a->rank() == HXSearchRankGlossaryTerm, gb = b->rank() == HXSearchRankGlossaryTerm;
    // With one glossary term in the pair, the answer is simply whether it is the left one; with
    // two, their terms are compared and pages play no part.
    if (ga || gb) return ga && gb ? termBefore(a->term(), b->term()) : ga;
    if (a->pageNumber() != b->pageNumber()) return a->pageNumber() < b->pageNumber();
    return obCaseInsensitiveLess(a->cfi(), b->cfi());
}

// Copies references, not results, so a top list shares its objects with the full list. The count
// is clamped: asking for 3 of a list of 2 gives 2.
HXSearchController::Results firstOf(const HXSearchController::Results& sorted, size_t n) {
    return {sorted.begin(), sorted.begin() + std::min(n, sorted.size())};
}

}  // namespace

Ref<HXSearchController> HXSearchController::makeWithDocumentRoot(HXDocumentRoot* root) {
    Ref<HXSearchController> c = adopt(new HXSearchController());
    c->initWithDocumentRoot(root);
    return c;
}

// The link is weak, so the controller does not keep its document alive.
void HXSearchController::initWithDocumentRoot(HXDocumentRoot* root) { _root = Weak<OBObject>(root); }

// Clearing first cancels a reference-text read that is still queued, before the members it works
// with are destroyed.
HXSearchController::~HXSearchController() {
    std::lock_guard hold(_lock);
    clearSearchResults();
}

// Null before a root is set, once the document is gone, and after documentWillDealloc has dropped
// the link.
HXDocumentRoot* HXSearchController::root() const { return static_cast<HXDocumentRoot*>(_root.lock().get()); }

// Null when there is no document, or when the object it holds is not an HXSearchIndex; indexLoaded
// treats both as not loaded.
HXSearchIndex* HXSearchController::bookIndex() const {
    HXDocumentRoot* r = root();
    return r ? dynamic_cast<HXSearchIndex*>(r->searchIndex().get()) : nullptr;
}

HXSearchIndex* HXSearchController::notesIndex() const {
    HXDocumentRoot* r = root();
    return r ? dynamic_cast<HXSearchIndex*>(r->annotationSearchIndex().get()) : nullptr;
}

// --- Queries -----------------------------------------------------------------------------------------------------

void HXSearchController::suggestionsForSearchString(std::string_view query, Completion completion) {
    p_kickOffQuery(query, true, std::move(completion));
}

void HXSearchController::searchForString(std::string_view query, Completion completion) {
    p_kickOffQuery(query, false, std::move(completion));
}

// Shared start of both kinds of query. The earlier query is cleared before anything is checked, so
// even a call that finds no loaded index empties the lists. In that case the completion is
// dropped, not kept for when the load ends.
void HXSearchController::p_kickOffQuery(std::string_view query, bool suggestions, Completion completion) {
    std::lock_guard hold(_lock);
    clearSearchResults();
    HXSearchIndex* index = bookIndex();
    if (!indexLoaded() || !index) {
        loadIndex();
        RVU_ASSERT_FAILURE("-[HXSearchController p_kickOffQuery:giveSuggestions:completionBlock:]",
                           "Tried to search while index was not loaded.");
        return;
    }
    // Every later step uses the trimmed text, so " cell " and "cell" search alike. A query of
    // nothing but whitespace becomes empty and is turned away later by p_haveMapsOf.
    _currentQuery = obStringByTrimmingCharactersInSet(query, *OBCharacterSet::whitespaceAndNewlineCharacterSet());
    // The number is copied into the completion block and compared again on the main queue, where a
    // newer query will have moved it on.
    const uint64_t generation = ++_generation;
    // The controller keeps the operation and the operation keeps its block; a strong reference
    // here would close a cycle.
    Weak<OBObject> weak(this);
    if (!suggestions) {
        // A full search is recorded just before the caller's completion runs, when the lists are
        // filled and can be counted. The query is copied because _currentQuery is cleared by the
        // next one. Suggestions are not recorded, so typing does not fill the recent searches.
        completion = [weak, query = _currentQuery, completion = std::move(completion)] {
            if (Ref<OBObject> self = weak.lock()) static_cast<HXSearchController*>(self.get())->p_recordRecent(query);
            if (completion) completion();
        };
    }
    _occurrenceMap = index->occurrenceMapForQuery(_currentQuery);
    // Without a notes index an empty map is stored rather than none, so that p_haveMapsOf does not
    // hold back the book's own results.
    _annotationOccurrenceMap = notesIndex() ? notesIndex()->occurrenceMapForQuery(_currentQuery) : HXSearchOccurrenceMap();
    // Glossary keys are taken out of the map before it is used to choose which reference texts to
    // read. The full map stays in _occurrenceMap for the processing step.
    Ref<HXSearchRefTextLoadOperation> op = HXSearchRefTextLoadOperation::makeWithDelegate_documentRoot_searchArray(
        this, root(), index->filterOutGlossaryKeysFromOccurrenceMap(*_occurrenceMap));
    op->setCompletionBlock([weak, generation, suggestions, completion = std::move(completion)] {
        // The operation's block only forwards to the main queue; the lists are built there, and
        // only if the controller still exists.
        obDispatchAsync(obDispatchGetMainQueue(), [weak, generation, suggestions, completion] {
            Ref<OBObject> self = weak.lock();
            if (!self) return;
            auto* controller = static_cast<HXSearchController*>(self.get());
            if (suggestions) controller->p_processSuggestions(generation, completion);
            else controller->p_processSearchResults(generation, completion);
        });
    });
    // The operation and its queue are kept so that clearSearchResults can cancel the read. Each
    // query gets a new queue.
    _referenceOperation = op;
    _referenceQueue = OBOperationQueue::make();
    _referenceQueue->setName("Search Reference Index Load");
    _referenceQueue->addOperation(op.get());
}

// Gate for both processing steps. It fails for an outdated generation, for a cleared or blank
// query, and when the reference texts were not delivered; the step then returns without running
// the completion. The notes' map is required only while searchNotes is on.
bool HXSearchController::p_haveMapsOf(uint64_t generation) const {
    return generation == _generation && !_currentQuery.empty() && _occurrenceMap && _referenceTexts &&
           (!_searchNotes || _annotationOccurrenceMap);
}

// Frees the maps once the lists are built. It also makes a second processing call for the same
// generation stop at p_haveMapsOf.
void HXSearchController::p_dropQueryMaps() {
    _occurrenceMap.reset();
    _annotationOccurrenceMap.reset();
    _referenceTexts.reset();
}

void HXSearchController::p_processSuggestions(uint64_t generation, const Completion& completion) {
    std::lock_guard hold(_lock);
    if (!p_haveMapsOf(generation)) return;
    Results found = bookIndex()->resultsForQuery(_currentQuery, *_occurrenceMap, *_referenceTexts, true);
    if (_searchNotes && notesIndex()) {
        for (const Ref<HXModelSearchResult>& n :
             notesIndex()->resultsForQuery(_currentQuery, *_annotationOccurrenceMap, _annotationReferenceTexts, true)) {
            // A term found in both the book and the notes becomes one suggestion with the counts
            // added: 12 in the book and 3 in the notes show as 15. The match is exact, so a
            // difference in case keeps two entries.
            auto same = std::find_if(found.begin(), found.end(), [&](const auto& r) { return r->term() == n->term(); });
            if (same == found.end()) found.push_back(n);
            else (*same)->setOccurenceCount((*same)->occurenceCount() + n->occurenceCount());
        }
    }
    std::stable_sort(found.begin(), found.end(), suggestionOrder(_currentQuery));
    _suggestionResults.clear();
    _suggestionCounts.clear();
    // The query may itself be a page label, in which case the first matching page leads the
    // suggestions.
    const std::vector<uint64_t> pages = _pageMap ? _pageMap->preferredAbsolutePageIndexesForDisplayPageNumber(_currentQuery)
                                                 : std::vector<uint64_t>{};
    if (!pages.empty()) {
        const std::string label = _pageMap->displayPageNumberForAbsolutePageIndex(pages.front()).value_or(_currentQuery);
        // Packs label and index into one string. If label "12" is page index 25, the token is
        // followed by "12,25", which the two decoding functions below take apart.
        _suggestionResults.push_back(std::string(HXSearchControllerPageNumberToken) + label + "," + std::to_string(pages.front()));
        _suggestionCounts.push_back(1);
    }
    for (const Ref<HXModelSearchResult>& r : found) {
        // The page entry counts towards the limit of twenty, leaving room for nineteen terms after
        // it.
        if (_suggestionResults.size() >= kMaxSuggestions) break;
        _suggestionResults.push_back(r->term());
        _suggestionCounts.push_back(r->occurenceCount());
    }
    // Runs with the lock still held; because the lock is recursive, the completion can call back
    // into the controller on this thread.
    if (completion) completion();
    p_dropQueryMaps();
}

void HXSearchController::p_processSearchResults(uint64_t generation, const Completion& completion) {
    std::lock_guard hold(_lock);
    if (!p_haveMapsOf(generation)) return;
    Results found = bookIndex()->resultsForQuery(_currentQuery, *_occurrenceMap, *_referenceTexts, false);
    Results unlabelled;
    for (const Ref<HXModelSearchResult>& r : found)
        if (r->displayPageNumber().empty() && !r->cfi().empty()) unlabelled.push_back(r);
    // Must come before the sorting, since it also sets the page numbers that both orders compare.
    p_populatePageNumbersOfModelSearchResults(unlabelled);
    Results text, media, notes;
    for (const Ref<HXModelSearchResult>& r : found) (r->isTextResult() ? text : media).push_back(r);
    if (_searchNotes && notesIndex()) {
        notes = notesIndex()->resultsForQuery(_currentQuery, *_annotationOccurrenceMap, _annotationReferenceTexts, false);
        for (const Ref<HXModelSearchResult>& n : notes)
            n->setDisplayPageNumber(_pageMap ? _pageMap->displayPageNumberForAbsolutePageIndex(n->pageNumber()).value_or("") : "");
    }
    sortInTopOrder(text, _currentQuery);
    Results kept;
    bool glossaryKept = false;
    // Only the best glossary term may enter the top list, so that definitions do not crowd out
    // passages. From the order G1, G2, t1, t2 the top three are G1, t1, t2. The full list keeps
    // G2.
    for (const Ref<HXModelSearchResult>& r : text) {
        if (r->rank() == HXSearchRankGlossaryTerm) {
            if (glossaryKept) continue;
            glossaryKept = true;
        }
        kept.push_back(r);
    }
    _topText = firstOf(kept, kTopText);
    sortInTopOrder(media, _currentQuery);
    _topMedia = firstOf(media, kTopMedia);
    sortInTopOrder(notes, _currentQuery);
    _topNotes = firstOf(notes, kTopNotes);
    // The lists were in top order until now; they are put in reading order only after the top
    // entries have been copied out.
    for (Results* list : {&text, &media, &notes}) std::stable_sort(list->begin(), list->end(), documentOrder);
    _text = std::move(text);
    _media = std::move(media);
    _notes = std::move(notes);
    // Titles are looked up here for the few top results only. The objects are shared, so the same
    // entries in the full lists get their titles too.
    for (const Results* list : {&_topText, &_topMedia, &_topNotes})
        for (const Ref<HXModelSearchResult>& r : *list) resolveTitleForSearchResult(r.get());
    if (completion) completion();
    p_dropQueryMaps();
}

// Leaves the generation alone: the emptied query and maps are enough to make a pending processing
// step return. Recent searches and the page map are kept.
void HXSearchController::clearSearchResults() {
    std::lock_guard hold(_lock);
    if (_referenceQueue) _referenceQueue->cancelAllOperations();
    _currentQuery.clear();
    _suggestionResults.clear();
    _suggestionCounts.clear();
    for (Results* list : {&_text, &_topText, &_media, &_topMedia, &_notes, &_topNotes}) list->clear();
    p_dropQueryMaps();
    _referenceQueue = nullptr;
    _referenceOperation = nullptr;
}

uint64_t HXSearchController::searchResultCount() const {
    std::lock_guard hold(_lock);
    return _text.size() + _media.size() + _notes.size();
}

// The top lists are left out because their results are already in the full lists.
HXSearchController::Results HXSearchController::p_allSearchResults() const {
    Results all = _text;
    all.insert(all.end(), _media.begin(), _media.end());
    all.insert(all.end(), _notes.begin(), _notes.end());
    return all;
}

void HXSearchController::setSearchRefText(std::unordered_map<std::string, std::string> texts) {
    std::lock_guard hold(_lock);
    // Filling the optional marks the texts as delivered, even when the map is empty.
    _referenceTexts = HXSearchContextMap(std::move(texts));
}

void HXSearchController::setAnnotationSearchRefText(std::unordered_map<std::string, std::string> texts) {
    std::lock_guard hold(_lock);
    // Not an optional, because the processing steps do not wait for these texts; they use whatever
    // is here, which is an empty map at first.
    _annotationReferenceTexts = HXSearchContextMap(std::move(texts));
}

// --- Page-number tokens ----------------------------------------------------------------------------------------------

bool HXSearchController::isEncodedResultForPageNumber(std::string_view s) { return obHasPrefix(s, HXSearchControllerPageNumberToken); }

// Returns the part between the token and the comma, or all the rest if there is no comma. A string
// without the token gives an empty one.
std::string HXSearchController::displayNumberStringFromEncodedPageNumberResult(std::string_view s) {
    if (!isEncodedResultForPageNumber(s)) return {};
    s.remove_prefix(HXSearchControllerPageNumberToken.size());
    return std::string(s.substr(0, s.find(',')));
}

// A string without the token or without a comma gives 0, which is also a valid index, so check
// isEncodedResultForPageNumber first. A negative number gives OBNotFound.
uint64_t HXSearchController::absolutePageIndexFromEncodedPageNumberResult(std::string_view s) {
    const size_t comma = s.find(',');
    if (!isEncodedResultForPageNumber(s) || comma == std::string_view::npos) return 0;
    const int64_t index = obLongLongValue(s.substr(comma + 1));
    return index < 0 ? OBNotFound : uint64_t(index);
}

uint64_t HXSearchController::absolutePageIndexForPageNumberString(std::string_view label) const {
    std::lock_guard hold(_lock);
    return _pageMap ? _pageMap->absolutePageIndexForDisplayPageNumber(label) : OBNotFound;
}

// An unknown index and a missing page map both give an empty string.
std::string HXSearchController::displayPageNumberForAbsolutePageIndex(uint64_t index) {
    std::lock_guard hold(_lock);
    return _pageMap ? _pageMap->displayPageNumberForAbsolutePageIndex(index).value_or("") : std::string();
}

// --- Recent searches ---------------------------------------------------------------------------------------------------

void HXSearchController::p_recordRecent(const std::string& query) {
    std::lock_guard hold(_lock);
    const OBValue entry(OBDictionary{{"query", OBValue(query)}, {"result count", OBValue(int64_t(searchResultCount()))}});
    // Removing an equal entry first moves a repeated search to the front instead of listing it
    // twice. Equality covers the count as well as the query.
    std::erase_if(_recents, [&](const OBValue& e) { return e == entry; });
    _recents.insert(_recents.begin(), entry);
    if (_recents.size() > kMaxRecentSearches) _recents.resize(kMaxRecentSearches);
}

std::string HXSearchController::recentSearchQueryAtIndex(uint64_t index) const {
    std::lock_guard hold(_lock);
    // The list can be replaced through setRecentSearches, so the shape of an entry is checked as
    // well as the index.
    if (index >= _recents.size() || !_recents[index].isDictionary()) return {};
    const OBValue& q = _recents[index]["query"];
    return q.isString() ? q.string() : std::string();
}

int64_t HXSearchController::recentSearchCountAtIndex(uint64_t index) const {
    std::lock_guard hold(_lock);
    if (index >= _recents.size() || !_recents[index].isDictionary()) return 0;
    return _recents[index]["result count"].longLongValue();
}

// --- Pages, titles, anchors -----------------------------------------------------------------------------------------------

void HXSearchController::p_populatePageNumbersOfModelSearchResults(const Results& results) {
    HXDocumentRoot* r = root();
    for (const Ref<HXModelSearchResult>& result : results) {
        // The placeholder stays whenever the layout is not valid, the result has no CFI, or its
        // page has no label. The page number changes only when an index was found.
        std::string label = HXLocalizedString("-");
        if (_paginationResultsValid && r && !result->cfi().empty()) {
            const uint64_t index = absolutePageIndexForCFI(r, result->cfi());
            if (index != OBNotFound) {
                result->setPageNumber(index);
                const std::optional<std::string> shown = _pageMap ? _pageMap->displayPageNumberForAbsolutePageIndex(index) : std::nullopt;
                if (shown && !shown->empty()) label = *shown;
            }
        }
        result->setDisplayPageNumber(std::move(label));
    }
}

void HXSearchController::p_repopulateAllPageNumbers() {
    // Updating the full lists also updates the top lists, which hold the same objects.
    p_populatePageNumbersOfModelSearchResults(p_allSearchResults());
    OBNotificationCenter::defaultCenter()->postNotificationName_object(HXSearchControllerDidUpdatePaginationResults, this);
}

void HXSearchController::updatePaginationResults() {
    std::lock_guard hold(_lock);
    HXDocumentRoot* r = root();
    if (!_pageMap) _pageMap = HXDisplayPageNumberMap::make();
    if (r) _pageMap->buildDisplayPageMapsWithDocumentRoot(r);
    // Set before the labels are rewritten; otherwise each result would get the placeholder.
    _paginationResultsValid = true;
    p_repopulateAllPageNumbers();
}

void HXSearchController::invalidatePaginationResults() {
    std::lock_guard hold(_lock);
    if (_pageMap && root()) _pageMap->clearDisplayPageMapsWithDocumentRoot(root());
    // With the flag down, the rewrite below puts the placeholder on every stored result.
    _paginationResultsValid = false;
    p_repopulateAllPageNumbers();
}

// A note is found through its annotation's content node, and a missing piece gives null. Other
// results are found by searching again for the nth occurrence of the term after the result's CFI.
Ref<HXModelNavigableAnchor> HXSearchController::anchorForSelectedSearchResult(HXModelSearchResult* result) {
    HXDocumentRoot* r = root();
    if (!result || !r) return nullptr;
    if (result->isNotesResult()) {
        Ref<HXCachedAnnotation> annotation(dynamic_cast<HXCachedAnnotation*>(result->annotation()));
        Ref<HXDocumentNavigationModel> model = r->navigationModel();
        if (!annotation || !model) return nullptr;
        Ref<HXModelNode> node = model->contentNodeForGUID(annotation->annotationContentNodeID());
        auto* content = dynamic_cast<HXModelContentNode*>(node.get());
        return content ? Ref<HXModelNavigableAnchor>(HXAnnotationAnchor::annotationAnchorWithContentNode_annotation_noteRange(
                             content, annotation, result->contextRangeForResult()))
                       : nullptr;
    }
    return anchorForNthInstance_ofSearchString_afterCFIString_coarsenIfNeeded(r, result->occurrenceIndex(), result->term(),
                                                                              result->cfi(), true);
}

void HXSearchController::resolveTitleForSearchResult(HXModelSearchResult* result) {
    HXDocumentRoot* r = root();
    // A title already set is kept, so repeated calls do no further lookup.
    if (!result || !r || !result->title().empty() || result->cfi().empty()) return;
    if (Ref<HXModelContentNode> node = contentNodeForCfi_error(r, result->cfi(), nullptr)) result->setTitle(node->title());
}

std::string HXSearchController::summaryForGlossaryTerm(const std::string& term) const {
    HXDocumentRoot* r = root();
    Ref<OBObject> glossary = r ? r->glossary() : nullptr;
    static const OBSel entryFor = obSel("entryForTerm:"), summary = obSel("summaryText");
    // The glossary is reached by selector, so each object is asked whether it responds before a
    // message is sent. An absent glossary, entry or method gives an empty string.
    if (!glossary || !obRespondsToSelector(glossary.get(), entryFor)) return {};
    Ref<OBObject> entry = obSend<Ref<OBObject>>(glossary.get(), entryFor, term);
    return entry && obRespondsToSelector(entry.get(), summary) ? obSend<std::string>(entry.get(), summary) : std::string();
}

// --- The index --------------------------------------------------------------------------------------------------------

bool HXSearchController::indexLoaded() const {
    HXSearchIndex* index = bookIndex();
    return index && index->loaded();
}

// Starts only what is not already under way, so repeated calls while a load is pending do not
// double it.
void HXSearchController::loadIndex() {
    std::lock_guard hold(_lock);
    HXDocumentRoot* r = root();
    if (!r) return;
    Weak<OBObject> weak(this);
    // One block serves all the operations of this call and carries the load generation they were
    // started under.
    const auto finished = [weak, generation = _loadGeneration] {
        if (Ref<OBObject> self = weak.lock()) static_cast<HXSearchController*>(self.get())->p_indexloadFinished(generation);
    };
    std::vector<Ref<OBOperation>> made;
    if (!_indexLoadOperation && !indexLoaded()) {
        _indexLoadOperation = HXSearchIndexLoadOperation::makeWithDelegate_documentRoot(this, r);
        made.push_back(_indexLoadOperation);
    }
    if (_searchNotes && !_annotationBuildOperation) {
        _annotationBuildOperation = HXAnnotationSearchIndexBuildOperation::makeWithDelegate_documentRoot(this, r);
        made.push_back(_annotationBuildOperation);
    }
    if (made.empty()) return;
    _indexLoadFailed = false;
    // Added to, not set: with a book load pending, turning on searchNotes and calling again raises
    // the count from 1 to 2. The whole batch is counted before the first operation is queued, so a
    // quick one cannot bring the count to zero early.
    _loadingIndexes += int64_t(made.size());
    _indexLoadQueue = OBOperationQueue::make();
    _indexLoadQueue->setName("Search Index Load");
    for (const Ref<OBOperation>& op : made) {
        op->setCompletionBlock(finished);
        _indexLoadQueue->addOperation(op.get());
    }
}

// Called at the end of each operation, but only the last one goes past the count. The outcome is
// decided under the lock and announced after it is released, so observers are not called inside
// this hold.
void HXSearchController::p_indexloadFinished(uint64_t generation) {
    bool announce = false, failed = false;
    {
        std::lock_guard hold(_lock);
        // A load unloaded or cancelled since does not mark the emptied index loaded.
        if (generation != _loadGeneration || --_loadingIndexes > 0) return;
        HXSearchIndex* book = bookIndex();
        auto* notes = dynamic_cast<HXAnnotationSearchIndex*>(notesIndex());
        if (book) book->finishLoading();
        if (notes) notes->finishLoading();
        // Letting go of the operations allows a later loadIndex to make new ones.
        _indexLoadOperation = nullptr;
        _annotationBuildOperation = nullptr;
        if (!_indexLoadFailed) {
            HXDocumentRoot* r = root();
            if (notes && r) notes->setAnnotationStorageController(dynamic_cast<HXAnnotationController*>(r->annotationController().get()));
            Weak<OBObject> weak(this);
            // The page map is set up on the main queue, in a separate step that may run after the
            // notification below.
            obDispatchAsync(obDispatchGetMainQueue(), [weak] {
                if (Ref<OBObject> self = weak.lock()) static_cast<HXSearchController*>(self.get())->p_setupDisplayPageNumberMap();
            });
            announce = true;
        } else {
            failed = true;
        }
    }
    if (announce) OBNotificationCenter::defaultCenter()->postNotificationName_object(HXSearchControllerDidLoadIndex, this);
    if (failed) OBNotificationCenter::defaultCenter()->postNotificationName_object(HXSearchControllerDidFailToLoadIndex, this);
}

void HXSearchController::p_setupDisplayPageNumberMap() {
    std::lock_guard hold(_lock);
    if (!_pageMap) _pageMap = HXDisplayPageNumberMap::make();
    // If pagination was reported before the index was ready, the map is built now; if not, it
    // stays as it is until updatePaginationResults is called.
    if (_paginationResultsValid) updatePaginationResults();
}

void HXSearchController::cancelLoadIndex() {
    std::lock_guard hold(_lock);
    // Cancelled directly as well, because a second loadIndex call may have replaced the queue this
    // operation was added to.
    if (_indexLoadOperation) _indexLoadOperation->cancel();
    if (_indexLoadQueue) _indexLoadQueue->cancelAllOperations();
}

void HXSearchController::unloadIndex() {
    std::lock_guard hold(_lock);
    cancelLoadIndex();
    // Moved on after the cancelling, so that operations still ending under the old number cannot
    // touch the reset count or finish the indexes emptied below.
    ++_loadGeneration;
    _loadingIndexes = 0;
    _indexLoadOperation = nullptr;
    _annotationBuildOperation = nullptr;
    _indexLoadQueue = nullptr;
    if (HXSearchIndex* book = bookIndex()) book->unload();
    if (HXSearchIndex* notes = notesIndex()) notes->unload();
    _unloadRequested = false;
}

// The results are cleared before the link is dropped. A processing step that arrives later then
// finds an empty query and returns before it asks for an index.
void HXSearchController::documentWillDealloc() {
    std::lock_guard hold(_lock);
    cancelLoadIndex();
    clearSearchResults();
    _root = Weak<OBObject>();
}

void HXSearchController::searchIndexLoadOperationFailed(HXSearchIndexLoadOperation*) {
    std::lock_guard hold(_lock);
    // Only noted here. The last operation's completion block reads the flag and chooses between
    // the loaded and the failed notification, so one failure fails the whole load.
    _indexLoadFailed = true;
}

void HXSearchController::annotationSearchIndexBuildOperationFailed(HXAnnotationSearchIndexBuildOperation*) {
    std::lock_guard hold(_lock);
    _indexLoadFailed = true;
}

// Publishes the class to callers that work by selector name. An object made by the factory has no
// document until "initWithDocumentRoot:" is sent; until then the index counts as not loaded and
// loadIndex does nothing.
void HXSearchController::obRegister(OBRegistry& r) {
    using C = HXSearchController;
    r.def<C, OBObject>("HXSearchController")
        .factory([] { return Ref<OBObject>(adopt(new C())); })
        .adopts("HXSearchIndexLoadOperationDelegate")
        .adopts("HXSearchRefTextLoadOperationDelegate")
        .adopts("HXAnnotationSearchIndexBuildOperationDelegate")
        .exposed("initWithDocumentRoot:", &C::initWithDocumentRoot)
        .exposed("loadIndex", &C::loadIndex)
        .exposed("cancelLoadIndex", &C::cancelLoadIndex)
        .exposed("unloadIndex", &C::unloadIndex)
        .exposed("indexLoaded", &C::indexLoaded)
        .exposed("documentWillDealloc", &C::documentWillDealloc)
        .exposed("updatePaginationResults", &C::updatePaginationResults)
        .exposed("invalidatePaginationResults", &C::invalidatePaginationResults)
        .exposed("clearSearchResults", &C::clearSearchResults)
        .exposed("searchResultCount", &C::searchResultCount)
        .exposed("currentQuery", &C::currentQuery)
        .exposed("recentSearchCount", &C::recentSearchCount)
        .exposed("recentSearchQueryAtIndex:", &C::recentSearchQueryAtIndex)
        .exposed("recentSearchCountAtIndex:", &C::recentSearchCountAtIndex)
        .exposed("summaryForGlossaryTerm:", &C::summaryForGlossaryTerm)
        .exposed("absolutePageIndexForPageNumberString:", &C::absolutePageIndexForPageNumberString)
        .exposed("displayPageNumberForAbsolutePageIndex:", &C::displayPageNumberForAbsolutePageIndex)
        .property("searchNotes", &C::searchNotes, &C::setSearchNotes)
        .property("unloadRequested", &C::unloadRequested, &C::setUnloadRequested)
        .exposed("paginationResultsValid", &C::paginationResultsValid);
}
