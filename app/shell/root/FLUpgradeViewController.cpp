/*
 * Shows the launch picture as a child controller's view, with the spinner view as this
 * controller's own view above it. Loading the view sets the picture and starts a one-shot timer
 * that later tells the spinner to show. A size change rebuilds the picture from the storyboard,
 * alongside the transition where there is one. The storyboard scene is built in code and
 * registered with the class, which must happen before the first view loads.
 */
#include "app/shell/root/FLUpgradeViewController.h"

#include "app/shell/root/FLProgressHUDView.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBTimer.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXApplicationDelegate.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXStoryboard.h"
#include "platform/ui/UXTransitionCoordinator.h"
#include "platform/ui/UXWindow.h"

OB_REGISTERS(FLUpgradeViewController);

namespace {

constexpr std::string_view kLaunchScreen = "LaunchScreen";
constexpr GFFloat kTopBarHeight = 64;
constexpr GFFloat kTabBarHeight = 49;
constexpr uint64_t kFlexibleSize = UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight;

// The app window's bounds, or the main screen's when there is no application, delegate or window
// yet.
GFRect windowBounds() {
    UXApplication* application = UXApplication::sharedApplication();
    UXApplicationDelegate* delegate = application ? application->delegate() : nullptr;
    if (UXWindow* window = delegate ? delegate->window() : nullptr) return window->bounds();
    return UXScreen::mainScreen()->bounds();
}

// The launch picture: the library's empty frame, its bars above and below a white page.
UXNibContents launchScene(OBObject*, const OBDictionary&) {
    // Measured on the screen as it is now, so each new instance fits the current orientation.
    const GFRect area = UXScreen::mainScreen()->bounds();
    Ref<UXView> page = UXView::make(area);
    page->setBackgroundColor(UXColor::whiteColor());
    const Ref<UXColor> bar = UXColor::colorWithWhite_alpha(0.97, 1);
    Ref<UXView> top = UXView::make(GFRectMake(0, 0, area.size.width, kTopBarHeight));
    // The flexible bottom margin keeps this bar at the top as the page grows.
    top->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleBottomMargin);
    // On a screen 667 high the lower bar starts at 667 - 49 = 618, and its flexible top margin
    // holds it to the bottom edge.
    Ref<UXView> bottom = UXView::make(GFRectMake(0, area.size.height - kTabBarHeight, area.size.width, kTabBarHeight));
    bottom->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleTopMargin);
    for (UXView* edge : {top.get(), bottom.get()}) {
        edge->setBackgroundColor(bar);
        page->addSubview(edge);
    }
    Ref<UXViewController> controller = UXViewController::make();
    controller->setView(page.get());
    return UXNibContents{{Ref<OBObject>(controller)}, {}};
}

}  // namespace

FLUpgradeViewController::~FLUpgradeViewController() {
    // Asks only for a view already loaded: view() would load one just to remove it.
    if (UXView* shown = viewIfLoaded()) shown->removeFromSuperview();
}

void FLUpgradeViewController::impl_loadView() {
    Ref<FLProgressHUDView> hud = FLProgressHUDView::make(windowBounds());
    hud->setAutoresizingMask(kFlexibleSize);
    // Must come before the picture is set, since that code calls view(), which needs the view in
    // place.
    setView(hud.get());
    _setBackgroundImage();
    // The spinner comes only when the wait lasts.
    Weak<FLProgressHUDView> weak(hud.get());
    // The timer holds the view weakly, so a screen that goes away within the delay is not kept
    // alive, and the timer then does nothing.
    OBTimer::scheduledTimerWithTimeInterval_repeats_block(kSpinnerDelay, false, [weak](OBTimer*) {
        if (Ref<FLProgressHUDView> view = weak.lock()) view->showMessage();
    });
}

uint64_t FLUpgradeViewController::impl_supportedInterfaceOrientations() { return UXInterfaceOrientationMaskAll; }

void FLUpgradeViewController::impl_viewWillTransitionToSize(GFSize size, OBObject* coordinator) {
    obSendSuper<void>(this, obClassOf<UXViewController>(), OB_SEL("viewWillTransitionToSize:withTransitionCoordinator:"), size,
                      coordinator);
    // Weak, since the transition may run the block after this controller has gone.
    Weak<FLUpgradeViewController> weak(this);
    auto again = [weak](UXViewControllerTransitionCoordinatorContext*) {
        if (Ref<FLUpgradeViewController> self = weak.lock()) self->_setBackgroundImage();
    };
    auto* transition = dynamic_cast<UXTransitionCoordinator*>(coordinator);
    // Without a coordinator, or when it does not accept the animation, the picture is replaced at
    // once.
    if (!transition || !transition->animateAlongsideTransition_completion(again, nullptr)) again(nullptr);
}

void FLUpgradeViewController::_setBackgroundImage() {
    Ref<UXStoryboard> storyboard = UXStoryboard::storyboardWithName_bundle(kLaunchScreen, nullptr);
    Ref<UXViewController> launch = storyboard ? storyboard->instantiateInitialViewController() : nullptr;
    // Leaves before any child is removed, so a picture already up stays when a new one cannot be
    // made.
    if (!launch) {
        static const Ref<OBLog> log = OBLog::logWithSubsystem_category("Folians", "welcome");
        log->error("No launch screen in this program: the waiting screen shows its spinner alone");
        return;
    }
    // The earlier picture goes: a new one replaces it, under the spinner's square.
    const std::vector<Ref<UXViewController>> earlier = childViewControllers();
    // Goes through a copy, because removing a child changes the controller's own list. At the
    // first load the list is empty.
    for (const Ref<UXViewController>& child : earlier) {
        // The containment order: tell the child it is leaving, take its view out, then drop it.
        // Adding below mirrors this, with the notice to the child coming last.
        child->willMoveToParentViewController(nullptr);
        if (UXView* shown = child->viewIfLoaded()) shown->removeFromSuperview();
        child->removeFromParentViewController();
    }
    addChildViewController(launch.get());
    UXView* picture = launch->view();
    picture->setFrame(view()->bounds());
    picture->setAutoresizingMask(kFlexibleSize);
    // Index 0 is the back, so the spinner's square stays in front even when it was built before
    // this picture.
    view()->insertSubview_atIndex(picture, 0);
    launch->didMoveToParentViewController(this);
    // Makes the spinner view lay out again, which moves its square to the height for the new
    // orientation.
    view()->setNeedsLayout();
}

void FLUpgradeViewController::obRegister(OBRegistry& r) {
    using C = FLUpgradeViewController;
    UXStoryboard::registerScene(std::string(kLaunchScreen), "launch", &launchScene, true);
    r.def<C, UXViewController>("FLUpgradeViewController")
        .exposed("_setBackgroundImage", &C::_setBackgroundImage)
        .dispatched("loadView", &C::impl_loadView)
        .dispatched("supportedInterfaceOrientations", &C::impl_supportedInterfaceOrientations)
        .dispatched("viewWillTransitionToSize:withTransitionCoordinator:", &C::impl_viewWillTransitionToSize);
}
