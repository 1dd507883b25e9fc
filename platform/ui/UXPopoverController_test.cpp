/*
 * Runs the popover controller in a 320 by 480 phone window and sends it taps through a touch
 * driver. The fixture presents one content at a fixed 200 by 150, with a delegate that logs what
 * it is asked and told. The tests check the side chosen, the exception for a loose view, resizing
 * while shown, and that methods replaced in the runtime hear taps and dismissals. Dismissals that
 * start from a tap are animated, so the run loop is pumped before their outcome is checked.
 */
#include "platform/ui/UXPopoverController.h"

#include "platform/core/OBException.h"
#include "platform/core/OBRuntime.h"
#include "platform/system/PSDevice.h"
#include "platform/ui/UXEvent.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTouch.h"
#include "platform/ui/UXTouchDriver.h"

namespace {

// Refuses dismissal until allow is set, so a test can see the question and the dismissal apart.
class TOldPopoverDelegate : public OBObject, public UXPopoverControllerDelegate {
public:
    TOldPopoverDelegate() = default;
    std::vector<std::string> log;
    bool allow = false;
    bool popoverControllerShouldDismissPopover(UXPopoverController*) override {
        log.push_back("should");
        return allow;
    }
    void popoverControllerDidDismissPopover(UXPopoverController*) override { log.push_back("did"); }
};

class UXPopoverControllerTest : public UXToolkitTest {
protected:
    void SetUp() override {
        // SetUp runs before each test while the registry is shared by the process, so the class is
        // registered a single time through a static.
        static bool once = [] {
            OBRegistry::shared()
                .def<TOldPopoverDelegate, OBObject>("TOldPopoverDelegate")
                .adopts("UXPopoverControllerDelegate")
                .exposed("popoverControllerShouldDismissPopover:", &TOldPopoverDelegate::popoverControllerShouldDismissPopover)
                .exposed("popoverControllerDidDismissPopover:", &TOldPopoverDelegate::popoverControllerDidDismissPopover);
            return true;
        }();
        (void)once;
        PSDevice::currentDevice()->setModel(PSDeviceModel::phone());
        window = makeVisibleWindow({320, 480});
        root = UXViewController::make();
        window->setRootViewController(root.get());
        window->layoutIfNeeded();
        content = UXViewController::make();
        popover = UXPopoverController::makeWithContentViewController(content.get());
        // This size of its own beats whatever the content asks for, so a test of the content's
        // sizes needs another controller.
        popover->setPopoverContentSize_animated({200, 150}, false);
        popover->setDelegate(delegate.get());
    }
    // The controller refers to its delegate weakly, so the fixture has to hold it.
    Ref<TOldPopoverDelegate> delegate = adopt(new TOldPopoverDelegate());
    Ref<UXWindow> window;
    Ref<UXViewController> root, content;
    Ref<UXPopoverController> popover;
};

// The anchor ends at 430 in a window 480 high, so at most 50 points remain below it, while the
// popover needs 163: 150 of content and 13 of arrow. It goes above the anchor, with the arrow
// down.
TEST_F(UXPopoverControllerTest, ItShowsAtTheRectEvenInACompactWidthAndAsksBeforeATapOutsideDismisses) {
    popover->presentPopoverFromRect_inView_permittedArrowDirections_animated({{20, 400}, {30, 30}}, root->view(),
                                                                            UXPopoverArrowDirectionAny, false);
    EXPECT_TRUE(popover->isPopoverVisible());
    EXPECT_EQ(popover->popoverArrowDirection(), UXPopoverArrowDirectionDown);
    ASSERT_NE(popover->popoverView(), nullptr);
    // The arrow's 13 points are not part of the content's height.
    EXPECT_EQ(content->view()->frame().size.height, 150);
    Ref<UXTouchDriver> finger = UXTouchDriver::driverForWindow(window.get());
    // The popover lies above the anchor near the left edge, so this point hits the dimming view.
    // The refusal leaves the popover up, which lets the second tap ask again.
    finger->tap({300, 20});
    EXPECT_EQ(delegate->log, std::vector<std::string>{"should"});
    delegate->allow = true;
    finger->tap({300, 20});
    // The did message comes from the completion of the animated dismissal, hence the wait.
    OBTestPump::runFor(1);
    EXPECT_EQ(delegate->log, (std::vector<std::string>{"should", "should", "did"}));
    EXPECT_FALSE(popover->isPopoverVisible());
    // Now the anchor ends at 50 and there is ample room below. Up is tried first, so it wins.
    popover->presentPopoverFromRect_inView_permittedArrowDirections_animated({{20, 20}, {30, 30}}, root->view(),
                                                                            UXPopoverArrowDirectionAny, false);
    EXPECT_EQ(popover->popoverArrowDirection(), UXPopoverArrowDirectionUp);
    popover->dismissPopoverAnimated(false);
    EXPECT_FALSE(popover->isPopoverVisible());
    // The count stays at the three entries from the taps: a dismissal in code neither asks nor
    // tells.
    EXPECT_EQ(delegate->log.size(), 3u);
}

TEST_F(UXPopoverControllerTest, AViewOutsideAWindowRaises) {
    Ref<UXView> loose = UXView::make({{0, 0}, {10, 10}});
    EXPECT_THROW(popover->presentPopoverFromRect_inView_permittedArrowDirections_animated({}, loose.get(),
                                                                                        UXPopoverArrowDirectionAny, false),
                 OBException);
    EXPECT_FALSE(popover->isPopoverVisible());
}

}  // namespace

