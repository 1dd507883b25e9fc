/*
 * Covers styles, the theme's insert lists and stored files, each test installing just the
 * categories it needs. Objects are made with null contexts and empty data, because only their
 * names and missing properties matter here. Answers are fetched by selector, and misuse is checked
 * through the captured log.
 */
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilityValidationTesting.h"
#include "platform/frameworks/rvreading/persistence/RVPData.h"
#include "platform/frameworks/rvreading/styles/RVDShapeStyle.h"
#include "platform/frameworks/rvreading/styles/RVSStylesheet.h"
#include "platform/frameworks/rvreading/styles/RVSTheme.h"

#include <gtest/gtest.h>

TEST(RVSStyleAccessibility, AShapeStyleWithoutFillOrStrokeSaysBothJoined) {
    RVAccessibilityValidationCapture::setPreferences(false, false);
    RVAccessibilityInstallSafeCategories({"RVSStyleAccessibility", "RVDShapeStyleAccessibility"});
    // No override map is given, so neither fill nor stroke holds an object and both take their
    // "none" phrase.
    Ref<RVDShapeStyle> style = RVDShapeStyle::makeWithContext_name_overridePropertyMap_isVariation(nullptr, "Plain", nullptr, false);
    EXPECT_EQ(obSend<std::string>(style.get(), obSel("rvaxStyleInfoDescription")), "no fill, no stroke");
    EXPECT_EQ(obSend<std::string>(style.get(), obSel("rvaxName")), "Plain");
    EXPECT_TRUE(obSend<bool>(style.get(), obSel("_rvaxPropertyRepresentsObjectType:"), int32_t(520)));
    // Placed before the wrong property is used. The yes-or-no question just answers false; the
    // report comes from the request for a description after it.
    RVAccessibilityValidationCapture capture;
    EXPECT_FALSE(obSend<bool>(style.get(), obSel("_rvaxPropertyRepresentsObjectType:"), int32_t(518)));
    EXPECT_EQ(obSend<std::string>(style.get(), obSel("rvaxDescriptionForObjectProperty:"), int32_t(518)), "");
    EXPECT_TRUE(capture.logged("Property must represent object type."));
}

TEST(RVSThemeAccessibility, TheInsertListsHoldTheirNamesInOrder) {
    RVAccessibilityValidationCapture::setPreferences(false, false);
    RVAccessibilityInstallSafeCategory("RVSThemeAccessibility");
    Ref<RVSTheme> theme = RVSTheme::makeWithStylesheet(RVSStylesheet::makeWithContext_canCullStyles(nullptr, false).get());
    // Stops the test here, as the sends below need a theme.
    ASSERT_TRUE(theme);
    auto shapes = obSend<std::vector<std::string>>(theme.get(), obSel("rvaxOrderedShapeDescriptions"));
    // An assertion and not an expectation, because front() and back() on an empty vector are
    // undefined.
    ASSERT_EQ(shapes.size(), 15u);
    EXPECT_EQ(shapes.front(), "Line");
    EXPECT_EQ(shapes.back(), "Star");
    EXPECT_EQ(obSend<std::vector<std::string>>(theme.get(), obSel("rvaxOrderedTextboxDescriptions")).size(), 6u);
}

TEST(RVPDataAccessibility, StoredFilesSpeakAFriendlyName) {
    RVAccessibilityValidationCapture::setPreferences(false, false);
    RVAccessibilityInstallSafeCategory("RVPDataAccessibility");
    // The data is empty on purpose, since only the filename is read. The underscore and the hyphen
    // both become blanks and the extension goes.
    Ref<RVPData> data = RVPData::makeWithData_filename_context(OBData(), "harbour_at-night.png", nullptr);
    EXPECT_EQ(obSend<std::string>(data.get(), obSel("rvaxLabel")), "harbour at night");
}
