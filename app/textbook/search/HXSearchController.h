#pragma once
// The in-book search of one opened textbook. It loads the book's search index (and, with searchNotes, builds the
// notes' index) in the background; each query becomes an occurrence map, the texts of the hit references are read
// from the package, and then, on the main thread, suggestions (while the reader types) or results split into text,
// media and notes, each with a short top list. It keeps the recent searches, gives results their page labels in
// the current layout, and resolves their titles and anchors.
//
// One lock (its own) guards every public step, the operations' calls and both processing steps; the reference-text
// read holds it for its whole run. Each query has a generation: a processing step works only on its own query, so
// a slow read never shows the previous query's results for the next one.

#include "app/textbook/search/HXAnnotationSearchIndexBuildOperationDelegate.h"
#include "app/textbook/search/HXSearchIndex.h"
#include "app/textbook/search/HXSearchIndexLoadOperationDelegate.h"
#include "app/textbook/search/HXSearchRefTextLoadOperationDelegate.h"
#include "platform/core/OBValue.h"

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class HXDisplayPageNumberMap;
class HXDocumentRoot;
class HXModelNavigableAnchor;
class HXModelSearchResult;
class OBOperation;
class OBOperationQueue;
class OBRegistry;

inline constexpr std::string_view HXSearchControllerDidLoadIndex = "HXSearchControllerDidLoadIndex";
// Posted instead when a load ends failed, so whoever waits for the index stops waiting.
inline constexpr std::string_view HXSearchControllerDidFailToLoadIndex = "HXSearchControllerDidFailToLoadIndex";
inline constexpr std::string_view HXSearchControllerDidUpdatePaginationResults = "HXSearchControllerDidUpdatePaginationResults";
inline constexpr std::string_view HXSearchControllerPageNumberToken = "kHXSearchControllerPageNumberToken-";

