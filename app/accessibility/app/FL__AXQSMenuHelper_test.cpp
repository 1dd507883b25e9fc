#include "app/accessibility/app/FLAccessibilityStartup.h"
#include "app/accessibility/app/VXAccessibilityRelease.h"
#include "app/accessibility/app/VXAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilityValidationTesting.h"
#include "app/shell/root/FLApplication.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRegistry.h"
#include "platform/dispatch/OBClock.h"
#include "platform/ui/UXMenuController.h"
#include "platform/ui/UXMenuItem.h"
#include "platform/ui/accessibility/AXQSMenuHelper.h"
#include "platform/ui/accessibility/UXAccessibilityStatus.h"

#include <gtest/gtest.h>

namespace {

// The quick-speak start-up, four seconds after launch; the menu category installs once per process, so the
// cases that install it run in this order.
class FL__AXQSMenuHelper : public testing::Test {
protected:
    void TearDown() override {
        OBClock::shared().advance(20);
        FLAccessibilitySetQuickSpeakMenuHelperClassNameForTesting({});
    }
    static void postQuickSpeakEnabled(int times) {
        for (int i = 0; i < times; ++i)
            OBNotificationCenter::defaultCenter()->postNotificationName_object(FLAccessibilityQuickSpeakEnabledNotification,
                                                                               nullptr);
    }
    static bool installed() { return VXAccessibilityIsSafeCategoryInstalled(FLAccessibilityQuickSpeakMenuCategory); }

    OBManualClockScope clock{100};
    RVAccessibilityValidationCapture capture;
};

// The launch reaches the start-up by name on the application class.
TEST_F(FL__AXQSMenuHelper, OnlyTheRunningReleasesCategoriesInstallFourSecondsAfterLaunch) {
    const std::string callout =
        "Failed installing safe category: " + std::string(FLAccessibilitySpeakSelectionCalloutCategory) + " does not exist in runtime.";
    struct Case {
        VXAccessibilityRelease release;
        bool installsCallout;
    };
    for (Case c : {Case{VXAccessibilityRelease::P, true}, Case{VXAccessibilityRelease::R, false},
                   Case{VXAccessibilityRelease::U, false}, Case{VXAccessibilityRelease::V, false}}) {
        SCOPED_TRACE(int(c.release));
        VXAccessibilityReleaseScope release(c.release);
        capture.lines.clear();
        obSend<void>(obClassOf<FLApplication>(), obSel("FLAccessibilityPerformExtraInitialization"));
        OBClock::shared().advance(3.999);
        EXPECT_TRUE(capture.lines.empty());
        OBClock::shared().advance(0.001);
        EXPECT_EQ(capture.logged(callout), c.installsCallout);
        postQuickSpeakEnabled(2);
        OBClock::shared().advance(FLAccessibilityExtraInitializationDelay);
        EXPECT_FALSE(installed()) << "the menu category is release Q's alone";
    }
}

TEST_F(FL__AXQSMenuHelper, OnReleaseQTheMenuCategoryInstallsOnceAndOnlyOnceTheHelperExists) {
    ASSERT_FALSE(installed());
    VXAccessibilityReleaseScope release(VXAccessibilityRelease::Q);
    FLAccessibilitySetQuickSpeakMenuHelperClassNameForTesting("TAXLateQuickSpeakMenuHelper");
    FLAccessibilityPerformExtraInitialization();
    OBClock::shared().advance(FLAccessibilityExtraInitializationDelay);
    postQuickSpeakEnabled(3);
    OBClock::shared().advance(2 * FLAccessibilityExtraInitializationDelay);
    EXPECT_FALSE(installed()) << "no helper yet";

    OBRegistry::shared().allocateClass("TAXLateQuickSpeakMenuHelper", obClassNamed("OBObject"));
    postQuickSpeakEnabled(3);
    OBClock::shared().advance(FLAccessibilityExtraInitializationDelay - 0.001);
    EXPECT_FALSE(installed()) << "four seconds after the notice";
    OBClock::shared().advance(0.001);
    EXPECT_TRUE(installed());
    postQuickSpeakEnabled(2);
    FLAccessibilityPerformExtraInitialization();
    OBClock::shared().advance(3 * FLAccessibilityExtraInitializationDelay);
    EXPECT_FALSE(capture.logged("Safe category FL__AXQSMenuHelper is already installed"));
}

TEST_F(FL__AXQSMenuHelper, RestoreMenuPutsItemsBackOnlyWhenSomeWereSetAside) {
    if (!installed()) VXAccessibilityInstallSafeCategory(FLAccessibilityQuickSpeakMenuCategory);
    UXMenuController* menu = UXMenuController::sharedMenuController();
    menu->setMenuItems({UXMenuItem::makeWithTitle_action("Define", obSel("define:"))});
    AXQSMenuHelper* helper = AXQSMenuHelper::sharedInstance();
    ASSERT_TRUE(helper->thirdPartyMenuItems().isNull());
    helper->restoreMenu();
    ASSERT_EQ(menu->menuItems().size(), 1u);
    EXPECT_EQ(menu->menuItems()[0]->title(), "Define") << "nothing set aside: the menu is left as it is";

    UXAccessibilityStatus::setSpeakSelectionEnabled(true);
    ASSERT_TRUE(helper->showSpeakMenu());
    EXPECT_NE(menu->menuItems()[0]->title(), "Define");
    helper->restoreMenu();
    ASSERT_EQ(menu->menuItems().size(), 1u);
    EXPECT_EQ(menu->menuItems()[0]->title(), "Define");
    UXAccessibilityStatus::setSpeakSelectionEnabled(false);
    menu->setMenuItems({});
}

TEST_F(FL__AXQSMenuHelper, SpeakSelectionIsValidatedOnlyWithReporting) {
    for (bool report : {false, true}) {
        SCOPED_TRACE(report);
        RVAccessibilityValidationCapture::setPreferences(report, false);
        FLAccessibilitySetQuickSpeakMenuHelperClassNameForTesting({});
        capture.lines.clear();
        FLAccessibilityValidateSpeakSelection();
        EXPECT_TRUE(capture.lines.empty()) << "the platform has what the speak-selection categories use";
    }
}

}  // namespace
