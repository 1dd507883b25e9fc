/*
 * Lays a book out, asks its text index which documents can hold the words, drives the reader's
 * search controller over it and prints one JSON object. Control runs from foliansBookSearch
 * through parseSearch to searchBook, which turns away a locked PDF before pagination. The view of
 * the index is taken before the search starts, because it is compared with the index afterwards to
 * tell which documents the search itself added.
 */
#include "tools/folians-book/folians-book-search.h"

#include "tools/folians-book/folians-book-paginate.h"
#include "tools/folians-book/folians-book-pdf.h"
#include "tools/folians-book/folians-book-reader.h"
#include "tools/support/ToolArguments.h"

#include "app/reader/bookmodel/DXBookInfo.h"
#include "app/reader/bookmodel/FLDocumentPageCount.h"
#include "app/reader/bookmodel/FLLocation.h"
#include "app/reader/search/FLSearchController.h"
#include "app/reader/search/FLSearchResult.h"
#include "app/reader/search/FLTextIndex.h"
#include "app/reader/search/FLTextIndexQueryResult.h"

#include "app/reader/epub/FLFlowingBookViewController.h"
#include "app/reader/pagination/FLPaginationController.h"
#include "app/reader/pdf/DXPDFPlugin.h"
#include "app/reader/registry/engine/DXAssetEngineKeys.h"

#include "platform/core/OBCharacterSet.h"
#include "platform/core/OBError.h"
#include "platform/core/OBString.h"
#include "platform/pdf/GFPDFDocument.h"

#include <algorithm>
#include <map>
#include <set>

