/*
 * Drives the popover screen and its popover controller through a visible window, partly with real
 * taps and partly with direct calls. The fixture registers one recording client class for the
 * process and builds a fresh window, root controller and screen for each test. The first test
 * follows a popover from showing to both ways of going away, the second asks a popover controller
 * alone what its client answers, and the third checks the wiring of the close item.
 */
#include "RVKPopoverBasedViewController.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBKeyValueCoding.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/system/PSDevice.h"
#include "platform/ui/UXBarButtonItem.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTouchDriver.h"
#include "platform/ui/UXWindow.h"

namespace {

// Serves both as popover delegate and as button target: it logs a word for each message it gets
// and answers the dismissal question with `allow`. It registers no did-dismiss message, so the
// controller has to cope with a client that knows only one of the two.
class TPopoverClient : public OBObject {
public:
    bool allow = true;
    std::vector<std::string> log;
};

class RVKPopoverBasedViewControllerTest : public UXToolkitTest {
protected:
    void SetUp() override {
        // SetUp runs before each test while the registry is shared by the process, so the static's
        // initializer registers the class just once.
        static bool once = [] {
            OBRegistry::shared()
                .def<TPopoverClient, OBObject>("TPopoverClient")
                .function("popoverControllerShouldDismissPopover:", +[](OBObject* self, OBSel, OBObject*) {
                    static_cast<TPopoverClient*>(self)->log.push_back("should");
                    return static_cast<TPopoverClient*>(self)->allow;
                })
                .function("closeTapped:", +[](OBObject* self, OBSel, OBObject*) { static_cast<TPopoverClient*>(self)->log.push_back("close"); });
            return true;
        }();
        (void)once;
        PSDevice::currentDevice()->setModel(PSDeviceModel::tablet());
        window = makeVisibleWindow({768, 1024});
        root = UXViewController::make();
        window->setRootViewController(root.get());
        window->layoutIfNeeded();
        screen = RVKPopoverBasedViewController::make();
        screen->setPreferredContentSize({200, 150});
    }
    Ref<UXWindow> window;
    Ref<UXViewController> root;
    Ref<RVKPopoverBasedViewController> screen;
};

TEST_F(RVKPopoverBasedViewControllerTest, ItKeepsItsPopoverOnlyWhileItShows) {
    screen->presentPopoverFromRect_inView_animated({{20, 20}, {30, 30}}, root->view(), false);
    RVKPopoverController* popover = screen->popoverController();
    ASSERT_NE(popover, nullptr);
    EXPECT_TRUE(popover->isPopoverVisible());
    EXPECT_EQ(popover->contentViewController(), screen.get());
    EXPECT_EQ(popover->savedDelegate().get(), screen.get());
    // Reads the variable through its registered name, so renaming it in the registration breaks
    // this even if the C++ accessor still works.
    EXPECT_EQ(obValueForKey(screen.get(), "mPopoverController").object().get(), popover) << "the variable by name";
    Ref<UXTouchDriver> finger = UXTouchDriver::driverForWindow(window.get());
    // The anchor sits in the top left corner and the content is 200 by 150, so a tap at (700,
    // 1000) falls outside the popover.
    finger->tap({700, 1000});
    // Lets pending work run before the check, as the dismissal need not be over when the tap
    // returns.
    OBTestPump::runFor(1);
    EXPECT_EQ(screen->popoverController(), nullptr) << "a tap outside dismissed it";

    screen->presentPopoverFromRect_inView_animated({{20, 20}, {30, 30}}, root->view(), false);
    // Taken before the dismissal, because the accessor returns null afterwards. A weak handle adds
    // no owner of its own, so its expiry shows that no strong reference, nor a cycle with the
    // screen, is left.
    Weak<RVKPopoverController> shown(screen->popoverController());
    screen->dismissPopoverAnimated(false);
    EXPECT_EQ(screen->popoverController(), nullptr);
    EXPECT_TRUE(shown.expired()) << "nothing keeps the two alive";
}

TEST_F(RVKPopoverBasedViewControllerTest, ASavedDelegateDecidesATapOutside) {
    Ref<TPopoverClient> client = adopt(new TPopoverClient());
    client->allow = false;
    Ref<RVKPopoverController> popover = RVKPopoverController::makeWithContentViewController(UXViewController::make().get());
    popover->setDelegate(client.get());
    // Nothing is presented here: the call stands for the toolkit's question and travels by
    // selector to the client, whose `false` comes back and whose log shows it was asked once.
    EXPECT_FALSE(popover->popoverControllerShouldDismissPopover(popover.get()));
    EXPECT_EQ(client->log, std::vector<std::string>{"should"});
    popover->setDelegate(nullptr);
    EXPECT_TRUE(popover->popoverControllerShouldDismissPopover(popover.get())) << "no delegate: dismiss";
    EXPECT_EQ(obSend<Ref<OBObject>>(popover.get(), obSel("mSavedDelegate")), nullptr);
}

TEST_F(RVKPopoverBasedViewControllerTest, TheCloseButtonIsANewCrossSendingTheAction) {
    Ref<TPopoverClient> client = adopt(new TPopoverClient());
    Ref<UXBarButtonItem> a = screen->p_newCloseImageBarButtonWithTarget_action(client.get(), obSel("closeTapped:"));
    Ref<UXBarButtonItem> b = screen->p_newCloseImageBarButtonWithTarget_action(client.get(), obSel("closeTapped:"));
    // Two calls with equal arguments must give separate items, so a cached one would fail here.
    EXPECT_NE(a, b);
    ASSERT_NE(a->image(), nullptr);
    EXPECT_EQ(a->target(), client.get());
    EXPECT_EQ(a->action(), obSel("closeTapped:"));
}

}  // namespace
