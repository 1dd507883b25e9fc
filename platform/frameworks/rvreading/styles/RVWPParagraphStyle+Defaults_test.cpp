/*
 * Fills a new paragraph style with the defaults and checks three outcomes: a value already set
 * survives, open properties receive the expected value or null marker, and properties without a
 * default stay absent. It then checks that the property set and the default lookup both leave out
 * a property that paragraph styles do not take.
 */
#include "platform/frameworks/rvreading/styles/RVWPParagraphStyle+Defaults.h"

#include "platform/core/OBAssertion.h"
#include "platform/frameworks/rvreading/styles/RVSPropertyRegistry.h"
#include "platform/frameworks/rvreading/styles/RVSPropertySet.h"
#include "platform/frameworks/rvreading/styles/RVWPLineSpacing.h"
#include "platform/frameworks/rvreading/styles/RVWPParagraphStyle.h"
#include "platform/frameworks/rvutility/RVUColor.h"

#include <gtest/gtest.h>

TEST(RVWPParagraphStyle, DefaultsFillOnlyWhatTheStyleLeavesOpenWithValuesTheRegistryTakes) {
    auto context = RVPObjectContext::make();
    auto style = RVWPParagraphStyle::makeWithContext_name_overridePropertyMap_isVariation(context.get(), "Body", nullptr, false);
    // 20 differs from the default of 12, so a fill that overwrote existing values would be
    // noticed.
    style->setValue_forProperty(OBValue(20.0), 17);
    // The capture has to exist before the fill, so that reports raised while values are being set
    // are caught.
    OBAssertionCapture capture;
    fillParagraphStyleWithDefaults(style.get());
    EXPECT_TRUE(capture.reports().empty()) << "every default has its property's type";

    EXPECT_DOUBLE_EQ(style->valueForProperty(17).doubleValue(), 20.0) << "a value the style defines stays";
    // Compared through isEqual, so the test does not depend on blackColor returning the same
    // object each time.
    EXPECT_TRUE(style->valueForProperty(18).objectAs<RVUColor>()->isEqual(RVUColor::blackColor().get()));
    EXPECT_DOUBLE_EQ(style->valueForProperty(83).doubleValue(), 36.0);
    EXPECT_EQ(style->valueForProperty(86).intValue(), 4);
    auto spacing = style->valueForProperty(85).objectAs<RVWPLineSpacing>();
    // A fatal check, because the next lines dereference the pointer.
    ASSERT_TRUE(spacing);
    EXPECT_EQ(spacing->mode(), RVWPLineSpacingModeRelative);
    EXPECT_DOUBLE_EQ(spacing->amount(), 1);
    // Reading the value alone could not tell a null marker from an absent property, so the
    // override map is asked directly.
    for (int32_t fill : {37, 38, 94}) EXPECT_TRUE(style->overridePropertyMap()->holdsNullMarkerForProperty(fill)) << fill;
    for (int32_t open : {16, 84, 105, 177}) EXPECT_FALSE(style->containsProperty(open)) << "no engine value for " << open;

    // Only paragraph properties: the box and graphic ones are not in the set and have no default.
    Ref<RVSPropertySet> properties = paragraphProperties();
    EXPECT_TRUE(properties->containsProperty(80));
    EXPECT_TRUE(properties->containsProperty(17));
    EXPECT_FALSE(properties->containsProperty(146));
    EXPECT_TRUE(boxedDefaultValueForProperty(146).isNull());
    EXPECT_TRUE(boxedDefaultValueForProperty(-1).isNull());
}
