#include "app/reader/search/FLSearchViewController.h"

#include "app/reader/search/FLSearchController.h"
#include "app/reader/search/FLSearchResult.h"
#include "app/reader/search/FLTextIndex.h"

#include "app/reader/bookmodel/DXBookInfo.h"
#include "app/reader/bookmodel/FLAnchorPathLocation.h"
#include "app/reader/bookmodel/FLBookDatabaseTesting.h"
#include "app/reader/bookmodel/FLBookProtocolCache.h"

#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXTesting.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// The reader's pagination controller as the screen asks it, by name.
class TPagination : public OBObject {
public:
    // The upper bound for page queries: "300" would name a page, "301" does not.
    int64_t total = 300;
    // Document ordinal to its first page, counted from 1. A result at offset 4 in document 0 is
    // therefore on page 1 + 4 = 5. An ordinal missing here, such as 5, answers OBNotFound, which
    // is how the tests get a result without a page.
    std::map<int64_t, int64_t> firstPages{{0, 1}, {1, 40}};
    int64_t pageTotal() { return total; }
    int64_t pageNumberForDocumentOrdinal(int64_t ordinal) {
        auto it = firstPages.find(ordinal);
        return it == firstPages.end() ? int64_t(OBNotFound) : it->second;
    }
    // Titles stop at page 40, so one table covers both forms of the page row: "Page 12 — Overture"
    // and a bare "Page 40".
    std::string titleForChapterAtPageNumber(int64_t page) { return page < 40 ? "Overture" : ""; }
    static Ref<TPagination> make() {
        // The initializer of a function-local static runs once per process, so the class is
        // registered before the first instance exists and not again for later fixtures.
        static bool once = [] {
            OBRegistry::shared()
                .def<TPagination, OBObject>("TSearchScreenPagination")
                .exposed("pageTotal", &TPagination::pageTotal)
                .exposed("pageNumberForDocumentOrdinal:", &TPagination::pageNumberForDocumentOrdinal)
                .exposed("titleForChapterAtPageNumber:", &TPagination::titleForChapterAtPageNumber);
            return true;
        }();
        (void)once;
        return adopt(new TPagination());
    }
};

// The book view controller's side, written down.
class TReader : public OBObject {
public:
    // Requests in order of arrival. The fixture makes a new reader for each test, so nothing
    // carries over.
    std::vector<std::string> calls;
    // A null result is a request of its own: cancelling the search sends it, and it is logged
    // apart from a real reveal.
    void reveal(UXViewController*, OBObject* result, bool) { calls.push_back(result ? "reveal" : "reveal none"); }
    void turnToPage(UXViewController*, int64_t page, bool) { calls.push_back("page " + std::to_string(page)); }
    void turnToLocation(UXViewController*, FLLocation* location, bool) {
        // Only an anchor location can be spelled out as path#anchor; any other kind, or null, is
        // logged as "location ?" and fails the comparison instead of crashing.
        auto* anchor = dynamic_cast<FLAnchorPathLocation*>(location);
        calls.push_back("location " + (anchor ? anchor->path() + "#" + anchor->anchor() : std::string("?")));
    }
    static Ref<TReader> make() {
        static bool once = [] {
            OBRegistry::shared()
                .def<TReader, OBObject>("TSearchScreenReader")
                .exposed("searchViewController:revealSearchResult:animated:", &TReader::reveal)
                .exposed("searchViewController:turnToPageNumber:animated:", &TReader::turnToPage)
                .exposed("searchViewController:turnToLocation:animated:", &TReader::turnToLocation);
            return true;
        }();
        (void)once;
        return adopt(new TReader());
    }
};

// The body is pasted in unescaped, so callers must pass well-formed markup. The epub prefix is
// declared for the epub:type attributes of the navigation document.
std::string xhtml(const std::string& body) {
    return "<?xml version=\"1.0\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\" xmlns:epub=\"http://www.idpf.org/2007/ops\">"
           "<head><title>t</title></head><body>" + body + "</body></html>\n";
}

