/*
 * Checks the range a reflection's opacity is held to, and which classes of value the shared style
 * registry accepts for some numbered properties. The second test covers fills, gradients and line
 * ends besides reflections, wrapping each in an OBValue before asking.
 */
#include "platform/frameworks/rvreading/values/RVDReflection.h"

#include "platform/frameworks/rvreading/styles/RVSPropertyRegistry.h"
#include "platform/frameworks/rvreading/values/RVDColorFill.h"
#include "platform/frameworks/rvreading/values/RVDGradient.h"
#include "platform/frameworks/rvreading/values/RVDLineEnd.h"
#include "platform/frameworks/rvutility/RVUColor.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(RVDReflection, OpacitiesAreFiniteAndInRangeTable) {
    struct Case { double given, held; };
    // Exact comparison works because a figure in range is kept unchanged and others land on a
    // bound. Infinity goes to the nearer end, and not-a-number, which has none, to 0.
    for (const Case& c : {Case{0.4, 0.4}, Case{0, 0}, Case{-2, 0}, Case{7, 1}, Case{NAN, 0}, Case{INFINITY, 1},
                          Case{-INFINITY, 0}})
        EXPECT_EQ(RVDReflection::reflectionWithOpacity(c.given)->opacity(), c.held) << c.given;
}

TEST(RVDReflection, TheStyleRegistryTakesTheValuesOfTheirProperties) {
    const RVSPropertyRegistry* registry = RVSPropertyRegistry::sharedRegistry();
    Ref<RVUColor> red = RVUColor::colorWithRed_green_blue_alpha(1, 0, 0, 1);
    // Property 519 takes a reflection and 516 does not; the fill below is tried the other way
    // round, so a registry that accepted everything would fail.
    EXPECT_TRUE(registry->isValue_validForProperty(OBValue(RVDReflection::reflectionWithOpacity(0.5)), 519));
    EXPECT_FALSE(registry->isValue_validForProperty(OBValue(RVDReflection::reflectionWithOpacity(0.5)), 516));
    EXPECT_TRUE(registry->isValue_validForProperty(OBValue(RVDColorFill::colorWithColor(red.get())), 516));
    // A gradient passes for the same property as a plain colour fill, so 516 is not tied to a
    // single class.
    EXPECT_TRUE(registry->isValue_validForProperty(OBValue(RVDGradient::linearGradientWithStartColor_endColor(red.get(), red.get())), 516));
    EXPECT_FALSE(registry->isValue_validForProperty(OBValue(RVDColorFill::colorWithColor(red.get())), 519));
    // The line end properties 521 and 522 are each tried with a different identifier.
    EXPECT_TRUE(registry->isValue_validForProperty(OBValue(RVDLineEnd::lineEndWithIdentifier("filled arrow")), 521));
    EXPECT_TRUE(registry->isValue_validForProperty(OBValue(RVDLineEnd::lineEndWithIdentifier("line")), 522));
}
