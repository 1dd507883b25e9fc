/*
 * Reads glossary entries from a small book written to disk and looks at the body that results.
 * Asking an entry's flushable for its body is what sets off the read, so the tests write the
 * document and set the package first. They cover the text of the four storages, the entry's own
 * stylesheet, and the reports made when the package or the document cannot be had.
 */
#include "app/import/textbook/HXModelGlossaryEntryFlushable+OrivanePubReading.h"

#include "app/import/textbook/PFQWGlossaryTesting.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBLocale.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/styles/RVWPColumnStyle.h"
#include "platform/frameworks/rvreading/styles/RVWPListStyle.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// One term, one definition and one related term, but no links, so three storages get text and the
// fourth shows that a missing part stays empty.
const std::string kEntry = glossarytest::document(
    "<dl><dt data-glossary=\"term\">Cell wall</dt><dd data-glossary=\"definition\"><p>A rigid layer.</p></dd>"
    "<dd data-glossary=\"related\"><p>Membrane</p></dd></dl>");

TEST(HXModelGlossaryEntryFlushableOrivanePubReading, AnEntrysBodyIsReadFromThePackageWhenFirstAskedFor) {
    glossarytest::Book book;
    book.write("OPS/glossary/wall.xhtml", kEntry);
    // The path starts with "/" while the file was written without it: both name the same document
    // in the package.
    Ref<HXModelGlossaryEntry> entry = book.glossary()->addEntryForPath_andTerm("/OPS/glossary/wall.xhtml", "Cell wall");
    HXModelGlossaryEntryFlushable* flushable = entry->flushable();
    EXPECT_EQ(obSend<std::string>(flushable, obSel("orivanePubURL")), book.folder);
    EXPECT_EQ(obSend<std::string>(flushable, obSel("orivanePubEntry")), "/OPS/glossary/wall.xhtml");
    EXPECT_TRUE(obSend<bool>(flushable, obSel("hasCachedVersion")));

    // No read is asked for by name here: the first call for the body brings it about.
    Ref<HXModelGlossaryEntryBody> body = flushable->body();
    EXPECT_EQ(pfxtest::shownText(body->headerInfo().get()), "Cell wall");
    EXPECT_EQ(pfxtest::shownText(body->bodyStorage().get()), "A rigid layer.");
    EXPECT_EQ(pfxtest::shownText(body->relatedTermsInfo().get()), "Membrane");
    EXPECT_EQ(pfxtest::shownText(body->linksInfo().get()), "");
    // The summary matches the definition's text, not the term's or the related term's.
    EXPECT_EQ(entry->summaryText(), "A rigid layer.");
}

TEST(HXModelGlossaryEntryFlushableOrivanePubReading, TheBodyHasItsOwnStylesUnderTheBooksSheet) {
    glossarytest::Book book;
    book.write("OPS/glossary/wall.xhtml", kEntry);
    Ref<HXModelGlossaryEntry> entry = book.glossary()->addEntryForPath_andTerm("/OPS/glossary/wall.xhtml", "Cell wall");
    Ref<HXModelGlossaryEntryBody> body = entry->flushable()->body();
    Ref<RVSStylesheet> sheet = body->stylesheet();
    ASSERT_TRUE(sheet);
    // The parent is the book's own sheet, which the populate step sets when the document root has
    // one.
    EXPECT_EQ(sheet->parent(), book.root->stylesheet());
    Ref<RVSStyle> paragraph = sheet->styleWithIdentifier("glossary-0-paragraphstyle");
    ASSERT_TRUE(paragraph);
    Ref<OBLocale> language = paragraph->valueForProperty(39).objectAs<OBLocale>();
    // Checked before use, so a property holding no locale ends the test here instead of failing on
    // a null pointer.
    ASSERT_TRUE(language);
    EXPECT_EQ(language->localeIdentifier(), "en") << "a book without a language";
    EXPECT_FALSE(paragraph->valueForProperty(17).isNull()) << "the engine's values filled in";
    EXPECT_TRUE(dynamic_cast<RVWPColumnStyle*>(sheet->styleWithIdentifier("glossary-0-columnstyle").get()));
    for (const Ref<HXWPStorage>& storage : {body->headerInfo(), body->bodyStorage(), body->relatedTermsInfo(), body->linksInfo()}) {
        ASSERT_TRUE(storage);
        // The four storages must share the body's sheet itself, not hold equal copies of it.
        EXPECT_EQ(storage->stylesheet(), sheet.get());
    }
}

TEST(HXModelGlossaryEntryFlushableOrivanePubReading, AnEntryWithoutItsPackageOrDocumentReadsNothingAndSaysWhy) {
    struct Case {
        const char* name;
        // Optional because "" is a case of its own: it clears the package URL, whereas no value
        // keeps the one the fixture set.
        std::optional<std::string> package;  // none: the book's own folder
        std::string entry;
        const char* report;  // none: the document is simply not there
    } cases[] = {
        {"no package", "", "/OPS/glossary/wall.xhtml", "Failed to load valid archive"},
        {"a package that is not there", "/nowhere/book.folians", "/OPS/glossary/wall.xhtml", "Failed to load valid archive"},
        {"no such document", std::nullopt, "/OPS/glossary/none.xhtml", "invalid nil value for 'glossaryState.streamAPI'"},
        {"a document outside the package", std::nullopt, "/../outside.xhtml", "invalid nil value for 'glossaryState.streamAPI'"},
    };
    for (const Case& c : cases) {
        glossarytest::Book book;
        book.write("OPS/glossary/wall.xhtml", kEntry);
        // Written to the temporary folder directly, not through the book, and with readable
        // content, so the outside case does not fail merely for want of a good document.
        textbookfixture::writeFile(book.temp->path() + "/outside.xhtml", kEntry);
        if (c.package) book.glossary()->setOrivanePubURL(*c.package);
        Ref<HXModelGlossaryEntry> entry = book.glossary()->addEntryForPath_andTerm(c.entry, "Cell wall");
        // Set up before the body is asked for, since the report is made during that call.
        OBAssertionCapture capture;
        EXPECT_FALSE(obSend<bool>(entry->flushable(), obSel("hasCachedVersion"))) << c.name;
        // A failed read still gives a body, so callers tell failure by the empty content and not
        // by a null.
        Ref<HXModelGlossaryEntryBody> body = entry->flushable()->body();
        ASSERT_TRUE(body) << c.name;
        EXPECT_TRUE(capture.contains(c.report)) << c.name;
        EXPECT_EQ(entry->summaryText(), "") << c.name;
    }
}

}  // namespace
