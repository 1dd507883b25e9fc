/*
 * Takes popovers through presentation and dismissal and checks what the accessibility category
 * keeps about them: the tie to the focused button, the list of visible popovers, the views that
 * let touches through, and where focus goes afterwards. SetUp builds a window with one button and
 * a popover that is not yet shown; a test then sets focus, presents and dismisses. Focus has to be
 * set before presenting, because the category reads the focused element as the presentation
 * begins. An observer gathers the arguments of layout-changed notifications, which show where
 * focus was sent.
 */
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/platform/RVAccessibilityVisiblePopovers.h"
#include "app/accessibility/engine/platform/RVKKitAccessibilityTesting.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/rvreading/app/RVKPopoverBasedViewController.h"
#include "platform/frameworks/rvreading/app/RVKPopoverController.h"
#include "platform/system/PSDevice.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTouchDriver.h"
#include "platform/ui/UXWindow.h"
#include "platform/ui/accessibility/UXAccessibilityConstants.h"
#include "platform/ui/accessibility/UXAccessibilityStatus.h"

namespace {

// The category checks that the delegate responds to the selector before it sends the question, so
// a C++ method alone would not be found. SetUp registers this class with that selector.
class TAXPopoverClient : public OBObject {
public:
    bool allow = true;
};

class RVKPopoverControllerAccessibility : public UXToolkitTest {
protected:
    void SetUp() override {
        // Registering a class and installing categories affect the whole process, so a static
        // initialiser does both once and later tests skip them.
        static bool once = [] {
            OBRegistry::shared().def<TAXPopoverClient, OBObject>("TAXPopoverClient").function(
                "popoverControllerShouldDismissPopover:", +[](OBObject* self, OBSel, OBObject*) { return static_cast<TAXPopoverClient*>(self)->allow; });
            RVAccessibilityValidationCapture::setPreferences(false, false);
            // Another suite in the same process may have installed a category already, hence the
            // check before installing.
            for (const char* name : {"RVKPopoverControllerAccessibility", "RVUXButtonAccessibility", "RVKPopoverBasedViewControllerAccessibility"})
                if (!RVAccessibilityIsSafeCategoryInstalled(name)) RVAccessibilityInstallSafeCategory(name);
            return true;
        }();
        (void)once;
        // With the screen reader off, the category leaves the passthrough views as they were and
        // would not add the button to them.
        UXAccessibilityStatus::setScreenReaderRunning(true);
        PSDevice::currentDevice()->setModel(PSDeviceModel::tablet());
        window = makeVisibleWindow({768, 1024});
        root = UXViewController::make();
        window->setRootViewController(root.get());
        window->layoutIfNeeded();
        button = UXButton::buttonWithType(UXButtonTypeCustom);
        button->setFrame({{20, 20}, {60, 40}});
        root->view()->addSubview(button.get());
        content = UXViewController::make();
        content->setPreferredContentSize({200, 150});
        popover = RVKPopoverController::makeWithContentViewController(content.get());
        // The observer captures this fixture, so TearDown has to remove it by its token before the
        // fixture is destroyed.
        token = UXAccessibility::addObserver([this](UXAccessibilityNotifications n, const OBValue& argument) {
            if (n == UXAccessibilityLayoutChangedNotification) focusedAfter.push_back(argument.object());
        });
    }
    void TearDown() override {
        UXAccessibility::removeObserver(token);
        // The focused element and the screen reader flag live outside the fixture; left set, they
        // would carry over into the next test.
        focus(nullptr);
        UXAccessibilityStatus::setScreenReaderRunning(false);
        UXToolkitTest::TearDown();
    }
    static void focus(OBObject* element) { obSend<void>(RVAccessibility::sharedInstance(), obSel("_setCurrentlyFocusedElement:"), element); }
    void present() { popover->presentPopoverFromRect_inView_permittedArrowDirections_animated(button->frame(), root->view(), UXPopoverArrowDirectionAny, false); }
    Ref<OBObject> associated() const { return obSend<Ref<OBObject>>(button.get(), obSel("rvaxAssociatedPopoverController")); }
    bool listed() const {
        for (const Ref<OBObject>& p : RVAccessibilityVisiblePopoverControllers())
            if (p.get() == popover.get()) return true;
        return false;
    }

