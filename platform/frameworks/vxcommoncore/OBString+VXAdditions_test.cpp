/*
 * Table-driven checks of the string helpers, with the input printed when a row fails. The rows
 * concentrate on edges: characters next to the newline set, empty text, malformed durations, paths
 * outside the base, and cuts that fall inside a multi-unit character.
 */
#include "platform/frameworks/vxcommoncore/OBString+VXAdditions.h"

#include <gtest/gtest.h>

TEST(OBStringVXAdditions, NewlinesBecomeOneSpaceEach) {
    // The literals are split after \x0B and \x0C because a hex escape takes in every hex digit
    // that follows, and "c" and "d" are such digits. U+2027, the neighbour of U+2028, has to
    // survive, which shows the third byte is compared too.
    struct Case {
        std::string in, out;
    } cases[] = {
        {"one\ntwo", "one two"},
        {"a\r\nb", "a  b"},
        {"a\rb\x0B" "c\x0C" "d", "a b c d"},
        {"x\xC2\x85y\xE2\x80\xA8z\xE2\x80\xA9", "x y z "},
        {"tab\tstays, é and \xE2\x80\xA7 too", "tab\tstays, é and \xE2\x80\xA7 too"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(stringByConvertingNewlineCharacterSetToSpace(c.in), c.out) << c.in;
}

TEST(OBStringVXAdditions, BlankTextAndDurations) {
    EXPECT_TRUE(isWhitespace(""));
    EXPECT_TRUE(isWhitespace(" \t\n\xE2\x80\xA8"));
    EXPECT_FALSE(isWhitespace(" x "));
    EXPECT_TRUE(isNotWhitespace("x"));

    // In "x:10" the first part counts 0, so the result is 0 * 60 + 10 = 10. Four parts give 0
    // instead of a partial sum.
    struct Case {
        const char* text;
        double seconds;
    } cases[] = {{"1:02:03", 3723}, {"02:03", 123}, {"45", 45}, {" 1 : 30 ", 90}, {"1:2:3:4", 0}, {"x:10", 10}, {"", 0}};
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(durationWithHMSString(c.text), c.seconds) << c.text;
}

TEST(OBStringVXAdditions, PathsRelativeToABase) {
    // The rows cover trailing slashes on both sides, a path equal to its base, a sibling that
    // needs "..", and a relative path against an absolute base, which comes back as it was.
    struct Case {
        const char* path;
        const char* base;
        const char* relative;
    } cases[] = {
        {"/a/b/c", "/a", "b/c"},     {"/a/b/c/", "/a/", "b/c"}, {"/a", "/a", ""},
        {"/a/x", "/a/b", "../x"},   {"rel/p", "rel", "p"},    {"rel/p", "/abs", "rel/p"},
    };
    for (const Case& c : cases) EXPECT_EQ(vx_stringWithPathRelativeTo(c.path, c.base), c.relative) << c.path << " to " << c.base;
}

TEST(OBStringVXAdditions, QuotingTruncationAndWordCounts) {
    EXPECT_EQ(stringByEnclosingInQuotes("Emma"), "\u201CEmma\u201D");
    // The family emoji is 8 units, so "ab", the family and "c" make 11 and fit in 11. One more
    // letter makes 12: keep is then 10, just after the family, which stays whole. With length 5
    // the cut at 4 falls inside it and moves back to 2. In the accent row keep is 4, the accent
    // itself, so its "e" goes with it.
    struct Case {
        const char* text;
        uint64_t length;
        const char* expected;
    };
    // The mark counts within the length. CJK is one unit a character; an emoji is two or more, a family emoji
    // and a flag one character of many units, and an accent stays with its letter.
    for (const Case& c : {Case{"Persuasion", 4, "Per…"}, Case{"Emma", 4, "Emma"}, Case{"Emma", 10, "Emma"},
                          Case{"a🙂b", 2, "a…"}, Case{"a🙂b", 3, "a…"}, Case{"a🙂bc", 4, "a🙂…"}, Case{"", 0, ""},
                          Case{"Persuasion", 1, "…"}, Case{"漢字かな", 3, "漢字…"}, Case{"ab👨‍👩‍👧c", 5, "ab…"},
                          Case{"ab👨‍👩‍👧c", 11, "ab👨‍👩‍👧c"}, Case{"ab👨‍👩‍👧cd", 11, "ab👨‍👩‍👧…"},
                          Case{"x🇫🇷y", 3, "x…"}, Case{"cafe\u0301s", 5, "caf…"}})
        EXPECT_EQ(stringByTruncatingToLength_options_truncationString(c.text, c.length, 0, "…"), c.expected) << c.text;

    uint64_t limit = 0;
    EXPECT_EQ(tokenCountWithEnumerationOptions_maxTokenCount_outLimitLength("One, two three. Four", 0, 2, &limit), 2u);
    // The limit is where the second word ends, with the comma and space before it counted: 3 + 2 +
    // 3 = 8.
    EXPECT_EQ(limit, 8u);  // "One, two"
    // Fewer words than the maximum, so the limit is the length of the whole text, which also
    // happens to be 8.
    EXPECT_EQ(tokenCountWithEnumerationOptions_maxTokenCount_outLimitLength("One, two", 0, 200, &limit), 2u);
    EXPECT_EQ(limit, 8u);
    EXPECT_EQ(tokenCountWithEnumerationOptions_maxTokenCount_outLimitLength("  ", 0, 0, &limit), 0u);
}