namespace {

constexpr const char* kSearchUsage =
    "usage: folians-book search BOOK WORDS [--batch] [--more N] [--limit N] [--width W --height H] [--size-step N] "
    "[--layout paged|vertical|horizontal]";
// A query is at most a line; the index says how short one may be.
constexpr size_t kLongestQuery = 256;
// How long one batch of the reader's search may take.
constexpr double kBatchBound = 600;

// An empty book or query means the word has not been given yet, which is how parseSearch tells the
// first bare word from the second.
struct SearchOptions {
    std::string book, query;
    // Trims the printed results alone; the matches count still covers everything found.
    int64_t limit = 100;  // results printed (the reader's search shows them a hundred at a time)
    bool batch = false;   // stop after the first batch (and the --more batches)
    // Batches to load after the first; runSearch looks at it only when batch is set.
    int64_t more = 0;
    FoliansBookReaderOptions reader;
};

// The reader options are offered each argument first, so what they accept never reaches the tests
// below. Bare words fill BOOK and then WORDS, and a third is unexpected. WORDS of blanks alone
// trim to an empty query, so the next bare word takes their place.
SearchOptions parseSearch(ToolArguments& args) {
    SearchOptions o;
    while (!args.atEnd()) {
        if (o.reader.take(args)) continue;
        if (args.take("--limit")) o.limit = args.takeInteger("--limit", 1, 100000);
        else if (args.take("--batch")) o.batch = true;
        else if (args.take("--more")) o.more = args.takeInteger("--more", 1, 10000);
        else if (o.book.empty() && !args.nextIsOption()) o.book = args.takeName("BOOK");
        else if (o.query.empty() && !args.nextIsOption()) o.query = obStringByTrimmingCharactersInSet(args.takeName("WORDS"), *OBCharacterSet::whitespaceAndNewlineCharacterSet());
        else args.failUnexpected();
    }
    if (o.book.empty() || o.query.empty()) ToolArguments::fail("search needs a BOOK and WORDS");
    // The upper bound counts bytes, not characters: 100 Japanese characters at three bytes each
    // make 300 and are refused.
    if (!FLTextIndex::isSearchableQuery(o.query) || o.query.size() > kLongestQuery)
        ToolArguments::fail("search takes from 3 characters (1 of Chinese, Japanese or Korean) to 256 bytes of words");
    if (o.more > 0) o.batch = true;  // loading N more batches stops after them
    return o;
}

// A set iterates in ascending order, so the printed ordinals come out sorted and without
// duplicates.
OBArray arrayOf(const std::set<int64_t>& values) {
    OBArray out;
    for (int64_t v : values) out.push_back(OBValue(v));
    return out;
}

// The reader's search screen's engine over the laid-out book: batch after batch until the end, or as asked.
bool runSearch(FLSearchController* search, const SearchOptions& o) {
    search->setSearchString(o.query);
    search->beginSearch();
    // Not searching is not enough to end a wait: the controller must also have a batch to show or
    // have completed.
    auto idle = [search] { return !search->isSearching() && (search->hasPartialResults() || search->searchWasCompleted()); };
    if (!foliansBookRunUntil(idle, kBatchBound)) return false;
    // Without batch this goes on until no results are pending. With --more 1 it passes once, as 0
    // < 1, and stops at 1; with a bare --batch more is 0 and nothing further is loaded.
    for (int64_t batch = 0; search->hasPartialResults() && (!o.batch || batch < o.more); ++batch) {
        search->loadMore();
        // Each wait gets the whole bound again, so a search of many batches may take longer than
        // kBatchBound in all.
        if (!foliansBookRunUntil(idle, kBatchBound)) return false;
    }
    return true;
}

// The reader's search opens a PDF's pages from its file without a password, so a locked one would read as a
// book without the words: refused as the PDF commands refuse it.
bool refuseLockedPdf(const std::string& book, Ref<OBError>* error) {
    // Answers true, with the error set, only for a PDF that opens and is locked. One that does not
    // open answers false and is left to the steps after this.
    if (!foliansBookNamesPdf({"search", book})) return false;
    Ref<GFPDFDocument> pdf = GFPDFDocument::makeWithPath(book, nullptr);
    if (!pdf || !pdf->isLocked()) return false;
    *error = OBError::make(std::string(AssetEngineErrorDomain), DXPDFPluginErrorCancelled,
                           "The PDF needs a password, which search cannot take");
    return true;
}

int searchBook(const SearchOptions& o) {
    Ref<OBError> error;
    if (refuseLockedPdf(o.book, &error)) return foliansBookFailed(error);
    std::optional<FoliansBookPagination> run = foliansBookPaginateBook(o.book, o.reader, &error);
    if (!run) return foliansBookFailed(error);
    const std::vector<Ref<FLDocumentPageCount>> documents = run->controller->paginationInfo();
    DXBookInfo* book = run->reader->book();
    // Pagination put every document it laid out into the index and saved it; it comes back from its file.
    const FoliansBookIndexView before = foliansBookViewOfIndex(book->databaseKey(), o.query, documents);
    Ref<FLSearchController> search = FLSearchController::make();
    search->setSearchBook(book);
    search->setConfiguration(run->reader->configuration());
    // The total is signed, and a negative one would become a huge count as uint64_t, so it is
    // raised to 0 first.
    search->setPageCount(uint64_t(std::max<int64_t>(0, run->controller->pageTotal())));
    if (!runSearch(search.get(), o)) {
        // The search may still be running when the wait gives up, so it is stopped before the
        // command returns.
        search->cancelSearch();
        return foliansBookFailed(OBError::make("FoliansBookErrorDomain", 1, "the search did not finish in time"));
    }
    // Bare pointers by ordinal; the references in documents keep the records alive while the map
    // is used.
    std::map<int64_t, FLDocumentPageCount*> records;
    for (const Ref<FLDocumentPageCount>& record : documents) records[record->documentOrdinal()] = record.get();
    OBArray results;
    std::set<int64_t> searched;
    for (const Ref<FLSearchResult>& r : search->results()) {
        // Noted before the limit is tested, so a document whose results are not printed still
        // counts as searched.
        searched.insert(r->ordinal());
        if (int64_t(results.size()) >= o.limit) continue;
        FLDocumentPageCount* record = records.count(r->ordinal()) ? records[r->ordinal()] : nullptr;
        // A result gets a page only if its offset lies inside its document. In one that starts on
        // page 12 and has 5 pages, offsets 0 to 4 pass, and offset 3 is page 15.
        const bool placed = record && r->pageOffset() >= 0 && r->pageOffset() < record->pageCount();
        results.push_back(OBValue(OBDictionary{{"ordinal", OBValue(r->ordinal())},
                                               {"pageOffset", placed ? OBValue(r->pageOffset()) : OBValue()},
                                               {"page", placed ? OBValue(record->pageNumber() + r->pageOffset()) : OBValue()},
                                               {"pageTitle", r->pageTitle().empty() ? OBValue() : OBValue(r->pageTitle())},
                                               {"text", OBValue(r->text())},
                                               {"range", OBValue(OBArray{OBValue(int64_t(r->searchStringRange().location)),
                                                                         OBValue(int64_t(r->searchStringRange().length))})}}));
    }
    // Every candidate the search reached was searched, with or without a match.
    for (const Ref<FLDocumentPageCount>& record : documents) {
        const int64_t ordinal = record->documentOrdinal();
        // After an unfinished search only the documents up to the last one with a match are sure
        // to have been reached: matches in 0 and 4 add 1 to 3, unless skipped, but not 5. Without
        // a match the limit is -1 and nothing is added. Inserting never moves the limit, as what
        // goes in lies at or below it.
        if (!before.skipped.count(ordinal) && (search->searchWasCompleted() || ordinal <= (searched.empty() ? -1 : *searched.rbegin())))
            searched.insert(ordinal);
    }
    std::set<int64_t> indexed;
    if (Ref<FLTextIndex> index = FLTextIndex::bookIndexWithName(book->databaseKey())) {
        // A document the index lacked before and holds now was added by the search.
        for (int64_t ordinal : before.missing)
            if (index->containsTextUnitWithOrdinal(uint64_t(ordinal))) indexed.insert(ordinal);
        // Saved before the index is removed by name, since the next run is to find the added
        // documents in its file.
        index->save();
        VXTextIndex::removeTextIndexWithName(index->name());
    }
    const int64_t total = run->controller->pageTotal();
    // Pages whose text could not be read were not searched: the answer is partial, and says why.
    OBArray unreadable;
    // The indexes count from 0 and the printed pages from 1.
    for (const auto& [index, reason] : search->unreadablePages())
        unreadable.push_back(OBValue(OBDictionary{{"page", OBValue(index + 1)}, {"reason", OBValue(reason)}}));
    // One unreadable page makes the answer partial even when the search ran to its end, so partial
    // and completed can both be true.
    const bool partial = search->hasPartialResults() || !unreadable.empty(), completed = search->searchWasCompleted();
    const int64_t matches = int64_t(search->results().size());
    // The flags and the count were read above because the search is let go here, before the
    // pagination controller quits.
    search = nullptr;
    run->controller->quit();
    return foliansBookPrintJSON(OBValue(OBDictionary{{"query", OBValue(o.query)},
                                                     {"pageCount", total == FLPaginationController::kNotFound ? OBValue() : OBValue(total)},
                                                     {"fromCache", OBValue(run->fromCache)},
                                                     {"documents", OBValue(int64_t(documents.size()))},
                                                     {"searched", OBValue(arrayOf(searched))},
                                                     {"skipped", OBValue(int64_t(before.skipped.size()))},
                                                     {"indexed", OBValue(arrayOf(indexed))},
                                                     {"matches", OBValue(matches)},
                                                     {"partial", OBValue(partial)},
                                                     {"completed", OBValue(completed)},
                                                     {"unreadable", OBValue(std::move(unreadable))},
                                                     {"results", OBValue(std::move(results))}}));
}

}  // namespace

