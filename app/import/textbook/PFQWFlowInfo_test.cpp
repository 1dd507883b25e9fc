/*
 * Reads small documents holding a flow header through PlacedRead and checks what comes out on both
 * sides of the split. headerPage digs the header page out of the flow state's body, and the one
 * table-driven test compares the page, its floating image, its text box and that box's column
 * style with the numbers in each case. The same read then has to show the header's text missing
 * from the paginated output.
 */
#include "app/import/textbook/PFQWFlowInfo.h"

#include "app/import/reader/PFXHtmlTesting.h"
#include "app/import/textbook/PFQWPlacementTesting.h"
#include "app/textbook/model/HXModelBodyTextInfo.h"
#include "app/textbook/model/HXModelFlowPageInfo.h"
#include "platform/frameworks/rvreading/styles/RVWPColumnStyle.h"
#include "platform/frameworks/rvreading/styles/RVWPColumns.h"

#include <gtest/gtest.h>

namespace {

using pfqwtest::PlacedRead;

// Gives the first page that is a flow page, or null when the read made none, which the caller has
// to assert before using it.
HXModelFlowPageInfo* headerPage(const PlacedRead& read) {
    for (const Ref<HXModelPageInfo>& page : read.state->flowState()->contentNodeBody()->pages())
        if (auto* flow = dynamic_cast<HXModelFlowPageInfo*>(page.get())) return flow;
    return nullptr;
}

TEST(PFQWFlowInfo, TheHeaderIsTheFlowsFirstPageWithItsTextBoxBelow) {
    struct Case {
        const char* name;
        const char* css;
        double head, top, left, width;
    };
    const Case cases[] = {
        {"a head and four margins", "html body { -folians-head-height: 120pt; margin: 10pt 20pt 5pt 30pt }", 120, 10, 30,
         768 - 50},
        {"without four margins the box sits at the edge below the head", "html body { -folians-head-height: 40pt; margin: 10pt }",
         40, 0, 0, 768},
        {"no head height", "", 0, 0, 0, 768},
    };
    for (const Case& c : cases) {
        PlacedRead read("<object type=\"application/x-folians+flowhead\"><img width=\"50\" height=\"20\"/><p>Head</p>"
                        "</object><p>Body</p>",
                        1, {}, c.css);
        HXModelFlowPageInfo* page = headerPage(read);
        ASSERT_TRUE(page) << c.name;
        EXPECT_EQ(page->geometry()->size().width, 768) << c.name;
        EXPECT_EQ(page->geometry()->size().height, c.head) << c.name;
        std::vector<Ref<OBObject>> floating = page->floatingDrawables();
        EXPECT_EQ(floating.size(), 1u) << c.name << ": the header's image floats on it";
        HXModelBodyTextInfo* box = nullptr;
        // The box is found by its type, not by a fixed position in the z-order; were there
        // several, the last would win.
        for (uint64_t z = 0; z < page->drawablesZOrder()->drawableCount(); ++z)
            if (auto* b = dynamic_cast<HXModelBodyTextInfo*>(page->drawablesZOrder()->drawableAtZOrder(z).get())) box = b;
        ASSERT_TRUE(box) << c.name;
        // With a 120pt head and margins 10, 20, 5 and 30, the box lands at y 10 + 120 = 130 and x
        // 30, and its width is 768 - 20 - 30 = 718; the 5 shifts nothing.
        EXPECT_EQ(box->geometry()->position().y, c.top + c.head) << c.name;
        EXPECT_EQ(box->geometry()->position().x, c.left) << c.name;
        EXPECT_EQ(box->geometry()->size().width, c.width) << c.name;
        RVWPColumnStyle* columns = box->columnStyle();
        ASSERT_TRUE(columns) << c.name;
        EXPECT_EQ(columns->name(), "Flow Column Style") << c.name;
        auto* count = dynamic_cast<RVWPColumns*>(columns->valueForProperty(148).objectPointer());
        ASSERT_TRUE(count) << c.name;
        EXPECT_EQ(count->columnCount(), 1u) << c.name;
        EXPECT_EQ(columns->intValueForProperty(149), 0) << c.name;
        EXPECT_TRUE(columns->valueForProperty(146).objectPointer()) << c.name << ": zero padding is said";
        EXPECT_FALSE(read.state->inFlowHeader());
        // The header is the flow's: the paginated text has none of it.
        EXPECT_EQ(pfxtest::shownText(read.paginatedText()), "Body") << c.name;
    }
}

}  // namespace
