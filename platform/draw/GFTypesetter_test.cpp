#include "GFTypesetter.h"

#include "GFFont.h"
#include "GFLine.h"
#include "GFRun.h"

#include <gtest/gtest.h>

namespace {

// The test font at 10: every UTF-16 unit advances 5 points.
Ref<GFTypesetter> typesetter(std::u16string s, GFFloat size = 10) {
    OBDictionary attributes;
    attributes.set(std::string(GFFontAttributeName), OBValue(GFFont::makeTestFont(size)));
    return GFTypesetter::makeWithAttributedString(*GFAttributedString::makeWithUTF16(std::move(s), attributes));
}

// The lines a width makes, as [start, length] pairs.
std::vector<std::pair<int64_t, int64_t>> lines(const GFTypesetter& t, GFFloat width) {
    std::vector<std::pair<int64_t, int64_t>> out;
    for (int64_t at = 0; at < t.length();) {
        int64_t n = t.suggestLineBreak(at, width);
        out.push_back({at, n});
        at += n;
    }
    return out;
}

TEST(GFTypesetter, BreaksAtOpportunitiesByWidth) {
    struct Case {
        std::u16string text;
        GFFloat width;
        std::vector<std::pair<int64_t, int64_t>> expected;
    };
    const Case cases[] = {
        {u"aaa bbb ccc", 34, {{0, 4}, {4, 4}, {8, 3}}},           // trailing spaces hang past the width
        {u"aaa bbb ccc", 35, {{0, 8}, {8, 3}}},                   // "aaa bbb" is 35 wide
        {u"aaa\u2028bbb ccc", 100, {{0, 4}, {4, 7}}},             // a line break ends the line and stays on it
        {u"abcdefghij", 23, {{0, 4}, {4, 4}, {8, 2}}},            // an overlong word breaks between clusters
        {u"abc", 1, {{0, 1}, {1, 1}, {2, 1}}},                    // no width: one cluster a line, still ends
        {u"\U0001F600\U0001F600", 1, {{0, 2}, {2, 2}}},           // never inside a surrogate pair
    };
    for (const Case& c : cases) EXPECT_EQ(lines(*typesetter(c.text), c.width), c.expected) << c.width;
}

TEST(GFTypesetter, LinesKeepParagraphIndicesAndMeasureWithoutBreaks) {
    auto t = typesetter(u"one two\u2028three");
    EXPECT_EQ(t->widthOfRange({0, 8}), 35);  // the line separator measures nothing
    EXPECT_EQ(t->trailingWhitespaceWidth({0, 4}), 5);
    Ref<GFLine> line = t->createLine({4, 4});
    EXPECT_EQ(line->stringRange(), (GFRange{4, 4}));
    EXPECT_EQ(line->width(), 15);
    EXPECT_EQ(line->ascent(), 7.5);
    EXPECT_EQ(line->descent(), 2.5);
    ASSERT_EQ(line->glyphRuns().size(), 1u);
    EXPECT_EQ(line->glyphRuns()[0]->stringIndices(), (std::vector<int64_t>{4, 5, 6}));
    EXPECT_EQ(line->offsetForStringIndex(6), 10);
    EXPECT_EQ(t->suggestLineBreak(t->length(), 100), 0);
}

TEST(GFTypesetter, AttributeRunsMakeRunsOfTheirFonts) {
    OBDictionary small, large;
    small.set(std::string(GFFontAttributeName), OBValue(GFFont::makeTestFont(10)));
    large.set(std::string(GFFontAttributeName), OBValue(GFFont::makeTestFont(20)));
    auto string = GFAttributedString::make("ab cd", small);
    string->setAttributes(large, {3, 2});
    auto t = GFTypesetter::makeWithAttributedString(*string);
    EXPECT_EQ(t->widthOfRange({0, 5}), 35);
    Ref<GFLine> line = t->createLine({2, 3});
    ASSERT_EQ(line->glyphRuns().size(), 2u);
    EXPECT_EQ(line->glyphRuns()[1]->x(), 5);
    EXPECT_EQ(line->ascent(), 15);
}

TEST(GFTypesetter, SetAdvancesMeasureEveryRangeAndLinesOfALongRunHoldTheirOwnGlyphs) {
    auto t = typesetter(std::u16string(1000, u'a'));
    // Advances set in any order: every range measures its shaped width plus the changes inside it.
    const std::pair<int64_t, GFFloat> set[] = {{500, 40}, {3, 0}, {999, 12.5}, {500, 7}, {0, 1}};
    std::vector<GFFloat> advance(1000, 5);
    for (const auto& [at, value] : set) {
        t->setAdvanceOfClusterAtIndex(at, value);
        advance[size_t(at)] = value;
    }
    for (const GFRange r : {GFRange{0, 1000}, GFRange{0, 1}, GFRange{1, 3}, GFRange{499, 2}, GFRange{501, 499}, GFRange{998, 2}}) {
        GFFloat expected = 0;
        for (int64_t i = r.location; i < r.end(); ++i) expected += advance[size_t(i)];
        EXPECT_DOUBLE_EQ(t->widthOfRange(r), expected) << r.location << " " << r.length;
    }
    // A line cut from the middle of the run has its glyphs only, with the set advances.
    Ref<GFLine> line = t->createLine({498, 4});
    ASSERT_EQ(line->glyphRuns().size(), 1u);
    EXPECT_EQ(line->glyphRuns()[0]->stringIndices(), (std::vector<int64_t>{498, 499, 500, 501}));
    EXPECT_DOUBLE_EQ(line->width(), 5 + 5 + 7 + 5);
}

}  // namespace
