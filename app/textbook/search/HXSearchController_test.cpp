/*
 * Runs the search controller against a small book written before each fixture test and checks what
 * reaches the caller: result lists, suggestions, recent queries, callbacks and notices. Loading
 * and querying finish after the call that starts them, so the tests pump until a flag or callback
 * shows, and drain before claiming that something did not happen. Queries need a loaded index, so
 * the tests load first unless the unloaded state is the point. The last test instead imports a
 * publication from disk and follows its glossary terms through anchor lookup to the search's
 * summaries.
 */
#include "app/textbook/search/HXSearchController.h"

#include "app/textbook/search/HXModelSearchResult.h"
#include "app/textbook/search/testing/HXSearchTestPackage.h"
#include "app/import/textbook/PFQWTesting.h"
#include "app/textbook/glossary/HXGlossaryTesting.h"
#include "app/textbook/model/HXModelStorageAnchor.h"
#include "app/textbook/model/HXOrivanePubController.h"
#include "platform/frameworks/rvutility/RVUTemporaryDirectory.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/dispatch/OBTestPump.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>

namespace {

class HXSearchControllerTest : public testing::Test {
protected:
    void SetUp() override { package.writeSearchBook(); }
    // A failing assertion leaves only this helper, not the test that called it; the test is marked
    // failed but its body runs on.
    void load() {
        controller->loadIndex();
        ASSERT_TRUE(OBTestPump::runUntil([&] { return controller->indexLoaded(); }));
    }
    // Starts a query and pumps until its callback arrives; false means it did not come within the
    // limit. The index must be loaded first, since an earlier query gets no callback.
    bool run(bool suggestions, const std::string& query) {
        bool called = false;
        if (suggestions) controller->suggestionsForSearchString(query, [&] { called = true; });
        else controller->searchForString(query, [&] { called = true; });
        return OBTestPump::runUntil([&] { return called; }, 10);
    }
    // Joins term and CFI into one string, such as light@/6/2!/4/2, and keeps the order, so one
    // comparison checks text, place and sorting together.
    static std::vector<std::string> terms(const HXSearchController::Results& results) {
        std::vector<std::string> out;
        for (const auto& r : results) out.push_back(r->term() + "@" + r->cfi());
        return out;
    }

    HXSearchTestPackage package;
    // Must stay below the package: members are built in declaration order and this initializer
    // reads package.root. The book's files come later, in SetUp, but still before a test can load
    // them.
    Ref<HXSearchController> controller = HXSearchController::makeWithDocumentRoot(package.root.get());
};

}  // namespace

TEST_F(HXSearchControllerTest, AQueryBeforeTheIndexLoadsStartsTheLoadAndNeverCallsBack) {
    OBAssertionCapture capture;
    bool called = false;
    controller->searchForString("light", [&] { called = true; });
    EXPECT_TRUE(capture.contains("Tried to search while index was not loaded."));
    // Nothing here calls loadIndex, so the load that completes is the one the refused query
    // started.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return controller->indexLoaded(); }));
    // The loaded flag may turn true while work is still queued; draining gives a late callback its
    // chance to show up before the check.
    OBTestPump::drain();
    EXPECT_FALSE(called);
}

TEST_F(HXSearchControllerTest, ResultsSplitIntoTextAndMediaWithTopListsInTheirOrders) {
    load();
    // The blanks and the newline around the word are dropped, as the stored query on the next line
    // shows.
    ASSERT_TRUE(run(false, "  light \n"));
    EXPECT_EQ(controller->currentQuery(), "light");
    // Document order: the glossary first, then by page.
    EXPECT_EQ(terms(controller->textSearchResults()),
              (std::vector<std::string>{"light reaction@/6/8!/4/2", "light reaction@/6/8!/4/4", "light@/6/2!/4/2", "light@/6/4!/4/2"}));
    // The top list keeps one glossary hit.
    EXPECT_EQ(terms(controller->topTextSearchResults()),
              (std::vector<std::string>{"light reaction@/6/8!/4/2", "light@/6/2!/4/2", "light@/6/4!/4/2"}));
    EXPECT_TRUE(controller->mediaSearchResults().empty());
    // Counts the full lists, four text hits and no media hits, rather than the three entries of
    // the top list.
    EXPECT_EQ(controller->searchResultCount(), 4u);
    // The index's own page labels stand; without pagination the others are "-".
    std::vector<std::string> labels;
    for (const auto& r : controller->textSearchResults()) labels.push_back(r->displayPageNumber());
    EXPECT_EQ(labels, (std::vector<std::string>{"-", "-", "3", "5"}));

    ASSERT_TRUE(run(false, "photon"));
    // The result carries the word form found in the book, photons, and not the typed photon: a
    // single-word query also reaches other forms of the same stem and reports each under its own
    // text.
    EXPECT_EQ(terms(controller->mediaSearchResults()), (std::vector<std::string>{"photons@/6/6!/4/2"}));
    EXPECT_EQ(controller->topMediaSearchResults().size(), 1u);
}

