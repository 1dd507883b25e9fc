/*
 * Checks what colour, gradient and image fills say once the safe categories are installed on them.
 * The suite installs the categories a single time, then each test builds a fill through the
 * engine's own factory and sends it a selector by name. The expected strings are the localized
 * words themselves, so a change of wording or of language shows up here as a failure.
 */
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilityValidationTesting.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/persistence/RVPData.h"
#include "platform/frameworks/rvreading/values/RVDAngleGradient.h"
#include "platform/frameworks/rvreading/values/RVDColorFill.h"
#include "platform/frameworks/rvreading/values/RVDImageFill.h"
#include "platform/frameworks/rvutility/RVUColor.h"

#include <gtest/gtest.h>

namespace {

class RVDFillAccessibility : public testing::Test {
protected:
    static void SetUpTestSuite() {
        RVAccessibilityValidationCapture::setPreferences(false, false);
        RVAccessibilityInstallSafeCategories({"RVUColorAccessibility", "RVDFillAccessibility", "RVDColorFillAccessibility",
                                              "RVDGradientAccessibility", "RVDAngleGradientAccessibility",
                                              "RVDGradientStopAccessibility", "RVDImageFillAccessibility"});
    }
    // The template argument fixes the return type, so this fits only selectors that take no
    // argument and return a string; others use obSend directly.
    static std::string say(OBObject* o, const char* selector) { return obSend<std::string>(o, obSel(selector)); }
};

Ref<RVUColor> rgb(double r, double g, double b) { return RVUColor::colorWithRed_green_blue_alpha(r, g, b, 1); }

}  // namespace

TEST_F(RVDFillAccessibility, ColourFillsAreNamedByTheEnginesNamedFills) {
    EXPECT_EQ(say(RVDColorFill::colorWithColor(rgb(1, 0, 0).get()).get(), "accessibilityLabel"), "red") << "equal to the named red";
    EXPECT_EQ(say(RVDColorFill::blueColor().get(), "accessibilityLabel"), "blue");
    // No named fill equals this colour, so the label falls back to the general word.
    EXPECT_EQ(say(RVDColorFill::colorWithColor(rgb(0.2, 0.3, 0.4).get()).get(), "accessibilityLabel"), "color");
    EXPECT_EQ(obSend<int32_t>(RVDColorFill::redColor().get(), obSel("rvaxFillType")), RVDFillTypeColor);
    EXPECT_FALSE(say(RVDColorFill::blueColor().get(), "rvaxColorFillName").empty()) << "the colour's words";
}

TEST_F(RVDFillAccessibility, GradientsSpeakTheirKindAndStopColours) {
    std::vector<Ref<RVDGradientStop>> stops = {RVDGradientStop::gradientStopWithColor_fraction(rgb(0, 0, 1).get(), 0),
                                               RVDGradientStop::gradientStopWithColor_fraction(rgb(1, 1, 1).get(), 1)};
    Ref<RVDGradient> radial = RVDGradient::gradientWithStops_type(stops, RVDGradientTypeRadial);
    EXPECT_EQ(say(radial.get(), "rvaxGradientTypeDescription"), "radial gradient");
    const auto colours = obSend<std::vector<std::string>>(radial.get(), obSel("rvaxGradientColorDescriptions"));
    // ASSERT ends the test here on a wrong count, since the indexing below would read past the end
    // of a shorter vector.
    ASSERT_EQ(colours.size(), 2u);
    // Only the colour word is looked for, so the description may say more around it.
    EXPECT_NE(colours[0].find("blue"), std::string::npos) << colours[0];
    EXPECT_NE(colours[1].find("white"), std::string::npos) << colours[1];
    Ref<RVDAngleGradient> angled = RVDAngleGradient::angleGradientWithStops_angle(stops, 30);
    // The label stays general for a gradient; the kind, linear here, comes from the type
    // description.
    EXPECT_EQ(say(angled.get(), "accessibilityLabel"), "gradient fill");
    EXPECT_EQ(say(angled.get(), "rvaxGradientTypeDescription"), "linear gradient") << "the gradient category's words too";
}

TEST_F(RVDFillAccessibility, ImageFillsSpeakTheirTechnique) {
    // The bytes need not be a real image: the test reads back only the technique, the tint and the
    // data object.
    Ref<RVPData> data = RVPData::makeWithData_filename_context(OBData::fromString("png"), "paper.png", nullptr);
    for (auto [technique, words] : {std::pair{RVDImageFillTechniqueNatural, "original size"}, std::pair{RVDImageFillTechniqueTile, "tiled"},
                                    std::pair{RVDImageFillTechniqueScaleToFit, "scaled to fit"}}) {
        Ref<RVDImageFill> fill = RVDImageFill::imageFillWithData_technique_tintColor(data.get(), technique, nullptr);
        EXPECT_EQ(say(fill.get(), "rvaxFillTechniqueDescription"), words) << technique;
        EXPECT_EQ(say(fill.get(), "accessibilityLabel"), "image fill");
    }
    Ref<RVDImageFill> tinted = RVDImageFill::imageFillWithData_technique_tintColor(data.get(), 2, rgb(1, 0, 0).get());
    EXPECT_TRUE(obSend<Ref<OBObject>>(tinted.get(), obSel("rvaxTintColor")));
    // Compares pointers: the fill must hand back the very data object it was made with, not an
    // equal one.
    EXPECT_EQ(obSend<Ref<OBObject>>(tinted.get(), obSel("rvaxImageData")).get(), data.get());
}
