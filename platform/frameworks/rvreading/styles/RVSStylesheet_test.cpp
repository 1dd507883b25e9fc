/*
 * Exercises the style sheet together with the styles, tabs and theme that surround it. The first
 * test covers lookup through a parent, loop refusal and defaults per kind; the second follows a
 * variation from its base through sharing to a copy in another context; the third checks list
 * levels, tab order and presets. Expected failures are caught by an OBAssertionCapture, which must
 * be alive before the call that reports.
 */
#include "platform/frameworks/rvreading/styles/RVSStylesheet.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/styles/RVSTheme.h"
#include "platform/frameworks/rvreading/styles/RVWPCharacterStyle.h"
#include "platform/frameworks/rvreading/styles/RVWPColumnStyle.h"
#include "platform/frameworks/rvreading/styles/RVWPListStyle.h"
#include "platform/frameworks/rvreading/styles/RVWPPadding.h"
#include "platform/frameworks/rvreading/styles/RVWPParagraphStyle.h"
#include "platform/frameworks/rvreading/styles/RVWPTabs.h"

#include <gtest/gtest.h>

TEST(RVSStylesheet, IdentifiersThroughTheParentAndDefaultsPerKind) {
    auto context = RVPObjectContext::make();
    auto parent = RVSStylesheet::makeWithContext_canCullStyles(context.get(), false);
    auto child = RVSStylesheet::makeWithContext_canCullStyles(context.get(), true);
    child->setParent(parent.get());
    // The style is added to the parent only, so finding it from the child proves that the lookup
    // climbs.
    auto body = RVWPParagraphStyle::makeWithContext_name_overridePropertyMap_isVariation(context.get(), "Body", nullptr, false);
    parent->addStyle_withIdentifier(body.get(), "paragraph-style-body");
    EXPECT_EQ(child->styleWithIdentifier("paragraph-style-body"), body);
    EXPECT_EQ(body->styleIdentifier(), "paragraph-style-body");
    EXPECT_EQ(child->styleWithIdentifier("none"), nullptr);
    {
        // Scoped so that the single report counted here is the one from the refused loop.
        OBAssertionCapture capture;
        // The child already has this sheet as its parent, so the walk from the child reaches the
        // sheet at its second step and the parent stays null.
        parent->setParent(child.get());  // a loop
        EXPECT_EQ(parent->parent(), nullptr);
        EXPECT_EQ(capture.reports().size(), 1u);
    }
    struct Case { uint32_t kind; const char* className; };
    const Case cases[] = {{RVSStyleKindCharacter, "RVWPCharacterStyle"}, {RVSStyleKindParagraph, "RVWPParagraphStyle"},
                          {RVSStyleKindList, "RVWPListStyle"},           {RVSStyleKindColumn, "RVWPColumnStyle"},
                          {RVSStyleKindShape, "RVDShapeStyle"},          {RVSStyleKindTextShape, "RVWPShapeStyle"}};
    for (const auto& c : cases) {
        Ref<RVSStyle> style = child->defaultStyleOfKind(c.kind);
        ASSERT_TRUE(style);
        EXPECT_EQ(style->obClass()->name(), c.className);
        // The second request must give the very same object, not merely an equal one.
        EXPECT_EQ(child->defaultStyleOfKind(c.kind), style);
    }
    // 146 is the padding property, which the default column style sets to zero explicitly.
    auto padding = child->defaultStyleOfKind(RVSStyleKindColumn)->valueForProperty(146).objectAs<RVWPPadding>();
    ASSERT_TRUE(padding);
    EXPECT_TRUE(padding->isEqual(RVWPPadding::zero().get()));
}

