/*
 * Checks shadows and reflections built from good and bad figures: what they hold afterwards, when
 * two are equal, and how far a shadow reaches. Values are read through getters and also by
 * registered name, so a missing or misspelt registration shows up here too.
 */
#include "platform/frameworks/rvreading/values/RVDContactShadow.h"
#include "platform/frameworks/rvreading/values/RVDDropShadow.h"
#include "platform/frameworks/rvreading/values/RVDReflection.h"
#include "platform/core/OBKeyValueCoding.h"
#include "platform/frameworks/rvutility/RVUColor.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(RVDShadow, BookFiguresAreHeldInRangeAndReadByName) {
    Ref<RVUColor> black = RVUColor::blackColor();
    struct Case {
        double angle, offset, radius, opacity;
        double heldAngle, heldOffset, heldRadius, heldOpacity;
    };
    // A row holds four raw figures, then the four expected ones. An angle wraps, so -45 becomes
    // 315, while the others are clamped: offset -2 becomes 0 and radius 1e9 stops at the maximum.
    // NaN becomes 0 everywhere. Infinity splits the two rules: as an angle it becomes 0, as an
    // offset it becomes the maximum.
    const Case cases[] = {
        {315, 5, 4, 0.5, 315, 5, 4, 0.5},
        {-45, -2, 1e9, 7, 315, 0, RVDShadow::kMaxRadius, 1},
        {NAN, NAN, NAN, NAN, 0, 0, 0, 0},
        {INFINITY, INFINITY, 2, -1, 0, RVDShadow::kMaxOffset, 2, 0},
    };
    for (const Case& c : cases) {
        Ref<RVDShadow> s = RVDDropShadow::shadowWithAngle_offset_radius_opacity_color_enabled(c.angle, c.offset, c.radius,
                                                                                             c.opacity, black.get(), true);
        EXPECT_EQ(s->angle(), c.heldAngle) << c.angle;
        EXPECT_EQ(s->offset(), c.heldOffset) << c.offset;
        EXPECT_EQ(s->radius(), c.heldRadius) << c.radius;
        EXPECT_EQ(s->opacity(), c.heldOpacity) << c.opacity;
        EXPECT_EQ(obValueForKey(s.get(), "mAngle").doubleValue(), c.heldAngle) << "the variable, boxed";
    }
    EXPECT_FALSE(RVDShadow::shadowWithAngle_offset_radius_opacity_color_enabled(0, 1, 1, 1, nullptr, true)) << "no colour";
    // Offset 3 and radius 2 would reach 5 if enabled, and the opacity is 1, so the zero outset
    // below comes from the flag alone.
    Ref<RVDShadow> off = RVDShadow::shadowWithAngle_offset_radius_opacity_color_enabled(0, 3, 2, 1, black.get(), false);
    EXPECT_FALSE(obValueForKey(off.get(), "mEnabled").boolValue());
    EXPECT_EQ(off->outset(), 0) << "a disabled shadow reaches nowhere";
    EXPECT_TRUE(obValueForKey(off.get(), "RVUColor").object()->isEqual(black.get()));
}

TEST(RVDShadow, KindsWithTheSameFiguresAreNotEqual) {
    Ref<RVUColor> black = RVUColor::blackColor();
    Ref<RVDShadow> drop = RVDDropShadow::shadowWithAngle_offset_radius_opacity_color_enabled(45, 3, 2, 1, black.get(), true);
    Ref<RVDShadow> contact = RVDContactShadow::shadowWithAngle_offset_radius_opacity_color_enabled(45, 3, 2, 1, black.get(), true);
    // The figures and the colour are identical, so only the type can make these two differ.
    EXPECT_FALSE(drop->isEqual(contact.get()));
    // 405 is one full turn past 45, so both shadows hold 45 and compare equal.
    EXPECT_TRUE(drop->isEqual(RVDDropShadow::shadowWithAngle_offset_radius_opacity_color_enabled(405, 3, 2, 1, black.get(), true).get()));
    EXPECT_EQ(drop->outset(), 5);
}

TEST(RVDReflection, OpacityIsHeldInRange) {
    EXPECT_EQ(RVDReflection::reflectionWithOpacity(1.5)->opacity(), 1);
    EXPECT_EQ(obValueForKey(RVDReflection::reflectionWithOpacity(0.25).get(), "mOpacity").doubleValue(), 0.25);
    // A stored NaN would not equal even itself, so this also shows that the opacity was replaced
    // by a number.
    EXPECT_TRUE(RVDReflection::reflectionWithOpacity(NAN)->isEqual(RVDReflection::reflectionWithOpacity(0).get()));
}

TEST(RVDShadow, TheDefaultDisabledShadowDrawsNothing) {
    Ref<RVDShadow> shadow = RVDShadow::defaultDisabledShadow();
    ASSERT_TRUE(shadow);
    EXPECT_FALSE(shadow->isEnabled());
    EXPECT_EQ(shadow->outset(), 0);
    // Both calls return the one static object.
    EXPECT_EQ(shadow, RVDShadow::defaultDisabledShadow());
}
