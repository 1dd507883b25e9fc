/*
 * Exercises the library configuration against a real controller in a window, on simulated phones
 * and tablets. The fixture changes the shared device and screen, builds the window from them and
 * puts both back after each test. The tests cover the width table, the freezing and thawing of the
 * bottom guide with the queued unlock, and the refusal of incomplete construction.
 */
#include "app/library/screen/FLLibraryConfiguration.h"

#include "app/mediacore/configuration/VXConfigurationPredicate.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBException.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/system/PSDevice.h"
#include "platform/ui/UXLayoutGuide.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXViewController.h"
#include "platform/ui/UXWindow.h"

namespace {

struct Display {
    bool pad;
    GFFloat width, height;
};

// The library screen's place: a controller whose view fills a window of the device.
class FLLibraryConfigurationTest : public UXToolkitTest {
protected:
    // The device and screen are process-wide, so a tablet or landscape setting left here would
    // leak into later tests.
    void TearDown() override {
        UXScreen::mainScreen()->setInterfaceOrientation(UXInterfaceOrientationPortrait);
        PSDevice::currentDevice()->setModel(PSDeviceModel::phone());
        UXToolkitTest::TearDown();
    }
    // Sets the device model and orientation before making the window, so that the window and its
    // controller are laid out for the requested display.
    Ref<UXViewController> screenOn(Display display, bool landscape) {
        PSDeviceModel model = display.pad ? PSDeviceModel::tablet() : PSDeviceModel::phone();
        model.screenWidth = display.width;
        model.screenHeight = display.height;
        PSDevice::currentDevice()->setModel(model);
        UXScreen::mainScreen()->setInterfaceOrientation(landscape ? UXInterfaceOrientationLandscapeLeft : UXInterfaceOrientationPortrait);
        window = UXWindow::make();
        window->makeKeyAndVisible();
        Ref<UXViewController> screen = UXViewController::make();
        window->setRootViewController(screen.get());
        window->layoutIfNeeded();
        return screen;
    }
    // Keeps the window alive after screenOn returns; the next call replaces it.
    Ref<UXWindow> window;
};

}  // namespace

TEST_F(FLLibraryConfigurationTest, SeriesControlWidthFollowsTheDisplayAndOrientation) {
    struct Case {
        Display display;
        bool landscape;
        GFFloat width;
    };
    // Sizes are given in portrait even for landscape rows, since the orientation is set
    // separately. The phone rows share 151 upright and differ only when turned: 201, 239 and 171.
    const Case cases[] = {
        {{false, 320, 480}, false, 151},  {{false, 320, 480}, true, 201},  {{false, 375, 667}, false, 151},
        {{false, 375, 667}, true, 239},   {{false, 414, 736}, false, 151}, {{false, 414, 736}, true, 171},
        {{true, 768, 1024}, false, 171},  {{true, 768, 1024}, true, 171},  {{true, 1024, 1366}, false, 171},
        {{true, 1024, 1366}, true, 171},
    };
    for (const Case& c : cases) {
        // Each row gets a fresh screen and configuration, so no result carries over from the row
        // before.
        Ref<UXViewController> screen = screenOn(c.display, c.landscape);
        Ref<FLLibraryConfiguration> configuration =
            FLLibraryConfiguration::initWithContext_isSearchingBlock(screen.get(), [] { return false; });
        EXPECT_EQ(configuration->minSeriesSegmentedControlWidth(), c.width)
            << c.display.width << "x" << c.display.height << (c.landscape ? " landscape" : " portrait");
    }
}

TEST_F(FLLibraryConfigurationTest, TheBottomGuideFreezesWhileLockedAndThawsOnTheNextMainTurn) {
    Ref<UXViewController> screen = screenOn({false, 375, 667}, false);
    bool searching = false;
    Ref<FLLibraryConfiguration> configuration =
        FLLibraryConfiguration::initWithContext_isSearchingBlock(screen.get(), [&] { return searching; });
    // The block captures the local flag by reference, so flipping it between the two evaluations
    // shows that the predicate asks again rather than keeping its first answer.
    EXPECT_FALSE(configuration->isSearchingPredicate()->evaluateWithContext(screen.get()));
    searching = true;
    EXPECT_TRUE(configuration->isSearchingPredicate()->evaluateWithContext(screen.get()));

    const GFFloat live = configuration->bottomLayoutGuide();
    configuration->lockBottomLayoutGuide();
    // Moves the live guide while the lock is on; without this change a frozen value and a live one
    // could not be told apart.
    screen->setAdditionalSafeAreaInsets({0, 0, 50, 0});
    window->layoutIfNeeded();
    configuration->lockBottomLayoutGuide();  // a second lock keeps the first value
    EXPECT_EQ(configuration->bottomLayoutGuide(), live);

    // Two unlocks queue two blocks; the first thaws the guide and asks for layout, the second finds nothing to do.
    configuration->unlockBottomLayoutGuide();
    configuration->unlockBottomLayoutGuide();
    EXPECT_TRUE(configuration->lockedBottomLayoutGuideState()) << "the lock ends on the next main-queue turn";
    // Settles layout while the lock still holds, before the drain runs the queued blocks.
    window->layoutIfNeeded();
    OBTestPump::drain();
    EXPECT_FALSE(configuration->lockedBottomLayoutGuideState());
    // Carries out the layout the first block asked for, so the comparison below uses settled
    // values.
    window->layoutIfNeeded();
    EXPECT_EQ(configuration->bottomLayoutGuide(), screen->bottomLayoutGuide()->length());
    // Guards the equality above: the live length must really have moved by now, otherwise a guide
    // still frozen at its old value would pass too.
    EXPECT_NE(configuration->bottomLayoutGuide(), live);
}

TEST_F(FLLibraryConfigurationTest, OnlyTheDesignatedInitializerMakesOne) {
    Ref<UXViewController> screen = screenOn({false, 320, 480}, false);
    Ref<FLLibraryConfiguration> configuration =
        FLLibraryConfiguration::initWithContext_isSearchingBlock(screen.get(), [] { return false; });
    // Sends the message at run time, since the C++ constructor is private, and reaches the
    // registered init that raises.
    EXPECT_THROW(obSend<void>(configuration.get(), OB_SEL("init")), OBException);
    // Captures the reports of the failed checks so the test can count and read them; each of the
    // two calls lacks one argument and so adds one report.
    OBAssertionCapture capture;
    EXPECT_EQ(FLLibraryConfiguration::initWithContext_isSearchingBlock(screen.get(), {}), nullptr);
    EXPECT_EQ(FLLibraryConfiguration::initWithContext_isSearchingBlock(nullptr, [] { return false; }), nullptr);
    ASSERT_EQ(capture.reports().size(), 2u);
    EXPECT_TRUE(capture.contains("isSearching"));
    EXPECT_TRUE(capture.contains("context"));
}
