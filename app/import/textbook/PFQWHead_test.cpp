/*
 * Checks how page rules in linked sheets become pages of the paginated body. A numbered page rule
 * gives one page with the rule's size, in the order of the rules, while a named master gives none.
 * The flow body stays without pages, and a sheet that serves the flow alone adds none to the
 * paginated body either.
 */
#include "app/import/textbook/PFQWHead.h"

#include "app/import/textbook/PFQWContentTesting.h"
#include "app/textbook/model/HXModelPageInfo.h"

#include <gtest/gtest.h>

namespace {

using pfqwtest::ContentRead;

// The sheet is linked and stored under the same name, c.css. Empty text still makes a linked file,
// so the "no sheet" case reads an empty sheet.
ContentRead readWithSheet(const std::string& css, const std::string& media = pfqwtest::kPaginatedMedia) {
    return ContentRead(ContentRead::Document{pfqwtest::xhtml(pfqwtest::linkedSheet("c.css", media), "<p>a</p>"),
                                             {{"c.css", css}}, nullptr});
}

TEST(PFQWHead, EveryNumberedPageBecomesAPaginatedPageOfItsSize) {
    struct Case {
        const char* name;
        std::string css;
        // In page order. A length that is missing, negative or a keyword counts as 0, so width
        // -5pt with height auto expects {0, 0}.
        std::vector<GFSize> sizes;
    } cases[] = {
        {"two pages", "@page ::nth-instance { width: 400pt; height: 300pt; } @page ::nth-instance { width: 20pt; height: 10pt; }",
         {{400, 300}, {20, 10}}},
        {"no height", "@page ::nth-instance { width: 400pt; }", {{400, 0}}},
        {"negative and keyword lengths", "@page ::nth-instance { width: -5pt; height: auto; }", {{0, 0}}},
        {"masters alone make no page", "@page m { width: 400pt; height: 300pt; }", {}},
        {"no sheet", "", {}},
    };
    for (const Case& c : cases) {
        ContentRead read = readWithSheet(c.css);
        const std::vector<Ref<HXModelPageInfo>> pages = read.state->paginatedState()->contentNodeBody()->pages();
        // Stops the test on a wrong count, since the loop below indexes the expected sizes by the
        // page's index.
        ASSERT_EQ(pages.size(), c.sizes.size()) << c.name;
        for (size_t i = 0; i < pages.size(); ++i) {
            EXPECT_EQ(pages[i]->geometry()->size(), c.sizes[i]) << c.name << " page " << i;
            // The body text is first in the page's z-order.
            const std::vector<Ref<OBObject>> order = pfqwtest::zOrderOf(pages[i].get());
            ASSERT_FALSE(order.empty()) << c.name;
            EXPECT_EQ(order[0].get(), read.state->paginatedState()->contentNodeBody()->bodyStorage().get()) << c.name;
        }
        EXPECT_EQ(read.state->flowState()->contentNodeBody()->pageCount(), 0u) << c.name << ": the flow body has no pages";
    }
}

TEST(PFQWHead, PagesComeOnlyFromThePaginatedLayoutsSheets) {
    const std::string css = "@page ::nth-instance { width: 400pt; height: 300pt; }";
    // The same rule is read twice: linked for the flow alone it makes 0 paginated pages, linked
    // for both layouts it makes 1.
    EXPECT_EQ(readWithSheet(css, pfqwtest::kFlowMedia).state->paginatedState()->contentNodeBody()->pageCount(), 0u);
    EXPECT_EQ(readWithSheet(css, "all").state->paginatedState()->contentNodeBody()->pageCount(), 1u);
}

TEST(PFQWHead, ADocumentMakesAtMostTheBoundOfPages) {
    std::string css;
    // The <= writes one rule more than the bound, so the last one has to be dropped for the count
    // to match.
    for (uint64_t i = 0; i <= PFQWHead::kMaximumPages; ++i) css += "@page ::nth-instance{width:1pt}";
    ContentRead read = readWithSheet(css);
    EXPECT_EQ(read.state->paginatedState()->contentNodeBody()->pageCount(), PFQWHead::kMaximumPages);
    EXPECT_EQ(pfxtest::shownText(read.paginated()), "a") << "the read goes on";
}

}  // namespace
