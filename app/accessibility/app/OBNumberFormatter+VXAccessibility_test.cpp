#include "app/accessibility/app/OBNumberFormatter+VXAccessibility.h"

#include <gtest/gtest.h>

TEST(OBNumberFormatter_VXAccessibility, GroupingSeparatorOnlyWhenAsked) {
    EXPECT_EQ(vxaxLocalizedUnsignedInteger(12345, false), "12345");
    EXPECT_NE(vxaxLocalizedUnsignedInteger(12345, true), "12345");
    EXPECT_EQ(vxaxLocalizedUnsignedInteger(7, true), "7");
    EXPECT_EQ(vxaxLocalizedUnsignedInteger(12345, true), vxaxLocalizedUnsignedInteger(12345));
}
