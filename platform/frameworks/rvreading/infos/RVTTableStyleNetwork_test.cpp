#include "RVTTableStyleNetwork.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"
#include "platform/frameworks/rvreading/styles/RVSStylesheet.h"

#include <gtest/gtest.h>

TEST(RVTTableStyleNetwork, ANetworkComesFromTheStylesTheSheetWasGivenForItsPreset) {
    auto context = RVPObjectContext::make();
    Ref<RVSStylesheet> sheet = RVSStylesheet::makeWithContext_canCullStyles(context.get(), false);
    EXPECT_FALSE(RVTTableStyleNetwork::networkFromStylesheet_presetIndex(sheet.get(), 0)) << "no styles made yet";
    // Made by name, as the document root makes them.
    OBClass* cls = obClassNamed("RVTTableStyleNetwork");
    ASSERT_NE(cls, nullptr);
    obSendBoxed(cls, obSel("createStylesInStylesheet:presetIndex:colors:alternate:"),
                {OBValue(sheet), OBValue(int64_t(0)), OBValue(), OBValue(false)});
    RVTTableStyleNetwork::createStylesInStylesheet_presetIndex(sheet.get(), 7);
    Ref<RVTTableStyleNetwork> network = RVTTableStyleNetwork::networkFromStylesheet_presetIndex(sheet.get(), 0);
    ASSERT_TRUE(network);
    EXPECT_EQ(network->tableStyle(), sheet->styleWithIdentifier("RVTTableStylePreset0"));
    EXPECT_FALSE(network->defaultStroke()) << "a book's tables take their borders from their cells";
    EXPECT_FALSE(RVTTableStyleNetwork::networkFromStylesheet_presetIndex(sheet.get(), 7));
    EXPECT_FALSE(RVTTableStyleNetwork::networkFromStylesheet_presetIndex(nullptr, 0));
}
