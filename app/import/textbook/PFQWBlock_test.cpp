/*
 * Compares the two layouts of the same short body, written as text in which each kind of break has
 * its own sign. The first test covers breaks asked for in CSS, the second which hidden blocks
 * still have their content read.
 */
#include "app/import/textbook/PFQWBlock.h"

#include "app/import/textbook/PFQWContentTesting.h"

#include <gtest/gtest.h>

namespace {

using pfqwtest::ContentRead;

TEST(PFQWBlock, ABreakAskedForInCssIsTheBlocksOwnOnlyInThePaginatedLayout) {
    // In the flow column every row has the same plain paragraph break; only the paginated column
    // tells a column break from a page break, and "clear: both" counts as the latter.
    struct Case {
        const char* name;
        std::string body;
        const char *flow, *paginated;
    } cases[] = {
        {"a column break after a paragraph", "<p style=\"break-after: column\">a</p><p>b</p>", "a¶b", "a⇥b"},
        {"a page break after a heading", "<h1 style=\"break-after: page\">a</h1><p>b</p>", "a¶b", "a⇟b"},
        {"clear both", "<p style=\"clear: both\">a</p><p>b</p>", "a¶b", "a⇟b"},
        {"a column break of a list item", "<ul><li style=\"break-after: column\">a</li><li>b</li></ul>", "a¶b", "a⇥b"},
        {"no break asked for", "<p>a</p><p>b</p>", "a¶b", "a¶b"},
    };
    for (const Case& c : cases) {
        ContentRead read(c.body);
        EXPECT_EQ(pfxtest::shownText(read.flow()), c.flow) << c.name;
        EXPECT_EQ(pfxtest::shownText(read.paginated()), c.paginated) << c.name;
    }
}

TEST(PFQWBlock, ADivDirectlyInTheBodyIsEnteredWhenNeitherLayoutTakesIt) {
    // What a hidden block holds is read only by readers that choose their layouts themselves: the flow header.
    const std::string header = "<object type=\"application/x-folians+flowhead\"><p>h</p></object>";
    // The flow page count shows whether the header was reached: 1 when its parent was entered, 0
    // when it was skipped. The third row gives 0 because the hidden div's parent is another div,
    // not the body.
    struct Case {
        const char* name;
        std::string body;
        uint64_t flowPages;
    } cases[] = {
        {"a hidden div in the body", "<div style=\"display: none\">" + header + "</div><p>a</p>", 1},
        {"a hidden p in the body", "<p style=\"display: none\">" + header + "</p><p>a</p>", 0},
        {"a hidden div inside a div", "<div><div style=\"display: none\">" + header + "</div></div><p>a</p>", 0},
        {"a shown div", "<div>" + header + "</div><p>a</p>", 1},
    };
    for (const Case& c : cases) {
        ContentRead read(c.body);
        EXPECT_EQ(read.state->flowState()->contentNodeBody()->pageCount(), c.flowPages) << c.name;
        // The header's "h" must stay out of the paginated text in every row, even where the header
        // was read.
        EXPECT_EQ(pfxtest::shownText(read.paginated()), "a") << c.name;
    }
}

}  // namespace
