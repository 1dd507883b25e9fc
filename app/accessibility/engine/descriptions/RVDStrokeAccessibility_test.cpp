/*
 * Checks the words for strokes, frames and stroke patterns by sending accessibility selectors to
 * real engine objects. The first test follows one custom pattern through its states, with no flag,
 * then separator, then default, so its steps depend on their order. The second builds a smart
 * stroke, a brush, a frame and a plain stroke, and checks which name each one speaks.
 */
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilityValidationTesting.h"
#include "platform/frameworks/rvreading/styles/RVDStrokePattern.h"
#include "platform/frameworks/rvreading/values/RVDBrushStroke.h"
#include "platform/frameworks/rvreading/values/RVDFrame.h"
#include "platform/frameworks/rvutility/RVUColor.h"

#include <gtest/gtest.h>

TEST(RVDStrokePatternAccessibility, PatternsAreNamedByTheEnginesOwnOrTheirFlags) {
    RVAccessibilityValidationCapture::setPreferences(false, false);
    RVAccessibilityInstallSafeCategory("RVDStrokePatternAccessibility");
    const OBSel describe = obSel("rvaxDescription");
    EXPECT_EQ(obSend<std::string>(RVDStrokePattern::solidPattern().get(), describe), "solid line");
    EXPECT_EQ(obSend<std::string>(RVDStrokePattern::longDashPattern().get(), describe), "long dashes");
    // These dashes equal none of the engine's named patterns, so the search runs to its end and
    // reports.
    Ref<RVDStrokePattern> own = RVDStrokePattern::patternWithDashes_phase({1, 7, 1}, 0);
    // Has to exist before the description is requested, since the report is made during that call.
    RVAccessibilityValidationCapture capture;
    EXPECT_EQ(obSend<std::string>(own.get(), describe), "") << "no engine name";
    EXPECT_TRUE(capture.logged("No name for stroke was found: "));
    // The text stays empty but for another reason: the separator flag now returns before the
    // search for a name.
    obSend<void>(own.get(), obSel("rvaxSetSeparatorStroke:"), true);
    EXPECT_EQ(obSend<std::string>(own.get(), describe), "");
    // The separator flag is still set here, which is what makes this a check of precedence.
    obSend<void>(own.get(), obSel("rvaxSetDefaultStroke:"), true);
    EXPECT_EQ(obSend<std::string>(own.get(), describe), "default line") << "the default flag comes first";
}

TEST(RVDStrokeAccessibility, SmartStrokesAndFramesSpeakTheirArtsName) {
    RVAccessibilityValidationCapture::setPreferences(false, false);
    RVAccessibilityInstallSafeCategories({"RVDStrokeAccessibility", "RVDSmartStrokeAccessibility", "RVDBrushStrokeAccessibility",
                                          "RVDFrameAccessibility", "RVDStrokePatternAccessibility", "RVUColorAccessibility"});
    Ref<RVUColor> black = RVUColor::blackColor();
    Ref<RVDSmartStroke> smart = RVDSmartStroke::strokeWithName_color_width("chalkTexture.png", black.get(), 2);
    EXPECT_EQ(obSend<std::string>(smart.get(), obSel("rvaxStrokePatternDescription")), "chalk") << "the key from its name";
    // The smart stroke category defines no width text, so this answer comes from the stroke
    // category.
    EXPECT_EQ(obSend<std::string>(smart.get(), obSel("rvaxStrokeWidthDescription")), "2 points");
    // The name "pencil" plays no part in the answer, as the brush label is fixed.
    Ref<RVDBrushStroke> brush = RVDBrushStroke::strokeWithName_color_width("pencil", black.get(), 1);
    EXPECT_EQ(obSend<std::string>(brush.get(), obSel("accessibilityLabel")), "chalk");
    Ref<RVDFrame> frame = RVDFrame::frameWithSpec_assetScale(RVDFrameSpec::frameSpecWithName_artWidth("Chrome", 10).get(), 1);
    // The expected text is looked up by key, so this checks the choice of key and not the wording.
    EXPECT_EQ(obSend<std::string>(frame.get(), obSel("accessibilityLabel")), RVAccessibilityLocalizedString("frame.Chrome"));
    // Needs two categories together: the stroke finds no user label, asks its pattern, and the
    // pattern recognises itself as the engine's solid one.
    EXPECT_EQ(obSend<std::string>(RVDStroke::strokeWithColor_width(black.get(), 1).get(), obSel("accessibilityLabel")),
              "solid line") << "a plain stroke speaks its pattern";
}
