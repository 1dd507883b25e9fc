/*
 * Runs the text lookup, the safe block and the shared constants against a main bundle that the
 * fixture writes to a temporary folder with one English text. A missing text is tried with checks
 * off, where the answer is empty, and on, where the process must stop.
 */
#include "app/accessibility/app/VXAccessibility.h"

#include "app/accessibility/app/VXAccessibilityStopTesting.h"
#include "app/accessibility/engine/RVAccessibilityValidationTesting.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBException.h"
#include "platform/core/OBRuntime.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

class VXAccessibilityTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string folder = root.path() + "/Folians.bundle";
        std::filesystem::create_directories(folder + "/en.lproj");
        std::ofstream(folder + "/en.lproj/VXAccessibility.strings")
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
               "<key>play.button</key><string>Play</string>\n</dict>\n</plist>\n";
        // Taken before the switch, since mainBundle() answers the test's bundle afterwards. The
        // reference keeps the old bundle alive for TearDown.
        previous = Ref(OBBundle::mainBundle());
        OBBundle::setMainBundle(OBBundle::bundleWithPath(folder));
    }
    // Runs before the fixture's members are destroyed, so the main bundle is switched back while
    // root still exists.
    void TearDown() override { OBBundle::setMainBundle(previous); }
    OBTemporaryDeviceRoot root;
    Ref<OBBundle> previous;
};

TEST_F(VXAccessibilityTest, AnchorClassIsRegisteredAndItsTableAnswers) {
    EXPECT_NE(OBRegistry::shared().classNamed("VXAccessibility"), nullptr);
    EXPECT_EQ(VXAXLocString("play.button"), "Play");
    // Checks off, or the missing key would stop the test process.
    RVAccessibilityValidationCapture capture(false, false);
    EXPECT_EQ(VXAXLocString("no.such.key"), "");
}

TEST_F(VXAccessibilityTest, MissingTextIsLoggedThenStopsWhileChecking) {
    // The call runs in the death test's child process. The line is matched as a regular
    // expression, so its dots match any character.
    expectStopsWhileChecking([] { (void)VXAXLocString("no.such.key"); }, "String could not be found for key: no.such.key");
}

TEST_F(VXAccessibilityTest, SafeBlockLogsWhileCheckingAndNeverStops) {
    struct Case {
        bool report, crash;
    };
    // The last pair turns crashing on as well: the thrown exception still mustn't stop the
    // process, and the second block must run.
    for (const Case c : {Case{false, false}, Case{true, false}, Case{true, true}}) {
        RVAccessibilityValidationCapture capture(c.report, c.crash);
        bool after = false;
        VXAXAccessibilityPerformSafeBlock([] { throw OBException("TestFailure", "bad page"); });
        VXAXAccessibilityPerformSafeBlock([&after] { after = true; });
        EXPECT_TRUE(after);
        EXPECT_EQ(capture.logged("Caught exception 'TestFailure' while performing safe block; reason: 'bad page'. "
                                 "Stacktrace: ("),
                  c.report)
            << c.report << c.crash;
    }
}

TEST_F(VXAccessibilityTest, SharedConstantsHaveTheirValues) {
    EXPECT_EQ(VXAccessibilityTraitTouchContainer, uint64_t(1) << 45);
    EXPECT_EQ(VXAccessibilityTraitMenuItem, uint64_t(1) << 52);
    EXPECT_EQ(VXAccessibilityMoveToElementNotification, 1020u);
    EXPECT_EQ(kVXAXForceUpdateToken, "AXForceUpdateChange");
    EXPECT_EQ(VXAXDismissPopupNotification, "VXAXDismissPopupNotification");
    EXPECT_EQ(VXAccessibilityTokenLowPitch, UXAccessibilityTokenLowPitch);
}
