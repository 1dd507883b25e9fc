/*
 * Checks the strip's geometry on a small made-up book, with no views involved. One helper lays out
 * the thumbnails and marks the focused one, the other turns a chapter and page into the index the
 * function expects. The cases cover steps in both directions, the reasons to stay still, and the
 * order of the thumbnails in view.
 */
#include "app/accessibility/textbook/navigation/HXAXThumbnailStrip.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

// Three chapters of 5, 5 and 3 thumbnails, 100 points each side by side (content 1,300), in a 400-point strip.
std::vector<HXAXStripThumbnail> book(uint64_t focusedChapter, uint64_t focusedPage) {
    std::vector<HXAXStripThumbnail> thumbs;
    const uint64_t pages[] = {5, 5, 3};
    double x = 0;
    for (uint64_t chapter = 0; chapter < 3; ++chapter)
        for (uint64_t page = 0; page < pages[chapter]; ++page, x += 100)
            thumbs.push_back({chapter, page, x, x + 100, chapter == focusedChapter && page == focusedPage});
    return thumbs;
}

size_t indexOf(uint64_t chapter, uint64_t page) {
    // Where each chapter starts in the list book() builds: 5 and 5 thumbnails come before chapter
    // 2, so its page 1 is index 11.
    const uint64_t first[] = {0, 5, 10};
    return size_t(first[chapter] + page);
}

}  // namespace

TEST(HXAXThumbnailStrip, TheStripMovesFortyPercentAndStopsAtTheChaptersEdgeNeverPastItsContent) {
    struct Case {
        const char* name;
        double offset;
        uint64_t focusedChapter, focusedPage, elementChapter, elementPage;
        std::optional<double> moved;
    } cases[] = {
        {"forward onto the last but one, the last cut off", 250, 1, 0, 1, 1, 410},
        {"forward: the chapter ends in view, the strip stops at its last thumbnail", 550, 1, 2, 1, 3, 600},
        {"back onto the second, the first cut off: chapter 0 stops at its first in view", 320, 0, 4, 0, 3, 100},
        {"back at the start never goes before the content", 50, 0, 1, 0, 0, 0},
        {"forward in the last chapter never goes past the content", 850, 2, 0, 2, 1, 900},
        {"a thumbnail in the middle moves nothing", 250, 0, 3, 0, 4, std::nullopt},
        {"the focus is not the neighbour", 250, 0, 2, 1, 1, std::nullopt},
        {"nothing cut off beyond", 200, 1, 0, 1, 1, std::nullopt},
        {"the element is not in view", 250, 1, 0, 2, 2, std::nullopt},
    };
    for (const Case& c : cases) {
        const std::vector<HXAXStripThumbnail> thumbs = book(c.focusedChapter, c.focusedPage);
        // A step is 160 points, 40 % of 400, so 250 becomes 410. The offset can reach 900, which
        // is 1300 - 400; that is why 850 ends there and not at 1010.
        const HXAXStrip strip{c.offset, 400, 1300, 2};
        EXPECT_EQ(hxaxStripOffsetBeforeFocusing(thumbs, indexOf(c.elementChapter, c.elementPage), strip), c.moved) << c.name;
    }
}

TEST(HXAXThumbnailStrip, FewerThanThreeInViewOrNoThumbnailsScrollNothing) {
    std::vector<HXAXStripThumbnail> two = {{0, 0, 0, 300, false}, {0, 1, 300, 600, true}};
    // The first thumbnail is cut off and its neighbour is focused, so it is the count of two in
    // view that keeps the strip still.
    EXPECT_EQ(hxaxStripOffsetBeforeFocusing(two, 0, {100, 400, 600, 0}), std::nullopt);
    EXPECT_EQ(hxaxStripOffsetBeforeFocusing({}, 0, {0, 400, 0, 0}), std::nullopt);
    EXPECT_EQ(hxaxStripOffsetBeforeFocusing(book(0, 0), 99, {0, 400, 1300, 2}), std::nullopt) << "an index past the list";
    EXPECT_EQ(hxaxStripOffsetBeforeFocusing(book(0, 1), 0, {50, 0, 1300, 2}), std::nullopt) << "a strip of no width";
}

TEST(HXAXThumbnailStrip, VisibleThumbnailsAreInChapterAndPageOrder) {
    std::vector<HXAXStripThumbnail> shuffled = {{1, 0, 200, 300}, {0, 1, 100, 200}, {0, 0, 0, 100}, {1, 1, 300, 400}};
    // The results are positions in the shuffled list, so chapter 0 page 0, stored third, comes out
    // first as 2.
    EXPECT_EQ(hxaxVisibleThumbnails(shuffled, 50, 300), (std::vector<size_t>{2, 1, 0, 3}));
    // Thumbnails that merely touch the range, ending at 100 or starting at 200, are not in view.
    EXPECT_EQ(hxaxVisibleThumbnails(shuffled, 100, 100), (std::vector<size_t>{1}));
}
