/*
 * Checks the textbook values against a simulated tablet in both orientations and two layouts. The
 * device model and the screen orientation are global, so the fixture saves the model and puts both
 * back after each test.
 */
#include "HXDocumentReflowablePlistConfiguration.h"

#include "platform/frameworks/vxcommoncore/VXPlistConfigurationEnvironment.h"
#include "platform/system/PSDevice.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXTesting.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class HXDocumentReflowablePlistConfigurationTest : public UXToolkitTest {
protected:
    // Initialised when the fixture is constructed, so it holds the model from before the test body
    // changes it.
    PSDeviceModel saved = PSDevice::currentDevice()->model();
    void TearDown() override {
        UXScreen::mainScreen()->setInterfaceOrientation(UXInterfaceOrientationPortrait);
        PSDevice::currentDevice()->setModel(saved);
        UXToolkitTest::TearDown();
    }
};

}  // namespace

TEST_F(HXDocumentReflowablePlistConfigurationTest, TextbookChromeOverTheFlowingBookMetrics) {
    PSDeviceModel tablet = saved;
    tablet.idiom = PSDeviceIdiomPad;
    tablet.screenWidth = 768;
    tablet.screenHeight = 1024;
    PSDevice::currentDevice()->setModel(tablet);
    // Layout 1 gives one column in portrait and two in landscape, where pages form spreads. Layout
    // 2 scrolls, so it stays at one column even in landscape and shows the separators.
    struct Case {
        bool landscape;
        uint64_t layout;
        int64_t columns;
        bool separators;
    } cases[] = {{false, 1, 1, false}, {true, 1, 2, false}, {true, 2, 1, true}};
    for (const Case& c : cases) {
        UXScreen::mainScreen()->setInterfaceOrientation(c.landscape ? UXInterfaceOrientationLandscapeLeft
                                                                    : UXInterfaceOrientationPortrait);
        // A new configuration is made after each turn of the screen, so no case inherits the
        // layout of the one before.
        Ref<HXDocumentReflowablePlistConfiguration> configuration = HXDocumentReflowablePlistConfiguration::make();
        configuration->setLayout(c.layout);
        EXPECT_EQ(configuration->columnCount(), c.columns);
        EXPECT_EQ(configuration->toolbarSeparatorsVisible(), c.separators);
        EXPECT_EQ(configuration->topToolbarFrame(), configuration->headerFrame());
        const GFSize size = configuration->enviroment()->size();
        // With an empty environment the x check below would pass as 0 against 0, so the width is
        // required first.
        ASSERT_GT(size.width, 0);
        const GFPoint position = configuration->pageNumberPosition();
        EXPECT_EQ(position.x, std::round(size.width / 2));
        EXPECT_EQ(position.y, std::round(size.height - configuration->footerFrame().size.height / 2));
        EXPECT_EQ(configuration->chromeAnimationInterval(), 0.25);
        EXPECT_EQ(configuration->pageJumpMargin(), 20);
    }
    UXScreen::mainScreen()->setInterfaceOrientation(UXInterfaceOrientationPortrait);
    // Portrait width 768 halved is 384, a fixed number that does not repeat the formula under
    // test.
    EXPECT_EQ(HXDocumentReflowablePlistConfiguration::make()->pageNumberPosition().x, 384);
}
