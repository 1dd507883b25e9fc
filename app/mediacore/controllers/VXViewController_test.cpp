#include "app/mediacore/controllers/VXViewController.h"

#include "app/mediacore/controllers/UXViewController+SPI_UXViewController.h"
#include "app/mediacore/controllers/VXSlideTransition.h"
#include "app/mediacore/themes/VXTheme.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTransitionCoordinator.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXWindow.h"

namespace {
// Counts the theme changes it hears.
class TThemeListener : public VXViewController {
public:
    int heard = 0;
    void themeDidChange() { ++heard; }
};

void registerTestClasses() {
    static bool once = [] {
        OBRegistry::shared()
            .def<TThemeListener, VXViewController>("TThemeListener")
            .exposed("vx_themeDidChange", &TThemeListener::themeDidChange);
        return true;
    }();
    (void)once;
}
}  // namespace

class VXViewControllerTest : public UXToolkitTest {
protected:
    void SetUp() override { registerTestClasses(); }
    void TearDown() override {
        OBTestPump::runFor(5);
        UXToolkitTest::TearDown();
    }
};

TEST_F(VXViewControllerTest, ThemeChangesReachTheTreeOnlyWhenTheThemeDiffers) {
    Ref<TThemeListener> parent = UXViewController::makeController<TThemeListener>();
    Ref<TThemeListener> child = UXViewController::makeController<TThemeListener>();
    parent->addChildViewController(child.get());
    Ref<VXTheme> night = VXTheme::themeWithIdentifier(kVXThemeIdentifierNightPageTheme);
    parent->setTheme(night.get());
    EXPECT_EQ(parent->heard, 1);
    EXPECT_EQ(child->heard, 1);
    parent->setTheme(night.get());
    EXPECT_EQ(parent->heard, 1);
    // The category reads the stored theme by key, for the child too.
    EXPECT_EQ(obSend<Ref<VXTheme>>(child.get(), OB_SEL("vx_theme")), night);
    parent->setTheme(nullptr);
    EXPECT_EQ(parent->heard, 2);
}

TEST_F(VXViewControllerTest, VisibilityFollowsTheAppearanceCallbacks) {
    Ref<UXWindow> window = makeVisibleWindow({320, 480});
    Ref<VXViewController> controller = VXViewController::make();
    EXPECT_FALSE(controller->isVisible());
    window->setRootViewController(controller.get());
    EXPECT_TRUE(controller->isVisible());
    window->setHidden(true);
    EXPECT_FALSE(controller->isVisible());
}

TEST_F(VXViewControllerTest, RotatingOnlyDuringARotatingSizeChange) {
    Ref<UXWindow> window = makeVisibleWindow({320, 480});
    Ref<VXViewController> controller = VXViewController::make();
    window->setRootViewController(controller.get());
    Ref<UXTransitionCoordinator> still = UXTransitionCoordinator::makeForSizeChange(window.get(), 0.3);
    controller->viewWillTransitionToSize_withTransitionCoordinator({320, 400}, still.get());
    EXPECT_FALSE(controller->isRotating());
    still->runAnimationsAndCompleteAfterDuration();
    OBTestPump::runFor(0.3);

    Ref<UXTransitionCoordinator> turn = UXTransitionCoordinator::makeForRotation(
        window.get(), UXInterfaceOrientationPortrait, UXInterfaceOrientationLandscapeLeft);
    controller->viewWillTransitionToSize_withTransitionCoordinator({480, 320}, turn.get());
    EXPECT_TRUE(controller->isRotating());
    turn->runAnimationsAndCompleteAfterDuration();
    OBTestPump::runFor(UXTransitionCoordinator::rotationDuration);
    EXPECT_FALSE(controller->isRotating());
}

TEST_F(VXViewControllerTest, BrokenContractsAreReportedAndQueueNothing) {
    Ref<UXWindow> window = makeVisibleWindow({320, 480});
    Ref<VXViewController> container = VXViewController::make();
    window->setRootViewController(container.get());
    Ref<UXViewController> a = UXViewController::make();
    Ref<UXViewController> stranger = UXViewController::make();
    OBAssertionCapture capture;
    EXPECT_EQ(container->transitionFromViewController_toViewController_transition_reverse(a.get(), nullptr, nullptr, false),
              nullptr);
    EXPECT_TRUE(capture.contains("Invalid parameter not satisfying: toViewController"));
    EXPECT_EQ(container->transitionFromViewController_toViewController_transition_reverse(a.get(), a.get(), nullptr, false),
              nullptr);
    EXPECT_TRUE(capture.contains("fromViewController must not be equal to toViewController"));
    EXPECT_TRUE(container->pendingTransitions().empty());

    // An outgoing controller that is not a child stops the firing with the parent it has.
    container->transitionFromViewController_toViewController_transition_reverse(a.get(), stranger.get(), nullptr, false);
    EXPECT_TRUE(capture.contains("fromViewController.parentViewController == (null) when it should be"));
    EXPECT_EQ(stranger->parentViewController(), nullptr);
}

TEST_F(VXViewControllerTest, QueueHoldsTouchesAndRotationUntilItDrains) {
    Ref<UXWindow> window = makeVisibleWindow({320, 480});
    Ref<VXViewController> container = VXViewController::make();
    window->setRootViewController(container.get());
    Ref<UXViewController> a = UXViewController::make(), b = UXViewController::make();
    container->addChildViewController(a.get());
    container->view()->addSubview(a->view());
    Ref<VXSlideTransition> turnable = VXSlideTransition::make();
    turnable->setShouldAllowInterfaceRotation(true);
    container->transitionFromViewController_toViewController_transition_reverse(a.get(), b.get(), turnable.get(), false);
    EXPECT_FALSE(container->view()->isUserInteractionEnabled());
    EXPECT_TRUE(container->shouldAutorotate());
    EXPECT_EQ(container->currentTransition(), container->pendingTransitions().front().get());
    OBTestPump::runFor(0.3);
    EXPECT_TRUE(container->view()->isUserInteractionEnabled());
    EXPECT_EQ(container->currentTransition(), nullptr);
    EXPECT_EQ(b->view()->superview(), container->view());
}

TEST_F(VXViewControllerTest, AppearanceWrappersReachTheController) {
    Ref<UXWindow> window = makeVisibleWindow({320, 480});
    Ref<VXViewController> parent = VXViewController::make();
    window->setRootViewController(parent.get());
    Ref<VXViewController> child = VXViewController::make();
    parent->addChildViewController(child.get());
    obSend<void>(child.get(), OB_SEL("spi_beginAppearanceTransition:animated:"), true, false);
    EXPECT_TRUE(child->isVisible());
    spi_cancelBeginAppearanceTransition(child.get());
    EXPECT_FALSE(child->isVisible());
    spi_beginAppearanceTransition_animated(child.get(), true, false);
    spi_endAppearanceTransition(child.get());
    EXPECT_TRUE(child->isVisible());
    spi_setInterfaceOrientation(child.get(), UXInterfaceOrientationLandscapeLeft);
    EXPECT_EQ(child->interfaceOrientation(), UXInterfaceOrientationLandscapeLeft);
    spi_updateTraitsIfNecessary(child.get());
}
