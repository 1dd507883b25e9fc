/*
 * Checks substring enumeration, tokenising and line breaking against literal texts, with expected
 * ranges in UTF-16 units. A helper records the enumeration callbacks in order, so a wrong order
 * fails as surely as a wrong range. Tokens and line breaks come back as whole vectors and are
 * compared directly.
 */
#include "platform/core/OBStringEnumeration.h"

#include "platform/core/OBException.h"

#include <gtest/gtest.h>

namespace {
struct Seen {
    std::string substring;
    OBRange range;
    OBRange enclosing;
    bool operator==(const Seen&) const = default;
};

std::vector<Seen> enumerate(const std::string& s, uint64_t options, OBRange range) {
    std::vector<Seen> out;
    obEnumerateSubstringsInRange(s, range, options, [&](const std::string& sub, OBRange r, OBRange e, bool*) {
        out.push_back({sub, r, e});
    });
    return out;
}
}  // namespace

TEST(OBStringEnumeration, WordsSentencesLinesAndCharacters) {
    // An astral character before the words shifts every range by two units.
    const std::string words = "\xF0\x9F\x98\x80 Hello, world! 42";
    // The first enclosing range also takes the text before its word, so Hello at 3 gets {0, 10};
    // world at 10 encloses up to the next word at 17.
    EXPECT_EQ(enumerate(words, OBStringEnumerationByWords, {0, 19}),
              (std::vector<Seen>{{"Hello", {3, 5}, {0, 10}}, {"world", {10, 5}, {10, 7}}, {"42", {17, 2}, {17, 2}}}));

    const std::string sentences = "One two. Three?  Four";
    // The substring leaves out the spaces after a sentence but the enclosing range keeps them:
    // "Three?" is 6 units and encloses 8.
    EXPECT_EQ(enumerate(sentences, OBStringEnumerationBySentences, {0, 21}),
              (std::vector<Seen>{{"One two.", {0, 8}, {0, 9}}, {"Three?", {9, 6}, {9, 8}}, {"Four", {17, 4}, {17, 4}}}));

    const std::string lines = "a\r\nb\n\nc\xE2\x80\xA8" "d";
    // CR and LF count as one terminator, so the first line encloses 3 units; the empty line at 5
    // is still reported, with length 0.
    EXPECT_EQ(enumerate(lines, OBStringEnumerationByLines, {0, 9}),
              (std::vector<Seen>{{"a", {0, 1}, {0, 3}}, {"b", {3, 1}, {3, 2}}, {"", {5, 0}, {5, 1}},
                                 {"c", {6, 1}, {6, 2}}, {"d", {8, 1}, {8, 1}}}));
    // A line separator does not end a paragraph.
    EXPECT_EQ(enumerate(lines, OBStringEnumerationByParagraphs, {6, 3}), (std::vector<Seen>{{"c\xE2\x80\xA8" "d", {6, 3}, {6, 3}}}));

    const std::string chars = "e\xCC\x81\xF0\x9F\x98\x80";
    // Units 0 and 1 are the letter and its combining accent, 2 and 3 the surrogate pair.
    auto reversed = enumerate(chars, OBStringEnumerationByComposedCharacterSequences | OBStringEnumerationReverse |
                                         OBStringEnumerationSubstringNotRequired, {0, 4});
    EXPECT_EQ(reversed, (std::vector<Seen>{{"", {2, 2}, {2, 2}}, {"", {0, 2}, {0, 2}}}));

    int calls = 0;
    obEnumerateSubstringsInRange(words, {0, 19}, OBStringEnumerationByWords, [&](const std::string&, OBRange, OBRange, bool* stop) {
        ++calls;
        *stop = true;
    });
    EXPECT_EQ(calls, 1);
    // The range ends at 1 + 3 = 4, past the 3 units of the text.
    EXPECT_THROW(enumerate("abc", OBStringEnumerationByWords, {1, 3}), OBException);
}

TEST(OBStringEnumeration, TokensAndLineBreaks) {
    // The apostrophe stays inside its word, while the hyphen at 11 separates two.
    EXPECT_EQ(obTokenRanges("it's a test-case.", OBTokenUnit::Word),
              (std::vector<OBRange>{{0, 4}, {5, 1}, {7, 4}, {12, 4}}));
    EXPECT_EQ(obTokenRangeAtIndex("Hello world", OBTokenUnit::Word, 8), (OBRange{6, 5}));
    // Unit 5 is the space, which belongs to no token.
    EXPECT_EQ(obTokenRangeAtIndex("Hello world", OBTokenUnit::Word, 5), OBInvalidRange);
    EXPECT_EQ(obTokenRanges("First. Second.", OBTokenUnit::Sentence), (std::vector<OBRange>{{0, 6}, {7, 7}}));
    // The empty paragraph at 3 yields no token, unlike the empty line enumerated above.
    EXPECT_EQ(obTokenRanges("p1\n\np2", OBTokenUnit::Paragraph), (std::vector<OBRange>{{0, 2}, {4, 2}}));
    // Chinese ideographs are words of their own.
    EXPECT_EQ(obTokenRanges("\xE6\x88\x91\xE7\x88\xB1", OBTokenUnit::Word).size(), 2u);

    // An offset is where the next line would start; the flag marks a forced break, and the end of
    // the text is listed as an unforced one.
    EXPECT_EQ(obLineBreakOpportunities("ab cd\nef"),
              (std::vector<OBLineBreakOpportunity>{{3, false}, {6, true}, {8, false}}));
    // The UTF-16 form counts the same units; a surrogate pair is two.
    EXPECT_EQ(obLineBreakOpportunities(std::u16string_view(u"ab cd\nef")),
              (std::vector<OBLineBreakOpportunity>{{3, false}, {6, true}, {8, false}}));
    EXPECT_EQ(obLineBreakOpportunities(std::u16string_view(u"\U0001F600 x\u2028y")),
              (std::vector<OBLineBreakOpportunity>{{3, false}, {5, true}, {6, false}}));
}
