#include "HXBodyLayout.h"

#include "HXLayoutTesting.h"
#include "HXPageHint.h"

#include "platform/frameworks/rvreading/storage/RVWPSearchReference.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace hxlayouttest;

// A box's search covers its text and a match that starts there and runs on to the next page, never one
// that starts on the next page; each hit comes with the root point of its start.
TEST(HXBodyLayout, SearchFindsMatchesStartingInTheBoxOnly) {
    Book book;
    book.buildChapter(30, false);
    Ref<HXPaginatedPageController> controller = book.controller();
    controller->layoutThroughRelativePageIndex_layoutController(2, nullptr);
    const OBRange page0 = controller->pageHints()->hintForRelativePageIndex(0)->range();
    const std::u16string text = book.storage->u16SubstringWithRange({0, page0.end() + 8});
    auto utf8 = [&](uint64_t from, uint64_t length) {
        std::string out;
        for (uint64_t i = from; i < from + length; ++i) out += char(text[i]);  // the test text is ASCII
        return out;
    };
    // The last hit each needle finds on page 0 (matches elsewhere on the page come before it).
    struct Case { std::string needle; uint64_t last; };
    const Case cases[] = {{utf8(page0.end() - 3, 6), page0.end() - 3},  // crosses into page 1
                          {utf8(page0.end() - 1, 1) + "\x01", OBNotFound},
                          {utf8(0, 10), 0}};
    controller->p_performBlock_withPageLayoutAtRelativeIndex(
        [&](HXPageLayout* layout) {
            ASSERT_TRUE(layout);
            HXBodyLayout& body = *layout->bodyLayouts().front();
            for (const Case& c : cases) {
                SCOPED_TRACE(c.needle);
                std::vector<uint64_t> hits;
                std::vector<GFPoint> points;
                body.layoutSearchForString_options_hitBlock(c.needle, 0, [&](RVWPSearchReference* hit, GFPoint point) {
                    hits.push_back(hit->selection()->range().location);
                    points.push_back(point);
                });
                for (uint64_t at : hits) EXPECT_LT(at, page0.end());
                if (c.last == OBNotFound) EXPECT_TRUE(hits.empty());
                else EXPECT_TRUE(std::find(hits.begin(), hits.end(), c.last) != hits.end());
                if (!hits.empty() && hits.front() == 0) {
                    const GFRect root = body.frameInRoot();
                    EXPECT_DOUBLE_EQ(points.front().x, root.origin.x);
                    EXPECT_DOUBLE_EQ(points.front().y, root.origin.y);
                }
            }
            // A match that starts on the next page is not this box's.
            std::vector<uint64_t> next;
            body.layoutSearchForString_options_hitBlock(utf8(page0.end(), 6), 0,
                                                        [&](RVWPSearchReference* hit, GFPoint) { next.push_back(hit->selection()->range().location); });
            EXPECT_TRUE(std::find(next.begin(), next.end(), page0.end()) == next.end());
            // Deflated, the box searches nothing.
            body.killColumns();
            bool any = false;
            body.layoutSearchForString_options_hitBlock(utf8(0, 10), 0, [&](RVWPSearchReference*, GFPoint) { any = true; });
            EXPECT_FALSE(any);
            EXPECT_DOUBLE_EQ(body.calculatePointFromSearchReference(nullptr).x, 0);
        },
        0);
    controller->teardown();
}
