/*
 * Checks three functions the canvas categories share, with no canvas or window: the sort of a rep
 * container's children, the step of a knob and the bounding of spoken text. The sort is compared
 * with tags kept in a parallel list, the step with a table of positions worked out in advance, and
 * the text by its length in bytes, since a character can take more than one.
 */
#include "app/accessibility/engine/canvas/RVDCanvasAccessibilitySupport.h"

#include "platform/core/OBStringFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(RVDCanvasAccessibilitySupport, KnobGridOrderPutsOtherTagsFirstThenRowsLeftToRight) {
    std::vector<Ref<OBObject>> children;
    std::vector<RVDKnobGridPosition> places;
    // The order is mixed on purpose. Tag 5 goes in before the rep, and both stand at (2, 2), so
    // only a stable sort leaves 5 ahead of the rep.
    const uint64_t tags[] = {9, 5, 1, 12, 6, 3, 7, 2, 8, 4};
    for (uint64_t tag : tags) {
        children.push_back(adopt(new OBObject()));
        places.push_back(rvaxKnobGridPositionForTag(tag));
    }
    Ref<OBObject> rep = adopt(new OBObject());
    children.push_back(rep);
    places.push_back(RVDKnobGridRepPosition);
    const std::vector<Ref<OBObject>> before = children;
    rvaxSortByKnobGrid(children, places);
    // Looks the child up by identity in the unsorted copy: index 10, the rep, reads as 0, and an
    // object that was not there before as -1.
    auto tagAt = [&](size_t i) -> int {
        for (size_t j = 0; j < before.size(); ++j)
            if (before[j] == children[i]) return j < 10 ? int(tags[j]) : 0;
        return -1;
    };
    // 12 first, then 1 to 4, the middle knob and the rep (as they came), 6 to 9.
    const int expected[] = {12, 1, 2, 3, 4, 5, 0, 6, 7, 8, 9};
    for (size_t i = 0; i < children.size(); ++i) EXPECT_EQ(tagAt(i), expected[i]) << i;
}

TEST(RVDCanvasAccessibilitySupport, KnobStepsKeepTheProportionsAndNeverGiveANaNOrCrossTheOppositeEdge) {
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    // On bounds of 200 by 100 the vertical part of a step is 10 * 100 / 200 = 5; on 6 by 4 a full
    // step inward would pass the opposite edge, so it ends there.
    struct Case {
        uint64_t tag;
        GFRect bounds;
        GFPoint at;
        bool increment;
        GFPoint next;
    } cases[] = {
        {9, {{0, 0}, {200, 100}}, {200, 100}, true, {210, 105}},  // lower right: (+10, +5)
        {2, {{0, 0}, {200, 100}}, {100, 0}, false, {100, 5}},     // upper middle decremented: (0, +5)
        {4, {{0, 0}, {200, 100}}, {0, 50}, true, {-10, 50}},
        {9, {{0, 0}, {0, 100}}, {0, 100}, true, {10, 110}},       // no width: the plain step
        {9, {{0, 0}, {-20, 100}}, {0, 100}, true, {10, 110}},
        {9, {{0, 0}, {nan, 100}}, {0, 100}, true, {10, 110}},
        {9, {{0, 0}, {200, inf}}, {200, 100}, true, {210, 110}},
        {9, {{0, 0}, {200, 0}}, {200, 0}, true, {210, 10}},       // no height: the plain step
        {9, {{0, 0}, {6, 4}}, {6, 4}, false, {0, 0}},             // shrinking stops at the opposite edge
        {1, {{0, 0}, {6, 4}}, {0, 0}, false, {6, 4}},
        {5, {{0, 0}, {200, 100}}, {100, 50}, true, {100, 50}},
        {9, {{0, 0}, {200, 100}}, {nan, 1}, true, {nan, 1}},      // a position with no place stays
    };
    for (const Case& c : cases) {
        const GFPoint next = rvaxNextKnobPosition(c.at, c.tag, c.bounds, c.increment);
        // NaN compares unequal even to itself, so an expected NaN has to be tested with isnan.
        EXPECT_TRUE(std::isnan(c.next.x) ? std::isnan(next.x) : next.x == c.next.x) << c.tag << " " << next.x;
        EXPECT_EQ(next.y, c.next.y) << c.tag;
    }
}

TEST(RVDCanvasAccessibilitySupport, SpokenBookTextIsBoundedOnACharacterAndFormatsAsWritten) {
    const std::string longText(3000, 'a');
    EXPECT_EQ(rvaxBoundedSpokenText(longText).size(), RVDMaximumSpokenCharacters);
    std::string accented;
    for (int i = 0; i < 1500; ++i) accented += "\xC3\xA9";  // é
    const std::string cut = rvaxBoundedSpokenText(accented);
    // Each of these characters is two bytes long: 1,024 of the 1,500 are kept, which makes 2,048
    // bytes.
    EXPECT_EQ(cut.size(), 2 * RVDMaximumSpokenCharacters);
    EXPECT_EQ(rvaxBoundedSpokenText("short"), "short");
    // These are the first two bytes of a three-byte UTF-8 sequence.
    EXPECT_EQ(rvaxBoundedSpokenText("\xE2\x82"), "");  // a cut character is not spoken
    // A title holding a format is spoken as it is written.
    EXPECT_EQ(obStringWithFormat("movie, %@", rvaxBoundedSpokenText("50%@ off %d")), "movie, 50%@ off %d");
}

}  // namespace