class HXSearchController : public OBObject,
                           public HXSearchIndexLoadOperationDelegate,
                           public HXSearchRefTextLoadOperationDelegate,
                           public HXAnnotationSearchIndexBuildOperationDelegate {
public:
    using Results = std::vector<Ref<HXModelSearchResult>>;
    using Completion = std::function<void()>;
    static constexpr size_t kMaxRecentSearches = 10;
    static constexpr size_t kMaxSuggestions = 20;

    // "initWithDocumentRoot:".
    static Ref<HXSearchController> makeWithDocumentRoot(HXDocumentRoot* root);
    ~HXSearchController() override;

    // --- Queries ------------------------------------------------------------------------------------------------
    // "suggestionsForSearchString:completionBlock:", "searchForString:completionBlock:": the completion runs on the
    // main thread once the lists are ready; never when the index is not loaded (the load starts instead).
    void suggestionsForSearchString(std::string_view query, Completion completion);
    void searchForString(std::string_view query, Completion completion);
    void clearSearchResults();
    uint64_t searchResultCount() const;

    const std::string& currentQuery() const noexcept { return _currentQuery; }
    const std::vector<std::string>& suggestionResults() const noexcept { return _suggestionResults; }
    const std::vector<uint64_t>& suggestionOccurenceCounts() const noexcept { return _suggestionCounts; }
    const Results& textSearchResults() const noexcept { return _text; }
    const Results& topTextSearchResults() const noexcept { return _topText; }
    const Results& mediaSearchResults() const noexcept { return _media; }
    const Results& topMediaSearchResults() const noexcept { return _topMedia; }
    const Results& notesSearchResults() const noexcept { return _notes; }
    const Results& topNotesSearchResults() const noexcept { return _topNotes; }
    bool searchNotes() const noexcept { return _searchNotes; }
    void setSearchNotes(bool on) { _searchNotes = on; }

    // --- Page-number tokens ---------------------------------------------------------------------------------------
    static bool isEncodedResultForPageNumber(std::string_view s);
    static std::string displayNumberStringFromEncodedPageNumberResult(std::string_view s);
    static uint64_t absolutePageIndexFromEncodedPageNumberResult(std::string_view s);
    uint64_t absolutePageIndexForPageNumberString(std::string_view label) const;

    // --- Recent searches (newest first, at most ten) --------------------------------------------------------------
    const OBArray& recentSearches() const noexcept { return _recents; }
    void setRecentSearches(OBArray recents) { _recents = std::move(recents); }
    uint64_t recentSearchCount() const noexcept { return _recents.size(); }
    std::string recentSearchQueryAtIndex(uint64_t index) const;
    int64_t recentSearchCountAtIndex(uint64_t index) const;

    // --- Pages, titles, anchors -----------------------------------------------------------------------------------
    void updatePaginationResults();
    void invalidatePaginationResults();
    bool paginationResultsValid() const noexcept { return _paginationResultsValid; }
    HXDisplayPageNumberMap* displayPageNumberMap() const noexcept { return _pageMap.get(); }
    void p_populatePageNumbersOfModelSearchResults(const Results& results);
    Ref<HXModelNavigableAnchor> anchorForSelectedSearchResult(HXModelSearchResult* result);
    void resolveTitleForSearchResult(HXModelSearchResult* result);
    // "summaryForGlossaryTerm:": the first paragraph of the glossary's entry for the term, or none (empty).
    std::string summaryForGlossaryTerm(const std::string& term) const;

    // --- The index --------------------------------------------------------------------------------------------------
    bool indexLoaded() const;
    void loadIndex();
    void cancelLoadIndex();
    void unloadIndex();
    bool unloadRequested() const noexcept { return _unloadRequested; }
    void setUnloadRequested(bool on) { _unloadRequested = on; }
    bool indexLoadFailed() const noexcept { return _indexLoadFailed; }
    void documentWillDealloc();

    // --- The operations' calls ------------------------------------------------------------------------------------
    void searchIndexLoadOperationFailed(HXSearchIndexLoadOperation*) override;
    std::recursive_mutex& searchRefTextLock() override { return _lock; }
    void searchRefTextLoadOperationFailed(HXSearchRefTextLoadOperation*) override {}
    void setSearchRefText(std::unordered_map<std::string, std::string> texts) override;
    void setAnnotationSearchRefText(std::unordered_map<std::string, std::string> texts) override;
    void annotationSearchIndexBuildOperationFailed(HXAnnotationSearchIndexBuildOperation*) override;
    std::string displayPageNumberForAbsolutePageIndex(uint64_t index) override;

    static void obRegister(OBRegistry&);

private:
    HXSearchController() = default;
    void initWithDocumentRoot(HXDocumentRoot* root);

    HXDocumentRoot* root() const;
    HXSearchIndex* bookIndex() const;
    HXSearchIndex* notesIndex() const;
    void p_kickOffQuery(std::string_view query, bool suggestions, Completion completion);
    void p_processSuggestions(uint64_t generation, const Completion& completion);
    void p_processSearchResults(uint64_t generation, const Completion& completion);
    bool p_haveMapsOf(uint64_t generation) const;
    void p_dropQueryMaps();
    void p_recordRecent(const std::string& query);
    void p_indexloadFinished(uint64_t loadGeneration);
    void p_setupDisplayPageNumberMap();
    void p_repopulateAllPageNumbers();
    Results p_allSearchResults() const;

    mutable std::recursive_mutex _lock;
    Weak<OBObject> _root;
    OBArray _recents;
    std::string _currentQuery;
    uint64_t _generation = 0;
    std::vector<std::string> _suggestionResults;
    std::vector<uint64_t> _suggestionCounts;
    Results _text, _topText, _media, _topMedia, _notes, _topNotes;
    std::optional<HXSearchOccurrenceMap> _occurrenceMap, _annotationOccurrenceMap;
    std::optional<HXSearchContextMap> _referenceTexts;
    HXSearchContextMap _annotationReferenceTexts;
    Ref<OBOperationQueue> _indexLoadQueue, _referenceQueue;
    Ref<OBOperation> _indexLoadOperation, _annotationBuildOperation, _referenceOperation;
    bool _indexLoadFailed = false, _unloadRequested = false, _searchNotes = false, _paginationResultsValid = false;
    Ref<HXDisplayPageNumberMap> _pageMap;
    int64_t _loadingIndexes = 0;
    uint64_t _loadGeneration = 0;  // moved on by an unload: a stale load's end changes nothing
};
