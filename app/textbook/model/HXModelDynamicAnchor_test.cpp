/*
 * Feeds XPointer texts to the parser and the factory, and checks the fields of a good pair and the
 * refusal of malformed points.
 */
#include "HXModelDynamicAnchor.h"

#include <gtest/gtest.h>

TEST(HXModelDynamicAnchor, ReadsTwoXPointerPointsAndRefusesMalformedOnes) {
    auto anchor = HXModelDynamicAnchor::makeWithContentNode_startXPointer_endXPointer(
        nullptr, "xpointer(sec1,the cell,2,10,4)", "xpointer(sec2,,0,x,99999999999999999999999)");
    ASSERT_TRUE(anchor);
    EXPECT_EQ(anchor->startElementId(), "sec1");
    EXPECT_EQ(anchor->startPattern(), "the cell");
    EXPECT_EQ(anchor->startOccurrence(), 2u);
    EXPECT_EQ(anchor->startRange(), (OBRange{10, 4}));
    EXPECT_EQ(anchor->endPattern(), "");
    // The field "x" becomes location 0, and the 23-digit length stops at OBNotFound.
    EXPECT_EQ(anchor->endRange(), (OBRange{0, OBNotFound})) << "text reads as 0; a huge number saturates";

    // Four or six fields, a missing prefix or closing parenthesis, or text too short to hold them.
    for (const char* bad : {"xpointer(a,b,1,2)", "xpointer(a,b,1,2,3,4)", "pointer(a,b,1,2,3)", "xpointer(a,b,1,2,3",
                            "xpointer()", "xpointer(", ")", ""}) {
        // "xpointer()" has the right frame but only one empty field, so it fails on the count.
        EXPECT_FALSE(HXModelDynamicAnchor::pointFromXPointer(bad)) << bad;
        // The start is valid here, so one bad end is enough to get no anchor.
        EXPECT_FALSE(HXModelDynamicAnchor::makeWithContentNode_startXPointer_endXPointer(nullptr, "xpointer(a,b,1,2,3)", bad))
            << bad;
    }
    EXPECT_EQ(HXModelDynamicAnchor::pointFromXPointer("xpointer(a,b,-3,2,3)")->occurrence, 0u);
}
