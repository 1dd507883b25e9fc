/*
 * Runs selections over the "outline" fixture: growing to whole lines, archiving and restoring,
 * cutting into lines and hitting a line by point. Selections come from a search, a range, the
 * entire page or a point, and are judged mainly by their text and range. Several expected offsets
 * depend on the fixture's exact text, so editing it means recomputing them.
 */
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
    // "Page one" and its break fill 0 to 8, so 19 is the b of "brown" and the range ends at 39,
    // after "over". Extension moves it to 9 and 53, taking in the break at 34 between the two
    // lines but not the one at 8.
    auto across = doc->pageAtIndex(0)->selectionForRange(OBMakeRange(19, 20));  // "brown … over"
    across->extendSelectionToLineBoundaries();
    EXPECT_EQ(across->string(), "The quick brown Fox jumps\nover the lazy dog.");
    EXPECT_EQ(across->selectionsByLine().size(), 2u);
}

TEST(GFPDFSelection, ArchiveTextRoundTripsToTheSameStringAndBounds) {
    GFPDFFixtureFolder files;
    auto doc = GFPDFViewDocument::makeWithDocument(files.open("outline"));
    // The search ignores case: the text found is "Another fox".
    auto found = doc->findString("another fox");
    ASSERT_EQ(found.size(), 1u);
    std::string text = found[0]->archiveText();
    // Page index 2, location 11, and 11 units for "another fox".
    EXPECT_EQ(text, "2:11:11");
    // A second document is opened, so the restored selection has to find its page from the archive
    // text alone.
    auto reopened = GFPDFViewDocument::makeWithDocument(files.open("outline"));
    auto restored = GFPDFSelection::selectionFromArchiveText(reopened.get(), text);
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->string(), "Another fox");
    GFRect a = found[0]->boundsForPage(found[0]->page().get());
    GFRect b = restored->boundsForPage(restored->page().get());
    EXPECT_TRUE(GFRectEqualToRect(a, b));
    EXPECT_FALSE(GFRectIsEmpty(a));
    // Page 0 is not the selection's page, which has index 2, so there are no bounds to give.
    EXPECT_TRUE(GFRectIsNull(restored->boundsForPage(reopened->pageAtIndex(0).get())));
}

TEST(GFPDFSelection, BadArchiveTextsRestoreNothing) {
    GFPDFFixtureFolder files;
    auto doc = GFPDFViewDocument::makeWithDocument(files.open("outline"));
    // Covers missing and extra fields, non-digits, a sign, a trailing space, a page out of range,
    // an empty range and one beyond the text. The longest length is 2^64 - 1: added to location 1
    // it would wrap to 0, so a plain end comparison would miss it.
    const char* texts[] = {"", "2:11", "2:11:11:1", "x:1:1", "9:0:1", "0:0:0", "0:1000:1",
                           "0:1:18446744073709551615", "-1:0:1", "0:0:1 "};
    for (const char* t : texts) EXPECT_FALSE(GFPDFSelection::selectionFromArchiveText(doc.get(), t)) << t;
    // A valid text restores from the same document, so the refusals above come from the texts.
    EXPECT_TRUE(GFPDFSelection::selectionFromArchiveText(doc.get(), "0:0:4"));
}

TEST(GFPDFSelection, LineSelectionsCutAtEachBreakAndLeaveItOut) {
    GFPDFFixtureFolder files;
    auto doc = GFPDFViewDocument::makeWithDocument(files.open("outline"));
    auto page = doc->pageAtIndex(0);
    auto whole = page->selectionForEntirePage();
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->string(), page->string());
    std::vector<Ref<GFPDFSelection>> lines = whole->lineSelections();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0]->string(), "Page one");
    EXPECT_EQ(lines[1]->string(), "The quick brown Fox jumps");
    EXPECT_EQ(lines[2]->string(), "over the lazy dog.");
    std::string joined;
    // The pieces leave their breaks out; putting one back between neighbours must rebuild the
    // page's text, which shows that nothing else was lost.
    for (const auto& line : lines) joined += (joined.empty() ? "" : "\n") + line->string();
    EXPECT_EQ(joined, page->string());
    // A part of a line is one line of its own.
    auto part = page->selectionForRange(OBMakeRange(page->string().find("quick"), 5));
    // The offset came from the UTF-8 string but is used as a UTF-16 one. They agree at 13 because
    // the text before "quick" is ASCII.
    ASSERT_EQ(part->lineSelections().size(), 1u);
    EXPECT_EQ(part->lineSelections()[0]->string(), "quick");
}

TEST(GFPDFSelection, ALineAtAPointIsTheLineUnderItOrNoneWhenExact) {
    GFPDFFixtureFolder files;
    auto doc = GFPDFViewDocument::makeWithDocument(files.open("outline"));
    auto page = doc->pageAtIndex(0);
    auto lines = page->selectionForEntirePage()->lineSelections();
    ASSERT_GE(lines.size(), 2u);
    const GFRect second = lines[1]->boundsForPage(page.get());
    const GFPoint middle{GFRectGetMidX(second), GFRectGetMidY(second)};
    // A point inside the line gives the same line in both modes; they differ only for the outside
    // point below.
    for (int64_t options : {int64_t(GFPDFSelectionAtPointExact), int64_t(GFPDFSelectionAtPointNearest)}) {
        auto at = page->selectionAtPoint(middle, GFPDFSelectionGranularity::Line, options);
        ASSERT_TRUE(at) << options;
        EXPECT_TRUE(at->isEqual(lines[1].get())) << at->description();
    }
    // Far off the text, exact finds nothing at either granularity, while nearest still answers
    // with a line.
    const GFPoint outside{-500, -500};
    EXPECT_FALSE(page->selectionAtPoint(outside, GFPDFSelectionGranularity::Line, GFPDFSelectionAtPointExact));
    EXPECT_FALSE(page->selectionAtPoint(outside, GFPDFSelectionGranularity::Character, GFPDFSelectionAtPointExact));
    EXPECT_TRUE(page->selectionAtPoint(outside, GFPDFSelectionGranularity::Line, GFPDFSelectionAtPointNearest));
    // Aims at the centre of the line's first character, so the hit must start where the line
    // starts and be one unit long.
    const GFRect first = page->characterBoundsAtIndex(lines[1]->range().location);
    auto character = page->selectionAtPoint({GFRectGetMidX(first), GFRectGetMidY(first)}, GFPDFSelectionGranularity::Character,
                                            GFPDFSelectionAtPointExact);
    ASSERT_TRUE(character);
    EXPECT_EQ(character->range().location, lines[1]->range().location);
    EXPECT_EQ(character->range().length, 1u);
}
