/*
 * Checks the rectangles that views and view controllers report, both through the C++ functions and
 * by runtime message, and then the configuration predicates that are built on them. The device
 * model and screen orientation are shared state that the tests change, so the fixture puts both
 * back after each test. Expected screen rectangles are read from the screen itself, while view
 * rectangles are written out.
 */
#include "app/reader/registry/VXFrameEnvironment.h"

#include "app/mediacore/configuration/VXConfigurationPredicate.h"
#include "app/reader/registry/UXView+VXFrameEnvironment.h"
#include "app/reader/registry/UXViewController+VXFrameEnvironment.h"

#include "platform/core/OBRuntime.h"
#include "platform/system/PSDevice.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXViewController.h"

#include <gtest/gtest.h>

namespace {

// Starts from the stock tablet or phone, so whatever is not set here keeps that model's value. An
// idiom other than Pad gives a phone.
PSDeviceModel deviceModel(PSDeviceIdiom idiom, double width, double height, double scale) {
    PSDeviceModel m = idiom == PSDeviceIdiomPad ? PSDeviceModel::tablet() : PSDeviceModel::phone();
    m.screenWidth = width;
    m.screenHeight = height;
    m.scale = scale;
    return m;
}

// Goes through the runtime by name, so it also proves that the category methods are registered,
// which a direct call would not.
GFRect sent(OBObject* object, const char* selector) { return obSend<GFRect>(object, obSel(selector)); }

}  // namespace

class VXFrameEnvironmentTest : public UXToolkitTest {
protected:
    // Restores the shared screen and device before the toolkit's own teardown, so that the next
    // test starts from a portrait phone.
    void TearDown() override {
        UXScreen::mainScreen()->setInterfaceOrientation(UXInterfaceOrientationPortrait);
        PSDevice::currentDevice()->setModel(PSDeviceModel::phone());
        UXToolkitTest::TearDown();
    }
};

TEST_F(VXFrameEnvironmentTest, ControllersAnswerTheMainScreenUntilTheirViewLoads) {
    const PSDeviceModel devices[] = {
        deviceModel(PSDeviceIdiomPhone, 320, 568, 2),
        deviceModel(PSDeviceIdiomPhone, 375, 812, 3),
        deviceModel(PSDeviceIdiomPad, 768, 1024, 2),
        deviceModel(PSDeviceIdiomPad, 1024, 1366, 2),
    };
    for (const PSDeviceModel& device : devices) {
        PSDevice::currentDevice()->setModel(device);
        for (UXInterfaceOrientation orientation : {UXInterfaceOrientationPortrait, UXInterfaceOrientationLandscapeLeft}) {
            UXScreen::mainScreen()->setInterfaceOrientation(orientation);
            // Read after the model and the orientation are set, so the expectation follows the
            // bounds the screen reports for this round.
            const GFRect screen = UXScreen::mainScreen()->bounds();
            // A new controller for each round, because one whose view had loaded would no longer
            // fall back to the screen.
            Ref<UXViewController> controller = UXViewController::make();
            EXPECT_EQ(vx_frameEnvironmentBounds(controller.get()), screen) << device.screenWidth << " " << orientation;
            EXPECT_EQ(vx_frameEnvironmentFrame(controller.get()), screen) << device.screenWidth << " " << orientation;
            EXPECT_EQ(sent(controller.get(), "vx_frameEnvironmentBounds"), screen);
            EXPECT_FALSE(controller->isViewLoaded()) << "asking never loads the view";
        }
        // Each device model is set with the screen back in portrait.
        UXScreen::mainScreen()->setInterfaceOrientation(UXInterfaceOrientationPortrait);
    }

    Ref<UXViewController> controller = UXViewController::make();
    // The nonzero origin tells the two answers apart: the frame keeps (10, 20), the bounds start
    // at (0, 0). Setting a view counts as loading it, without a window.
    controller->setView(UXView::make({{10, 20}, {300, 400}}).get());
    EXPECT_EQ(vx_frameEnvironmentBounds(controller.get()), (GFRect{{0, 0}, {300, 400}}));
    EXPECT_EQ(vx_frameEnvironmentFrame(controller.get()), (GFRect{{10, 20}, {300, 400}}));
    EXPECT_EQ(sent(controller.get(), "vx_frameEnvironmentFrame"), (GFRect{{10, 20}, {300, 400}}));
}

