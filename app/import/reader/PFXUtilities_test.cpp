/*
 * Pins what the static helpers answer for given texts, element names and archives. The first test
 * runs a table of instructions through the href, type and media getters; the second probes the
 * element predicates and the archive lookup, with an unknown name, a null name, an absent entry
 * and a null archive among the inputs.
 */
#include "app/import/reader/PFXUtilities.h"

#include "app/import/reader/PFXReaderTesting.h"

#include <gtest/gtest.h>

namespace {

TEST(PFXUtilities, PseudoAttributesOfAStylesheetInstruction) {
    // The initializers give href, type and media in that order, whatever the order in the text;
    // nullopt means the getter must find nothing. A bad character loses only its own attribute:
    // the underscore row drops href yet still expects text/css.
    struct Case {
        const char* instruction;
        std::optional<std::string> href, type, media;
    } cases[] = {
        {"href=\"css/book.css\" type=\"text/css\"", "css/book.css", "text/css", std::nullopt},
        {"href='a.css' media=\"print\"", "a.css", std::nullopt, "print"},
        {"href=\"my_book.css\" type=\"text/css\"", std::nullopt, "text/css", std::nullopt},  // an underscore
        {"href=\"a#b.css\"", std::nullopt, std::nullopt, std::nullopt},
        {"href=\"first.css\" href=\"second.css\"", "second.css", std::nullopt, std::nullopt},
        {"href=\"../../x.css\"", "../../x.css", std::nullopt, std::nullopt},  // resolved, and refused, by its reader
        {"title=\"\u00e9t\u00e9\" href=\"e.css\"", "e.css", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        // The trace names the instruction, since the rows share the same expectation lines.
        SCOPED_TRACE(c.instruction);
        EXPECT_EQ(PFXUtilities::valueOfHrefAttributeInProcessingInstruction(c.instruction), c.href);
        EXPECT_EQ(PFXUtilities::valueOfTypeAttributeInProcessingInstruction(c.instruction), c.type);
        EXPECT_EQ(PFXUtilities::valueOfMediaAttributeInProcessingInstruction(c.instruction), c.media);
    }
}

TEST(PFXUtilities, ElementFlagsAndEntries) {
    EXPECT_TRUE(PFXUtilities::elementDenotesList(BAD_CAST "ol"));
    EXPECT_TRUE(PFXUtilities::elementDenotesListItem(BAD_CAST "li"));
    EXPECT_TRUE(PFXUtilities::elementIsTableRelated(BAD_CAST "td"));
    EXPECT_FALSE(PFXUtilities::elementDenotesList(BAD_CAST "nosuchelement"));
    EXPECT_FALSE(PFXUtilities::elementHasTextAlign(nullptr));
    auto archive = pfxtest::MemoryArchive::make({{"OPS/a.xhtml", "<p/>"}});
    EXPECT_TRUE(PFXUtilities::hasEntry_inArchive("OPS/a.xhtml", archive.get()));
    EXPECT_FALSE(PFXUtilities::hasEntry_inArchive("OPS/b.xhtml", archive.get()));
    EXPECT_FALSE(PFXUtilities::hasEntry_inArchive("OPS/a.xhtml", nullptr));
}

}  // namespace
