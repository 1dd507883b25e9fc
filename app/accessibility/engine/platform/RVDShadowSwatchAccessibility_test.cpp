/*
 * Exercises the spoken label of a shadow swatch and the number formatting behind it. A fixture
 * helper builds a swatch from four numbers, and the tests read it back as a whole label and
 * through two selectors that return one number by key. Fractions round to whole numbers, opacity
 * is spoken as a percentage, and a swatch with no shadow has wording of its own.
 */
#include "app/accessibility/engine/platform/RVKKitAccessibilityTesting.h"
#include "platform/frameworks/rvreading/canvas/RVDShadowSwatch.h"
#include "platform/frameworks/rvutility/RVUColor.h"

namespace {

class RVDShadowSwatchAccessibility : public RVKKitAccessibilityTest {
protected:
    static Ref<RVDShadowSwatch> swatch(double angle, double offset, double radius, double opacity) {
        Ref<RVDShadow> shadow = RVDShadow::shadowWithAngle_offset_radius_opacity_color_enabled(angle, offset, radius, opacity,
                                                                                          RVUColor::colorWithWhite_alpha(0, 1).get(), true);
        return RVDShadowSwatch::swatchWithShadow(shadow.get());
    }
};

TEST_F(RVDShadowSwatchAccessibility, WholeNumbersRoundHalvesAwayFromZeroAndOpacityIsAPercentage) {
    struct Case {
        double angle, offset, radius, opacity;
        const char* label;
    };
    // The halves show the rounding rule: 44.5 gives 45, 2.5 gives 3 and 10.5 gives 11, where
    // rounding halves to even would give 44, 2 and 10. Below a half goes down, so 0.49 is 0 and
    // 359.4 is 359.
    for (const Case& c : {Case{44.5, 5, 3, 0.5, "shadow, angle 45 degrees, offset 5, blur 3, opacity 50%"},
                          Case{0, 2.5, 0.49, 1, "shadow, angle 0 degrees, offset 3, blur 0, opacity 100%"},
                          Case{359.4, 0, 10.5, 0, "shadow, angle 359 degrees, offset 0, blur 11, opacity 0%"}})
        EXPECT_EQ(UXAccessibility::label(swatch(c.angle, c.offset, c.radius, c.opacity).get()), c.label) << c.angle;
}

TEST_F(RVDShadowSwatchAccessibility, NumbersByKeyAndASwatchWithoutAShadow) {
    Ref<RVDShadowSwatch> s = swatch(44.5, 5, 3, 0.25);
    // Held in a Ref so that the raw pointer passed to the sends below stays valid.
    Ref<RVDShadow> kept = s->shadow();
    OBObject* shadow = kept.get();
    const OBSel plain = obSel("_rvaxLocalizedNumberForKey:withShadow:");
    const OBSel either = obSel("_rvaxLocalizedNumberForKey:withShadow:isPercentage:");
    EXPECT_EQ(obSend<std::string>(s.get(), plain, std::string("angle"), shadow), "45");
    EXPECT_EQ(obSend<std::string>(s.get(), either, std::string("opacity"), shadow, true), "25%");
    EXPECT_EQ(obSend<std::string>(s.get(), either, std::string("opacity"), shadow, false), "0") << "a quarter, as a whole number";
    EXPECT_EQ(UXAccessibility::label(RVDShadowSwatch::swatchWithShadow(nullptr).get()), "no shadow") << "not zeroes";
}

}  // namespace
