/*
 * Checks number reading, the conversions to points, font weights and sizes, and the lookup by
 * property name, mostly through tables of cases. The pair() helper makes a value from a token type
 * and its text, and SCOPED_TRACE names the table row that failed. Rows for unusable input expect
 * kNoValue, or -1 in the number table, which passes its own fallback.
 */
#include "app/import/css/PFSUtilities.h"

#include "app/import/css/PFSCssLexer.h"
#include "app/import/css/PFSFontSizeNameMap.h"
#include "app/import/css/PFSPropertySet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

Ref<PFSPair> pair(int kind, const char* value) { return PFSPair::pairWithType_value(kind, value); }

TEST(PFSUtilities, NumbersReadFromTheStartOfTheText) {
    // With -1 as the fallback, "+5", "abc" and "" show it with the rest at 0, while "-" uses up
    // its sign and gives 0 with the rest at 1. The 400 nines overflow a double: the value falls
    // back, but the rest still lies after the last digit.
    const struct {
        std::string text;
        double value;
        size_t restAt;
    } cases[] = {{"12.5px", 12.5, 4}, {"-3", -3, 2}, {"5.", 5, 2}, {"1.2.3", 1.2, 3}, {"+5", -1, 0},
                 {"abc", -1, 0},      {"-", 0, 1},   {"", -1, 0}, {std::string(400, '9'), -1, 400}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::pair<size_t, size_t> rest;
        EXPECT_DOUBLE_EQ(PFSUtilities::floatFromString_usingDefault_restOfString(c.text, -1, &rest), c.value);
        // The rest is a location and a length: "12.5px" ends at 4 with 2 characters left.
        EXPECT_EQ(rest, std::make_pair(c.restAt, c.text.size() - c.restAt));
    }
}

TEST(PFSUtilities, LengthsLineHeightsAndBorderWidthsInPoints) {
    const double none = PFSUtilities::kNoValue;
    // The rows are read with font size 10 and percentage basis 300: 1.5em is 15, 2ex is 2 * 10 *
    // 0.5 = 10, and 50% is 150.
    const struct {
        Ref<PFSPair> pair;
        double points;
    } lengths[] = {
        {pair(PFSTokenPX, "12"), 12},      {pair(PFSTokenEMS, "1.5"), 15},     {pair(PFSTokenEXS, "2"), 10},
        {pair(PFSTokenIN, "1"), 72},       {pair(PFSTokenPC, "1"), 12},        {pair(PFSTokenCM, "2.54"), 72.0000011265},
        {pair(PFSTokenMM, "25.4"), 72.0000011265}, {pair(PFSTokenPERCENTAGE, "50"), 150},  {pair(PFSTokenDEG, "90"), none},
        {pair(PFSTokenIDENT, "auto"), none}, {pair(PFSTokenPX, "abc"), none},
        {pair(PFSTokenPX, std::string(400, '9').c_str()), none},
    };
    for (const auto& c : lengths) {
        SCOPED_TRACE(c.pair->description());
        // The tolerance is just tight enough to tell the centimetre result from a plain 72, which
        // lies about 1.13e-6 away.
        EXPECT_NEAR(PFSUtilities::htmlValueToPointLength_parentFontSize_percentageBasis(*c.pair, 10, 300), c.points, 1e-6);
    }
    // Starts false because the conversion sets the flag for a percentage and otherwise leaves it
    // alone.
    bool isPercent = false;
    EXPECT_DOUBLE_EQ(PFSUtilities::htmlValueToPointLength_parentFontSize_isPercent(*pair(PFSTokenPERCENTAGE, "50"), 10, &isPercent), 0.5);
    EXPECT_TRUE(isPercent);
    // The number 1.5 and the percentage 150 reach 18 by different routes, the first as a
    // multiplier, the second through the length conversion.
    EXPECT_DOUBLE_EQ(PFSUtilities::htmlValueToLineHeight_parentFontSize(*pair(PFSTokenNUMBER, "1.5"), 12), 18);
    EXPECT_DOUBLE_EQ(PFSUtilities::htmlValueToLineHeight_parentFontSize(*pair(PFSTokenPERCENTAGE, "150"), 12), 18);
    EXPECT_DOUBLE_EQ(PFSUtilities::htmlValueToBorderWidth_parentFontSize(*pair(PFSTokenIDENT, " thick "), 12), 5);
    EXPECT_DOUBLE_EQ(PFSUtilities::htmlValueToBorderWidth_parentFontSize(*pair(PFSTokenPX, "2"), 12), 2);
    EXPECT_TRUE(PFSUtilities::tokenRepresentsLength(*pair(PFSTokenNUMBER, "1")));
    EXPECT_FALSE(PFSUtilities::tokenRepresentsLength(*pair(PFSTokenDEG, "1")));
}

