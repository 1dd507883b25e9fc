/*
 * Reads whole glossary documents from a temporary package and compares the text that ends up in
 * the entry's header, definition, related and link storages. Read builds the package and reads one
 * entry while it is constructed; tests that need more files write them into its book afterwards
 * and call readEntry. In the expected strings ¶ parts paragraphs, and all() joins the four
 * storages with bars.
 */
#include "app/import/textbook/PFQWGlossaryDocument.h"

#include "app/import/textbook/PFQWGlossaryTesting.h"

#include <gtest/gtest.h>

namespace {

using glossarytest::Read;

TEST(PFQWGlossaryDocument, EachPartOfTheEntryGoesToItsOwnStorage) {
    Read read("<dl>"
              "<dt data-glossary=\"term\">Cell <b>wall</b></dt>"
              "<dd data-glossary=\"definition\"><p>A rigid layer.</p><p>Found in plants.</p></dd>"
              "<dd data-glossary=\"related\"><ul><li><a href=\"membrane.xhtml\">Membrane</a></li>"
              "<li><a href=\"cytoplasm.xhtml\">Cytoplasm</a></li></ul></dd>"
              "<dd data-glossary=\"definition\"><p>Second meaning.</p></dd>"
              "<dd data-glossary=\"index\"><p><a href=\"../cells.xhtml#p1\">Cells, page 1</a></p></dd>"
              "</dl>");
    ASSERT_TRUE(read.answer);
    EXPECT_EQ(read.header(), "Cell wall");
    // The two definition elements lie on either side of the related terms, so this also shows that
    // the second is appended to the same storage, as a new paragraph.
    EXPECT_EQ(read.definition(), "A rigid layer.¶Found in plants.¶Second meaning.") << "definitions append in order";
    EXPECT_EQ(read.related(), "Membrane¶Cytoplasm");
    EXPECT_EQ(read.links(), "Cells, page 1");
}

TEST(PFQWGlossaryDocument, WhatIsNotMarkedForTheEntryIsLeftOutAndTextOutsideTheListIsDefinition) {
    struct Case {
        const char* name;
        std::string body;
        // "Term|||" means a header and three empty storages. The bytes EF BF BC are the object
        // replacement character, U+FFFC, which holds the place of an inline drawable; the table
        // and the SVG each leave one and none of their own text.
        std::string all;  // header|definition|related|links
    } cases[] = {
        {"a dt without data-glossary adds nothing, not even a paragraph",
         "<dl><dt>Unmarked</dt><dd data-glossary=\"definition\"><p>Kept.</p></dd></dl>", "|Kept.||"},
        {"an unknown data-glossary value is skipped, the rest still read",
         "<dl><dd data-glossary=\"glossary\"><p>Skipped.</p></dd><dt data-glossary=\"term\">Term</dt></dl>", "Term|||"},
        {"a p directly in the body is definition text, a paragraph of its own",
         "<p>Outside.</p><dl><dt data-glossary=\"term\">T</dt><dd data-glossary=\"definition\"><p>In.</p></dd></dl>"
         "<p>After.</p>",
         "T|Outside.¶In.¶After.||"},
        {"meta, title and caption text reaches no storage",
         "<dl><dd data-glossary=\"definition\"><p>Text.</p><table><caption>Caption text</caption>"
         "<tr><td>Cell text</td></tr></table></dd></dl>",
         "|Text.¶\xEF\xBF\xBC||"},
        {"nor does an SVG desc",
         "<dl><dd data-glossary=\"definition\"><p>Text.<svg:svg width=\"10\" height=\"10\"><svg:desc>Desc text</svg:desc>"
         "<svg:rect width=\"5\" height=\"5\"/></svg:svg></p></dd></dl>",
         "|Text.\xEF\xBF\xBC||"},
        {"an object of a type glossaries do not know is skipped with its content",
         "<dl><dd data-glossary=\"definition\"><p>Before.</p><object type=\"application/x-folians+toc\"><p>Toc text</p>"
         "</object><object><p>Untyped text</p></object><object type=\"application/x-folians+widget\"><p>Widget text</p>"
         "</object></dd></dl>",
         "|Before.||"},
    };
    for (const Case& c : cases) {
        Read read(c.body);
        EXPECT_TRUE(read.answer) << c.name;
        EXPECT_EQ(read.all(), c.all) << c.name;
    }
}

TEST(PFQWGlossaryDocument, AStyleSheetIsReadOnlyForCssOfThePaginatedMedia) {
    // The sheet hides the second paragraph, so the definition itself tells whether it was applied:
    // "Shown." when it was, both paragraphs when it was not.
    const std::string css = ".gone { display: none }";
    struct Case {
        const char* instruction;
        std::string definition;
    } cases[] = {
        {"<?xml-stylesheet href=\"../css/g.css\" type=\"text/css\"?>", "Shown."},
        {"<?xml-stylesheet href=\"../css/g.css\" type=\"text/css\" media=\"paginated and (orientation:portrait)\"?>", "Shown."},
        {"<?xml-stylesheet href=\"../css/g.css\" type=\"text/xsl\"?>", "Shown.¶Hidden."},
        {"<?xml-stylesheet href=\"../css/g.css\" type=\"text/css\" media=\"nonpaginated and (orientation:portrait)\"?>",
         "Shown.¶Hidden."},
        {"<?xml-stylesheet href=\"../../../outside.css\" type=\"text/css\"?>", "Shown.¶Hidden."},
    };
    for (const Case& c : cases) {
        std::string xhtml = glossarytest::document(
            "<dl><dd data-glossary=\"definition\"><p>Shown.</p><p class=\"gone\">Hidden.</p></dd></dl>");
        // The instruction goes in after the first line instead of at offset 0, because an XML
        // declaration, if present, has to come first.
        xhtml.insert(xhtml.find('\n') + 1, std::string(c.instruction) + "\n");
        // Constructed on a path that is not the entry under test, so the sheet and the document
        // can be written before readEntry reads them.
        Read read("", {}, "OPS/none.xhtml");
        read.book.write("OPS/css/g.css", css);
        read.book.write("OPS/glossary/cell.xhtml", xhtml);
        // From OPS/glossary, three steps up leave the package and reach this file. It exists and
        // holds the same rule, so "Hidden." staying in the text shows the sheet was refused, not
        // just absent.
        textbookfixture::writeFile(read.book.temp->path() + "/outside.css", css);
        ASSERT_TRUE(read.readEntry("OPS/glossary/cell.xhtml")) << c.instruction;
        EXPECT_EQ(read.definition(), c.definition) << c.instruction;
    }
}

TEST(PFQWGlossaryDocument, StyleElementsAndLinkedSheetsOfTheHeadApply) {
    // Both heads carry the same rule, once in the document and once through a sheet resolved
    // against OPS/glossary, so the expected text is the same.
    for (const std::string& head : {std::string("<style type=\"text/css\">.gone { display: none }</style>"),
                                   std::string("<link rel=\"stylesheet\" type=\"text/css\" href=\"../css/g.css\"/>")}) {
        Read read("", {}, "OPS/none.xhtml");
        read.book.write("OPS/css/g.css", ".gone { display: none }");
        read.book.write("OPS/glossary/cell.xhtml",
                        glossarytest::document("<dl><dd data-glossary=\"definition\"><p>Shown.</p><p class=\"gone\">Hidden.</p>"
                                               "</dd></dl>",
                                               head));
        ASSERT_TRUE(read.readEntry("OPS/glossary/cell.xhtml")) << head;
        EXPECT_EQ(read.definition(), "Shown.") << head;
    }
}

TEST(PFQWGlossaryDocument, AnEntryPathOutsideThePackageReadsNothing) {
    for (const char* path : {"../outside.xhtml", "/etc/passwd", "OPS/../../outside.xhtml", "OPS/linked.xhtml", "OPS/missing.xhtml"}) {
        Read read("<p>Inside.</p>", {}, "OPS/none.xhtml");
        const std::string outside = read.book.temp->path() + "/outside.xhtml";
        textbookfixture::writeFile(outside, glossarytest::document("<p>Outside.</p>"));
        // The link's own path stays inside the package while its target does not, so checking the
        // path's text alone would let this case through.
        std::filesystem::create_symlink(outside, read.book.folder + "/OPS/linked.xhtml");
        EXPECT_FALSE(read.readEntry(path)) << path;
        EXPECT_EQ(read.all(), "|||") << path;
    }
}

TEST(PFQWGlossaryDocument, DeepNestingIsBoundedAndTheRestOfTheEntryReads) {
    std::string nest;
    for (int i = 0; i < 20000; ++i) nest += "<span>";
    nest += "deep";
    for (int i = 0; i < 20000; ++i) nest += "</span>";
    Read read("<dl><dd data-glossary=\"definition\"><p>" + nest + "</p><p>After.</p></dd>"
              "<dt data-glossary=\"term\">Term</dt></dl>");
    EXPECT_TRUE(read.answer);
    EXPECT_EQ(read.header(), "Term");
    // Only the text after the nest is required; what becomes of "deep" is left open, hence a
    // search and not an equality.
    EXPECT_NE(read.definition().find("After."), std::string::npos) << read.definition();
}

}  // namespace