// A chapter with a word in it and a page list naming a printed page "XII".
std::map<std::string, std::string> pagedBook() {
    // The tests depend on several details agreeing. The spine holds only ch0.xhtml, which makes it
    // ordinal 0; the page list's "#p12" must match the paragraph's id; and "xylophonist" occurs
    // once, which gives the "1 result" expected later. Links are relative to the OEBPS folder, so
    // the location reported is OEBPS/ch0.xhtml#p12.
    return {{"OEBPS/content.opf",
             "<?xml version=\"1.0\"?>\n<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\" unique-identifier=\"uid\">"
             "<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:identifier id=\"uid\">search-screen-test</dc:identifier>"
             "<dc:title>Screen</dc:title><dc:language>en</dc:language></metadata><manifest>"
             "<item id=\"nav\" href=\"nav.xhtml\" media-type=\"application/xhtml+xml\" properties=\"nav\"/>"
             "<item id=\"c0\" href=\"ch0.xhtml\" media-type=\"application/xhtml+xml\"/></manifest>"
             "<spine><itemref idref=\"c0\"/></spine></package>\n"},
            {"OEBPS/nav.xhtml", xhtml("<nav epub:type=\"toc\"><ol><li><a href=\"ch0.xhtml\">Overture</a></li></ol></nav>"
                                      "<nav epub:type=\"page-list\"><ol><li><a href=\"ch0.xhtml#p12\">XII</a></li></ol></nav>")},
            {"OEBPS/ch0.xhtml", xhtml("<p id=\"p12\">The xylophonist of the band plays.</p>")}};
}

class FLSearchViewControllerTest : public UXToolkitTest {
protected:
    void SetUp() override {
        // The protocol cache is a shared instance that outlives the test, so it is pointed at this
        // fixture's database before the book is opened and reset to null in TearDown, while _db
        // still exists.
        FLBookProtocolCache::sharedInstance()->setInfoSource(_db.source);
        Ref<OBError> error;
        _book = _db.open(bookdbtest::writeBook(_db.root.path() + "/books/book", pagedBook()), &error);
        ASSERT_TRUE(_book) << (error ? error->description() : "");
        _screen = FLSearchViewController::make();
        // The screen keeps its delegate only weakly; the fixture's _reader member is what keeps it
        // alive.
        _screen->setSearchDelegate(_reader.get());
        _screen->setPaginationController(_pagination.get());
        _screen->searchController()->setSearchBook(_book.get());
    }
    void TearDown() override {
        // The screen goes first, then queued work is drained, and only then is the book's text
        // index removed, so nothing still pending from the screen runs after its index is gone.
        // The book is null when opening failed in SetUp, hence the check.
        _screen = nullptr;
        OBTestPump::drain();
        if (_book) VXTextIndex::removeTextIndexWithName(_book->databaseKey());
        FLBookProtocolCache::sharedInstance()->setInfoSource(nullptr);
        UXToolkitTest::TearDown();
    }
    Ref<FLSearchResult> result(int64_t ordinal, int64_t pageOffset, const std::string& pageTitle) {
        Ref<FLSearchResult> r = FLSearchResult::make();
        r->setOrdinal(ordinal);
        r->setPageOffset(pageOffset);
        r->setPageTitle(pageTitle);
        // The match skips the 4 characters of "The " and covers the 11 of "xylophonist".
        r->setText_matchStart_length("The xylophonist plays.", 4, 11);
        return r;
    }

    // Declared first and so destroyed last, after the book and the screen that use it.
    bookdbtest::BookDatabase _db;
    Ref<DXBookInfo> _book;
    Ref<FLSearchViewController> _screen;
    Ref<TReader> _reader = TReader::make();
    Ref<TPagination> _pagination = TPagination::make();
};