TEST_F(HXSearchControllerTest, SuggestionsCountTheirPlacesAndRecentsKeepTen) {
    load();
    ASSERT_TRUE(run(true, "light"));
    const auto& suggestions = controller->suggestionResults();
    ASSERT_FALSE(suggestions.empty());
    EXPECT_EQ(suggestions.front(), "light reaction") << "the glossary's rank leads at an equal prefix";
    // Suggestions and counts are parallel lists, so the position found in one is used to read the
    // other.
    const auto at = std::find(suggestions.begin(), suggestions.end(), "light");
    ASSERT_NE(at, suggestions.end());
    EXPECT_EQ(controller->suggestionOccurenceCounts()[size_t(at - suggestions.begin())], 2u) << "one place in each paragraph";
    EXPECT_EQ(controller->recentSearchCount(), 0u) << "suggestions are not searches";

    // Searching the same text twice must leave a single recent entry.
    ASSERT_TRUE(run(false, "light"));
    ASSERT_TRUE(run(false, "light"));
    EXPECT_EQ(controller->recentSearchCount(), 1u);
    EXPECT_EQ(controller->recentSearchQueryAtIndex(0), "light");
    // This is the number of hits the search had, four for this word, and not the number of times
    // it was run, which would be two.
    EXPECT_EQ(controller->recentSearchCountAtIndex(0), 4);
    // Together with the earlier word this makes eleven distinct queries for ten places. The newest
    // sits at index 0, so query9 leads, query0 is last and the earlier word has dropped out.
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(run(false, "query" + std::to_string(i)));
    EXPECT_EQ(controller->recentSearchCount(), 10u);
    EXPECT_EQ(controller->recentSearchQueryAtIndex(0), "query9");
    EXPECT_EQ(controller->recentSearchQueryAtIndex(9), "query0") << "the oldest went";
    // One past the last entry gives an empty string.
    EXPECT_EQ(controller->recentSearchQueryAtIndex(10), "");
}

TEST_F(HXSearchControllerTest, ASupersededQueryNeverCallsBackAndTheNextGetsItsOwnTexts) {
    load();
    bool first = false, second = false;
    controller->searchForString("photon", [&] { first = true; });
    controller->searchForString("light", [&] { second = true; });
    // Only the second callback is waited for; the drain after it would let the first one arrive if
    // it were still pending.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return second; }, 10));
    OBTestPump::drain();
    EXPECT_FALSE(first);
    EXPECT_EQ(controller->currentQuery(), "light");
    EXPECT_TRUE(controller->mediaSearchResults().empty()) << "no photon of the first query";
    EXPECT_EQ(controller->textSearchResults().size(), 4u);
}

TEST_F(HXSearchControllerTest, PageTokensUnloadAndAFailedLoad) {
    // A token is the prefix, a label and, after a comma, the page index. The index is taken as
    // written: 14,13 gives 13, and a label such as iv need not be a number. A negative index gives
    // OBNotFound, a missing one gives 0, and text without the prefix gives an empty label and 0.
    struct Case {
        const char* token;
        bool encoded;
        const char* label;
        uint64_t index;
    } cases[] = {
        {"kHXSearchControllerPageNumberToken-14,13", true, "14", 13},
        {"kHXSearchControllerPageNumberToken-iv,3", true, "iv", 3},
        {"kHXSearchControllerPageNumberToken-x,-2", true, "x", OBNotFound},
        {"kHXSearchControllerPageNumberToken-x", true, "x", 0},
        {"14", false, "", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HXSearchController::isEncodedResultForPageNumber(c.token), c.encoded) << c.token;
        EXPECT_EQ(HXSearchController::displayNumberStringFromEncodedPageNumberResult(c.token), c.label) << c.token;
        EXPECT_EQ(HXSearchController::absolutePageIndexFromEncodedPageNumberResult(c.token), c.index) << c.token;
    }
    load();
    controller->unloadIndex();
    EXPECT_FALSE(controller->indexLoaded());
    load();
    EXPECT_TRUE(controller->indexLoaded()) << "it loads again";

    HXSearchTestPackage broken;
    broken.writeIndex("<ts>", "index", "");
    Ref<HXSearchController> failing = HXSearchController::makeWithDocumentRoot(broken.root.get());
    std::atomic<int> announced{0}, failed{0};
    OBNotificationCenter* center = OBNotificationCenter::defaultCenter();
    // Both observers are limited to the failing controller, so the loads of the fixture's
    // controller are not counted, and both are added before the load starts so that no notice is
    // missed.
    Ref<OBObject> observer = center->addObserverForName_object_queue_usingBlock(
        HXSearchControllerDidLoadIndex, failing.get(), nullptr, [&](OBNotification*) { ++announced; });
    Ref<OBObject> failure = center->addObserverForName_object_queue_usingBlock(
        HXSearchControllerDidFailToLoadIndex, failing.get(), nullptr, [&](OBNotification*) { ++failed; });
    OBAssertionCapture capture;
    failing->loadIndex();
    ASSERT_TRUE(OBTestPump::runUntil([&] { return failed.load() > 0; }, 10)) << "whoever waits for the index hears the failure";
    OBTestPump::drain();
    // Loaded turns true after a failure as well, so it only says that loading has ended;
    // indexLoadFailed tells the two outcomes apart.
    EXPECT_TRUE(failing->indexLoaded());
    EXPECT_TRUE(failing->indexLoadFailed());
    EXPECT_EQ(announced.load(), 0) << "a failed load is not announced as loaded";
    EXPECT_EQ(failed.load(), 1);
    // The blocks hold references to the local counters, so they are removed before those go out of
    // scope.
    center->removeObserver(observer.get());
    center->removeObserver(failure.get());
}