// Sorts each document as skipped, missing or neither; neither means the index holds it and cannot
// rule it out. Without an index both sets stay empty.
FoliansBookIndexView foliansBookViewOfIndex(const std::string& key, const std::string& query,
                                            const std::vector<Ref<FLDocumentPageCount>>& documents) {
    FoliansBookIndexView view;
    Ref<FLTextIndex> index = FLTextIndex::bookIndexWithName(key);
    if (!index) return view;
    Ref<FLTextIndexQueryResult> candidates = index->queryForString_maxOrdinal(query, int64_t(documents.size()));
    for (const Ref<FLDocumentPageCount>& record : documents) {
        const uint64_t ordinal = uint64_t(record->documentOrdinal());
        bool missing = false;
        // A missing document is still a candidate, since an index that lacks it cannot rule it
        // out. Without a query result every document is skipped.
        if (!candidates || !candidates->isCandidateOrdinal_isMissing(ordinal, &missing)) view.skipped.insert(int64_t(ordinal));
        else if (missing) view.missing.insert(int64_t(ordinal));
    }
    return view;
}

// The parser and the command are handed over apart, so searchBook sees only options that passed
// the checks in parseSearch.
int foliansBookSearch(const std::vector<std::string>& args) {
    return foliansBookRunCommand(args, kSearchUsage, &parseSearch, &searchBook);
}
