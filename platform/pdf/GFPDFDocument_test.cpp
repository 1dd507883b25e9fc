/*
 * Opens fixture PDFs by name and checks the outline, raw objects, page identity, information
 * strings, passwords and the errors for files that cannot be opened. Failure tests call
 * makeWithPath() themselves to look at the error; the others use the fixture folder's open(). The
 * four-page "outline" fixture serves several tests, so its pages, titles and destinations are
 * expected in more than one place.
 */
#include "GFPDFDocument.h"

#include "GFPDFObject.h"
#include "GFPDFPage.h"
#include "GFPDFTesting.h"
#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"

#include <fstream>

TEST(GFPDFDocument, OutlineInOrderWithCyclesCutAndDestinationsResolved) {
    GFPDFFixtureFolder files;
    auto doc = files.open("outline");
    ASSERT_TRUE(doc);
    struct Row { const char* title; int64_t depth; int64_t page; };
    // Section 1.1 loops back to its parent and Beyond to its sibling: both walks end there.
    const Row expected[] = {
        {"Chapter One", 0, 0},          // explicit destination array on a page dictionary
        {"Section 1.1", 1, 2},          // integer destination, 0-based
        {"Nam\xC3\xA9" "d", 0, 2},      // named destination whose dictionary holds "D"; UTF-16 title
        {"Beyond the End", 0, -1},      // integer equal to the page count: none
    };
    auto items = doc->outline();
    // Sizes are asserted first because the loop indexes both lists; a cycle that was not cut would
    // show up here as extra rows.
    ASSERT_EQ(items.size(), std::size(expected));
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].title, expected[i].title) << i;
        EXPECT_EQ(items[i].depth, expected[i].depth) << i;
        EXPECT_EQ(items[i].pageIndex, expected[i].page) << i;
    }
}

TEST(GFPDFDocument, RawObjectsOfTheCatalogAndNamedDestinations) {
    GFPDFFixtureFolder files;
    auto doc = files.open("outline");
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->pageCount(), 4);
    // The same count through the runtime, by its second name, which shows that both selectors
    // reach pageCount().
    EXPECT_EQ(obSend<int64_t>(doc.get(), obSel("numberOfPages")), 4);
    auto outlines = doc->catalog()->objectForKey("Outlines");
    ASSERT_TRUE(outlines);
    EXPECT_EQ(outlines->objectForKey("Count")->integerValue(), 4);
    EXPECT_EQ(outlines->objectForKey("Type")->name(), "Outlines");
    // The second entry at the top level, the one whose destination is given by name.
    auto named = outlines->objectForKey("First")->objectForKey("Next");
    auto dest = doc->lookupNamedDestination(named->objectForKey("Dest").get());
    ASSERT_TRUE(dest && dest->isDictionary());
    auto array = dest->objectForKey("D");
    ASSERT_TRUE(array && array->isArray());
    EXPECT_EQ(array->count(), 2);
    EXPECT_EQ(array->objectAtIndex(1)->name(), "Fit");
    // The page dictionary in the array is found by identity and gives 2, the same page that the
    // outline test expects for this entry.
    EXPECT_EQ(doc->pageIndexOfPageObject(array->objectAtIndex(0).get()), 2);
    // "Outlines" is a name object, so it passes the check on kind and is looked up; null comes
    // from there being no destination of that name.
    EXPECT_FALSE(doc->lookupNamedDestination(outlines->objectForKey("Type").get()));
}

TEST(GFPDFDocument, PageNumbersByIdentityOfTheirDictionaries) {
    GFPDFFixtureFolder files;
    auto doc = files.open("outline");
    for (int64_t i = 0; i < doc->pageCount(); ++i) {
        auto page = doc->pageAtIndex(i);
        ASSERT_TRUE(page);
        EXPECT_EQ(doc->pageIndexOfPageObject(page->dictionary().get()), i);
        // Fetching the page a second time must lead to the same object of the file, on which
        // finding a page's number by its dictionary depends.
        EXPECT_TRUE(page->dictionary()->isEqual(doc->pageAtIndex(i)->dictionary().get()));
    }
    EXPECT_FALSE(doc->pageAtIndex(0)->dictionary()->isEqual(doc->pageAtIndex(1)->dictionary().get()));
    // The catalog is a dictionary of this very document, so it passes the early checks and the
    // library has to find that it is no page.
    EXPECT_EQ(doc->pageIndexOfPageObject(doc->catalog().get()), -1);
    // Four pages have the indexes 0 to 3, so 4 is the first one past the end.
    EXPECT_FALSE(doc->pageAtIndex(4));
    EXPECT_FALSE(doc->pageAtIndex(-1));
}

TEST(GFPDFDocument, InfoFieldsDecodedToUTF8) {
    GFPDFFixtureFolder files;
    auto doc = files.open("outline");
    EXPECT_EQ(doc->infoString("Title"), "Fixture Book");
    EXPECT_EQ(doc->infoString("Author"), "Vyn Tests");
    // The expected bytes E2 98 BA are U+263A in UTF-8, a character outside Latin-1.
    EXPECT_EQ(doc->infoString("Subject"), "PDF \xE2\x98\xBA");
    EXPECT_EQ(doc->infoString("Keywords"), "");
}

