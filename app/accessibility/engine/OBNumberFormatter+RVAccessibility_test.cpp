#include "app/accessibility/engine/OBNumberFormatter+RVAccessibility.h"

#include "platform/core/OBLocale.h"

#include <gtest/gtest.h>

TEST(OBNumberFormatterRVAccessibility, GroupsDigitsAndKeepsTheFractionsAsked) {
    if (OBLocale::currentLocaleIdentifier().rfind("en", 0) != 0 && !OBLocale::currentLocaleIdentifier().empty())
        GTEST_SKIP() << "the expectations are the English grouping";
    EXPECT_EQ(rvaxLocalizedUnsignedInteger(1234), "1,234");
    EXPECT_EQ(rvaxLocalizedPercentage(0.125), "12.5%");
    EXPECT_EQ(rvaxLocalizedDouble(2.25, 1), "2.2");
    EXPECT_EQ(rvaxLocalizedNumber(OBValue(3.0)), "3");
}
