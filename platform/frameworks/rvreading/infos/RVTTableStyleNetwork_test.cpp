/*
 * Checks that networks depend on the styles made in a sheet beforehand, and that changing one
 * network leaves the sheet and other networks alone. The first test covers the order of calls,
 * presets out of range and a null sheet. The second reads the preset's property values and then
 * replaces the style in one network. Creating the styles and replacing one also go through the
 * runtime by selector, which exercises the registration along with the C++ methods.
 */
#include "RVTTableStyleNetwork.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"
#include "platform/frameworks/rvreading/styles/RVSStylesheet.h"
#include "platform/frameworks/rvreading/styles/RVTTableStyle.h"

#include <gtest/gtest.h>

TEST(RVTTableStyleNetwork, ANetworkComesFromTheStylesTheSheetWasGivenForItsPreset) {
    auto context = RVPObjectContext::make();
    Ref<RVSStylesheet> sheet = RVSStylesheet::makeWithContext_canCullStyles(context.get(), false);
    EXPECT_FALSE(RVTTableStyleNetwork::networkFromStylesheet_presetIndex(sheet.get(), 0)) << "no styles made yet";
    // Made by name, as the document root makes them.
    OBClass* cls = obClassNamed("RVTTableStyleNetwork");
    ASSERT_NE(cls, nullptr);
    // All four arguments of the selector are supplied, though only the sheet and the preset have
    // an effect.
    obSendBoxed(cls, obSel("createStylesInStylesheet:presetIndex:colors:alternate:"),
                {OBValue(sheet), OBValue(int64_t(0)), OBValue(), OBValue(false)});
    // Preset 7 lies outside 0 to 1, so nothing may be added; the lookup of 7 further down confirms
    // it.
    RVTTableStyleNetwork::createStylesInStylesheet_presetIndex(sheet.get(), 7);
    Ref<RVTTableStyleNetwork> network = RVTTableStyleNetwork::networkFromStylesheet_presetIndex(sheet.get(), 0);
    ASSERT_TRUE(network);
    // The network has to hold the very style object the sheet stores, not an equal copy.
    EXPECT_EQ(network->tableStyle(), sheet->styleWithIdentifier("RVTTableStylePreset0"));
    EXPECT_FALSE(network->defaultStroke()) << "a book's tables take their borders from their cells";
    EXPECT_FALSE(RVTTableStyleNetwork::networkFromStylesheet_presetIndex(sheet.get(), 7));
    EXPECT_FALSE(RVTTableStyleNetwork::networkFromStylesheet_presetIndex(nullptr, 0));
}

TEST(RVTTableStyleNetwork, ThePresetsTableStyleHoldsTheEnginesLookAndEachNetworkIsItsOwn) {
    auto context = RVPObjectContext::make();
    Ref<RVSStylesheet> sheet = RVSStylesheet::makeWithContext_canCullStyles(context.get(), false);
    RVTTableStyleNetwork::createStylesInStylesheet_presetIndex(sheet.get(), 0);
    Ref<RVTTableStyleNetwork> first = RVTTableStyleNetwork::networkFromStylesheet_presetIndex(sheet.get(), 0);
    ASSERT_TRUE(first);
    // The network hands its style out as the general style type, so the cast also proves that the
    // sheet holds a table style. The raw pointer stays valid after the first network drops the
    // style, because the sheet keeps its own reference.
    auto* style = dynamic_cast<RVTTableStyle*>(first->tableStyle().get());
    ASSERT_TRUE(style);
    EXPECT_EQ(style->intValueForProperty(RVTTableStyle::kHeaderRowCountProperty), 1);
    EXPECT_EQ(style->intValueForProperty(RVTTableStyle::kBandedRowsProperty), 1);
    EXPECT_DOUBLE_EQ(style->floatValueForProperty(518), 1);
    // An explicit null marker is stored in the style's own map, which is not the same as having no
    // entry for the property.
    EXPECT_TRUE(style->overridePropertyMap()->holdsNullMarkerForProperty(516)) << "no fill of its own";
    // A reader's variation replaces the style in its own network only.
    Ref<RVSPropertyMap> map = RVSPropertyMap::make();
    map->setIntValue_forProperty(0, RVTTableStyle::kBandedRowsProperty);
    obSendBoxed(first.get(), obSel("setTableStyle:"), {OBValue(sheet->variationOfStyle_propertyMap(style, map.get()))});
    EXPECT_EQ(first->tableStyle()->intValueForProperty(RVTTableStyle::kBandedRowsProperty), 0);
    // A network made after the replacement still gets the original style, so the variation reached
    // neither the sheet nor its later networks.
    Ref<RVTTableStyleNetwork> second = RVTTableStyleNetwork::networkFromStylesheet_presetIndex(sheet.get(), 0);
    EXPECT_EQ(second->tableStyle().get(), style);
    EXPECT_EQ(sheet->styleWithIdentifier(RVTTableStyleNetwork::identifierForPreset(0)).get(), style);
}
