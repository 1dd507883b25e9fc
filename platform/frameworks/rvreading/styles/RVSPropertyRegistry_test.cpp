/*
 * Checks the registry's type rules directly through tables of cases, then through property maps,
 * where a refused value must be reported and leave the map as it was. The last test follows three
 * maps through merging, subtracting and enumeration, so it also covers the map and the property
 * set. The tests share the process-wide registry but only read it, and each builds its own maps,
 * so their order does not matter.
 */
#include "platform/frameworks/rvreading/styles/RVSPropertyRegistry.h"

#include "platform/core/OBAssertion.h"
#include "platform/frameworks/rvreading/styles/RVSPropertyMap.h"
#include "platform/frameworks/rvreading/styles/RVSPropertySet.h"
#include "platform/frameworks/rvreading/styles/RVWPLineSpacing.h"
#include "platform/frameworks/rvreading/styles/RVWPPadding.h"
#include "platform/frameworks/rvutility/RVUColor.h"

#include <gtest/gtest.h>

TEST(RVSPropertyRegistry, ValuesOfEachTypeTable) {
    const OBValue red(RVUColor::colorWithRed_green_blue_alpha(1, 0, 0, 1));
    // An object of a known class: right for property 85 and, in the next test, a wrong object for
    // the graphic properties.
    const OBValue spacing(RVWPLineSpacing::makeWithMode_amount(RVWPLineSpacingModeRelative, 1.2));
    struct Case { int32_t property; OBValue value; bool valid; };
    const Case cases[] = {
        {16, OBValue("Times"), true},       {16, OBValue(12.0), false},
        {17, OBValue(12.5), true},          {17, OBValue("12"), false},
        {18, red, true},                    {18, OBValue(), false},  // a font colour cannot be cleared
        {37, red, true},                    {37, OBValue(), true},   // fills: a colour or the null marker
        {94, red, true},                    {94, OBValue(), true},
        {94, OBValue("red"), false},        {19, OBValue(true), true},
        {86, OBValue(int64_t(2)), true},    {86, OBValue(2.5), false},
        {85, spacing, true},                {85, OBValue(RVWPPadding::zero()), false},  // not a line spacing
        {180, OBValue::array({2, 3}), true}, {183, OBValue::array({"•"}), true},
        {183, OBValue::array({1}), false},  {9999, OBValue(1), false},  // nobody's property
    };
    // The property number and the value's kind are printed on failure, since the line number is
    // the same for every row.
    for (const auto& c : cases)
        EXPECT_EQ(RVSPropertyRegistry::sharedRegistry()->isValue_validForProperty(c.value, c.property), c.valid)
            << c.property << " " << c.value.kindName();
    // These numbers must stay registered. EXPECT lets the loop go on, so one run names every
    // missing number.
    for (int32_t n : {16, 17, 18, 22, 23, 24, 35, 37, 80, 81, 85, 86, 87, 88, 91, 94, 105, 145, 146, 148, 149, 155,
                      177, 180, 183, 516, 517, 518, 519, 520})
        EXPECT_NE(RVSPropertyRegistry::sharedRegistry()->infoForProperty(n), nullptr) << n;
}

TEST(RVSPropertyRegistry, GraphicPropertiesTakeOnlyTheirOwnClassesTable) {
    // Classes this library does not link are asked for by name: a value of another class never passes.
    const OBValue red(RVUColor::colorWithRed_green_blue_alpha(1, 0, 0, 1));
    // A real object, so a refusal below comes from the class comparison and not from the value
    // failing to be an object.
    const OBValue spacing(RVWPLineSpacing::makeWithMode_amount(RVWPLineSpacingModeRelative, 1.2));
    struct Case { int32_t property; OBValue value; bool valid; };
    const Case cases[] = {
        {516, OBValue(), true},        // the null marker: no fill
        {516, red, true},              // a bare colour is the fill of that colour
        {516, spacing, false},         // any other object is no fill
        {516, OBValue("red"), false},
        {519, spacing, false},         {519, OBValue(), false},
        {521, spacing, false},         {522, red, false},
        {39, spacing, true},           // a property of no particular class takes any object
    };
    for (const auto& c : cases)
        EXPECT_EQ(RVSPropertyRegistry::sharedRegistry()->isValue_validForProperty(c.value, c.property), c.valid)
            << c.property << " " << c.value.kindName();
}

TEST(RVSPropertyRegistry, AWrongValueIsReportedAndNotSet) {
    // Has to exist before the refused calls, so that their reports are collected for the counts at
    // the end.
    OBAssertionCapture capture;
    auto map = RVSPropertyMap::make();
    EXPECT_TRUE(map->setFloatValue_forProperty(14, 17));
    EXPECT_FALSE(map->setObject_forProperty(OBValue("fourteen"), 17));
    // The refused text did not replace or clear the 14 set before it.
    EXPECT_DOUBLE_EQ(map->floatValueForProperty(17), 14);
    EXPECT_TRUE(map->setNullMarkerForProperty(94));
    EXPECT_TRUE(map->holdsNullMarkerForProperty(94));
    // Property 18 is a plain colour and 94 a nullable one, so the same marker is refused here and
    // accepted above.
    EXPECT_FALSE(map->setNullMarkerForProperty(18));
    // One report for the text given to 17 and one for the null given to 18; the accepted calls add
    // none.
    ASSERT_EQ(capture.reports().size(), 2u);
    EXPECT_TRUE(capture.contains("property 17 (fontSize)"));
}

TEST(RVSPropertyRegistry, MergingKeepsWhatWasSetFirst) {
    // An element's CSS, then its defaults, then its parent's style: CSS wins, then defaults.
    auto css = RVSPropertyMap::make(), defaults = RVSPropertyMap::make(), parent = RVSPropertyMap::make();
    css->setFloatValue_forProperty(20, 17);
    defaults->setBoolValue_forProperty(true, 19);
    defaults->setFloatValue_forProperty(13, 17);
    parent->setObject_forProperty(OBValue("Courier"), 16);
    parent->setBoolValue_forProperty(false, 19);
    // The order of the two merges is the precedence. After this one css holds 17 = 20 and 19 =
    // true; the next adds only 16, because 19 is already taken and the parent's false is passed
    // over.
    css->addValuesFromPropertyMap(defaults.get());
    css->addValuesFromPropertyMap(parent.get());
    EXPECT_DOUBLE_EQ(css->floatValueForProperty(17), 20);
    EXPECT_TRUE(css->objectForProperty(19).boolValue());
    EXPECT_EQ(css->objectForProperty(16).string(), "Courier");
    // Five values were set across the three maps, but two share a number with an earlier one,
    // which leaves three properties.
    EXPECT_EQ(css->propertySet()->properties(), (std::set<int32_t>{16, 17, 19}));

    css->minusPropertyMap(parent.get());  // drops only the equal value
    EXPECT_FALSE(css->containsProperty(16));
    // The parent holds false for 19 and css holds true, so the values differ and the entry stays.
    EXPECT_TRUE(css->containsProperty(19));

    std::vector<int32_t> seen;
    css->propertySet()->enumeratePropertiesUsingBlock([&](int32_t p, bool* stop) {
        seen.push_back(p);
        *stop = true;
    });
    // 17 and 19 are left; enumeration starts at the lower one, and the block stops it there.
    EXPECT_EQ(seen, (std::vector<int32_t>{17}));
}