TEST(RVSStylesheet, VariationsInheritAreSharedAndCopyKeepsTheClass) {
    auto context = RVPObjectContext::make();
    auto sheet = RVSStylesheet::makeWithContext_canCullStyles(context.get(), false);
    auto base = RVWPCharacterStyle::makeWithContext_name_overridePropertyMap_isVariation(context.get(), "Emphasis", nullptr, false);
    base->setValue_forProperty(OBValue(true), 20);
    // Property 17 is set in both the base and the map below, and 20 in the base only, so the two
    // reads further down tell an override from an inherited value.
    base->setValue_forProperty(OBValue(12.0), 17);
    auto map = RVSPropertyMap::make();
    map->setFloatValue_forProperty(18, 17);
    // A separate object with equal contents, used to show that variations are shared by the map's
    // value and not by its address.
    auto sameMap = map->copy();

    Ref<RVSStyle> variation = sheet->variationOfStyle_propertyMap(base.get(), map.get());
    EXPECT_TRUE(variation->isVariation());
    EXPECT_EQ(variation->parent(), base);
    EXPECT_FLOAT_EQ(variation->floatValueForProperty(17), 18);
    EXPECT_EQ(variation->intValueForProperty(20), 1);  // from the base
    EXPECT_EQ(sheet->variationOfStyle_propertyMap(base.get(), sameMap.get()), variation);
    // An empty map overrides nothing, so the base itself comes back and no variation is made.
    EXPECT_EQ(sheet->variationOfStyle_propertyMap(base.get(), RVSPropertyMap::make().get()), base);
    // The same read sent by selector must agree with the direct call.
    EXPECT_FLOAT_EQ(obSend<float>(variation.get(), obSel("floatValueForProperty:"), int32_t(17)), 18);

    auto temporary = RVPObjectContext::makeTemporaryWithDocumentContext(context.get());
    // The copy must keep its concrete class, or this cast gives nothing, and must belong to the
    // context it was copied into.
    Ref<RVWPCharacterStyle> copy = obCast<RVWPCharacterStyle>(variation->copyWithContext(temporary.get()));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->context(), temporary.get());
    EXPECT_FLOAT_EQ(copy->floatValueForProperty(17), 18);

    OBAssertionCapture capture;
    // A style refuses a property outside its kind: the setter returns false and the report names
    // the class.
    EXPECT_FALSE(copy->setValue_forProperty(OBValue(int64_t(1)), 86));  // alignment is a paragraph's
    EXPECT_TRUE(capture.contains("does not belong to a RVWPCharacterStyle"));
}

TEST(RVSStylesheet, ListLabelsTabsAndThemePresets) {
    auto context = RVPObjectContext::make();
    auto list = RVWPListStyle::makeWithContext_name_overridePropertyMap_isVariation(context.get(), "Bullets", nullptr, false);
    // With nothing set, the label is a bullet and the second level is indented by 72.
    EXPECT_EQ(list->defaultLabelString(), "\u2022");
    EXPECT_DOUBLE_EQ(list->defaultLabelIndents()[1], 72);
    list->setValue_forProperty(OBValue::array({"\u2013", "*"}), 183);
    // Only two indents are given. The array still has an entry for each level: level 1 reads the
    // new 20, while level 2 keeps its default of 108.
    list->setValue_forProperty(OBValue::array({10, 20}), 177);
    EXPECT_EQ(list->defaultLabelString(), "\u2013");
    EXPECT_EQ(list->labelStringForLevel(1), "*");
    EXPECT_EQ(list->defaultLabelIndents().size(), RVWPListStyle::kLevelCount);
    EXPECT_DOUBLE_EQ(list->defaultLabelIndents()[1], 20);
    EXPECT_DOUBLE_EQ(list->defaultLabelIndents()[2], 108);

    auto tabs = RVWPTabs::make();
    tabs->insertTab({72, RVWPTabAlignmentRight, "."});
    // Inserted after the tab at 72 but sorted before it, since tabs are held in order of position.
    tabs->insertTab({36, RVWPTabAlignmentLeft, ""});
    tabs->insertTab({72, RVWPTabAlignmentCenter, ""});  // the same position replaces
    EXPECT_EQ(tabs->count(), 2u);
    // A lookup must match position, alignment and leader together. After the replacement the tabs
    // are 36 left and 72 centre, so the centre tab is at index 1 and the old right tab is not
    // found.
    EXPECT_EQ(tabs->indexForTabWithPosition_alignment_leader(72, RVWPTabAlignmentCenter, ""), 1u);
    EXPECT_EQ(tabs->indexForTabWithPosition_alignment_leader(72, RVWPTabAlignmentRight, "."), RVWPTabs::kNotFound);
    {
        OBAssertionCapture capture;
        // With two tabs, index 5 is out of range, which is reported once and removes nothing.
        tabs->removeTabAtIndex(5);
        EXPECT_EQ(capture.reports().size(), 1u);
    }
    tabs->removeTabAtIndex(0);
    // Removing the tab at 36 moves the one at 72 down to index 0.
    EXPECT_DOUBLE_EQ(tabs->tabAtIndex(0).position, 72);

    auto theme = RVSTheme::makeWithStylesheet(RVSStylesheet::makeWithContext_canCullStyles(context.get(), false).get());
    theme->addPreset_ofKind(list.get(), "list");
    EXPECT_EQ(theme->presetsOfKind("list").size(), 1u);
    EXPECT_TRUE(theme->presetsOfKind("shape").empty());
}
