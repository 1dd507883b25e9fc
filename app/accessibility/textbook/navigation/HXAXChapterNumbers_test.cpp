/*
 * Runs the two chapter-number functions over tables of cases, first reading an identifier's number
 * and then counting the chapters in the run from 1.
 */
#include "app/accessibility/textbook/navigation/HXAXChapterNumbers.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

TEST(HXAXChapterNumbers, SectionNumbersAreTheLeadingWholeNumberSaturated) {
    struct Case {
        std::string identifier;
        int64_t number;
    } cases[] = {
        {"12", 12}, {" 3a", 3}, {"-1", -1}, {"A", 0}, {"", 0}, {"+7", 7},
        {"99999999999999999999999", std::numeric_limits<int64_t>::max()},
        {"-99999999999999999999999", std::numeric_limits<int64_t>::min()},
    };
    for (const Case& c : cases) EXPECT_EQ(hxaxSectionNumber(c.identifier), c.number) << c.identifier;
}

TEST(HXAXChapterNumbers, RegularChaptersAreTheFirstUnbrokenRunFromOne) {
    struct Case {
        const char* name;
        std::vector<int64_t> numbers;
        // A count, not an index: 0, 1, 2 gives 2, since the skipped preface adds nothing to the
        // run.
        uint64_t regular;
    } cases[] = {
        {"1, 2, 3, an appendix, 7", {1, 2, 3, 0, 7}, 3},
        {"a preface before 1", {0, 1, 2}, 2},
        {"no numbers", {0, 0}, 0},
        {"a repeat breaks the run", {1, 2, 2, 3}, 2},
        {"no chapters", {}, 0},
    };
    for (const Case& c : cases) {
        // The lookup is unchecked, so it relies on the function asking for no index at or past the
        // count it was given.
        const uint64_t regular = hxaxRegularChapterCount(c.numbers.size(), [&](uint64_t i) { return c.numbers[i]; });
        EXPECT_EQ(regular, c.regular) << c.name;
    }
}
