/*
 * Gives plain objects a frame through the runtime and checks the answers of
 * accessibilityCompareGeometry: pair by pair.
 */
#include "platform/ui/accessibility/OBObject+UXAccessibility.h"

#include "platform/core/OBComparisonResult.h"
#include "platform/ui/accessibility/UXAccessibilityTesting.h"

TEST_F(UXAccessibilityTest, GeometryComparesInReadingOrder) {
    auto at = [](GFRect frame) {
        Ref<OBObject> o = make<OBObject>();
        obSend<void>(o.get(), obSel("setAccessibilityFrame:"), frame);
        return o;
    };
    // The tall one spans y -10 to 30, so its middle is 10, the same as for the two top ones (0 to
    // 20). The x values 0, 60 and 100 must then decide.
    Ref<OBObject> topLeft = at({{0, 0}, {50, 20}}), topRight = at({{100, 0}, {50, 20}}), tallBeside = at({{60, -10}, {20, 40}}),
                  below = at({{0, 30}, {200, 20}});
    // A null argument is expected to come after an object that has a frame.
    struct Case {
        OBObject *a, *b;
        int64_t expected;
    } cases[] = {
        {topLeft.get(), below.get(), OBOrderedAscending},
        {below.get(), topLeft.get(), OBOrderedDescending},
        {topLeft.get(), topRight.get(), OBOrderedAscending},
        {topLeft.get(), tallBeside.get(), OBOrderedAscending},  // one middle line: leading first
        {topRight.get(), tallBeside.get(), OBOrderedDescending},
        {topLeft.get(), topLeft.get(), OBOrderedSame},
        {topLeft.get(), nullptr, OBOrderedAscending},
    };
    for (const Case& c : cases)
        EXPECT_EQ(obSend<int64_t>(c.a, obSel("accessibilityCompareGeometry:"), c.b), c.expected);
}
