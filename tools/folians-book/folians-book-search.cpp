#include "tools/folians-book/folians-book-search.h"

#include "tools/folians-book/folians-book-paginate.h"
#include "tools/folians-book/folians-book-reader.h"
#include "tools/support/ToolArguments.h"

#include "app/reader/bookmodel/DXBookInfo.h"
#include "app/reader/bookmodel/FLDocumentPageCount.h"
#include "app/reader/bookmodel/FLLocation.h"
#include "app/reader/epub/FLEPubContentViewController.h"
#include "app/reader/search/FLTextIndex.h"
#include "app/reader/search/FLTextIndexQueryResult.h"

#include "platform/core/OBCharacterSet.h"
#include "platform/core/OBString.h"
#include "platform/web/dom/DOMCharacterData.h"
#include "platform/web/dom/DOMDocument.h"
#include "platform/web/dom/DOMRange.h"
#include "platform/web/editing/WebTextFinder.h"

#include <algorithm>

namespace {

constexpr const char* kSearchUsage =
    "usage: folians-book search BOOK WORDS [--limit N] [--width W --height H] [--size-step N] "
    "[--layout paged|vertical|horizontal]";
// A query is at most a line; the index says how short one may be.
constexpr size_t kLongestQuery = 256;
// Characters of the text around a match printed on each side.
constexpr uint64_t kContext = 30;

struct SearchOptions {
    std::string book, query;
    int64_t limit = 100;  // results printed (the reader's search shows them a hundred at a time)
    FoliansBookReaderOptions reader;
};

SearchOptions parseSearch(ToolArguments& args) {
    SearchOptions o;
    while (!args.atEnd()) {
        if (o.reader.take(args)) continue;
        if (args.take("--limit")) o.limit = args.takeInteger("--limit", 1, 100000);
        else if (o.book.empty() && !args.nextIsOption()) o.book = args.takeName("BOOK");
        else if (o.query.empty() && !args.nextIsOption()) o.query = obStringByTrimmingCharactersInSet(args.takeName("WORDS"), *OBCharacterSet::whitespaceAndNewlineCharacterSet());
        else args.failUnexpected();
    }
    if (o.book.empty() || o.query.empty()) ToolArguments::fail("search needs a BOOK and WORDS");
    if (!FLTextIndex::isSearchableQuery(o.query) || o.query.size() > kLongestQuery)
        ToolArguments::fail("search takes from 3 characters (1 of Chinese, Japanese or Korean) to 256 bytes of words");
    return o;
}

// The text around a match, its blanks folded.
std::string contextOf(DOMDocument* document, const WebTextMatch& match) {
    Ref<DOMRange> around = DOMRange::make(document);
    auto* end = dynamic_cast<DOMCharacterData*>(match.endNode);
    around->setStart_offset(match.startNode, match.startOffset > kContext ? match.startOffset - kContext : 0);
    around->setEnd_offset(match.endNode, end ? std::min(end->length(), match.endOffset + kContext) : match.endOffset);
    std::string out;
    bool blank = false;
    for (char c : around->text()) {
        const bool space = c == ' ' || c == '\n' || c == '\t' || c == '\r';
        if (space) {
            blank = !out.empty();
            continue;
        }
        if (blank) out += ' ';
        out += c;
        blank = false;
    }
    return out;
}

struct Search {
    Search(const SearchOptions& o, FoliansBookPagination& r, FLTextIndex* i) : options(o), run(r), index(i) {}
    const SearchOptions& options;
    FoliansBookPagination& run;
    FLTextIndex* index;
    OBArray results, searched, indexed;
    int64_t matches = 0, skipped = 0;

    // The document's matches, each on its page; false (with the error) when it does not lay out.
    bool searchDocument(FLDocumentPageCount* record, bool missing, Ref<OBError>* error) {
        const int64_t ordinal = record->documentOrdinal();
        FLEPubContentViewController* chapter =
            foliansBookGoTo(run.reader.get(), FLLocation::makeWithOrdinal(ordinal).get(), error);
        if (!chapter) return false;
        PaginatingWebView* view = chapter->webView();
        DOMDocument* document = view->mainFrameDocument();
        if (!document) return true;
        // A document the index lacked goes into it from the page loaded, as the reader's search does.
        if (missing && index) {
            index->indexTextUnit_withOrdinal_indexSynchronously(view->textContent(), uint64_t(ordinal), true);
            indexed.push_back(OBValue(ordinal));
        }
        searched.push_back(OBValue(ordinal));
        for (const WebTextMatch& match : WebTextFinder(document).findAll(options.query, WebFindCaseInsensitive)) {
            ++matches;
            if (int64_t(results.size()) >= options.limit) continue;
            Ref<DOMRange> range = DOMRange::make(document);
            range->setStart_offset(match.startNode, match.startOffset);
            range->setEnd_offset(match.endNode, match.endOffset);
            const OBRange pages = view->pageRangeForDOMRange(range.get());
            const bool placed = !pages.isNotFound() && int64_t(pages.location) < record->pageCount();
            results.push_back(OBValue(OBDictionary{
                {"ordinal", OBValue(ordinal)},
                {"pageOffset", placed ? OBValue(int64_t(pages.location)) : OBValue()},
                {"page", placed ? OBValue(record->pageNumber() + int64_t(pages.location)) : OBValue()},
                {"text", OBValue(contextOf(document, match))}}));
        }
        return true;
    }
};

int searchBook(const SearchOptions& o) {
    Ref<OBError> error;
    std::optional<FoliansBookPagination> run = foliansBookPaginateBook(o.book, o.reader, &error);
    if (!run) return foliansBookFailed(error);
    const std::vector<Ref<FLDocumentPageCount>> documents = run->controller->paginationInfo();
    // Pagination put every document it laid out into the index and saved it; it comes back from its file.
    Ref<FLTextIndex> index = FLTextIndex::bookIndexWithName(run->reader->book()->databaseKey());
    Ref<FLTextIndexQueryResult> candidates = index ? index->queryForString_maxOrdinal(o.query, int64_t(documents.size())) : nullptr;
    Search search(o, *run, index.get());
    // No index: every document is searched. An index that holds the whole book and rules it all out: none is.
    for (const Ref<FLDocumentPageCount>& record : documents) {
        bool missing = !index;
        if (index && (!candidates || !candidates->isCandidateOrdinal_isMissing(uint64_t(record->documentOrdinal()), &missing))) {
            ++search.skipped;
            continue;
        }
        if (!search.searchDocument(record.get(), missing, &error)) return foliansBookFailed(error);
    }
    if (index) {
        index->save();
        VXTextIndex::removeTextIndexWithName(index->name());
    }
    const int64_t total = run->controller->pageTotal();
    run->controller->quit();
    return foliansBookPrintJSON(OBValue(OBDictionary{{"query", OBValue(o.query)},
                                                     {"pageCount", total == FLPaginationController::kNotFound ? OBValue() : OBValue(total)},
                                                     {"fromCache", OBValue(run->fromCache)},
                                                     {"documents", OBValue(int64_t(documents.size()))},
                                                     {"searched", OBValue(std::move(search.searched))},
                                                     {"skipped", OBValue(search.skipped)},
                                                     {"indexed", OBValue(std::move(search.indexed))},
                                                     {"matches", OBValue(search.matches)},
                                                     {"results", OBValue(std::move(search.results))}}));
}

}  // namespace

int foliansBookSearch(const std::vector<std::string>& args) {
    return foliansBookRunCommand(args, kSearchUsage, &parseSearch, &searchBook);
}
