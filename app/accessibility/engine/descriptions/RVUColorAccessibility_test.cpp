/*
 * Checks how colours are turned into words, from known components to the spoken name. A shared
 * fixture installs the category once for the suite, and each test makes its own colours, so a
 * cached name cannot carry over between tests. The cases cover the special names, the hue table,
 * the luminance number, the cache and hues out of range.
 */
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilityValidationTesting.h"
#include "platform/core/OBLocale.h"
#include "platform/frameworks/rvutility/RVUColor.h"

#include <gtest/gtest.h>

namespace {

class RVUColorAccessibility : public testing::Test {
protected:
    static void SetUpTestSuite() {
        RVAccessibilityValidationCapture::setPreferences(false, false);
        RVAccessibilityInstallSafeCategory("RVUColorAccessibility");
    }
    static std::string describe(const Ref<RVUColor>& color) {
        return obSend<std::string>(color.get(), obSel("rvaxApproximateColorDescription"));
    }
};

}  // namespace

TEST_F(RVUColorAccessibility, ColoursAreNamedByLightnessSaturationAndHue) {
    struct Case {
        Ref<RVUColor> color;
        const char* words;
    };
    // The first four rows take the white, black, grey and brown branches; the last three reach the
    // hue table. The red row has hue 1.0, past the last bound, and luminance 0.42, which adds no
    // lightness word. The green row reaches luminance 0.72, just enough for "vivid".
    const Case cases[] = {
        {RVUColor::colorWithWhite_alpha(0.995, 1), "white"},
        {RVUColor::colorWithWhite_alpha(0.005, 1), "black"},
        {RVUColor::colorWithHue_saturation_brightness_alpha(0.6, 0.04, 0.2, 1), "dark gray"},
        {RVUColor::colorWithHue_saturation_brightness_alpha(0.08, 0.5, 0.3856, 1), "dark brown"},
        {RVUColor::colorWithRed_green_blue_alpha(0, 0, 1, 1), "dark blue"},
        {RVUColor::colorWithHue_saturation_brightness_alpha(1.0, 0.5, 0.7, 1), "red"},
        {RVUColor::colorWithHue_saturation_brightness_alpha(0.33, 1.0, 1.0, 1), "vivid green"},
    };
    for (const Case& c : cases) EXPECT_EQ(describe(c.color), c.words);
}

TEST_F(RVUColorAccessibility, TheStyleWordsAddTheLuminanceAsAWholePercentageAndTheNameIsComputedOnce) {
    Ref<RVUColor> blue = RVUColor::colorWithRed_green_blue_alpha(0, 0, 1, 1);
    EXPECT_EQ(obSend<std::string>(blue.get(), obSel("rvaxStyleInfoDescription")), "dark blue 7");
    // The name was already cached by the line before. No colour computes to "kept", so hearing it
    // proves the stored text is used.
    obSend<void>(blue.get(), obSel("_rvaxSetCachedApproximateColorDescription:"), std::string("kept"));
    EXPECT_EQ(describe(blue), "kept") << "the cache answers";
}

TEST_F(RVUColorAccessibility, AHueOutsideTheRangeHasNoNameAndIsReported) {
    RVAccessibilityValidationCapture capture;
    // The receiver is the class itself, as the hue lookup is registered as a class method.
    OBClass* color = obClassOf<RVUColor>();
    EXPECT_EQ(obSend<std::string>(color, obSel("rvaxHueNameForValue:"), 1.2), "");
    EXPECT_TRUE(capture.logged("Hue value should be in range [0..1f], got 1.2"));
    // Both ends of the range are valid; 1.0 lies past the table's last bound and falls through to
    // red.
    EXPECT_EQ(obSend<std::string>(color, obSel("rvaxHueNameForValue:"), 1.0), "red") << "1 inclusive";
}
