/*
 * Exercises the spoken descriptions of shadows and reflections through the object runtime, sending
 * selectors by name rather than calling C++ methods. The categories are installed first, then
 * values are built by their factories and asked for their kind, angle, enabled state and colour.
 * Expected texts are literal English, so the test also pins the wording of the string table.
 */
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilityValidationTesting.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/values/RVDContactShadow.h"
#include "platform/frameworks/rvreading/values/RVDCurvedShadow.h"
#include "platform/frameworks/rvreading/values/RVDDropShadow.h"
#include "platform/frameworks/rvreading/values/RVDReflection.h"
#include "platform/frameworks/rvutility/RVUColor.h"

#include <gtest/gtest.h>

TEST(RVDShadowAccessibility, ShadowsSpeakTheirKindAngleAndColour) {
    RVAccessibilityValidationCapture::setPreferences(false, false);
    // These go in before the first send, because the selectors below are looked up by name at run
    // time.
    RVAccessibilityInstallSafeCategories({"RVUColorAccessibility", "RVDShadowAccessibility", "RVDDropShadowAccessibility",
                                          "RVDContactShadowAccessibility", "RVDCurvedShadowAccessibility",
                                          "RVDReflectionAccessibility"});
    Ref<RVUColor> black = RVUColor::blackColor();
    // Offset 4, radius 2, opacity 1 and black are the same for every shadow, so only class, angle
    // and enabled state vary. The returned reference is a temporary that lives until the end of
    // the full expression, which keeps `.get()` valid during the send.
    auto make = [&](auto factory, double angle, bool enabled) { return factory(angle, 4, 2, 1, black.get(), enabled); };
    const OBSel kind = obSel("rvaxShadowTypeDescription");
    EXPECT_EQ(obSend<std::string>(make(&RVDShadow::shadowWithAngle_offset_radius_opacity_color_enabled, 0, true).get(), kind), "shadow");
    EXPECT_EQ(obSend<std::string>(make(&RVDDropShadow::shadowWithAngle_offset_radius_opacity_color_enabled, 0, true).get(), kind),
              "drop shadow");
    EXPECT_EQ(obSend<std::string>(make(&RVDContactShadow::shadowWithAngle_offset_radius_opacity_color_enabled, 0, true).get(), kind),
              "contact shadow");
    EXPECT_EQ(obSend<std::string>(make(&RVDCurvedShadow::shadowWithAngle_offset_radius_opacity_color_enabled, 0, true).get(), kind),
              "curved shadow");

    // A disabled shadow still gives its angle and colour; the enabled state is a separate
    // question.
    Ref<RVDShadow> drop = make(&RVDDropShadow::shadowWithAngle_offset_radius_opacity_color_enabled, 315, false);
    EXPECT_EQ(obSend<std::string>(drop.get(), obSel("rvaxShadowAngleDescription")), "315 degrees");
    EXPECT_FALSE(obSend<bool>(drop.get(), obSel("rvaxIsShadowEnabled")));
    // A substring check, because a colour's style text can carry more than its name, such as a
    // luminance number.
    EXPECT_NE(obSend<std::string>(drop.get(), obSel("rvaxShadowColorDescription")).find("black"), std::string::npos);
    // A full turn gives an empty string, neither "0 degrees" nor "360 degrees".
    EXPECT_EQ(obSend<std::string>(make(&RVDDropShadow::shadowWithAngle_offset_radius_opacity_color_enabled, 360, true).get(),
                                  obSel("rvaxShadowAngleDescription")),
              "") << "no angle to speak";

    // Opacity is stored as a fraction and spoken as a percentage: 0.25 becomes 25%.
    EXPECT_EQ(obSend<std::string>(RVDReflection::reflectionWithOpacity(0.25).get(), obSel("rvaxDescription")),
              "reflection, 25% opacity");
}
