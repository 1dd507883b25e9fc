#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilityValidationTesting.h"
#include "platform/frameworks/rvreading/styles/RVDStrokePattern.h"

#include <gtest/gtest.h>

TEST(RVDStrokePatternAccessibility, PatternsAreNamedByTheEnginesOwnOrTheirFlags) {
    RVAccessibilityValidationCapture::setPreferences(false, false);
    RVAccessibilityInstallSafeCategory("RVDStrokePatternAccessibility");
    const OBSel describe = obSel("rvaxDescription");
    EXPECT_EQ(obSend<std::string>(RVDStrokePattern::solidPattern().get(), describe), "solid line");
    EXPECT_EQ(obSend<std::string>(RVDStrokePattern::longDashPattern().get(), describe), "long dashes");
    Ref<RVDStrokePattern> own = RVDStrokePattern::patternWithDashes_phase({1, 7, 1}, 0);
    RVAccessibilityValidationCapture capture;
    EXPECT_EQ(obSend<std::string>(own.get(), describe), "") << "no engine name";
    EXPECT_TRUE(capture.logged("No name for stroke was found: "));
    obSend<void>(own.get(), obSel("rvaxSetSeparatorStroke:"), true);
    EXPECT_EQ(obSend<std::string>(own.get(), describe), "");
    obSend<void>(own.get(), obSel("rvaxSetDefaultStroke:"), true);
    EXPECT_EQ(obSend<std::string>(own.get(), describe), "default line") << "the default flag comes first";
}
