#include "GFPDFViewDocument.h"

#include "GFPDFSelection.h"
#include "GFPDFTesting.h"
#include "GFPDFViewPage.h"

TEST(GFPDFViewDocument, FindIgnoresCaseAcrossPagesAndContinuesFromASelection) {
    GFPDFFixtureFolder files;
    auto doc = GFPDFViewDocument::makeWithDocument(files.open("outline"));
    auto hits = doc->findString("fOx");
    struct Row { int64_t page; const char* text; };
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
    Weak<GFPDFViewPage> first(doc->pageAtIndex(0));
    doc->purgePagesBeforeIndex(2);
    EXPECT_EQ(doc->numberOfLoadedPages(), 2u);
    EXPECT_TRUE(first.expired());
    EXPECT_EQ(doc->pageAtIndex(1)->string(), before);
    doc->purgeAllPages();
    EXPECT_EQ(doc->numberOfLoadedPages(), 0u);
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
