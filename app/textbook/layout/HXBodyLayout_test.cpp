#include "HXBodyLayout.h"

#include "HXLayoutTesting.h"
#include "HXPageHint.h"

#include "platform/frameworks/rvreading/layout/RVDLayoutController.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutGeometry.h"
#include "platform/frameworks/rvreading/storage/RVWPDrawableAttachment.h"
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

namespace {
Ref<RVDImageInfo> pictureOf(Book& book, GFSize size, int32_t wrapType) {
    Ref<RVDImageInfo> picture = RVDImageInfo::makeWithContext_geometry_imageData(
        book.context.get(), RVDInfoGeometry::makeWithPosition_size_angle({0, 0}, size), nullptr);
    if (wrapType) picture->setExteriorTextWrap(RVDExteriorTextWrap::makeWithType_direction_fitType_margin(wrapType, 2, 0, 0));
    return picture;
}
RVDLayout* childFor(RVDAbstractLayout& parent, const RVDInfo* info) {
    for (const Ref<RVDAbstractLayout>& child : parent.children())
        if (auto* layout = dynamic_cast<RVDLayout*>(child.get()); layout && layout->info() == info) return layout;
    return nullptr;
}
}  // namespace

// A picture inline in the text gets its own layout in the body, as wide in its line as it is and standing on
// the baseline; one anchored in the text gets a layout on the page at its line, and the lines after it in
// its band flow beside it. Deflated, the body lets them go; inflated from the hint, they come back.
TEST(HXBodyLayout, DrawablesAttachedToTheTextGetTheirOwnLayouts) {
    Book book;
    book.setText(paragraphs(12));
    for (int i = 0; i < 12; ++i) book.addPage({Book::kLeftBody});
    const Ref<RVDImageInfo> inlinePicture = pictureOf(book, {30, 20}, 0), anchoredPicture = pictureOf(book, {60, 30}, 1);
    const uint64_t inlineAt = 20;
    ASSERT_TRUE(book.storage->insertAttachment_atCharIndex(
        RVWPDrawableAttachment::makeWithContext_drawable_isAnchored(book.context.get(), inlinePicture, false).get(), inlineAt));
    const uint64_t anchoredAt = book.storage->rangeOfString_searchOptions_range("Paragraph 1 ", 0, {0, book.storage->length()}).location;
    ASSERT_TRUE(book.storage->insertAttachment_atCharIndex(
        RVWPDrawableAttachment::makeWithContext_drawable_isAnchored(book.context.get(), anchoredPicture, true).get(), anchoredAt));
    Ref<HXPaginatedPageController> controller = book.controller();
    controller->layoutThroughRelativePageIndex_layoutController(OBNotFound - 1, nullptr);
    ASSERT_EQ(controller->relativePageIndexForCharIndex_forceLayout(anchoredAt, false), 0u);
    const OBRange hinted = controller->pageHints()->hintForRelativePageIndex(0)->range();

    controller->p_performBlock_withPageLayoutAtRelativeIndex(
        [&](HXPageLayout* page) {
            ASSERT_TRUE(page);
            HXBodyLayout& body = *page->bodyLayouts().front();
            for (int round = 0; round < 2; ++round) {
                SCOPED_TRACE(round);
                const std::vector<Line> lines = linesOf(body);
                ASSERT_FALSE(lines.empty());
                EXPECT_EQ(lines.front().location, hinted.location);
                EXPECT_EQ(lines.back().location + lines.back().length, hinted.end());
                // Inline: the body's child, where the character stands, 30 wide in the line.
                RVDLayout* inlineLayout = childFor(body, inlinePicture.get());
                ASSERT_TRUE(inlineLayout);
                EXPECT_DOUBLE_EQ(body.rectForSelection({inlineAt, 1}).size.width, 30);
                const GFRect frame = inlineLayout->geometry()->frame();
                EXPECT_DOUBLE_EQ(frame.origin.x, body.rectForSelection({inlineAt, 0}).origin.x);
                EXPECT_DOUBLE_EQ(frame.size.width, 30);
                auto line = std::find_if(lines.begin(), lines.end(), [&](const Line& l) { return l.location <= inlineAt && inlineAt < l.location + l.length; });
                ASSERT_NE(line, lines.end());
                EXPECT_DOUBLE_EQ(frame.origin.y + frame.size.height, line->y);
                EXPECT_EQ(body.currentInlineDrawableLayouts().size(), 1u);
                EXPECT_DOUBLE_EQ(body.maximumFrameSizeForChild(inlineLayout).width, body.columns().front()->frameBounds().size.width);
                // Anchored: the page's child at the top left of its line; later lines in its band start right of it.
                RVDLayout* anchoredLayout = childFor(*page, anchoredPicture.get());
                ASSERT_TRUE(anchoredLayout);
                EXPECT_EQ(body.currentAnchoredDrawableLayouts().size(), 1u);
                const GFRect inPage = anchoredLayout->geometry()->frame();
                EXPECT_DOUBLE_EQ(inPage.origin.x, Book::kLeftBody.origin.x);
                EXPECT_DOUBLE_EQ(inPage.size.width, 60);
                const double top = inPage.origin.y - Book::kLeftBody.origin.y;
                int beside = 0;
                for (const Ref<RVWPColumn>& column : body.columns())
                    for (const RVWPLineFragment& l : column->lineFragments()) {
                        if (l.range.location <= anchoredAt || l.top >= top + 30) continue;
                        ++beside;
                        ASSERT_FALSE(l.segments.empty());
                        EXPECT_GE(l.segments.front().origin.x, 60) << l.range.location;
                    }
                EXPECT_GT(beside, 0);
                body.killColumns();
                EXPECT_EQ(childFor(body, inlinePicture.get()), nullptr);
                EXPECT_EQ(childFor(*page, anchoredPicture.get()), nullptr);
                body.invalidate();
                body.layoutController()->validateLayoutWithDependencies(&body);
            }
        },
        0);
    controller->teardown();
}