TEST(FLSearchViewControllerRules, PageNumberQueriesArePlainDecimalsWithinTheBook) {
    // The limits are 1 and 300 inclusive. The match is exact, so a leading zero, space or sign
    // disqualifies a query, and the twenty-digit number, too large for 64 bits, must be refused
    // rather than wrap into range.
    const std::vector<std::pair<std::string, std::optional<int64_t>>> cases = {
        {"12", 12}, {"300", 300}, {"1", 1}, {"12a", std::nullopt}, {"0", std::nullopt}, {"301", std::nullopt},
        {"012", std::nullopt}, {"", std::nullopt}, {" 12", std::nullopt}, {"-3", std::nullopt}, {"99999999999999999999", std::nullopt},
    };
    for (const auto& [query, page] : cases) EXPECT_EQ(FLSearchViewController::pageNumberForQuery(query, 300), page) << query;
    const OBArray map = {OBValue(OBDictionary{{"name", OBValue("XII")}, {"href", OBValue("ch0.xhtml#p12")}})};
    // The whole name has to match, apart from case: "xi" is a prefix of "XII" and finds nothing.
    EXPECT_TRUE(FLSearchViewController::physicalPageForQuery(map, "xii"));
    EXPECT_FALSE(FLSearchViewController::physicalPageForQuery(map, "xi"));
}

TEST(FLSearchViewControllerRules, TheEncyclopediaTakesTwoLettersForItsHostAndTheQueryOnlyEncoded) {
    struct Case {
        std::vector<std::string> languages;
        std::string query, expected;
    };
    // The host comes from the first two letters of the first language, lowercased: "de-DE" gives
    // de, "FR" gives fr. An empty list, a single letter, a non-letter or non-ASCII bytes fall back
    // to en, so no odd text reaches the host name. In the last case ?, & and # must be escaped, or
    // they would split the query or start a fragment.
    const std::vector<Case> cases = {
        {{"de-DE", "en"}, "Bach", "https://de.wikipedia.org/wiki/Special:Search?search=Bach"},
        {{}, "a b", "https://en.wikipedia.org/wiki/Special:Search?search=a%20b"},
        {{"x"}, "q", "https://en.wikipedia.org/wiki/Special:Search?search=q"},
        {{"e/"}, "q", "https://en.wikipedia.org/wiki/Special:Search?search=q"},
        {{"\xCE\xB5\xCE\xBB"}, "q", "https://en.wikipedia.org/wiki/Special:Search?search=q"},
        {{"FR"}, "x?y&z#w", "https://fr.wikipedia.org/wiki/Special:Search?search=x%3Fy%26z%23w"},
    };
    for (const Case& c : cases) {
        Ref<OBURL> url = FLSearchViewController::wikipediaURLForQuery_languages(c.query, c.languages);
        ASSERT_TRUE(url) << c.query;
        EXPECT_EQ(url->absoluteString(), c.expected);
    }
    EXPECT_FALSE(FLSearchViewController::wikipediaURLForQuery_languages("", {"en"}));
    Ref<OBURL> web = FLSearchViewController::webSearchURLForQuery("a b&c");
    ASSERT_TRUE(web);
    // The entire query component is the encoded text, with no parameter name before it.
    EXPECT_EQ(web->query().value_or(""), "a%20b%26c");
}

TEST_F(FLSearchViewControllerTest, ThePageNumberRowNamesAPageOfTheBookOrAPrintedPage) {
    _screen->loadViewIfNeeded();
    UXTableView* table = _screen->resultsTable();
    _screen->setSearchString("12");
    EXPECT_EQ(_screen->tableView_numberOfRowsInSection(table, 0), 1);
    EXPECT_EQ(_screen->pageNumberRowText(), "Page 12 — Overture");
    _screen->setSearchString("40");
    EXPECT_EQ(_screen->pageNumberRowText(), "Page 40") << "no chapter title at that page";
    for (const char* no : {"12a", "0", "301"}) {
        _screen->setSearchString(no);
        EXPECT_EQ(_screen->tableView_numberOfRowsInSection(table, 0), 0) << no;
        // The header collapses along with the row, so an empty section takes up no space.
        EXPECT_EQ(_screen->tableView_heightForHeaderInSection(table, 0), 0) << no;
    }
    _screen->setSearchString("12");
    _screen->tableView_didSelectRowAtIndexPath(table, OBIndexPath::indexPathForRow_inSection(0, 0).get());
    // Printed pages: the name in any case, and the row turns to its anchor.
    _screen->setShowPhysicalPages(true);
    _screen->setSearchString("xii");
    ASSERT_EQ(_screen->tableView_numberOfRowsInSection(table, 0), 1);
    // The row shows the name as the book spells it, not as it was typed.
    EXPECT_EQ(_screen->pageNumberRowText(), "Page XII");
    _screen->tableView_didSelectRowAtIndexPath(table, OBIndexPath::indexPathForRow_inSection(0, 0).get());
    // The same row sends two different requests: a numbered page by its number, a printed page by
    // the location of its anchor.
    EXPECT_EQ(_reader->calls, (std::vector<std::string>{"page 12", "location OEBPS/ch0.xhtml#p12"}));
}

