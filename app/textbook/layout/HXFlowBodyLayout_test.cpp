/*
 * Tests the widening around drop caps and the layout that uses it. The Chunk fixture makes a book
 * whose paragraphs have exact lengths, styles some of them with a drop cap and ties a layout to
 * the page's first body box; its helpers turn paragraph numbers into character ranges. Some tests
 * ask only for the widened range, while others run a real layout manager and inspect the column,
 * height and reports.
 */
#include "HXFlowBodyLayout.h"

#include "app/textbook/widgets/HXWAnchoredWidgetInfo.h"

#include "HXFlowTesting.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/storage/RVWPDrawableAttachment.h"
#include "platform/frameworks/rvreading/styles/RVWPDropCap.h"
#include "platform/frameworks/rvreading/textlayout/RVWPLayoutManager.h"

#include <gtest/gtest.h>

#include <cmath>

using hxflowtest::FlowBook;

namespace {
// Paragraphs of the given lengths (the break included), words of five letters.
std::string textOf(const std::vector<int>& lengths) {
    std::string text;
    for (size_t i = 0; i < lengths.size(); ++i) {
        std::string p;
        while (int(p.size()) < lengths[i] - 1) p += "word ";
        // Cuts the words to leave one place for the last character: length 10 gives \"word word\"
        // and a break.
        p.resize(size_t(lengths[i] - 1));
        // The last paragraph ends in \"x\" instead of a break, since a final break would open
        // another, empty paragraph. The total is still the sum of the lengths.
        text += p + (i + 1 < lengths.size() ? "\n" : "x");
    }
    return text;
}

struct Chunk {
    FlowBook book{0};
    Ref<HXFlowBodyLayout> layout = HXFlowBodyLayout::make();
    explicit Chunk(const std::vector<int>& lengths, std::vector<uint64_t> dropCaps) {
        // The text goes in before the styles, which are applied by paragraph index.
        book.setText(textOf(lengths));
        Ref<RVSStyle> dropCap = RVWPParagraphStyle::makeWithContext_name_overridePropertyMap_isVariation(
            book.context.get(), "Drop cap", nullptr, false);
        dropCap->setValue_forProperty(OBValue(8.0), 17);
        // One character, three lines deep, stored under the same property number that the layout
        // reads.
        dropCap->setValue_forProperty(OBValue(RVWPDropCap::makeWithCharacterCount_lineCount(1, 3)), 105);
        for (uint64_t p : dropCaps)
            book.storage->applyObject_toParagraphIndexRange_forKind(dropCap.get(), {p, 1}, RVWPAttributeKindParagraphStyle);
        // The layout now reaches the book's storage through the body box, so ranges can be widened
        // before any manager is involved.
        layout->initWithInfo(book.page->modelBodyInfos().front().get());
    }
    OBRange paragraphs(uint64_t first, uint64_t count) {
        const OBRange a = book.storage->textRangeForParagraphAtIndex(first);
        const OBRange b = book.storage->textRangeForParagraphAtIndex(first + count - 1);
        // count must be at least 1, as the last paragraph is first + count - 1. The range includes
        // that paragraph's break.
        return {a.location, b.end() - a.location};
    }
    // With a null provider, the paragraph styles are read from the storage.
    OBRange widen(OBRange range) { return layout->expandedRangeForLayoutRange_styleProvider(range, nullptr); }
};
}  // namespace