TEST(PFSUtilities, FontWeightsAndSizes) {
    // "bolder" from 850 and "lighter" from 100 run into the limits of 900 and 100. The word "bold"
    // counts only as an identifier, so the same text as a string gives 100, and a number token
    // without digits gives kNoValue.
    const struct {
        Ref<PFSPair> pair;
        double parent, weight;
    } weights[] = {
        {pair(PFSTokenIDENT, "bolder"), 400, 600}, {pair(PFSTokenIDENT, "bolder"), 850, 900},
        {pair(PFSTokenIDENT, "lighter"), 100, 100}, {pair(PFSTokenNUMBER, "950"), 400, 900},
        {pair(PFSTokenIDENT, "heavy"), 400, 100}, {pair(PFSTokenIDENT, "bold"), 400, 700},
        {pair(PFSTokenSTRING, "bold"), 400, 100}, {pair(PFSTokenNUMBER, "x"), 400, PFSUtilities::kNoValue},
    };
    for (const auto& c : weights) {
        SCOPED_TRACE(c.pair->description());
        EXPECT_DOUBLE_EQ(PFSUtilities::fontWeightFromHtmlStr_parentWeight(*c.pair, c.parent), c.weight);
    }
    // "larger" goes from 12 to 14 and from 9 to 10, but from 24 it multiplies by 1.2 to 28.8.
    // "smaller" from 7 divides by 1.2. "Large" is found despite its capital, "LARGER" is not.
    const struct {
        const char* name;
        double parent, size;
    } sizes[] = {{"Large", 12, 14},   {"larger", 12, 14},      {"smaller", 12, 10}, {"larger", 24, 28.8},
                 {"smaller", 7, 7 / 1.2}, {"larger", 9, 10}, {"LARGER", 12, -65536}, {"huge", 12, -65536}};
    for (const auto& c : sizes) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.parent));
        EXPECT_NEAR(PFSUtilities::fontPointSizeFromHtmlStr_parentSize(*pair(PFSTokenIDENT, c.name), c.parent), c.size, 1e-9);
    }
    EXPECT_DOUBLE_EQ(PFSUtilities::fontPointSizeFromHtmlStr_parentSize(*pair(PFSTokenEMS, "2"), 9), 18);
    EXPECT_DOUBLE_EQ(PFSUtilities::fontPointSizeFromHtmlStr_parentSize(*pair(PFSTokenURI, "url()"), 9), -65536);
    EXPECT_DOUBLE_EQ(PFSFontSizeNameMap::floatValueForKey("Large"), -65536);
    // Adding folds the name to lower case while the lookup by key does not, as the failed "Large"
    // above shows.
    PFSFontSizeNameMap::addFontSize_forName(11, "Tiny-Ish");
    EXPECT_DOUBLE_EQ(PFSFontSizeNameMap::floatValueForKey("tiny-ish"), 11);
}

TEST(PFSUtilities, PrioritizedLookupTakesTheFirstNameHeld) {
    PFSDeclarations declarations{{"b", std::make_shared<PFSValueList>()}, {"c", std::make_shared<PFSValueList>()}};
    // "c" wins because it is asked for before "b". Comparing addresses also proves that the answer
    // points into the declarations and is no copy.
    EXPECT_EQ(PFSUtilities::prioritizedPropertyValueLookup_usingNames(declarations, {"a", "c", "b"}), &declarations["c"]);
    EXPECT_EQ(PFSUtilities::prioritizedPropertyValueLookup_usingNames(declarations, {"x"}), nullptr);
    Ref<PFSPropertySet> set = PFSPropertySet::make();
    set->addPropertyValue_forProperty(declarations["b"], "b");
    EXPECT_EQ(*PFSUtilities::prioritizedPropertyValueLookup_usingNames(*set, {"a", "b"}), declarations["b"]);
}

}  // namespace
