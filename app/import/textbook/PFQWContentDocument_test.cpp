#include "app/import/textbook/PFQWContentDocument.h"

#include "app/import/reader/PFXHtmlTesting.h"
#include "app/import/textbook/PFQWContentTesting.h"

#include <gtest/gtest.h>

namespace {

TEST(PFQWContentDocument, StyleSheetInstructionsAreReadIntoTheLayoutsTheirMediaServe) {
    struct Case {
        const char* href;
        const char* type;
        const char* media;  // none: no media pseudo-attribute
        bool paginated, flow;
    } cases[] = {
        {"s.css", "text/css", nullptr, true, true},
        {"s.css", "text/css", "all", true, true},
        {"s.css", "text/css", "paginated and (orientation:landscape)", true, false},
        {"s.css", "text/css", "nonpaginated and (orientation:portrait)", false, true},
        {"s.css", "text/css", "print", false, false},
        {"s.css", "text/xsl", nullptr, false, false},
        {"../../s.css", "text/css", nullptr, false, false},
        {"missing.css", "text/css", nullptr, false, false},
    };
    for (const Case& c : cases) {
        std::string instruction = std::string("<?xml-stylesheet href=\"") + c.href + "\" type=\"" + c.type + "\"";
        if (c.media) instruction += std::string(" media=\"") + c.media + "\"";
        instruction += "?>";
        pfqwtest::ContentRead read("<p>a</p>", std::nullopt, OBData(), instruction, {{"s.css", "p { color: red }"}});
        const std::string entry = read.state->absoluteEntryForRelativeUri(c.href);
        EXPECT_EQ(read.state->paginatedState()->loadedDocumentSelectorsForEntry(entry), c.paginated) << instruction;
        EXPECT_EQ(read.state->flowState()->loadedDocumentSelectorsForEntry(entry), c.flow) << instruction;
        EXPECT_EQ(read.state->propertiesForStylesheetEntry(entry) != nullptr, c.paginated || c.flow)
            << instruction << ": parsed once, for both";
        EXPECT_EQ(pfxtest::shownText(read.paginated()), "a") << instruction;
    }
}

}  // namespace
