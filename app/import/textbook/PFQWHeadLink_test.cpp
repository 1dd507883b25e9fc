/*
 * Reads small content documents whose head holds one link element, together with an in-memory set
 * of package entries, and checks what reached the flow and the paginated layout. Style sheets are
 * observed through the text: the sheet hides the second paragraph, so a layout it reached shows
 * "a" and one it missed shows "a¶b". SVG definitions are looked up in the read state's definition
 * cache, and line hints by whether a layout's state holds hint data.
 */
#include "app/import/textbook/PFQWHeadLink.h"

#include "app/import/textbook/PFQWContentTesting.h"

#include <gtest/gtest.h>

namespace {

using pfqwtest::ContentRead;
using pfqwtest::kFlowMedia;
using pfqwtest::kPaginatedMedia;

// The first paragraph has no class, so some text is left to compare even in a layout where the
// sheet hides the paragraph of class x.
constexpr const char* kBody = "<p>a</p><p class=\"x\">b</p>";

// The values go into the markup as they are, so a quote or an ampersand in one would break the
// document. Without a third argument the link says media="all", which serves both layouts.
std::string link(const std::string& type, const std::string& href, const std::string& media = "all") {
    return "<link type=\"" + type + "\" href=\"" + href + "\" media=\"" + media + "\"/>";
}

ContentRead readLinking(const std::string& head, std::map<std::string, std::string> entries) {
    return ContentRead(ContentRead::Document{pfqwtest::xhtml(head, kBody), std::move(entries), nullptr});
}

// The expected pair tells which layout took the sheet: "a¶b" for the flow and "a" for the
// paginated layout means that the paginated layout alone read it.
TEST(PFQWHeadLink, AStyleSheetReachesTheLayoutsItsMediaServesAndOnlyFromInsideThePackage) {
    struct Case {
        const char* name;
        std::string head;
        const char *flow, *paginated;
    } cases[] = {
        {"all", link("text/css", "c.css"), "a", "a"},
        {"the flow only", link("text/css", "c.css", kFlowMedia), "a", "a¶b"},
        {"the paginated layout only", link("text/css", "c.css", kPaginatedMedia), "a¶b", "a"},
        {"media of neither", link("text/css", "c.css", "print"), "a¶b", "a¶b"},
        {"no type", "<link href=\"c.css\" media=\"all\"/>", "a¶b", "a¶b"},
        // As in any page: a link without media serves every layout, a style sheet link without a type is CSS.
        {"no media", "<link type=\"text/css\" href=\"c.css\"/>", "a", "a"},
        {"a style sheet link without type or media", "<link rel=\"Alternate StyleSheet\" href=\"c.css\"/>", "a", "a"},
        {"another kind of link without a type", "<link rel=\"icon\" href=\"c.css\"/>", "a¶b", "a¶b"},
        {"no href", "<link type=\"text/css\" media=\"all\"/>", "a¶b", "a¶b"},
        {"another type", link("text/plain", "c.css"), "a¶b", "a¶b"},
        {"a path that stays inside", link("text/css", "sub/../c.css"), "a", "a"},
        {"climbing out", link("text/css", "../../../etc/passwd"), "a¶b", "a¶b"},
        {"climbing out and back", link("text/css", "../c.css"), "a¶b", "a¶b"},
        {"absolute", link("text/css", "/c.css"), "a¶b", "a¶b"},
        {"with a scheme", link("text/css", "file:///c.css"), "a¶b", "a¶b"},
        {"a 1 MiB path", link("text/css", std::string(1u << 20, 'x') + ".css"), "a¶b", "a¶b"},
        {"missing", link("text/css", "gone.css"), "a¶b", "a¶b"},
    };
    for (const Case& c : cases) {
        // The package holds c.css in each case, so a case that links c.css and still shows "a¶b"
        // was turned down for its type, media or path and not for want of the file.
        ContentRead read = readLinking(c.head, {{"c.css", "p.x { display: none }"}});
        EXPECT_EQ(pfxtest::shownText(read.flow()), c.flow) << c.name;
        EXPECT_EQ(pfxtest::shownText(read.paginated()), c.paginated) << c.name;
    }
}

TEST(PFQWHeadLink, SvgDefinitionsAreReadFromInsideThePackage) {
    // The gradient's id, "g", is the key the test looks up in the definition cache.
    const std::string defs = "<svg xmlns=\"http://www.w3.org/2000/svg\"><defs><linearGradient id=\"g\">"
                             "<stop offset=\"0\" stop-color=\"red\"/><stop offset=\"1\" stop-color=\"blue\"/></linearGradient></defs></svg>";
    struct Case {
        const char* name;
        std::string head;
        bool read;
    } cases[] = {
        {"image/svg+xml", link("image/svg+xml", "d.svg"), true},
        {"text/xml+svg", link("text/xml+svg", "d.svg"), true},
        {"climbing out", link("image/svg+xml", "../d.svg"), false},
        {"absolute", link("image/svg+xml", "/d.svg"), false},
    };
    for (const Case& c : cases) {
        ContentRead read = readLinking(c.head, {{"d.svg", defs}});
        EXPECT_EQ(read.state->svgDefinitionCache().count("g"), c.read ? 1u : 0u) << c.name;
    }
}

TEST(PFQWHeadLink, AHintFileGivesTheLayoutsItsMediaServesTheirLineHints) {
    const std::string type = "application/x-folians+linehints";
    struct Case {
        const char* name;
        std::string head;
        // Stored as h.plist whatever the link says, so the case that links gone.plist has a good
        // hint file beside it and still must get no hints.
        std::string file;
        bool flow, paginated;
    } cases[] = {
        {"the paginated layout", link(type, "h.plist", kPaginatedMedia), pfqwtest::hintFile(1, 1), false, true},
        {"all", link(type, "h.plist"), pfqwtest::hintFile(1, 1), true, true},
        {"another version", link(type, "h.plist", kPaginatedMedia), pfqwtest::hintFile(2, 1), false, false},
        {"not a property list", link(type, "h.plist", kPaginatedMedia), "<p>no</p>", false, false},
        {"not a dictionary", link(type, "h.plist", kPaginatedMedia),
         "<?xml version=\"1.0\"?><plist version=\"1.0\"><array/></plist>", false, false},
        {"missing", link(type, "gone.plist", kPaginatedMedia), pfqwtest::hintFile(1, 1), false, false},
        {"climbing out", link(type, "../h.plist", kPaginatedMedia), pfqwtest::hintFile(1, 1), false, false},
    };
    for (const Case& c : cases) {
        ContentRead read = readLinking(c.head, {{"h.plist", c.file}});
        // Presence is what counts here: a refused or unreadable file has to leave the layout's
        // hint data null, not empty.
        EXPECT_EQ(read.state->flowState()->hintsData() != nullptr, c.flow) << c.name;
        EXPECT_EQ(read.state->paginatedState()->hintsData() != nullptr, c.paginated) << c.name;
    }
}

}  // namespace
