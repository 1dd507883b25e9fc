/*
 * Checks the mapping from weight to OpenType number, first against test metrics, where the face
 * reports exactly the weight asked for, and then against an installed system face, where just the
 * family and boldness are compared.
 */
#include "platform/ui/UXFont.h"

#include "platform/draw/GFFont.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(UXFont, TheSystemFontByWeightTakesTheNearestStep) {
    struct Case {
        double weight;
        // The last four cases cover a weight between two steps, one beyond each end of the scale,
        // and one that is not a number.
        int number;
    } cases[] = {{UXFontWeightLight, 300}, {UXFontWeightRegular, 400}, {UXFontWeightMedium, 500}, {UXFontWeightSemibold, 600},
                 {UXFontWeightBold, 700}, {0.1, 400}, {2, 900}, {-5, 100}, {NAN, 400}};
    // The setting is shared by all fonts, so it is turned off again below before an installed face
    // is asked for.
    GFFont::setUsesTestMetrics(true);
    for (const Case& c : cases) {
        EXPECT_EQ(UXFont::openTypeWeight(c.weight), c.number) << c.weight;
        Ref<UXFont> font = UXFont::systemFontOfSize_weight(14, c.weight);
        ASSERT_TRUE(font);
        EXPECT_EQ(font->pointSize(), 14);
        EXPECT_EQ(font->gfFont()->face().weight, c.number) << c.weight;
    }
    GFFont::setUsesTestMetrics(false);
    // An installed face: the system family's, at the size.
    Ref<UXFont> bold = UXFont::systemFontOfSize_weight(12, UXFontWeightBold);
    ASSERT_TRUE(bold);
    EXPECT_EQ(bold->familyName(), UXFont::systemFontOfSize(12)->familyName());
    EXPECT_TRUE(bold->gfFont()->isBold());
    EXPECT_FALSE(UXFont::systemFontOfSize_weight(12, UXFontWeightRegular)->gfFont()->isBold());
}
