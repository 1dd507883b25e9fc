/*
 * Checks that the named colours can be reached by name through the runtime, are opaque, and keep
 * their relative brightness.
 */
#include "platform/ui/UXColor+UXSystemColors.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXColor.h"

#include <gtest/gtest.h>

TEST(UXSystemColors, NamedColoursAnswerByNameAndTheGreysKeepTheirOrder) {
    for (const char* name : {"systemRedColor", "tableCellBlueTextColor", "tableSeparatorLightColor",
                             "groupTableViewBackgroundColor", "externalSystemMidGrayColor",
                             "externalSystemExtraDarkGrayColor"}) {
        // Sending to the class object tests the registration as well as the function behind it.
        Ref<UXColor> c = obSend<Ref<UXColor>>(obClassOf<UXColor>(), obSel(name));
        ASSERT_TRUE(c) << name;
        EXPECT_DOUBLE_EQ(c->gfColor()->alpha(), 1) << name;
    }
    EXPECT_GT(externalSystemMidGrayColor()->gfColor()->components()[0],
              externalSystemExtraDarkGrayColor()->gfColor()->components()[0]);
    // For the red colour the first component is red: 255 / 255 = 1.
    EXPECT_GT(systemRedColor()->gfColor()->components()[0], 0.9);
}
