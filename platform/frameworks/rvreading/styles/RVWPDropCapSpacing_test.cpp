/*
 * Checks how rule offsets and drop cap spacings treat numbers out of range, that a drop cap
 * answers with what its spacing holds, and which classes the registry accepts for two properties.
 * The first test carries one spacing from its factory into a drop cap; the second runs a table of
 * property and value pairs through the shared registry.
 */
#include "platform/frameworks/rvreading/styles/RVWPDropCapSpacing.h"

#include "platform/frameworks/rvreading/styles/RVSPropertyRegistry.h"
#include "platform/frameworks/rvreading/styles/RVWPColumns.h"
#include "platform/frameworks/rvreading/styles/RVWPDropCap.h"
#include "platform/frameworks/rvreading/styles/RVWPDropCapSpacing.h"
#include "platform/frameworks/rvreading/styles/RVWPPadding.h"
#include "platform/frameworks/rvreading/styles/RVWPRuleOffset.h"
#include "platform/frameworks/rvutility/RVUColor.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(RVWPDropCapSpacing, RuleOffsetAndDropCapSpacing) {
    // One bad axis does not spoil the other: the NaN becomes 0 while the finite -2 stays, since an
    // offset, unlike a padding, may be negative.
    auto offset = RVWPRuleOffset::makeWithDX_dY(-2, NAN);
    EXPECT_EQ(offset->dx(), -2);
    EXPECT_EQ(offset->dy(), 0);
    auto spacing = RVWPDropCapSpacing::dropCapSpacingWithLineCount_elevatedLineCount(3, 5000);
    // Infinity goes in before any other padding, so the 0 read back shows that it was not stored.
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
    // Both drop caps have 2 characters over 3 lines, but this one also carries an override map, a
    // padding and elevated lines, so equality has to look further than the two counts.
    EXPECT_FALSE(drop->isEqual(RVWPDropCap::makeWithCharacterCount_lineCount(2, 3).get()));
}

// The registry's border offset and columns take only their own classes now that they are built.
TEST(RVWPDropCapSpacing, TheRegistryTakesOnlyTheBuiltClasses) {
    const RVSPropertyRegistry* registry = RVSPropertyRegistry::sharedRegistry();
    // One padding object serves as the wrong-class value for both properties; property 148 is also
    // tried with a null value, which must be refused.
    const OBValue padding(RVWPPadding::zero());
    struct Case { int32_t property; OBValue value; bool valid; };
    const Case cases[] = {
        {101, OBValue(RVWPRuleOffset::makeWithDX_dY(1, 1)), true}, {101, padding, false},
        {148, OBValue(RVWPColumns::makeWithColumnCount(2)), true}, {148, padding, false}, {148, OBValue(), false},
    };
    // The cases share a single assertion, so the property number is printed to tell which one
    // failed.
    for (const Case& c : cases)
        EXPECT_EQ(registry->isValue_validForProperty(c.value, c.property), c.valid) << c.property;
}
