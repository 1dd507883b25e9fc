#include "app/accessibility/engine/OBNumberFormatter+RVAccessibility.h"

#include "platform/core/OBLocale.h"

#include <gtest/gtest.h>

TEST(OBNumberFormatterRVAccessibility, GroupsDigitsAndKeepsTheFractionsAsked) {
    // The expectations are the English grouping: the device's locale is set for the case, whatever the machine's.
    const std::string before = OBLocale::currentLocaleIdentifier();
    OBLocale::setCurrentLocaleIdentifier("en_US");
    EXPECT_EQ(rvaxLocalizedUnsignedInteger(1234), "1,234");
    EXPECT_EQ(rvaxLocalizedPercentage(0.125), "12.5%");
    EXPECT_EQ(rvaxLocalizedDouble(2.25, 1), "2.2");
    EXPECT_EQ(rvaxLocalizedNumber(OBValue(3.0)), "3");
    OBLocale::setCurrentLocaleIdentifier(before);
}
