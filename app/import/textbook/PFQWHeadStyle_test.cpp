/*
 * Reads documents with style elements in the head and compares the text each layout shows. The
 * rule under test hides the paragraph of class x, so "a" means that the rule arrived and "a¶b"
 * that it did not.
 */
#include "app/import/textbook/PFQWHeadStyle.h"

#include "app/import/textbook/PFQWContentTesting.h"

#include <gtest/gtest.h>

namespace {

using pfqwtest::ContentRead;

// The body the style rules of these tests hide a part of in the layouts they reach.
constexpr const char* kBody = "<p>a</p><p class=\"x\">b</p>";

// Text is inserted unescaped, which lets a case put an XML comment inside the rule. Empty
// attributes give "<style >", which is still well formed.
std::string styleElement(const std::string& attributes, const std::string& text) {
    return "<style " + attributes + ">" + text + "</style>";
}

TEST(PFQWHeadStyle, AStyleElementReachesTheLayoutsItsMediaServes) {
    // Hiding is used because it shows in the plain text; a colour, as in the p.y rule below, would
    // leave the text the same.
    const std::string hide = "p.x { display: none }";
    struct Case {
        const char* name;
        // May hold more than one style element: the last case joins two, and the hiding rule of
        // the second must work although the first was read before it.
        std::string head;
        const char *flow, *paginated;
    } cases[] = {
        {"all", styleElement("type=\"text/css\" media=\"all\"", hide), "a", "a"},
        {"the flow only", styleElement("type=\"text/css\" media=\"" + std::string(pfqwtest::kFlowMedia) + "\"", hide), "a",
         "a¶b"},
        {"the paginated layout only",
         styleElement("type=\"text/css\" media=\"" + std::string(pfqwtest::kPaginatedMedia) + "\"", hide), "a¶b", "a"},
        // As in any page: without media the sheet serves every layout, without a type it is CSS.
        {"no media serves both layouts", styleElement("type=\"text/css\"", hide), "a", "a"},
        {"neither type nor media", styleElement("", hide), "a", "a"},
        {"media of neither layout", styleElement("type=\"text/css\" media=\"screen\"", hide), "a¶b", "a¶b"},
        {"not CSS", styleElement("type=\"text/plain\" media=\"all\"", hide), "a¶b", "a¶b"},
        {"empty", styleElement("type=\"text/css\" media=\"all\"", ""), "a¶b", "a¶b"},
        {"split around a comment, joined by a space",
         styleElement("type=\"text/css\" media=\"all\"", "p.x { display:<!-- c -->none }"), "a", "a"},
        {"a later element adds its rules", styleElement("type=\"text/css\" media=\"all\"", "p.y { color: red }") +
                                                 styleElement("type=\"text/css\" media=\"all\"", hide),
         "a", "a"},
    };
    for (const Case& c : cases) {
        // The title after the style elements makes the reader go on past the style's end tag,
        // since the text was consumed by the style reader itself.
        ContentRead read(ContentRead::Document{pfqwtest::xhtml(c.head + "<title>t</title>", kBody), {}, nullptr});
        EXPECT_EQ(pfxtest::shownText(read.flow()), c.flow) << c.name;
        EXPECT_EQ(pfxtest::shownText(read.paginated()), c.paginated) << c.name;
    }
}

}  // namespace
