/*
 * Checks matching, replacement, options and pattern errors of OBRegularExpression against fixed
 * text. The first test runs one compiled pattern over one string of eight UTF-16 units, so its
 * ranges can be read against each other; the second compiles a new pattern for each option or
 * error it tries.
 */
#include "platform/core/OBRegularExpression.h"

#include "platform/core/OBException.h"

#include <gtest/gtest.h>

TEST(OBRegularExpression, MatchesReportUTF16RangesAndGroups) {
    Ref<OBError> error;
    auto re = OBRegularExpression::regularExpressionWithPattern_options_error("(?<word>[a-z]+)(\\d)?", 1, &error);
    ASSERT_TRUE(re) << error->description();
    EXPECT_EQ(re->numberOfCaptureGroups(), 2u);
    // "😀" takes two units, so "ab1" starts at 2.
    const std::string s = "\xF0\x9F\x98\x80" "AB1 cd";
    auto matches = re->matchesInString(s);
    ASSERT_EQ(matches.size(), 2u);
    EXPECT_EQ(matches[0].range(), (OBRange{2, 3}));
    EXPECT_EQ(matches[0].rangeAtIndex(2), (OBRange{4, 1}));
    EXPECT_EQ(matches[0].rangeWithName("word"), (OBRange{2, 2}));
    EXPECT_EQ(matches[1].rangeAtIndex(2), OBInvalidRange);  // the optional group took no part
    // Units 5 to 7 hold " cd", so "AB1" lies outside the range and is not counted.
    EXPECT_EQ(re->numberOfMatchesInString_options_range(s, 0, {5, 3}), 1u);
    // Unit 4 is the digit, where the pattern cannot start; without the anchor the search would go
    // on to "cd" at 6.
    EXPECT_EQ(re->rangeOfFirstMatchInString_options_range(s, OBMatchingAnchored, {4, 4}), OBInvalidRange);
    EXPECT_EQ(re->rangeOfFirstMatchInString_options_range(s, OBMatchingAnchored, {2, 4}), (OBRange{2, 3}));
    // The string has 8 units but 10 UTF-8 bytes, so a bounds check against the byte size would
    // wrongly accept 9.
    EXPECT_THROW(re->matchesInString_options_range(s, 0, {0, 9}), OBException);

    // For "cd" the group 2 took no part, so $2 inserts nothing.
    EXPECT_EQ(re->stringByReplacingMatchesInString_options_range_withTemplate(s, 0, {0, 8}, "<${word}|$2|\\$>"),
              "\xF0\x9F\x98\x80<AB|1|$> <cd||$>");
    // Text before the range is copied unchanged, not searched.
    EXPECT_EQ(re->stringByReplacingMatchesInString_options_range_withTemplate(s, 0, {5, 3}, "_"), "\xF0\x9F\x98\x80" "AB1 _");
}

TEST(OBRegularExpression, OptionsAndBadPatterns) {
    auto lines = OBRegularExpression::regularExpressionWithPattern_options_error("^x$", OBRegularExpressionAnchorsMatchLines, nullptr);
    // Without the option, ^ and $ would not match at the inner line breaks, and the count would be
    // 0.
    EXPECT_EQ(lines->matchesInString("x\ny\nx").size(), 2u);
    auto literal = OBRegularExpression::regularExpressionWithPattern_options_error("a.b", OBRegularExpressionIgnoreMetacharacters, nullptr);
    // As a metacharacter the dot would match "axb" too, giving 2.
    EXPECT_EQ(literal->matchesInString("axb a.b").size(), 1u);
    auto escaped = OBRegularExpression::escapedPatternForString("1+1=(2)");
    // Unescaped, the pattern would look for text such as "11=2" and find nothing here.
    EXPECT_TRUE(OBRegularExpression::regularExpressionWithPattern_options_error(escaped, 0, nullptr)->firstMatchInString("1+1=(2)"));

    Ref<OBError> error;
    EXPECT_FALSE(OBRegularExpression::regularExpressionWithPattern_options_error("(unclosed", 0, &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain(), OBCocoaErrorDomain);
    EXPECT_EQ(error->code(), OBRegularExpressionPatternErrorCode);
    EXPECT_EQ(error->userInfo()["OBInvalidValue"].string(), "(unclosed");
}
