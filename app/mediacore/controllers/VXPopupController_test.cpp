/*
 * Presents, replaces and dismisses popups in a visible window, using the test pump to move
 * animations along. The listeners and the popup log the messages they receive as strings, so tests
 * can compare which calls came and in what order. Which delegate messages arrive depends on what a
 * listener class registers with the runtime and not on its C++ overrides, so SetUp registers the
 * classes before a test makes any object.
 */
#include "app/mediacore/controllers/VXPopupController.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBException.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXWindow.h"

namespace {
// Records the dismissal calls; answers only what it registers.
class TDismissListener : public OBObject, public VXPopupControllerDelegate {
public:
    // Never cleared, so a test expects the whole history since the listener was made.
    std::vector<std::string> heard;
    void popupControllerWillDismissPopup(VXPopupController*) override { heard.push_back("will"); }
    void popupControllerDidDismissPopup(VXPopupController*) override { heard.push_back("did"); }
    void popupController_animatePresent(VXPopupController*, UXView* view) override {
        heard.push_back("animate present");
        view->setAlpha(0.5);
    }
};
// Inherits every override of its base but registers only the did message, which shows that the
// controller goes by what the runtime says a delegate answers.
class TDidOnlyListener : public TDismissListener {};

// Counts its appearance calls.
class TPopup : public UXViewController {
public:
    std::vector<std::string> calls;
    void impl_willAppear(bool animated) { calls.push_back(std::string("will appear") + (animated ? " animated" : "")); }
    void impl_didAppear(bool) { calls.push_back("did appear"); }
    void impl_willDisappear(bool) { calls.push_back("will disappear"); }
    void impl_didDisappear(bool) { calls.push_back("did disappear"); }
};

void registerTestClasses() {
    // The initialiser of a static runs once per process, so later tests skip the registration
    // instead of defining the same class names again.
    static bool once = [] {
        OBRegistry::shared()
            .def<TDismissListener, OBObject>("TDismissListener")
            .adopts("VXPopupControllerDelegate")
            .exposed("popupControllerWillDismissPopup:", &TDismissListener::popupControllerWillDismissPopup)
            .exposed("popupControllerDidDismissPopup:", &TDismissListener::popupControllerDidDismissPopup)
            .exposed("popupController:animatePresent:", &TDismissListener::popupController_animatePresent);
        // The will message is left out here, so after a full dismissal the list holds just "did".
        OBRegistry::shared()
            .def<TDidOnlyListener, OBObject>("TDidOnlyListener")
            .adopts("VXPopupControllerDelegate")
            .exposed("popupControllerDidDismissPopup:", &TDidOnlyListener::popupControllerDidDismissPopup);
        OBRegistry::shared()
            .def<TPopup, UXViewController>("TPopup")
            .dispatched("viewWillAppear:", &TPopup::impl_willAppear)
            .dispatched("viewDidAppear:", &TPopup::impl_didAppear)
            .dispatched("viewWillDisappear:", &TPopup::impl_willDisappear)
            .dispatched("viewDidDisappear:", &TPopup::impl_didDisappear);
        return true;
    }();
    (void)once;
}
}  // namespace

class VXPopupControllerTest : public UXToolkitTest {
protected:
    void SetUp() override {
        registerTestClasses();
        window = makeVisibleWindow({320, 480});
        parent = UXViewController::make();
        // With the parent in a visible window, a popup added to its view enters that window too,
        // and the toolkit's own appearance handling takes part.
        window->setRootViewController(parent.get());
        controller = VXPopupController::make();
        popup = UXViewController::makeController<TPopup>();
        popup->view()->setFrame({{0, 0}, {100, 100}});
    }
    void TearDown() override {
        // One second outlasts the default 0.3 second animation, so pending end callbacks run
        // before the toolkit is torn down.
        OBTestPump::runFor(1);
        UXToolkitTest::TearDown();
    }
    Ref<UXWindow> window;
    Ref<UXViewController> parent;
    Ref<VXPopupController> controller;
    // The controller refers to its popup weakly, so this reference keeps it alive after its view
    // is taken down.
    Ref<TPopup> popup;
};