    Ref<UXWindow> window;
    Ref<UXViewController> root, content;
    Ref<UXButton> button;
    Ref<RVKPopoverController> popover;
    // Arguments of the layout-changed notifications, oldest first. A dismissal that finds no
    // presenting button posts none, so the list then stays empty.
    std::vector<Ref<OBObject>> focusedAfter;
    int token = 0;
};

TEST_F(RVKPopoverControllerAccessibility, TheFocusedButtonIsTiedToThePopoverUntilItGoes) {
    // Having the window's own bounds makes this a view over the whole window, the kind the
    // category takes out; the 10 by 10 view has to stay.
    Ref<UXView> cover = UXView::make(window->bounds());
    Ref<UXView> small = UXView::make({{0, 0}, {10, 10}});
    root->view()->addSubview(cover.get());
    root->view()->addSubview(small.get());
    popover->setPassthroughViews({cover, small});
    focus(button.get());
    present();
    ASSERT_TRUE(popover->isPopoverVisible());
    EXPECT_EQ(associated().get(), popover.get());
    EXPECT_TRUE(listed());
    EXPECT_TRUE(obSend<bool>(popover.get(), obSel("rvaxIsPopoverVisible")));
    EXPECT_EQ(obSend<Ref<OBObject>>(popover.get(), obSel("rvaxContentViewController")).get(), content.get());
    const std::vector<Ref<UXView>>& through = popover->passthroughViews();
    // Two views went in, the button is added and the cover is removed: 2 + 1 - 1 = 2.
    EXPECT_EQ(through.size(), 2u);
    EXPECT_TRUE(std::find(through.begin(), through.end(), button) != through.end()) << "the button stays touchable";
    EXPECT_TRUE(std::find(through.begin(), through.end(), cover) == through.end()) << "a view over the whole window is dropped";
    EXPECT_TRUE(obSend<bool>(button.get(), obSel("_rvaxCanDismissAssociatedPopoverController")));

    popover->dismissPopoverAnimated(false);
    EXPECT_FALSE(listed());
    // The button forgets the popover because its association still points at this one; a tie to a
    // different popover would be left in place.
    EXPECT_EQ(associated(), nullptr);
    ASSERT_FALSE(focusedAfter.empty());
    EXPECT_EQ(focusedAfter.back().get(), button.get()) << "focus back on the button";
}

TEST_F(RVKPopoverControllerAccessibility, ATapOutsideEndsItToo) {
    focus(button.get());
    present();
    ASSERT_TRUE(listed());
    Ref<UXTouchDriver> finger = UXTouchDriver::driverForWindow(window.get());
    // The point is well away from the button, which spans 20 to 80 across and 20 to 60 down. The
    // button is a passthrough view, so a tap there would not count as one outside the popover.
    finger->tap({700, 1000});
    // The category unties nothing while the popover still reports itself visible, so the dismissal
    // gets time to finish before the checks.
    OBTestPump::runFor(1);
    EXPECT_FALSE(popover->isPopoverVisible());
    EXPECT_FALSE(listed());
    EXPECT_EQ(associated(), nullptr);
}

TEST_F(RVKPopoverControllerAccessibility, AButtonThatPreventsAssociationOrNoFocusLeavesNone) {
    // With this set, the focused button is treated as if nothing had focus: the popover remembers
    // no button, but it still joins the visible list.
    obSend<void>(button.get(), obSel("rvaxSetPreventPopoverAssociation:"), true);
    focus(button.get());
    present();
    EXPECT_EQ(associated(), nullptr);
    EXPECT_TRUE(listed()) << "still on screen";
    popover->dismissPopoverAnimated(false);
    EXPECT_TRUE(focusedAfter.empty()) << "no button to go back to";
    // The second round reaches the same state by another way: without a focused element there is
    // no button to remember in the first place.
    focus(nullptr);
    present();
    EXPECT_TRUE(listed());
    popover->dismissPopoverAnimated(false);
    EXPECT_FALSE(listed());
}

TEST_F(RVKPopoverControllerAccessibility, TheClientDecidesWhetherTheScreenReaderMayDismiss) {
    // With no delegate there is nobody to refuse, so the answer is yes.
    EXPECT_TRUE(obSend<bool>(popover.get(), obSel("rvaxShouldDismissPopover"))) << "no client";
    Ref<TAXPopoverClient> client = adopt(new TAXPopoverClient());
    client->allow = false;
    // The category reads the delegate from the popover's mSavedDelegate key, so the refusal below
    // also shows that a delegate set here can be found there.
    popover->setDelegate(client.get());
    EXPECT_FALSE(obSend<bool>(popover.get(), obSel("rvaxShouldDismissPopover")));
}

TEST_F(RVKPopoverControllerAccessibility, APopoverBasedScreenHandsOutItsShownPopover) {
    Ref<RVKPopoverBasedViewController> screen = RVKPopoverBasedViewController::make();
    screen->setPreferredContentSize({200, 150});
    EXPECT_EQ(obSend<Ref<OBObject>>(screen.get(), obSel("rvaxPopoverController")), nullptr);
    screen->presentPopoverFromRect_inView_animated(button->frame(), root->view(), false);
    Ref<OBObject> shown = obSend<Ref<OBObject>>(screen.get(), obSel("rvaxPopoverController"));
    ASSERT_NE(shown, nullptr);
    // The accessor has to return the very popover the screen holds, not merely one that is
    // visible, since callers go on to send it further messages.
    EXPECT_EQ(shown.get(), screen->popoverController());
    EXPECT_TRUE(obSend<bool>(shown.get(), obSel("rvaxIsPopoverVisible")));
    screen->dismissPopoverAnimated(false);
    EXPECT_EQ(obSend<Ref<OBObject>>(screen.get(), obSel("rvaxPopoverController")), nullptr);
}

}  // namespace
