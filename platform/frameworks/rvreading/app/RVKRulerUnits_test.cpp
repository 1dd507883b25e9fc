/*
 * Walks the shared ruler through all five units, checking the stored value, both conversions and
 * the name, and then feeds it numbers outside the table. The defaults carry the state from step to
 * step, so the order of the later checks matters.
 */
#include "RVKRulerUnits.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBUserDefaults.h"

#include <gtest/gtest.h>

namespace {

class RVKRulerUnitsTest : public ::testing::Test {
protected:
    // Returns the preference to unset, which the first check of the test counts on.
    void TearDown() override { OBUserDefaults::standardUserDefaults()->removeObjectForKey("RVKRulerUnits"); }
};

TEST_F(RVKRulerUnitsTest, ConvertsPointsToTheUsersUnitAndNamesIt) {
    Ref<OBObject> shared = obSend<Ref<OBObject>>(obClassNamed("RVKRulerUnits"), obSel("instance"));
    auto* ruler = dynamic_cast<RVKRulerUnits*>(shared.get());
    ASSERT_EQ(ruler, RVKRulerUnits::instance());
    EXPECT_EQ(ruler->rulerUnits(), RVKRulerUnitsPoints);  // unset
    struct Case {
        int64_t units;
        double points, converted;
        const char* name;
    } cases[] = {{RVKRulerUnitsInches, 144, 2, "Inches"},  {RVKRulerUnitsCentimeters, 72, 2.54, "Centimeters"},
                 {RVKRulerUnitsPoints, 10, 10, "Points"}, {RVKRulerUnitsPicas, 36, 3, "Picas"},
                 {RVKRulerUnitsPixels, 5, 5, "Pixels"}};
    for (const Case& c : cases) {
        ruler->setRulerUnits(c.units);
        EXPECT_EQ(ruler->rulerUnits(), c.units);
        // The tolerance is for centimetres, whose factor has no exact binary form.
        EXPECT_NEAR(obSend<double>(ruler, obSel("convertPointsToRulerUnits:"), c.points), c.converted, 1e-9) << c.name;
        EXPECT_NEAR(ruler->convertRulerUnitsToPoints(c.converted), c.points, 1e-9) << c.name;
        EXPECT_EQ(ruler->localizedRulerUnits(), c.name);
    }
    // The loop ended on pixels, so that unit must survive the refusal.
    ruler->setRulerUnits(7);  // refused
    EXPECT_EQ(ruler->rulerUnits(), RVKRulerUnitsPixels);
    // Written past the setter, which would refuse -1, to reach the check made on reading.
    OBUserDefaults::standardUserDefaults()->setInteger(-1, "RVKRulerUnits");  // a damaged preference
    EXPECT_EQ(ruler->rulerUnits(), RVKRulerUnitsPoints);
    // Five is the first number past the table.
    EXPECT_EQ(RVKRulerUnits::localizedNameForRulerUnits(5), "");
}

}  // namespace
