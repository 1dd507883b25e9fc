/*
 * Reads a br in four forms and compares the text of both layouts.
 */
#include "app/import/textbook/PFQWBreak.h"

#include "app/import/textbook/PFQWContentTesting.h"

#include <gtest/gtest.h>

namespace {

TEST(PFQWBreak, ABreakAskedForInCssIsAColumnOrPageBreakOnlyInThePaginatedLayout) {
    // With a CSS break the br leaves a single separator before "b" and no line break sign beside
    // it. A plain br gives the same line break in both layouts, and a hidden one leaves nothing,
    // so the letters join.
    struct Case {
        const char* name;
        std::string body;
        const char *flow, *paginated;
    } cases[] = {
        // A br's break is owed to the next block.
        {"a column break", "<p>a<br style=\"break-after: column\"/></p><p>b</p>", "a¶b", "a⇥b"},
        {"a page break", "<p>a<br style=\"break-after: page\"/></p><p>b</p>", "a¶b", "a⇟b"},
        {"a plain br", "<p>a<br/>b</p>", "a↵b", "a↵b"},
        {"a br not displayed", "<p>a<br style=\"display: none\"/>b</p>", "ab", "ab"},
    };
    for (const Case& c : cases) {
        pfqwtest::ContentRead read(c.body);
        EXPECT_EQ(pfxtest::shownText(read.flow()), c.flow) << c.name;
        EXPECT_EQ(pfxtest::shownText(read.paginated()), c.paginated) << c.name;
    }
}

}  // namespace