// This controller has no size of its own, so the content's contentSizeForViewInPopover decides. At
// 260 points the popover needs 273 with its arrow, which still fits below an anchor ending at 50.
TEST_F(UXPopoverControllerTest, AShownPopoverFollowsTheContentsOldSizeWhenItChanges) {
    Ref<UXPopoverController> plain = UXPopoverController::makeWithContentViewController(content.get());
    content->setContentSizeForViewInPopover({220, 120});
    EXPECT_TRUE(GFSizeEqualToSize(plain->popoverContentSize(), {220, 120}));
    plain->presentPopoverFromRect_inView_permittedArrowDirections_animated({{20, 20}, {30, 30}}, root->view(),
                                                                          UXPopoverArrowDirectionUp, false);
    EXPECT_EQ(content->view()->frame().size.height, 120);
    content->setContentSizeForViewInPopover({220, 260});
    EXPECT_EQ(content->view()->frame().size.height, 260);
    EXPECT_EQ(plain->popoverArrowDirection(), UXPopoverArrowDirectionUp);
    plain->dismissPopoverAnimated(false);
}

TEST_F(UXPopoverControllerTest, ATapOnTheDimmingViewIsSentAsDimmingViewWasTapped) {
    popover->presentPopoverFromRect_inView_permittedArrowDirections_animated({{20, 400}, {30, 30}}, root->view(),
                                                                            UXPopoverArrowDirectionAny, false);
    // What replaces the message is heard from the tap: here it only counts.
    OBClass* controllerClass = obClassOf<UXPopoverController>();
    int taps = 0;
    // The replacement applies to the whole class and its closure refers to a local variable, so
    // the earlier implementation must be put back before the test returns.
    const OBImp* own = controllerClass->replaceMethod(
        obSel("dimmingViewWasTapped:"), obImpFromClosure(std::function<void(OBObject*, OBObject*)>([&](OBObject*, OBObject*) { ++taps; })));
    Ref<UXTouchDriver> finger = UXTouchDriver::driverForWindow(window.get());
    finger->tap({300, 20});
    controllerClass->replaceMethod(obSel("dimmingViewWasTapped:"), own);
    EXPECT_EQ(taps, 1);
    // An empty log shows that the tap went to the replacement alone: the delegate would be asked
    // from tappedOutside, which the replaced method calls.
    EXPECT_TRUE(delegate->log.empty()) << "the replacement did not dismiss";
    delegate->allow = true;
    // With the method restored, the same tap takes the full path of asking, dismissing and
    // telling.
    finger->tap({300, 20});
    OBTestPump::runFor(1);
    EXPECT_EQ(delegate->log, (std::vector<std::string>{"should", "did"}));
    EXPECT_FALSE(popover->isPopoverVisible());
}

// The public dismissPopoverAnimated sends its message by name, so the replacement gets the call
// along with its flag, and the content stays presented until the method is put back.
TEST_F(UXPopoverControllerTest, ADismissalFromCodeIsHeardByAReplacement) {
    popover->presentPopoverFromRect_inView_permittedArrowDirections_animated({{20, 400}, {30, 30}}, root->view(),
                                                                            UXPopoverArrowDirectionAny, false);
    OBClass* controllerClass = obClassOf<UXPopoverController>();
    std::vector<bool> heard;
    const OBImp* own = controllerClass->replaceMethod(
        obSel("dismissPopoverAnimated:"),
        obImpFromClosure(std::function<void(OBObject*, bool)>([&](OBObject*, bool animated) { heard.push_back(animated); })));
    popover->dismissPopoverAnimated(true);
    controllerClass->replaceMethod(obSel("dismissPopoverAnimated:"), own);
    EXPECT_EQ(heard, std::vector<bool>{true});
    EXPECT_TRUE(popover->isPopoverVisible()) << "the replacement kept it up";
    popover->dismissPopoverAnimated(false);
    OBTestPump::runFor(1);
    EXPECT_FALSE(popover->isPopoverVisible());
}
