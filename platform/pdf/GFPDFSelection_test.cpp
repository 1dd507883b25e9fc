#include "GFPDFSelection.h"

#include "GFPDFTesting.h"
#include "GFPDFViewDocument.h"
#include "GFPDFViewPage.h"

TEST(GFPDFSelection, ExtendsToWholeLines) {
    GFPDFFixtureFolder files;
    auto doc = GFPDFViewDocument::makeWithDocument(files.open("outline"));
    auto selection = doc->findString("brown");
    ASSERT_EQ(selection.size(), 1u);
    selection[0]->extendSelectionToLineBoundaries();
    EXPECT_EQ(selection[0]->string(), "The quick brown Fox jumps");
    auto across = doc->pageAtIndex(0)->selectionForRange(OBMakeRange(19, 20));  // "brown … over"
    across->extendSelectionToLineBoundaries();
    EXPECT_EQ(across->string(), "The quick brown Fox jumps\nover the lazy dog.");
    EXPECT_EQ(across->selectionsByLine().size(), 2u);
}

TEST(GFPDFSelection, ArchiveTextRoundTripsToTheSameStringAndBounds) {
    GFPDFFixtureFolder files;
    auto doc = GFPDFViewDocument::makeWithDocument(files.open("outline"));
    auto found = doc->findString("another fox");
    ASSERT_EQ(found.size(), 1u);
    std::string text = found[0]->archiveText();
    EXPECT_EQ(text, "2:11:11");
    auto reopened = GFPDFViewDocument::makeWithDocument(files.open("outline"));
    auto restored = GFPDFSelection::selectionFromArchiveText(reopened.get(), text);
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->string(), "Another fox");
    GFRect a = found[0]->boundsForPage(found[0]->page().get());
    GFRect b = restored->boundsForPage(restored->page().get());
    EXPECT_TRUE(GFRectEqualToRect(a, b));
    EXPECT_FALSE(GFRectIsEmpty(a));
    EXPECT_TRUE(GFRectIsNull(restored->boundsForPage(reopened->pageAtIndex(0).get())));
}

TEST(GFPDFSelection, BadArchiveTextsRestoreNothing) {
    GFPDFFixtureFolder files;
    auto doc = GFPDFViewDocument::makeWithDocument(files.open("outline"));
    const char* texts[] = {"", "2:11", "2:11:11:1", "x:1:1", "9:0:1", "0:0:0", "0:1000:1",
                           "0:1:18446744073709551615", "-1:0:1", "0:0:1 "};
    for (const char* t : texts) EXPECT_FALSE(GFPDFSelection::selectionFromArchiveText(doc.get(), t)) << t;
    EXPECT_TRUE(GFPDFSelection::selectionFromArchiveText(doc.get(), "0:0:4"));
}
