/*
 * Checks the provider's styles against a one-paragraph storage, reading properties back by the
 * engine's numbers. One test covers the light panel with its settings changed one by one, the
 * other the cases where the text's own values must survive.
 */
#include "HXWAdornmentWPStyleProvider.h"

#include "app/textbook/widgets/HXWWidgetTextTesting.h"

#include "platform/frameworks/rvreading/styles/RVWPCharacterStyle.h"
#include "platform/frameworks/rvreading/styles/RVWPLineSpacing.h"
#include "platform/frameworks/rvreading/textlayout/RVWPStorageMeasurer.h"
#include "platform/frameworks/rvutility/RVUColor.h"

#include <gtest/gtest.h>

namespace {

class HXWAdornmentWPStyleProviderTest : public ::testing::Test {
protected:
    // Members are initialized in the order declared: the storage needs the context, and the
    // provider needs the storage.
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<RVWPStorage> storage = hxwTestStorage(context.get(), "A title");
    Ref<HXWAdornmentWPStyleProvider> provider = HXWAdornmentWPStyleProvider::makeWithStorage(storage.get());
};

TEST_F(HXWAdornmentWPStyleProviderTest, AParagraphTakesThePanelsFontToneAlignmentAndIndent) {
    // The untouched defaults are checked first, since the setters below replace the size.
    EXPECT_EQ(provider->fontSize(), 10) << "at creation";
    EXPECT_TRUE(provider->fontName().empty());
    provider->setFontSize(14);
    provider->setTextAlignment(HXWAdornmentWPStyleProvider::HXWAlignCenter);
    provider->setLeftIndent(34);
    OBRange range{};
    Ref<RVSStyle> style = provider->paragraphStyleAtParIndex_effectiveRange(0, &range);
    ASSERT_TRUE(style);
    // The provider passes the range through from the storage, so the single paragraph spans the
    // whole text.
    EXPECT_EQ(range.length, storage->length()) << "the storage's own paragraph's range";
    EXPECT_EQ(style->floatValueForProperty(17), 14);
    EXPECT_EQ(style->intValueForProperty(86), 2);
    EXPECT_EQ(style->floatValueForProperty(81), 34);
    EXPECT_EQ(style->floatValueForProperty(80), 0) << "the first line counts from the left indent";
    EXPECT_EQ(style->floatValueForProperty(82), 0);
    EXPECT_EQ(style->intValueForProperty(98), 0);
    Ref<RVWPLineSpacing> spacing = style->valueForProperty(85).objectAs<RVWPLineSpacing>();
    ASSERT_TRUE(spacing);
    EXPECT_EQ(spacing->mode(), RVWPLineSpacingModeRelative);
    EXPECT_DOUBLE_EQ(spacing->amount(), 1.1);
    Ref<RVUColor> color = style->valueForProperty(18).objectAs<RVUColor>();
    ASSERT_TRUE(color);
    // Compared with a tolerance because the colour is given as a rounded decimal, not as the
    // fraction itself.
    EXPECT_NEAR(color->redComponent(), 52.0 / 255.0, 1e-6) << "dark text on a light panel";
    // Asks for the property's presence, not its value: an empty name written into the map would
    // also hide the text's font.
    EXPECT_FALSE(style->containsProperty(16)) << "no font named: the text's own";
    // The text measured in it is 14 points a character wide (the test font's half an em).
    EXPECT_DOUBLE_EQ(RVWPStorageMeasurer::makeWithString_paragraphStyle("A title", style.get())->oneLineTypographicBounds(nullptr, nullptr),
                     7 * 7);
}

TEST_F(HXWAdornmentWPStyleProviderTest, NaturalAlignmentKeepsTheTextsOwnAndDarkPanelsGetWhiteText) {
    // Changes the storage's own style in place. Alignment 1 is neither the provider's default 0
    // nor one of its named values, so reading 1 back proves that it came from the text.
    storage->paragraphStyleAtParIndex_effectiveRange(0, nullptr)->setValue_forProperty(OBValue(int64_t(1)), 86);
    provider->setTextAlignment(HXWAdornmentWPStyleProvider::HXWAlignNatural);
    provider->setUseDarkAppearance(true);
    provider->setFontName("Georgia");
    Ref<RVSStyle> style = provider->paragraphStyleAtParIndex_effectiveRange(0, nullptr);
    EXPECT_EQ(style->intValueForProperty(86), 1);
    EXPECT_EQ(style->valueForProperty(16).stringValue(), "Georgia");
    Ref<RVUColor> white = provider->p_textColor();
    EXPECT_EQ(white->redComponent(), 1);
    EXPECT_EQ(white->alphaComponent(), 1);

    // A character style keeps what it sets but takes the colour, size and font.
    Ref<RVSStyle> bold = RVWPCharacterStyle::makeWithContext_name_overridePropertyMap_isVariation(context.get(), "Bold", nullptr, false);
    // Property 19 isn't in the panel's map and has to come through. Property 17 is, so the 30 set
    // next must give way to the provider's default of 10.
    bold->setValue_forProperty(OBValue(true), 19);
    bold->setValue_forProperty(OBValue(30.0), 17);
    Ref<RVSStyle> shown = provider->modifiedCharacterStyle_atCharIndex(bold.get(), 0);
    EXPECT_TRUE(shown->valueForProperty(19).boolValue());
    EXPECT_EQ(shown->floatValueForProperty(17), 10);
    EXPECT_EQ(shown->valueForProperty(16).stringValue(), "Georgia");
    EXPECT_EQ(shown->valueForProperty(18).objectAs<RVUColor>()->redComponent(), 1);
    // A null style must give null, not a style made of the panel's values alone.
    EXPECT_FALSE(provider->modifiedCharacterStyle_atCharIndex(nullptr, 0));
    // The storage has no paragraph 3; the provider answers with itself whatever the index.
    EXPECT_EQ(provider->glyphlinePropertiesFilterDelegateAtParIndex(3), provider.get());
}

}  // namespace
