/*
 * Runs the view document against fixture files written to a temporary folder of each test. The
 * tests cover finding text, purging, locked documents, page trees with false counts, and how many
 * pages a search leaves loaded. Several rely on the cache's side effects, so the order of calls
 * inside a test matters.
 */
#include "GFPDFViewDocument.h"

#include "GFPDFSelection.h"
#include "GFPDFTesting.h"
#include "GFPDFViewPage.h"
#include "platform/testing/OBTestPeakMemory.h"

TEST(GFPDFViewDocument, FindIgnoresCaseAcrossPagesAndContinuesFromASelection) {
    GFPDFFixtureFolder files;
    auto doc = GFPDFViewDocument::makeWithDocument(files.open("outline"));
    auto hits = doc->findString("fOx");
    struct Row { int64_t page; const char* text; };
    // In page order, and within a page in text order. The comparison uses folded copies, but a
    // hit's string keeps the case the page has.
    const Row expected[] = {{0, "Fox"}, {2, "fox"}, {2, "FOX"}};
    ASSERT_EQ(hits.size(), std::size(expected));
    for (size_t i = 0; i < hits.size(); ++i) {
        EXPECT_EQ(hits[i]->page()->index(), expected[i].page) << i;
        EXPECT_EQ(hits[i]->string(), expected[i].text) << i;
    }
    auto next = doc->findString_fromSelection("FOX", hits[0].get());
    ASSERT_TRUE(next);
    EXPECT_TRUE(next->isEqual(hits[1].get()));
    EXPECT_FALSE(doc->findString_fromSelection("fox", hits[2].get()));
    EXPECT_FALSE(doc->findString_fromSelection("", nullptr));
    EXPECT_TRUE(doc->findString("giraffe").empty());
}

TEST(GFPDFViewDocument, PurgedPagesAreFreedAndLoadAgain) {
    GFPDFFixtureFolder files;
    auto doc = GFPDFViewDocument::makeWithDocument(files.open("outline"));
    std::string before = doc->pageAtIndex(1)->string();
    for (int64_t i = 0; i < doc->pageCount(); ++i) doc->pageAtIndex(i)->string();
    EXPECT_EQ(doc->numberOfLoadedPages(), 4u);
    // The strong reference made here ends with the statement, which leaves the cache as the owner;
    // the purge must therefore destroy the page.
    Weak<GFPDFViewPage> first(doc->pageAtIndex(0));
    doc->purgePagesBeforeIndex(2);
    EXPECT_EQ(doc->numberOfLoadedPages(), 2u);
    EXPECT_TRUE(first.expired());
    EXPECT_EQ(doc->pageAtIndex(1)->string(), before);
    doc->purgeAllPages();
    EXPECT_EQ(doc->numberOfLoadedPages(), 0u);
    // The fixture has four pages, so 4 is the first index out of range.
    EXPECT_FALSE(doc->pageAtIndex(4));
}

TEST(GFPDFViewDocument, ALockedDocumentShowsNoPagesUntilUnlocked) {
    GFPDFFixtureFolder files;
    auto doc = GFPDFViewDocument::makeWithDocument(files.open("password"));
    EXPECT_TRUE(doc->isLocked());
    EXPECT_EQ(doc->pageCount(), 0);
    EXPECT_FALSE(doc->pageAtIndex(0));
    EXPECT_TRUE(doc->unlockWithPassword(GFPDFFixtureWriter::userPassword));
    EXPECT_EQ(doc->pageCount(), 2);
    EXPECT_EQ(doc->findString("SECRET").size(), 2u);
}

// Page trees that claim or share far more pages than the file holds: each node is believed once.
TEST(GFPDFViewDocument, HostilePageTreesShowOnlyThePagesTheyHold) {
    GFPDFFixtureFolder files;
    struct Row {
        const char* fixture;
        int64_t pages;
        const char* lastText;
    };
    const Row rows[] = {
        {"claimed-pages", 1, "The only page"},  // the root claims 2^31 − 1
        {"shared-kids", 1, "A shared page"},    // 2^20 paths to one page
        {"repeated-kids", 2, "Page two"},       // 100,000 references to page one, then page two
    };
    for (const auto& row : rows) {
        std::string path = files.path(row.fixture);
        // Starts after path() has written the fixture and before the document is opened, so the
        // figures cover parsing, paging and search but not the writing.
        OBTestPeakMemory cost;
        auto pdf = GFPDFDocument::makeWithPath(path);
        ASSERT_TRUE(pdf) << row.fixture;
        auto doc = GFPDFViewDocument::makeWithDocument(pdf);
        EXPECT_EQ(doc->pageCount(), row.pages) << row.fixture;
        // The last page's dictionary must lead back to its own index, even where many references
        // name the same page.
        EXPECT_EQ(pdf->pageIndexOfPageObject(pdf->pageAtIndex(row.pages - 1)->dictionary().get()), row.pages - 1);
        auto last = doc->pageAtIndex(row.pages - 1);
        ASSERT_TRUE(last) << row.fixture;
        EXPECT_NE(last->string().find(row.lastText), std::string::npos) << row.fixture;
        EXPECT_FALSE(doc->pageAtIndex(row.pages)) << row.fixture;
        // Each page holds the word once, so a page counted twice would show up as an extra hit.
        EXPECT_EQ(doc->findString("page").size(), size_t(row.pages)) << row.fixture;
        EXPECT_EQ(doc->findString("giraffe").size(), 0u) << row.fixture;
        // Before: 16.8 GB and 14 s for the claimed count, 1.3 GB and 38 s for the shared tree.
        EXPECT_LT(cost.growth(), uint64_t(256) << 20) << row.fixture;
        EXPECT_LT(cost.cpuSeconds(), 20) << row.fixture;
    }
}

TEST(GFPDFViewDocument, ASearchKeepsOnlyThePagesItFoundSomethingOn) {
    GFPDFFixtureFolder files;
    auto doc = GFPDFViewDocument::makeWithDocument(files.open("pages-300"));
    // Already in the cache when the search passes over it, so the search reads its text but does
    // not drop it.
    auto opened = doc->pageAtIndex(5);
    // The full stop keeps the needle from matching longer numbers that begin with 17.
    EXPECT_EQ(doc->findString("secret on page 17.").size(), 1u);
    EXPECT_EQ(doc->numberOfLoadedPages(), 2u);  // the page shown, and the page of the match
    EXPECT_TRUE(opened->hasLoadedText());
    // Without a full stop the needle fits both 29 and 290. The text counts pages from one, so the
    // hits are at indices 28 and 289.
    auto first = doc->findString_fromSelection("secret on page 29", nullptr);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->page()->index(), 28);
    EXPECT_EQ(doc->pageAtIndex(28).get(), first->page().get());
    EXPECT_EQ(doc->findString_fromSelection("secret on page 29", first.get())->page()->index(), 289);
    // At most the page opened above and the three pages with matches: indices 5, 16, 28 and 289.
    EXPECT_LE(doc->numberOfLoadedPages(), 4u);
}