TEST(HXFlowBodyLayout, DropCapsPullTheRangeTogetherWithinReach) {
    // Paragraph n starts at character 100 * n, which makes the reach easy to follow.
    const std::vector<int> short12(12, 100);
    struct Case {
        const char* name;
        std::vector<int> lengths;
        std::vector<uint64_t> dropCaps;
        uint64_t first, count;          // requested paragraphs
        uint64_t wantFirst, wantCount;  // laid-out paragraphs
    };
    // Two traces. With a drop cap in 3 and paragraph 4 requested, the start goes back to 300; the
    // end search then passes 4, finds 3 and takes 5 to 8, so the range is {300, 600}, six
    // paragraphs. With a first paragraph of 2,000 and paragraph 2 requested, the request starts at
    // 2010, which is under 2,048, so the start goes to 0; the end stays, as the search there stops
    // at paragraph 0, once it has passed one that starts before the request.
    const Case cases[] = {
        {"no drop cap", short12, {}, 4, 3, 4, 3},
        {"starts right after a drop cap (which also shapes the next four)", short12, {3}, 4, 1, 3, 6},
        {"drop cap five paragraphs back", short12, {0}, 5, 1, 0, 6},
        {"drop cap six paragraphs back", short12, {0}, 6, 1, 6, 1},
        {"drop cap 2,048 characters back", {2048, 10, 10, 10, 10, 10, 10}, {0}, 1, 1, 1, 1},
        {"drop cap just inside 2,048 characters", {2000, 10, 10, 10, 10, 10, 10}, {0}, 2, 1, 0, 3},
        {"ends with a drop cap: five more", short12, {3}, 0, 4, 0, 9},
        {"ends with a drop cap near the end of the text", short12, {10}, 8, 3, 8, 4},
        {"ends with a drop cap: at most 2,048 characters on", {100, 1000, 1000, 1000, 1000, 100}, {0}, 0, 1, 0, 3},
        {"ends with the whole text", short12, {11}, 0, 12, 0, 12},
        {"drop cap too far back from the end", short12, {0}, 0, 6, 0, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Chunk chunk(c.lengths, c.dropCaps);
        EXPECT_EQ(chunk.widen(chunk.paragraphs(c.first, c.count)), chunk.paragraphs(c.wantFirst, c.wantCount));
    }
}

TEST(HXFlowBodyLayout, LaysOutItsRangeIntoOneColumnAndKeepsTheHeight) {
    Chunk chunk(std::vector<int>(12, 100), {});
    Ref<RVWPLayoutManager> manager = RVWPLayoutManager::makeWithStorage_owner(chunk.book.storage.get(), nullptr);
    chunk.layout->setBodyIndex(1);
    EXPECT_FALSE(chunk.layout->isLaidOut());
    // Paragraphs 5 to 9, characters 500 to 999. Without drop caps nothing is widened, so the
    // column has this range from the start.
    const OBRange range = chunk.paragraphs(5, 5);
    OBAssertionCapture capture;
    chunk.layout->layoutWithLayoutManager_range(manager.get(), range);
    EXPECT_TRUE(capture.reports().empty());
    ASSERT_TRUE(chunk.layout->isLaidOut());
    EXPECT_EQ(chunk.layout->columns().size(), 1u);
    EXPECT_EQ(chunk.layout->columnRange(), range);
    const double height = chunk.layout->textHeight();
    EXPECT_GT(height, 0);
    EXPECT_EQ(height, std::ceil(height));
    // A second layout must replace the column, not add another, and measure the same height.
    chunk.layout->layoutWithLayoutManager_range(manager.get(), range);
    EXPECT_EQ(chunk.layout->columns().size(), 1u);
    EXPECT_EQ(chunk.layout->textHeight(), height);
    EXPECT_FALSE(chunk.layout->usesInflation());
    // As the text layout asks it: the flow grows with its text, to the largest height.
    RVWPLayoutTarget* target = chunk.layout.get();
    EXPECT_EQ(target->autosizeFlags(), 3u);
    EXPECT_EQ(target->maxSize().height, 100000);
}

TEST(HXFlowBodyLayout, MissingManagerOrInfoIsReported) {
    Chunk chunk(std::vector<int>(3, 100), {});
    OBAssertionCapture capture;
    // The manager is checked first, so this reports it even though the layout has an info.
    chunk.layout->layoutWithLayoutManager_range(nullptr, {0, 10});
    EXPECT_TRUE(capture.contains("layoutManager"));
    // Never given an info, so the call returns before it makes a column and isLaidOut stays false.
    Ref<HXFlowBodyLayout> bare = HXFlowBodyLayout::make();
    Ref<RVWPLayoutManager> manager = RVWPLayoutManager::makeWithStorage_owner(chunk.book.storage.get(), nullptr);
    bare->layoutWithLayoutManager_range(manager.get(), {0, 10});
    EXPECT_TRUE(capture.contains("self.info"));
    EXPECT_FALSE(bare->isLaidOut());
}


TEST(HXFlowBodyLayout, AnAnchoredWidgetParagraphEndsTheSearchForADropCap) {
    struct Case { const char* name; bool widget; uint64_t wantFirst, wantCount; };
    for (const Case& c : {Case{"plain paragraph between", false, 2, 3}, Case{"anchored widget between", true, 4, 1}}) {
        SCOPED_TRACE(c.name);
        // The drop cap is in paragraph 2 and the request is for 4, so the backward search must
        // cross 3, where the attachment goes.
        Chunk chunk(std::vector<int>(12, 100), {2});
        // An attachment is inserted in both cases and only the drawable's class differs, which
        // shows that it is the anchored widget, not the attachment character, that stops the
        // search.
        Ref<OBObject> drawable = c.widget ? Ref<OBObject>(HXWAnchoredWidgetInfo::makeWithContext_widgetInfo(chunk.book.context.get(), nullptr))
                                           : Ref<OBObject>(RVPObjectContext::make());
        const uint64_t at = chunk.paragraphs(3, 1).location;
        ASSERT_TRUE(chunk.book.storage->insertAttachment_atCharIndex(
            RVWPDrawableAttachment::makeWithContext_drawable_isAnchored(chunk.book.context.get(), drawable, true).get(), at));
        // The inserted character moves paragraph 4 from 400 to 401, so both ranges are worked out
        // after the insertion.
        EXPECT_EQ(chunk.widen(chunk.paragraphs(4, 1)), chunk.paragraphs(c.wantFirst, c.wantCount));
    }
}

TEST(HXFlowBodyLayout, AChunkNextToADropCapKeepsOnlyItsOwnLines) {
    struct Case { const char* name; std::vector<uint64_t> dropCaps; };
    for (const Case& c : {Case{"after a drop cap", {3}}, Case{"ending with a drop cap", {5}}, Case{"no drop cap", {}}}) {
        SCOPED_TRACE(c.name);
        Chunk chunk(std::vector<int>(12, 100), c.dropCaps);  // two lines each; the drop cap takes three
        Ref<RVWPLayoutManager> manager = RVWPLayoutManager::makeWithStorage_owner(chunk.book.storage.get(), nullptr);
        // Characters 400 to 599. With the drop cap in 3 the manager lays out paragraphs 3 to 8, so
        // lines are cut on both sides; with it in 5 it lays out 4 to 10, so only lines below are
        // cut; with none, the column is left as it is.
        const OBRange range = chunk.paragraphs(4, 2);
        OBAssertionCapture capture;
        chunk.layout->layoutWithLayoutManager_range(manager.get(), range);
        EXPECT_TRUE(capture.reports().empty());
        EXPECT_EQ(chunk.layout->columnRange(), range);
        const std::vector<RVWPLineFragment>& lines = chunk.layout->columns().front()->lineFragments();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.front().range.location, range.location);
        // With lines cut above, this holds only if the kept ones were moved up.
        EXPECT_EQ(lines.front().top, 0);
        EXPECT_EQ(lines.back().range.end(), range.end());
        // The lines start at 0, so the bottom of the last one, rounded up, must be the whole
        // height; a remainder would mean that cut lines were still counted.
        EXPECT_EQ(chunk.layout->textHeight(), std::ceil(lines.back().top + lines.back().height));
    }
}
