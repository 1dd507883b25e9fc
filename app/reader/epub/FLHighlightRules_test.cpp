/*
 * Checks the highlight rules mostly near the values where an answer flips: line heights 19 and 20,
 * both sides of the dead zone's radius and of the 20-point slack, and three words against four.
 * Table rows carry their own expected results, and the merge and look-up loops print the row's
 * name or text on failure.
 */
#include "FLHighlightRules.h"

#include <gtest/gtest.h>

TEST(FLHighlightRules, HighlightViewMarginsByLineHeightAndCount) {
    struct Case {
        double height;
        size_t count;
        double top, bottom;
    } cases[] = {{19, 2, 1, 2}, {19, 1, 2, 3}, {20, 2, 2, 3}, {12, 5, 1, 2}};
    // Thin margins need both a height up to 19 and more than one rect; 19 with one rect and 20
    // with two both keep 2 and 3.
    for (const Case& k : cases) {
        const FLHighlightRules::ViewFrame f = FLHighlightRules::highlightViewFrame(GFRectMake(100, 50, 40, k.height), k.count);
        EXPECT_EQ(f.insets.top, k.top) << k.height << " x" << k.count;
        EXPECT_EQ(f.insets.bottom, k.bottom) << k.height << " x" << k.count;
        EXPECT_EQ(f.insets.left, 3);
        EXPECT_EQ(f.frame.origin.x, 97);
        EXPECT_EQ(f.frame.origin.y, 50 + 1 - k.top);
        EXPECT_EQ(f.frame.size.width, 46);
        EXPECT_EQ(f.frame.size.height, k.height + k.top + k.bottom);
    }
}

TEST(FLHighlightRules, DeadZoneAndTheSlackBesideAScrollingPage) {
    EXPECT_TRUE(FLHighlightRules::isInDeadZone({0, 0}, {10, 0}));
    // The squares add up to 112.5, just under the limit of 113.2096, while 10.7 squared below is
    // 114.49, just over it.
    EXPECT_TRUE(FLHighlightRules::isInDeadZone({0, 0}, {7.5, 7.5}));
    EXPECT_FALSE(FLHighlightRules::isInDeadZone({0, 0}, {11, 0}));
    EXPECT_FALSE(FLHighlightRules::isInDeadZone({5, 5}, {5, 15.7}));
    // 25 points left of the page never starts a drag; 15 may.
    EXPECT_TRUE(FLHighlightRules::isBesideScrollingPage(-25, 0, 320));
    // The limits for this page are -20 and 340.
    EXPECT_FALSE(FLHighlightRules::isBesideScrollingPage(-15, 0, 320));
    EXPECT_FALSE(FLHighlightRules::isBesideScrollingPage(335, 0, 320));
    EXPECT_TRUE(FLHighlightRules::isBesideScrollingPage(345, 0, 320));
}

TEST(FLHighlightRules, MergeKeepsTheNewestMetAndTakesInTheOthers) {
    using O = FLHighlightRules::Overlap;
    struct Case {
        const char* name;
        std::vector<O> overlaps;
        std::optional<size_t> target;
        std::vector<size_t> absorbed;
        bool inside;
    };
    const Case cases[] = {
        {"none met", {{false, false}, {false, false}}, std::nullopt, {}, false},
        {"one met", {{false, false}, {true, false}}, 1, {}, false},
        {"two met", {{true, false}, {false, false}, {true, false}}, 2, {0}, false},
        {"three met", {{true, false}, {true, false}, {true, false}}, 2, {0, 1}, false},
        {"inside an older one", {{true, true}, {true, false}}, 0, {}, true},
        {"inside a later one", {{true, false}, {true, true}}, 1, {}, true},
    };
    // In "inside a later one" index 0 has already been collected when index 1 turns out to hold
    // the range, so the empty absorbed list shows it was dropped.
    for (const Case& k : cases) {
        const FLHighlightRules::Merge m = FLHighlightRules::planMerge(k.overlaps);
        EXPECT_EQ(m.target, k.target) << k.name;
        EXPECT_EQ(m.absorbed, k.absorbed) << k.name;
        EXPECT_EQ(m.inside, k.inside) << k.name;
    }
    EXPECT_EQ(FLHighlightRules::joinedNote("", "older"), "older");
    EXPECT_EQ(FLHighlightRules::joinedNote("newer", ""), "newer");
    EXPECT_EQ(FLHighlightRules::joinedNote("newer", "older"), "newer\n\nolder");
    // Book text is joined as it is, never read as a format.
    EXPECT_EQ(FLHighlightRules::joinedNote("%@", "%n"), "%@\n\n%n");
}

TEST(FLHighlightRules, LookUpIsOfferedForFewerThanFourWords) {
    struct Case {
        const char* text;
        bool offered;
    } cases[] = {{"keeper", true}, {"the keeper climbed", true}, {"the keeper climbed the", false},
                 {"  the, keeper; climbed.  ", true}, {"", false}, {"…", false}, {"灯台", true}};
    // A repeated word counts again, so "the keeper climbed the" makes four; the lone ellipsis
    // holds no word, and zero words are refused too.
    for (const Case& k : cases) EXPECT_EQ(FLHighlightRules::offersLookUp(k.text), k.offered) << k.text;
}