TEST(HXSearchController, TheImporterFillsTheGlossaryAndTermSummariesComeFromItsDocuments) {
    // The fixture's last chapter, named as the package's glossary, with one navigation point a term.
    textbookfixture::Package package;
    package.chapters.back().sections = {"Cell  Wall", " ", "Membrane"};
    Ref<RVUTemporaryDirectory> temp = RVUTemporaryDirectory::make();
    const std::string folder = textbookfixture::write(package, temp->path() + "/book.folians");
    std::string opf;
    {
        // The inner scope closes the stream before the same file is written again below.
        std::ifstream in(folder + "/OPS/content.opf");
        opf.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The closing package tag is 10 characters long, so exactly that tag is replaced and then put
    // back after the guide. The href is relative to the OPS folder, hence the /OPS/glossary.xhtml
    // path expected later.
    opf.replace(opf.find("</package>"), 10, "<guide><reference type=\"glossary\" href=\"glossary.xhtml\"/></guide></package>");
    textbookfixture::writeFile(folder + "/OPS/content.opf", opf);
    // Both terms are defined by the glossary chapter's document.
    textbookfixture::writeFile(folder + "/OPS/glossary.xhtml",
                               "<?xml version=\"1.0\"?><html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>Glossary</title>"
                               "</head><body><dl><dt data-glossary=\"term\">Membrane</dt><dd data-glossary=\"definition\">"
                               "<p>A thin layer.</p></dd></dl></body></html>");

    HXGlossaryTestBook book;
    Ref<OBError> error;
    ASSERT_TRUE(HXOrivanePubController::readAppPubFileToDocumentRoot_url_error(book.root.get(), folder, &error))
        << (error ? error->description() : "");
    HXModelGlossary* glossary = book.glossary();
    ASSERT_EQ(glossary->entryCount(), 2u) << "the blank term is no entry";
    // The double space survives in the stored term; only the lookup at the end of this test treats
    // it like a single one.
    EXPECT_EQ(glossary->entryAtIndex(0)->term(), "Cell  Wall");
    EXPECT_EQ(glossary->entryAtIndex(1)->term(), "Membrane");
    EXPECT_TRUE(glossary->entryAtIndex(0)->loadedFromOrivanePub());
    EXPECT_EQ(glossary->entryAtIndex(0)->orivanePubRelativePath(), "/OPS/glossary.xhtml");
    EXPECT_FALSE(glossary->orivanePubURL().empty());

    // A search hit's CFI into the glossary document resolves to its entry.
    Ref<OBObject> anchor = obSend<Ref<HXModelStorageAnchor>>(book.root.get(), obSel("modelStorageAnchorForCfi:shallow:error:"),
                                                             std::string("book#epubcfi(/6/6[c3ref]!/4/2:0)"), true,
                                                             static_cast<Ref<OBError>*>(nullptr));
    ASSERT_TRUE(anchor);
    // Entry 1 is Membrane, the term that the glossary document marks up.
    EXPECT_EQ(dynamic_cast<HXModelStorageAnchor*>(anchor.get())->glossaryEntry(), Ref<OBObject>(glossary->entryAtIndex(1)));

    // The search's term summaries reach the entries; the body is the importer's glossary document read.
    Ref<HXSearchController> search = HXSearchController::makeWithDocumentRoot(book.root.get());
    EXPECT_EQ(search->summaryForGlossaryTerm("membrane"), "A thin layer.");
    // Matches the stored term despite different case and one space instead of two. The document
    // holds a single definition, and its text is expected for both terms.
    EXPECT_EQ(search->summaryForGlossaryTerm("CELL WALL"), "A thin layer.");
    EXPECT_EQ(search->summaryForGlossaryTerm("cytoplasm"), "");
}
