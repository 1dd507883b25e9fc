/*
 * Checks that installing the paragraph style category finds its target class and that a paragraph
 * style then answers the style category's selectors for its name and for a property value.
 */
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/descriptions/RVAccessibilityDescriptionSupport.h"
#include "app/accessibility/engine/text/RVWPTextAccessibilityTesting.h"
#include "platform/frameworks/rvreading/styles/RVWPParagraphStyle.h"

namespace {
class RVWPParagraphStyleAccessibility : public RVWPTextAccessibilityTest {};
}  // namespace

TEST_F(RVWPParagraphStyleAccessibility, InstalledOnParagraphStylesItGivesThemTheStyleCategorysAnswers) {
    {
        // The capture has to exist before the install on the next line, which runs once per
        // process; a missing target would be logged only then.
        RVAccessibilityValidationCapture capture;
        static bool once = (RVAccessibilityInstallSafeCategories({"RVSStyleAccessibility", "RVWPParagraphStyleAccessibility"}), true);
        (void)once;
        EXPECT_FALSE(capture.logged("does not exist in runtime")) << "the target class is there";
    }
    OBClass* category = RVAccessibilitySafeCategoryClassNamed("RVWPParagraphStyleAccessibility");
    ASSERT_NE(category, nullptr);
    // The category class is itself asked for its target, which ties the name looked up above to
    // the paragraph style class.
    EXPECT_EQ(obSend<std::string>(category, obSel("rvaxTargetClassName")), "RVWPParagraphStyle");
    Ref<RVSStyle> body = RVWPParagraphStyle::makeWithContext_name_overridePropertyMap_isVariation(context(), "Body", nullptr, false);
    body->setValue_forProperty(OBValue(14.0), 17);
    EXPECT_EQ(rvaxDescriptionOf(body.get(), "rvaxName"), "Body") << "the style category's answer";
    // The 14.0 stored under property 17 must come back through the category's selector.
    EXPECT_EQ(ask<OBValue>(body.get(), "rvaxObjectForProperty:", int32_t(17)).doubleValue(), 14.0);
}