// Many inline drawables in one box each get their layout, in text order, and laying them out costs in
// proportion to them: every one added used to recompute the box's children from all of them.
TEST(HXBodyLayout, ManyInlineDrawablesEachGetTheirLayoutInTextOrder) {
    Book book;
    std::string text;
    constexpr int kPairs = 1000;
    for (int i = 0; i < kPairs; ++i) text += "a ";
    book.setText(text);
    book.addPage({{{10, 5}, {200, 4000}}});  // one tall box holds them all
    std::vector<Ref<RVDImageInfo>> pictures;
    // Back to front, so each stands after its word: "a" picture "a" picture …
    for (int i = kPairs - 1; i >= 0; --i) {
        pictures.push_back(pictureOf(book, {1, 1}, 0));
        ASSERT_TRUE(book.storage->insertAttachment_atCharIndex(
            RVWPDrawableAttachment::makeWithContext_drawable_isAnchored(book.context.get(), pictures.back(), false).get(),
            uint64_t(2 * i + 1)));
    }
    std::reverse(pictures.begin(), pictures.end());
    Ref<HXPaginatedPageController> controller = book.controller();
    controller->layoutThroughRelativePageIndex_layoutController(OBNotFound - 1, nullptr);
    ASSERT_EQ(controller->pageHints()->hintForRelativePageIndex(0)->range().end(), book.storage->length()) << "all on one page";
    controller->p_performBlock_withPageLayoutAtRelativeIndex(
        [&](HXPageLayout* page) {
            ASSERT_TRUE(page);
            HXBodyLayout& body = *page->bodyLayouts().front();
            const std::vector<Ref<OBObject>> inlineLayouts = body.currentInlineDrawableLayouts();
            ASSERT_EQ(inlineLayouts.size(), size_t(kPairs));
            for (size_t i = 0; i < pictures.size(); ++i)
                EXPECT_EQ(static_cast<RVDLayout*>(inlineLayouts[i].get())->info(), pictures[i].get()) << i;
        },
        0);
    controller->teardown();
}
