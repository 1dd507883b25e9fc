/*
 * Checks that style values built from out-of-range numbers come out usable, and that the property
 * registry accepts a value by its class. The first two tests build objects through their factories
 * and read them back; the last runs a table of property and value pairs through the shared
 * registry.
 */
#include "platform/frameworks/rvreading/styles/RVDShadow.h"

#include "platform/frameworks/rvreading/styles/RVSPropertyRegistry.h"
#include "platform/frameworks/rvreading/styles/RVWPColumns.h"
#include "platform/frameworks/rvreading/styles/RVWPDropCap.h"
#include "platform/frameworks/rvreading/styles/RVWPDropCapSpacing.h"
#include "platform/frameworks/rvreading/styles/RVWPPadding.h"
#include "platform/frameworks/rvreading/styles/RVWPRuleOffset.h"
#include "platform/frameworks/rvutility/RVUColor.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(RVDShadow, ValuesAreFiniteAndHeldInRange) {
    auto red = RVUColor::colorWithRed_green_blue_alpha(1, 0, 0, 1);
    auto s = RVDShadow::shadowWithAngle_offset_radius_opacity_color_enabled(45, 3, 2, 0.5, red, true);
    EXPECT_EQ(s->angle(), 45);
    EXPECT_EQ(s->offset(), 3);
    EXPECT_EQ(s->radius(), 2);
    EXPECT_EQ(s->opacity(), 0.5);
    EXPECT_TRUE(s->color()->isEqual(red.get()));
    EXPECT_TRUE(s->isEnabled());
    // Each argument takes a different fallback path: NaN and infinity become 0, -4 is raised to 0,
    // 7 is cut to 1 and the null colour turns black.
    auto wild = RVDShadow::shadowWithAngle_offset_radius_opacity_color_enabled(NAN, INFINITY, -4, 7, nullptr, false);
    EXPECT_EQ(wild->angle(), 0);
    EXPECT_EQ(wild->offset(), 0);
    EXPECT_EQ(wild->radius(), 0);
    EXPECT_EQ(wild->opacity(), 1);
    EXPECT_TRUE(wild->color()->isEqual(RVUColor::blackColor().get()));
    // A second object with the same arguments must match, so equality can't rest on the pointer.
    EXPECT_TRUE(s->isEqual(RVDShadow::shadowWithAngle_offset_radius_opacity_color_enabled(45, 3, 2, 0.5, red, true).get()));
    EXPECT_FALSE(s->isEqual(wild.get()));
}

TEST(RVDShadow, RuleOffsetAndDropCapSpacing) {
    auto offset = RVWPRuleOffset::makeWithDX_dY(-2, NAN);
    EXPECT_EQ(offset->dx(), -2);
    EXPECT_EQ(offset->dy(), 0);
    auto spacing = RVWPDropCapSpacing::dropCapSpacingWithLineCount_elevatedLineCount(3, 5000);
    // The infinite padding goes in first to show that the setter itself turns it into 0; the 4 set
    // afterwards is what the drop cap must report below.
    spacing->setPadding(INFINITY);
    EXPECT_EQ(spacing->padding(), 0);
    spacing->setPadding(4);
    EXPECT_EQ(spacing->lineCount(), 3u);
    EXPECT_EQ(spacing->elevatedLineCount(), RVWPDropCapSpacing::kMaxLines);
    auto overrides = RVSPropertyMap::make();
    overrides->setObject_forProperty(OBValue(RVUColor::blackColor()), 18);
    auto drop = RVWPDropCap::dropCapWithCharCount_characterStyleOverridePropertyMap_spacing(2, overrides, spacing);
    EXPECT_EQ(drop->characterCount(), 2u);
    EXPECT_EQ(drop->lineCount(), 3u);  // the spacing's lines
    EXPECT_EQ(drop->spacing()->padding(), 4);
    // Both have 2 characters and 3 lines, so equality has to look beyond the two counts.
    EXPECT_FALSE(drop->isEqual(RVWPDropCap::makeWithCharacterCount_lineCount(2, 3).get()));
}

// The registry's shadow, border offset and columns take only their own classes now that they are built.
TEST(RVDShadow, TheRegistryTakesOnlyTheBuiltClasses) {
    const RVSPropertyRegistry* registry = RVSPropertyRegistry::sharedRegistry();
    const OBValue shadow(RVDShadow::shadowWithAngle_offset_radius_opacity_color_enabled(0, 1, 1, 1, nullptr, true));
    const OBValue padding(RVWPPadding::zero());
    struct Case { int32_t property; OBValue value; bool valid; };
    // The padding object is the wrong class for all four properties, so it must fail for each; 148
    // is also tried with an empty value, which must be refused too.
    const Case cases[] = {
        {40, shadow, true},   {40, padding, false},  {520, shadow, true}, {520, padding, false},
        {101, OBValue(RVWPRuleOffset::makeWithDX_dY(1, 1)), true}, {101, padding, false},
        {148, OBValue(RVWPColumns::makeWithColumnCount(2)), true}, {148, padding, false}, {148, OBValue(), false},
    };
    // A failure prints just the property number, so the two false rows for 148 can't be told apart
    // by it.
    for (const Case& c : cases)
        EXPECT_EQ(registry->isValue_validForProperty(c.value, c.property), c.valid) << c.property;
}
