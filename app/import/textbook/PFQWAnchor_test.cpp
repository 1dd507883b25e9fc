#include "app/import/textbook/PFQWAnchor.h"

#include "app/import/reader/PFXHtmlTesting.h"
#include "app/import/textbook/PFQWContentTesting.h"
#include "platform/frameworks/rvreading/storage/RVWPHyperlinkField.h"

#include <gtest/gtest.h>

namespace {

using pfqwtest::readWithLayoutSheets;

TEST(PFQWAnchor, ALinkIsAFieldOverItsTextInEachLayout) {
    pfqwtest::ContentRead read("<p>see <a href=\"#t\">there</a> now</p><p id=\"t\">t</p>");
    for (RVWPStorage* storage : {read.paginated(), read.flow()}) {
        EXPECT_EQ(pfxtest::shownText(storage), "see there now¶t");
        OBRange range{};
        Ref<RVWPSmartField> field = storage->smartFieldAtCharIndex_attributeKind_effectiveRange(5, RVWPSmartFieldKindHyperlink, &range);
        EXPECT_TRUE(dynamic_cast<RVWPHyperlinkField*>(field.get()));
        EXPECT_EQ(range.location, 4u);
        EXPECT_EQ(range.length, 5u);
    }
}

// A layout that does not read the anchor still records what it marks, without its text.
TEST(PFQWAnchor, ALayoutThatSkipsTheAnchorStillRecordsItsMark) {
    struct Case {
        const char* name;
        const char* paginatedCss;
        const char* flowCss;
        const char* paginated;
        const char* flow;
        size_t paginatedStarts, flowStarts;
    } cases[] = {
        {"a page hint in both", ".h { -folians-layout-hint: page }", ".h { -folians-layout-hint: page }", "a¶b", "a¶b", 1, 1},
        {"the paragraph hidden in the flow", ".h { -folians-layout-hint: page }",
         ".h { -folians-layout-hint: page } .x { display: none }", "a¶b", "b", 1, 1},
        {"the paragraph hidden in the paginated layout", ".h { -folians-layout-hint: page } .x { display: none }",
         ".h { -folians-layout-hint: page }", "b", "a¶b", 1, 1},
    };
    for (const Case& c : cases) {
        pfqwtest::ContentRead read =
            readWithLayoutSheets(c.paginatedCss, c.flowCss, "<p class=\"x\">a<a class=\"h\">hint text</a></p><p>b</p>");
        EXPECT_EQ(pfxtest::shownText(read.paginated()), c.paginated) << c.name;
        EXPECT_EQ(pfxtest::shownText(read.flow()), c.flow) << c.name;
        EXPECT_EQ(read.state->paginatedState()->pageStartIndices().size(), c.paginatedStarts) << c.name;
        EXPECT_EQ(read.state->flowState()->pageStartIndices().size(), c.flowStarts) << c.name;
    }
}

}  // namespace