TEST_F(VXPopupControllerTest, MaskOnlyWithADimmedViewAndKeptAcrossPresentations) {
    controller->presentPopupViewController_parent_dimmedView_animated(popup.get(), parent.get(), nullptr, false);
    EXPECT_EQ(controller->mask(), nullptr);
    EXPECT_EQ(popup->view()->superview(), parent->view());
    // Comparing the whole list also proves that each message came only once.
    EXPECT_EQ(popup->calls, (std::vector<std::string>{"will appear", "did appear"}));
    controller->dismissPopupViewControllerAnimated(false);

    UXView* dimmed = parent->view();
    controller->presentPopupViewController_parent_dimmedView_animated(popup.get(), parent.get(), dimmed, false);
    ASSERT_TRUE(controller->mask());
    // Held so that the mask cannot be freed and its address reused, which would let the pointer
    // comparison below pass for a new button.
    Ref<UXButton> mask(controller->mask());
    EXPECT_EQ(mask->superview(), dimmed);
    EXPECT_EQ(mask->alpha(), 1);
    Ref<TPopup> second = UXViewController::makeController<TPopup>();
    // Presents while another popup still shows: the first view comes down, the mask stays the same
    // object and the new popup takes over.
    controller->presentPopupViewController_parent_dimmedView_animated(second.get(), parent.get(), dimmed, false);
    EXPECT_EQ(controller->mask(), mask.get());
    EXPECT_EQ(popup->view()->superview(), nullptr);
    EXPECT_EQ(controller->popup(), second.get());
}

TEST_F(VXPopupControllerTest, TapOnTheMaskDismissesWithAnimation) {
    Ref<TDismissListener> listener = adopt(new TDismissListener());
    controller->setDelegate(listener.get());
    controller->setTransitionStyle(VXPopupController::TransitionStyleFade);
    controller->presentPopupViewController_parent_dimmedView_animated(popup.get(), parent.get(), parent->view(), true);
    // The toolkit ends the appearance as the view enters the window.
    EXPECT_EQ(popup->calls, (std::vector<std::string>{"will appear animated", "did appear"}));
    OBTestPump::runFor(0.3);
    EXPECT_EQ(popup->view()->alpha(), 1);
    controller->mask()->sendActionsForControlEvents(UXControlEventTouchUpInside);
    // The tap clears the mask and the popup accessor at once, while the view stays until the fade
    // ends. The will message marks the start of that span and the did message its end.
    EXPECT_EQ(controller->mask(), nullptr);
    EXPECT_EQ(controller->popup(), nullptr);
    EXPECT_EQ(listener->heard, (std::vector<std::string>{"will"}));
    EXPECT_EQ(popup->view()->superview(), parent->view());  // still fading out
    EXPECT_EQ(popup->calls.back(), "will disappear");
    OBTestPump::runFor(0.3);
    EXPECT_EQ(popup->view()->superview(), nullptr);
    EXPECT_EQ(listener->heard, (std::vector<std::string>{"will", "did"}));
    EXPECT_EQ(popup->calls.back(), "did disappear");
}

TEST_F(VXPopupControllerTest, DelegateCallsFollowWhatItAnswers) {
    Ref<TDidOnlyListener> didOnly = adopt(new TDidOnlyListener());
    controller->setDelegate(didOnly.get());
    // Nothing has been presented yet, so not even a message the delegate answers is sent.
    controller->dismissPopupViewControllerAnimated(true);
    EXPECT_TRUE(didOnly->heard.empty());
    controller->presentPopupViewController_parent_dimmedView_animated(popup.get(), parent.get(), nullptr, false);
    controller->dismissPopupViewControllerAnimated(false);
    EXPECT_EQ(didOnly->heard, (std::vector<std::string>{"did"}));

    // The delegate animates the popup in.
    Ref<TDismissListener> animator = adopt(new TDismissListener());
    // Changing the delegate records its answers afresh; this one answers the present message but
    // not the combined present and dismiss one.
    controller->setDelegate(animator.get());
    controller->setTransitionStyle(VXPopupController::TransitionStyleDelegate);
    controller->presentPopupViewController_parent_dimmedView_animated(popup.get(), parent.get(), nullptr, true);
    // Heard before the pump runs, so the delegate's changes are made during the call and only the
    // end waits for the duration.
    EXPECT_EQ(animator->heard, (std::vector<std::string>{"animate present"}));
    OBTestPump::runFor(0.3);
    EXPECT_EQ(popup->calls.back(), "did appear");
}

TEST_F(VXPopupControllerTest, OtherStylesEndAtOnceAndMissingPartsRaise) {
    // 7 is none of the declared styles, so even animated calls finish without the pump: the did
    // messages are logged before each call returns.
    controller->setTransitionStyle(7);
    controller->presentPopupViewController_parent_dimmedView_animated(popup.get(), parent.get(), nullptr, true);
    EXPECT_EQ(popup->calls.back(), "did appear");
    controller->dismissPopupViewControllerAnimated(true);
    EXPECT_EQ(popup->view()->superview(), nullptr);
    EXPECT_EQ(popup->calls.back(), "did disappear");
    // One argument is missing at a time, which shows that either alone is enough to raise.
    EXPECT_THROW(controller->presentPopupViewController_parent_dimmedView_animated(nullptr, parent.get(), nullptr, false),
                 OBException);
    EXPECT_THROW(controller->presentPopupViewController_parent_dimmedView_animated(popup.get(), nullptr, nullptr, false),
                 OBException);
}
