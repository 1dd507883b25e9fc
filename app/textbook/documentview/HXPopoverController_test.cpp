/*
 * Takes one pop-over through its life in a visible window: presented, shrunk by a keyboard,
 * restored, dismissed and announced. The fixture posts the keyboard notifications itself and
 * collects the object of each dismissal notification, so the test compares plain frames and
 * counts.
 */
#include "HXPopoverController.h"

#include "platform/core/OBBoxing.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/ui/UXKeyboard.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXViewController.h"
#include "platform/ui/UXWindow.h"

#include <gtest/gtest.h>

namespace {

class HXPopoverControllerTest : public UXToolkitTest {
protected:
    void SetUp() override {
        window = makeVisibleWindow({768, 1024});
        root = UXViewController::make();
        window->setRootViewController(root.get());
        anchor = UXView::make({{100, 100}, {40, 40}});
        root->view()->addSubview(anchor.get());
        Ref<UXViewController> content = UXViewController::make();
        content->setPreferredContentSize({200, 150});
        popover = HXPopoverController::makeWithContentViewController(content.get());
        // The block captures the fixture, so the returned token is kept and TearDown must remove
        // it before the fixture goes away.
        dismissals = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
            RVKDidDismissPopoverNotification, nullptr, nullptr, [this](OBNotification* note) { dismissedObjects.push_back(note->object()); });
    }
    void TearDown() override {
        OBNotificationCenter::defaultCenter()->removeObserver(dismissals.get());
        // The current pop-over is shared by the whole program. A test that stops halfway would
        // leave its own there for the next one, so it is dismissed, given time to finish and then
        // cleared.
        if (VXPopoverController* current = VXPopoverController::currentPopover()) current->dismissPopoverAnimated(false);
        OBTestPump::runFor(2);
        VXPopoverController::setCurrentPopover(nullptr);
        UXToolkitTest::TearDown();
    }
    void present() {
        popover->presentPopoverFromRect_inView_permittedArrowDirections_animated(anchor->bounds(), anchor.get(), UXPopoverArrowDirectionAny,
                                                                                false);
        OBTestPump::drain();
    }
    void keyboard(std::string_view name, GFRect frame) {
        // The end frame is the only entry in the user info.
        OBDictionary info;
        info.set(std::string(UXKeyboardFrameEndUserInfoKey), obBox(frame));
        OBNotificationCenter::defaultCenter()->postNotificationName_object_userInfo(name, nullptr, info);
    }

    Ref<UXWindow> window;
    Ref<UXViewController> root;
    Ref<UXView> anchor;
    Ref<HXPopoverController> popover;
    Ref<OBObject> dismissals;
    std::vector<Ref<OBObject>> dismissedObjects;
};

}  // namespace

TEST_F(HXPopoverControllerTest, PresentingFollowsTheKeyboardAndDismissingIsAnnounced) {
    ASSERT_EQ(obClassNameOf(popover.get()), "HXPopoverController");
    popover->loadView();
    ASSERT_TRUE(popover->backgroundButton());
    // The test places the background button in the window by hand and gives it the full bounds, so
    // its height starts at 1024.
    window->addSubview(popover->backgroundButton());
    popover->backgroundButton()->setFrame(window->bounds());
    present();
    EXPECT_EQ(VXPopoverController::currentPopover(), popover.get());
    // The keyboard's top edge is at 700 and it is 324 high, which reaches the window's bottom at
    // 1024; the button is left with the 700 above it.
    keyboard(UXKeyboardWillShowNotification, {{0, 700}, {768, 324}});
    EXPECT_EQ(popover->backgroundButton()->frame().size.height, 700) << "the panel stays above the keyboard";
    keyboard(UXKeyboardDidHideNotification, {{0, 1024}, {768, 324}});
    EXPECT_EQ(popover->backgroundButton()->frame().size.height, 1024);

    popover->dismissPopoverAnimated(false);
    OBTestPump::drain();
    // Exactly one entry: a second announcement for the same dismissal would fail here.
    ASSERT_EQ(dismissedObjects.size(), 1u);
    EXPECT_EQ(dismissedObjects[0].get(), popover.get());
    EXPECT_EQ(VXPopoverController::currentPopover(), nullptr);
    // Dismissed, it hears the keyboard no more.
    if (UXView* button = popover->backgroundButton(); button && button->superview()) {
        // The same frame cut the height to 700 earlier, so an unchanged 1024 shows that the
        // observation is gone.
        keyboard(UXKeyboardWillShowNotification, {{0, 700}, {768, 324}});
        EXPECT_EQ(button->frame().size.height, 1024);
    }
}