TEST_F(VXFrameEnvironmentTest, ViewsAnswerTheirBoundsAndFrame) {
    Ref<UXView> view = UXView::make({{5, 6}, {200, 100}});
    // Moves the bounds origin to (30, 40) and keeps the size, so the frame stays at (5, 6).
    // Swapping the two functions would then fail the checks below.
    view->setBounds({{30, 40}, {200, 100}});
    EXPECT_EQ(vx_frameEnvironmentBounds(view.get()), (GFRect{{30, 40}, {200, 100}}));
    EXPECT_EQ(vx_frameEnvironmentFrame(view.get()), (GFRect{{5, 6}, {200, 100}}));
    EXPECT_EQ(sent(view.get(), "vx_frameEnvironmentBounds"), (GFRect{{30, 40}, {200, 100}}));
    EXPECT_EQ(sent(view.get(), "vx_frameEnvironmentFrame"), (GFRect{{5, 6}, {200, 100}}));
    EXPECT_TRUE(obConformsToProtocol(view.get(), VXFrameEnvironmentProtocol));
    EXPECT_TRUE(obConformsToProtocol(UXViewController::make().get(), VXFrameEnvironmentProtocol));
    const OBProtocol* protocol = OBRegistry::shared().protocolNamed(VXFrameEnvironmentProtocol);
    // Must stop the test here when the lookup fails, since the next line dereferences the pointer.
    ASSERT_TRUE(protocol);
    // A message added to the protocol has to be counted here as well.
    EXPECT_EQ(protocol->methods().size(), 2u);
}

// The configuration predicates take views and view controllers as they are:
// size and orientation from the frame environment, traits from the toolkit.
TEST_F(VXFrameEnvironmentTest, PredicatesReadControllersAndViewsOnPhonesAndTablets) {
    using P = VXConfigurationPredicate;
    // Each row asks one predicate twice, once with an unloaded controller and once with a window's
    // root view. With a 375-wide window on the 1024-wide tablet, compactWidthPredicate is false
    // for the controller and true for the view. portraitPredicate holds for both there, as
    // 375x1024 and 1024x1366 are both taller than wide.
    struct Case {
        PSDeviceModel device;
        GFSize window;
        Ref<P> predicate;
        bool holdsForController;  // unloaded: the screen
        bool holdsForView;        // the root view of a window of `window`
    } cases[] = {
        {deviceModel(PSDeviceIdiomPhone, 320, 568, 2), {320, 568}, P::phoneSizeClassPredicate(), true, true},
        {deviceModel(PSDeviceIdiomPhone, 375, 812, 3), {375, 812}, P::phoneSizeClassPredicate(), false, false},
        {deviceModel(PSDeviceIdiomPhone, 375, 812, 3), {375, 812}, P::scale3xPredicate(), true, true},
        {deviceModel(PSDeviceIdiomPhone, 375, 812, 3), {375, 812}, P::compactWidthPredicate(), true, true},
        {deviceModel(PSDeviceIdiomPad, 768, 1024, 2), {768, 1024}, P::SlabetSizeClassPredicate(), true, true},
        {deviceModel(PSDeviceIdiomPad, 1024, 1366, 2), {1024, 1366}, P::SlabetSizeClassPredicate(), false, false},
        // A split-screen window on the largest tablet: the window decides, the screen does not.
        {deviceModel(PSDeviceIdiomPad, 1024, 1366, 2), {678, 1024}, P::megaPadPortraitOneHalfExactSizePredicate(), false, true},
        {deviceModel(PSDeviceIdiomPad, 1024, 1366, 2), {375, 1024}, P::compactWidthPredicate(), false, true},
        {deviceModel(PSDeviceIdiomPad, 1024, 1366, 2), {375, 1024}, P::portraitPredicate(), true, true},
    };
    for (Case& c : cases) {
        PSDevice::currentDevice()->setModel(c.device);
        // Its view is not asked for, so the predicate has the screen to measure.
        Ref<UXViewController> unloaded = UXViewController::make();
        EXPECT_EQ(c.predicate->evaluateWithContext(unloaded.get()), c.holdsForController)
            << c.predicate->description() << " on " << c.device.screenWidth << "x" << c.device.screenHeight;
        Ref<UXWindow> window = makeVisibleWindow(c.window);
        Ref<UXViewController> root = UXViewController::make();
        window->setRootViewController(root.get());
        // Calling view() loads the view. The frame is set by hand so that the predicate measures
        // exactly the size in the row.
        root->view()->setFrame({{0, 0}, c.window});
        EXPECT_EQ(c.predicate->evaluateWithContext(root->view()), c.holdsForView)
            << c.predicate->description() << " in " << c.window.width << "x" << c.window.height;
        // Hidden before the next row changes the device, so that no window stays visible under
        // another model.
        window->setHidden(true);
    }
}
