/*
 * Drives the shared monitor with a real text field: taking first responder brings the keyboard up
 * and resigning sends it away. One test checks the frame in screen and window coordinates, the
 * other that it follows a turn of the screen. The monitor outlives each test, so both put the
 * keyboard away, and any root window or orientation they set is put back.
 */
#include "RVKKeyboardMonitor.h"

#include "platform/dispatch/OBTestPump.h"
#include "platform/ui/UXKeyboard.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTextField.h"
#include "platform/ui/UXWindow.h"

namespace {

class RVKKeyboardMonitorTest : public UXToolkitTest {};

TEST_F(RVKKeyboardMonitorTest, FollowsTheKeyboardShowingAndHiding) {
    RVKKeyboardMonitor* monitor = RVKKeyboardMonitor::sharedKeyboardMonitor();
    EXPECT_EQ(monitor, RVKKeyboardMonitor::sharedKeyboardMonitor());
    // The offset makes window and screen coordinates differ; with the window at the origin a lost
    // conversion would go unnoticed.
    Ref<UXWindow> window = UXWindow::make({{0, 100}, {320, 480}});  // lower on the screen than its top
    window->makeKeyAndVisible();
    monitor->setRootWindow(window.get());
    EXPECT_EQ(monitor->rootWindow(), window.get());
    Ref<UXTextField> field = UXTextField::make({{10, 10}, {200, 30}});
    window->addSubview(field.get());

    ASSERT_TRUE(field->becomeFirstResponder());
    OBTestPump::runFor(0.3);
    ASSERT_TRUE(monitor->isKeyboardVisible());
    GFRect frame = monitor->keyboardFrame();
    const GFRect screen = UXKeyboard::sharedKeyboard()->frame();
    EXPECT_GT(frame.size.height, 0);
    EXPECT_EQ(monitor->keyboardFrameInScreen(), screen);
    EXPECT_NEAR(frame.origin.y, screen.origin.y - 100, 0.5);  // in the root window's coordinates
    // The keyboard's lower edge meets the bottom of the screen.
    EXPECT_NEAR(screen.origin.y + screen.size.height, UXScreen::mainScreen()->bounds().size.height, 0.5);

    field->resignFirstResponder();
    OBTestPump::runFor(0.3);
    EXPECT_FALSE(monitor->isKeyboardVisible());
    // The root window is still set, so this also shows that the zero rect is returned without
    // conversion.
    EXPECT_EQ(monitor->keyboardFrame(), GFRect{});
    // Cleared for the tests that follow, which share this monitor.
    monitor->setRootWindow(nullptr);
}

// Up while the screen turns, the keyboard moves to the new bottom edge: the monitor has it there.
TEST_F(RVKKeyboardMonitorTest, FollowsTheKeyboardTurningWithTheScreen) {
    RVKKeyboardMonitor* monitor = RVKKeyboardMonitor::sharedKeyboardMonitor();
    Ref<UXWindow> window = UXWindow::make({{0, 0}, {320, 480}});
    window->makeKeyAndVisible();
    Ref<UXTextField> field = UXTextField::make({{10, 10}, {200, 30}});
    window->addSubview(field.get());
    ASSERT_TRUE(field->becomeFirstResponder());
    OBTestPump::runFor(0.3);
    // Taken before the turn, so that the later comparison proves the frame moved.
    const GFRect portrait = monitor->keyboardFrameInScreen();
    UXScreen::mainScreen()->setInterfaceOrientation(UXInterfaceOrientationLandscapeLeft);
    OBTestPump::runFor(0.3);
    EXPECT_TRUE(monitor->isKeyboardVisible());
    EXPECT_NE(monitor->keyboardFrameInScreen(), portrait);
    // Moving is not enough: the monitor must agree with the keyboard's own frame.
    EXPECT_EQ(monitor->keyboardFrameInScreen(), UXKeyboard::sharedKeyboard()->frame());
    field->resignFirstResponder();
    OBTestPump::runFor(0.3);
    // The keyboard is already down, so turning back must leave the monitor's frame at zero.
    UXScreen::mainScreen()->setInterfaceOrientation(UXInterfaceOrientationPortrait);
    EXPECT_EQ(monitor->keyboardFrame(), GFRect{});
}

}  // namespace