TEST_F(FLSearchViewControllerTest, ResultRowsNameTheirChapterAndPageOrThePrintedPageName) {
    // These texts need no loaded view: document 0 starts at page 1, offset 4 makes page 5, and
    // that page lies in "Overture".
    FLSearchViewController::ResultTexts t = _screen->textsForResult(result(0, 4, "").get());
    EXPECT_EQ(t.title, "Overture");
    EXPECT_EQ(t.pageNumber, "5");
    EXPECT_EQ(t.detail, "The xylophonist plays.");
    EXPECT_EQ(t.bold, (OBRange{4, 11}));
    // A document without a page number: no number, no chapter.
    t = _screen->textsForResult(result(5, 0, "").get());
    EXPECT_EQ(t.pageNumber, "");
    EXPECT_EQ(t.title, "");
    // A fixed-layout book's roman page name: no number; the name with the chapter, or alone.
    _book->setDisplayOptions(1);
    t = _screen->textsForResult(result(0, 0, "xii").get());
    EXPECT_EQ(t.pageNumber, "");
    EXPECT_EQ(t.title, "Overture, page xii");
    t = _screen->textsForResult(result(5, 0, "xii").get());
    EXPECT_EQ(t.title, "xii");
    // Document 1 starts at page 40, yet the row says 17: the book's own numeric page name wins
    // over the computed number.
    t = _screen->textsForResult(result(1, 0, "17").get());
    EXPECT_EQ(t.pageNumber, "17") << "a numeric page name numbers the row";
}

TEST_F(FLSearchViewControllerTest, TheStatusRowFollowsTheSearchAndTheFooterTurnsRightToLeft) {
    _screen->setLayoutDirection(1);
    _screen->loadViewIfNeeded();
    EXPECT_GT(_screen->googleButton()->frame().origin.x, _screen->wikipediaButton()->frame().origin.x)
        << "the web search is on the right in a right-to-left layout";
    EXPECT_EQ(FLSearchViewController::statusOf(_screen->searchController()).title, "");
    _screen->setSearchString("xylophonist");
    // The search finishes asynchronously, so the test pumps until the controller reports
    // completion, then drains what is still queued before reading the status and the table.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return _screen->searchController()->searchWasCompleted(); }, 60));
    OBTestPump::drain();
    const FLSearchViewController::Status done = FLSearchViewController::statusOf(_screen->searchController());
    EXPECT_EQ(done.title, "Search Complete");
    EXPECT_EQ(done.detail, "1 result");
    UXTableView* table = _screen->resultsTable();
    ASSERT_EQ(_screen->tableView_numberOfRowsInSection(table, 1), 2) << "the result and the status row";
    // Row 1 of section 1 is the status row. A null path refuses the selection, since with the
    // search complete a tap has nothing to load.
    EXPECT_FALSE(_screen->tableView_willSelectRowAtIndexPath(table, OBIndexPath::indexPathForRow_inSection(1, 1).get()))
        << "nothing more to load";
    _screen->tableView_didSelectRowAtIndexPath(table, OBIndexPath::indexPathForRow_inSection(0, 1).get());
    _screen->searchBarCancelButtonClicked(_screen->searchField());
    // Selecting the result row reveals it; cancelling then sends a reveal with no result.
    EXPECT_EQ(_reader->calls, (std::vector<std::string>{"reveal", "reveal none"}));
    EXPECT_EQ(FLSearchViewController::resultCountText(0), "No results");
    EXPECT_EQ(FLSearchViewController::resultCountText(250), "250 results");
}

}  // namespace