TEST(GFPDFDocument, PasswordsAndCopyPermission) {
    GFPDFFixtureFolder files;
    struct Row {
        const char* fixture;
        bool encrypted, requiresPassword, copyAfterUnlock;
    };
    // The second row is encrypted yet opens without asking: it is never locked, but its
    // permissions still apply and forbid copying.
    const Row rows[] = {
        {"outline", false, false, true},
        {"empty-password", true, false, false},
        {"password", true, true, true},
    };
    for (const auto& row : rows) {
        auto doc = files.open(row.fixture);
        ASSERT_TRUE(doc) << row.fixture;
        EXPECT_EQ(doc->isEncrypted(), row.encrypted) << row.fixture;
        EXPECT_EQ(doc->requiresPassword(), row.requiresPassword) << row.fixture;
        EXPECT_EQ(PDFDocumentRequiresPassword(doc.get()), row.requiresPassword) << row.fixture;
        // Read before an unlock is tried, when being locked and needing a password are the same
        // thing.
        EXPECT_EQ(doc->isLocked(), row.requiresPassword) << row.fixture;
        if (row.requiresPassword) {
            // Wrong passwords come first: refusals must leave the document locked and still able
            // to take the right one.
            EXPECT_FALSE(doc->unlockWithPassword(""));
            EXPECT_FALSE(doc->unlockWithPassword("wrong"));
            EXPECT_FALSE(doc->unlockWithPassword("passwort"));  // the password without its UTF-8 letters
            EXPECT_TRUE(doc->isLocked());
            EXPECT_TRUE(doc->unlockWithPassword(GFPDFFixtureWriter::userPassword));
            EXPECT_FALSE(doc->isLocked());
        }
        EXPECT_EQ(doc->allowsCopying(), row.copyAfterUnlock) << row.fixture;
        // Counted after the unlock, as a locked document reports 0 pages. The two encrypted
        // fixtures have 2 pages, "outline" has 4.
        EXPECT_EQ(doc->pageCount(), row.encrypted ? 2 : 4) << row.fixture;
    }
}

TEST(GFPDFDocument, HostileFilesFailClearly) {
    GFPDFFixtureFolder files;
    {
        // The inner block closes the stream, so the bytes are written out before the file is
        // opened below.
        std::ofstream junk(files.dir() + "/junk.pdf");
        junk << "%PDF-1.7\nthis is no PDF at all";
    }
    // Three ways to fail: a PDF header with no PDF behind it, a path with no file, and a
    // directory.
    const std::string paths[] = {files.dir() + "/junk.pdf", files.dir() + "/missing.pdf", files.dir()};
    for (const auto& path : paths) {
        Ref<OBError> error;
        EXPECT_FALSE(GFPDFDocument::makeWithPath(path, &error)) << path;
        ASSERT_TRUE(error) << path;
        EXPECT_EQ(error->domain(), GFPDFErrorDomain);
        EXPECT_EQ(error->code(), GFPDFErrorOpen);
    }
    // A file cut short is repaired as far as it goes, or refused; never more pages than it had.
    Ref<OBError> error;
    auto cut = GFPDFDocument::makeWithPath(files.path("cut"), &error);
    // Both outcomes are accepted, since how much can be repaired is up to the library; the limits
    // are the page and entry counts of the whole file.
    if (cut) {
        EXPECT_LE(cut->pageCount(), 4);
        EXPECT_LE(cut->outline().size(), 4u);
        // The pages may be null here; the point is that asking for them does no harm.
        for (int64_t i = 0; i < cut->pageCount(); ++i) (void)cut->pageAtIndex(i);
    } else {
        EXPECT_EQ(error->code(), GFPDFErrorOpen);
    }
}

TEST(GFPDFDocument, APageTreeNestedPastTheBoundIsRefusedAsTooLarge) {
    GFPDFFixtureFolder files;
    Ref<OBError> error;
    EXPECT_FALSE(GFPDFDocument::makeWithPath(files.path("deep-tree"), &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain(), GFPDFErrorDomain);
    EXPECT_EQ(error->code(), GFPDFErrorTooLarge);
    // The library's own words follow a fixed opening in the description, so they are searched for,
    // not compared whole.
    EXPECT_NE(error->localizedDescription().find("nested too deep"), std::string::npos) << error->localizedDescription();
}

TEST(GFPDFDocument, ALongOutlineIsReadInOrder) {
    GFPDFFixtureFolder files;
    auto doc = files.open("pages-2000");
    ASSERT_TRUE(doc);
    auto items = doc->outline();
    ASSERT_EQ(items.size(), 200u);
    EXPECT_EQ(items[0].title, "Chapter 1");
    // Titles count from 1 and pages from 0. The last of the 200 entries has index 199 and leads to
    // 199 * 10 = 1990, which fits a chapter every ten pages.
    EXPECT_EQ(items[199].pageIndex, 1990);
}
