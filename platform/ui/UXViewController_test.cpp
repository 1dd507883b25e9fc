/*
 * Puts view controllers through windows, containers, rotation, presentation and the status bar,
 * and checks which callbacks they hear and in what order. A recording subclass is bound by
 * selector to the object runtime and appends "name event" strings to a list in the fixture. Most
 * tests clear that list, act, and compare it whole, so a missing, extra or misplaced call fails
 * alike. The classes have to be registered before a controller is made, which the fixture's set-up
 * does. Device model and screen orientation are shared by the whole process, so the fixture sets
 * the one before a test and resets the other after it.
 */
#include "platform/ui/UXViewController.h"

#include "platform/core/OBKeyValueObservation.h"
#include "platform/core/OBRuntime.h"
#include "platform/system/PSDevice.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXLayoutGuide.h"
#include "platform/ui/UXNavigationController.h"
#include "platform/ui/UXTabBarController.h"
#include "platform/ui/UXView.h"

namespace {

// Writes every callback it hears into a list it may share with others.
class TController : public UXViewController {
public:
    TController() = default;
    std::string name = "vc";
    // Borrowed: it points at the fixture's list, which outlives the controllers a test holds in
    // locals. Null turns recording off.
    std::vector<std::string>* log = nullptr;
    // The answer to "shouldAutomaticallyForwardAppearanceMethods". With false, placing a child's
    // view sends the child no appearance calls, and the test has to begin and end them itself.
    bool forwards = true;
    void note(const std::string& s) {
        if (log) log->push_back(name + " " + s);
    }
    void impl_viewDidLoad() { note("viewDidLoad"); }
    void impl_viewWillAppear(bool) { note("viewWillAppear"); }
    void impl_viewDidAppear(bool) { note("viewDidAppear"); }
    void impl_viewWillDisappear(bool) { note("viewWillDisappear"); }
    void impl_viewDidDisappear(bool) { note("viewDidDisappear"); }
    void impl_willMove(UXViewController* p) { note(p ? "willMoveToParent" : "willMoveToParent(nil)"); }
    void impl_didMove(UXViewController* p) { note(p ? "didMoveToParent" : "didMoveToParent(nil)"); }
    // The argument is ignored and the controller's own traits are read, so the entry tells the
    // width class in force at the time of the call. Whatever is not regular is written as compact.
    void impl_traits(UXTraitCollection*) {
        note(traitCollection()->horizontalSizeClass() == UXUserInterfaceSizeClassRegular ? "traits regular width"
                                                                                       : "traits compact width");
    }
    // The entry is written before super is called, so a parent's line stands ahead of what its
    // children write while super passes the size on. The casts drop fractions: 812.5 would be
    // logged as 812.
    void impl_size(GFSize size, OBObject* coordinator) {
        note("size " + std::to_string(int(size.width)) + "x" + std::to_string(int(size.height)));
        obSendSuper<void>(this, obClassOf<UXViewController>(), obSel("viewWillTransitionToSize:withTransitionCoordinator:"),
                          size, coordinator);
    }
    void impl_memory() { note("memory warning"); }
    bool impl_forwards() { return forwards; }
    // A plain field, so a test can change the answer while the controller is on screen, as the
    // refused-rotation test does.
    uint64_t orientations = UXInterfaceOrientationMaskAllButUpsideDown;
    uint64_t impl_orientations() { return orientations; }
    UXStatusBarStyle style = UXStatusBarStyleDefault;
    bool hidesStatusBar = false;
    UXStatusBarStyle impl_style() { return style; }
    bool impl_hidesStatusBar() { return hidesStatusBar; }
};

// The set-up calls this before each test, but the initializer of the function's static runs once
// per process, so the class is defined a single time. The impl_ methods are not marked override:
// the selector strings here are what connects them to the toolkit's calls, and a callback left out
// of the list would go unrecorded.
void registerTestClasses() {
    static bool once = [] {
        OBRegistry::shared()
            .def<TController, UXViewController>("TController")
            .dispatched("viewDidLoad", &TController::impl_viewDidLoad)
            .dispatched("viewWillAppear:", &TController::impl_viewWillAppear)
            .dispatched("viewDidAppear:", &TController::impl_viewDidAppear)
            .dispatched("viewWillDisappear:", &TController::impl_viewWillDisappear)
            .dispatched("viewDidDisappear:", &TController::impl_viewDidDisappear)
            .dispatched("willMoveToParentViewController:", &TController::impl_willMove)
            .dispatched("didMoveToParentViewController:", &TController::impl_didMove)
            .dispatched("traitCollectionDidChange:", &TController::impl_traits)
            .dispatched("viewWillTransitionToSize:withTransitionCoordinator:", &TController::impl_size)
            .dispatched("didReceiveMemoryWarning", &TController::impl_memory)
            .dispatched("shouldAutomaticallyForwardAppearanceMethods", &TController::impl_forwards)
            .dispatched("supportedInterfaceOrientations", &TController::impl_orientations)
            .dispatched("preferredStatusBarStyle", &TController::impl_style)
            .dispatched("prefersStatusBarHidden", &TController::impl_hidesStatusBar);
        return true;
    }();
    (void)once;
}

class UXViewControllerTest : public UXToolkitTest {
protected:
    void SetUp() override {
        registerTestClasses();
        // The sizes expected below, such as 812x375 after a turn, are those of this phone model.
        PSDevice::currentDevice()->setModel(PSDeviceModel::phone());
    }
    // Some tests turn the shared main screen. Without the reset the next test would start in
    // landscape and its portrait expectations would fail.
    void TearDown() override {
        UXScreen::mainScreen()->setInterfaceOrientation(UXInterfaceOrientationPortrait);
        UXToolkitTest::TearDown();
    }
    // Controllers made here write to the same list, which makes the order between parent and child
    // visible; the name tells their entries apart.
    Ref<TController> controller(std::string name) {
        Ref<TController> c = UXViewController::makeController<TController>();
        c->name = std::move(name);
        c->log = &log;
        return c;
    }
    // A visible parent that forwards appearance by hand, with a child added (its view not yet placed).
    struct HandForwarding {
        // The order of these members counts: handForwarding() fills them by position and the tests
        // unpack them by position as parent, child, window. The references also keep all three
        // alive for the length of the test.
        Ref<TController> parent, child;
        Ref<UXWindow> window;
    };
    HandForwarding handForwarding() {
        HandForwarding f{controller("parent"), controller("child"), UXWindow::make()};
        // Cleared before the window shows the parent, so automatic forwarding is already off when
        // the child arrives. The child's view is not loaded here; that happens when a test first
        // asks for it. By the time this returns, the log holds the parent's own appearance and the
        // child's move, so callers clear it before they compare.
        f.parent->forwards = false;
        f.window->setRootViewController(f.parent.get());
        f.window->makeKeyAndVisible();
        f.parent->addChildViewController(f.child.get());
        return f;
    }
    std::vector<std::string> log;
};

}  // namespace

TEST_F(UXViewControllerTest, RootControllerAppearsWithItsWindow) {
    Ref<TController> root = controller("root");
    Ref<UXWindow> window = UXWindow::make();
    window->setRootViewController(root.get());
    EXPECT_EQ(log, std::vector<std::string>{"root viewDidLoad"});  // loaded, but the window is not shown yet
    window->makeKeyAndVisible();
    // Hiding the window is enough to send the disappearing pair; the root controller stays set.
    window->setHidden(true);
    EXPECT_EQ(log, (std::vector<std::string>{"root viewDidLoad", "root viewWillAppear", "root viewDidAppear",
                                             "root viewWillDisappear", "root viewDidDisappear"}));
    // The controller's view was given no frame by the test: becoming the root is what made it fill
    // the window.
    GFRect f = root->view()->frame();
    EXPECT_TRUE(GFRectEqualToRect(f, window->bounds()));
}

// A pop-over's controller set as the presented status-bar view controller of the status-bar controlling window's
// root decides the status bar while it is set; cleared by name (as a closing pop-over does), the root decides again.
TEST_F(UXViewControllerTest, APresentedStatusBarControllerDecidesTheStatusBarWhileSet) {
    Ref<TController> root = controller("root"), popover = controller("popover");
    popover->style = UXStatusBarStyleLightContent;
    popover->hidesStatusBar = true;
    Ref<UXWindow> window = UXWindow::make();
    window->setRootViewController(root.get());
    window->makeKeyAndVisible();
    Ref<UXApplication> app = UXApplication::make();
    // Asked by name and compared as a plain object pointer. The window was made key before the
    // application object existed, and still has to be found.
    EXPECT_EQ(obSendBoxed(app.get(), obSel("statusBarControllingWindow")).object().get(), static_cast<OBObject*>(window.get()));
    EXPECT_EQ(root->childViewControllerForStatusBarStyle(), nullptr);
    // Changes what the root answers for both style and hiding. The application's own state is read
    // only after updateStatusBarAppearance() has run, here and again after the clearing.
    root->setPresentedStatusBarViewController(popover.get());
    EXPECT_EQ(root->childViewControllerForStatusBarStyle(), popover.get());
    EXPECT_EQ(root->childViewControllerForStatusBarHidden(), popover.get());
    // What the application applies from the key window's root.
    app->updateStatusBarAppearance();
    EXPECT_EQ(app->statusBarStyle(), UXStatusBarStyleLightContent);
    EXPECT_TRUE(app->isStatusBarHidden());
    // An empty OBValue stands for nil in a boxed send, so this clears the controller through the
    // message instead of the C++ setter.
    obSendBoxed(root.get(), obSel("setPresentedStatusBarViewController:"), {OBValue()});
    EXPECT_FALSE(root->presentedStatusBarViewController());
    app->updateStatusBarAppearance();
    EXPECT_EQ(app->statusBarStyle(), UXStatusBarStyleDefault);
    EXPECT_FALSE(app->isStatusBarHidden());
    window->setHidden(true);
}

TEST_F(UXViewControllerTest, ChildAddedAndRemovedHearsItsCallbacksInOrder) {
    Ref<TController> parent = controller("parent");
    Ref<UXWindow> window = UXWindow::make();
    window->setRootViewController(parent.get());
    window->makeKeyAndVisible();
    log.clear();

    Ref<TController> child = controller("child");
    // Sends "willMoveToParent" by itself, while the matching "didMoveToParent" is the caller's job
    // once the view is placed. Removal is the mirror image: the caller announces the move to nil,
    // and removeFromParentViewController() sends the closing call.
    parent->addChildViewController(child.get());
    // The first call to child->view() loads the view, hence "viewDidLoad" ahead of the appearance
    // calls. The parent is already visible and forwards automatically, so both "viewWillAppear"
    // and "viewDidAppear" arrive before the next line runs.
    parent->view()->addSubview(child->view());
    child->didMoveToParentViewController(parent.get());
    EXPECT_EQ(child->parentViewController(), parent.get());

    child->willMoveToParentViewController(nullptr);
    child->view()->removeFromSuperview();
    child->removeFromParentViewController();
    EXPECT_EQ(log, (std::vector<std::string>{"child willMoveToParent", "child viewDidLoad", "child viewWillAppear",
                                             "child viewDidAppear", "child didMoveToParent",
                                             "child willMoveToParent(nil)", "child viewWillDisappear",
                                             "child viewDidDisappear", "child didMoveToParent(nil)"}));
    EXPECT_TRUE(parent->childViewControllers().empty());
    EXPECT_FALSE(child->parentViewController());
}

TEST_F(UXViewControllerTest, ContainerThatForwardsByHandDrivesItsChildren) {
    auto [parent, child, window] = handForwarding();
    log.clear();
    // The parent is visible, yet only the load is heard, because it declined automatic forwarding.
    parent->view()->addSubview(child->view());
    EXPECT_EQ(log, std::vector<std::string>{"child viewDidLoad"});
    // Begin sends "viewWillAppear" and end sends "viewDidAppear". Begins in the same direction do
    // not nest: two of them are closed by one end, with one entry for each callback.
    child->beginAppearanceTransition_animated(true, true);
    child->beginAppearanceTransition_animated(true, true);  // a second begin changes nothing
    child->endAppearanceTransition();
    EXPECT_EQ(log, (std::vector<std::string>{"child viewDidLoad", "child viewWillAppear", "child viewDidAppear"}));
}

TEST_F(UXViewControllerTest, RotationTellsTheSizeThenTheTraits) {
    Ref<TController> root = controller("root");
    Ref<TController> child = controller("child");
    Ref<UXWindow> window = UXWindow::make();
    window->setRootViewController(root.get());
    // The child is attached before the window shows, so the appearance entries of both are in the
    // log by the time it is cleared and only the rotation's remain.
    root->addChildViewController(child.get());
    root->view()->addSubview(child->view());
    child->didMoveToParentViewController(root.get());
    window->makeKeyAndVisible();
    log.clear();
    EXPECT_TRUE(window->rotateToInterfaceOrientation(UXInterfaceOrientationLandscapeLeft));
    // Two size entries and two trait entries are the least expected. The ASSERT ends the test here
    // if there are fewer, since log[0] and log[1] below would otherwise read past the end.
    ASSERT_GE(log.size(), 4u);
    EXPECT_EQ(log[0], "root size 812x375");
    EXPECT_EQ(log[1], "child size 812x375");
    EXPECT_EQ(root->traitCollection()->verticalSizeClass(), UXUserInterfaceSizeClassCompact);
    // Only the size entries are pinned to places, parent first. The trait entries may come in
    // either order and anywhere in the list.
    EXPECT_NE(std::find(log.begin(), log.end(), "root traits regular width"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "child traits regular width"), log.end());
    EXPECT_TRUE(GFSizeEqualToSize(root->view()->bounds().size, {812, 375}));
    // Upside down is not for phones.
    EXPECT_FALSE(window->rotateToInterfaceOrientation(UXInterfaceOrientationPortraitUpsideDown));
}

TEST_F(UXViewControllerTest, OverriddenTraitsReachTheChildAndMemoryWarningsEveryController) {
    Ref<TController> root = controller("root");
    Ref<TController> child = controller("child");
    root->addChildViewController(child.get());
    root->view()->addSubview(child->view());
    log.clear();
    // The override is for one child only: the root writes no entry and keeps its own traits. The
    // child hears of it without the test asking for a layout pass.
    root->setOverrideTraitCollection_forChildViewController(
        UXTraitCollection::traitCollectionWithHorizontalSizeClass(UXUserInterfaceSizeClassRegular).get(), child.get());
    EXPECT_EQ(child->traitCollection()->horizontalSizeClass(), UXUserInterfaceSizeClassRegular);
    EXPECT_EQ(log, std::vector<std::string>{"child traits regular width"});
    log.clear();
    Ref<UXApplication> app = UXApplication::make();
    // No window was made in this test, so the warning reaches controllers that are not on screen,
    // the parent before its child.
    app->deliverMemoryWarning();
    EXPECT_EQ(log, (std::vector<std::string>{"root memory warning", "child memory warning"}));
}

TEST_F(UXViewControllerTest, ACancelledBeginSendsTheOppositeCallsAndTheWrappersReachTheirTargets) {
    auto [parent, child, window] = handForwarding();
    parent->view()->addSubview(child->view());
    log.clear();
    child->cancelBeginAppearanceTransition();  // nothing begun: nothing sent
    // Sent by selector so that the runtime's entry is exercised as well as the C++ method.
    // Cancelling after "viewWillAppear" sends "viewWillDisappear" and "viewDidDisappear", which
    // completes the turnabout; no end call follows.
    obSend<void>(child.get(), obSel("beginAppearanceTransition:animated:"), true, false);
    obSend<void>(child.get(), obSel("cancelBeginAppearanceTransition"));
    EXPECT_EQ(log, (std::vector<std::string>{"child viewWillAppear", "child viewWillDisappear", "child viewDidDisappear"}));
    EXPECT_FALSE(child->isVisible());
    // Brings the child to a settled visible state, so that the next cancel starts from a
    // disappearance and has to lead back to visible.
    child->beginAppearanceTransition_animated(true, false);
    child->endAppearanceTransition();
    log.clear();
    child->beginAppearanceTransition_animated(false, false);
    child->cancelBeginAppearanceTransition();
    EXPECT_EQ(log, (std::vector<std::string>{"child viewWillDisappear", "child viewWillAppear", "child viewDidAppear"}));
    EXPECT_TRUE(child->isVisible());

    // The orientation set on a controller reaches its children; unset, it is the screen's.
    EXPECT_EQ(child->interfaceOrientation(), UXInterfaceOrientationPortrait);
    // Set on the parent only; the child has no orientation of its own and reads its parent's.
    obSend<void>(parent.get(), obSel("setInterfaceOrientation:"), UXInterfaceOrientationLandscapeLeft);
    EXPECT_EQ(child->interfaceOrientation(), UXInterfaceOrientationLandscapeLeft);

    // Traits brought up to date at once: an override for the child is reported without a layout pass.
    log.clear();
    parent->setOverrideTraitCollection_forChildViewController(
        UXTraitCollection::traitCollectionWithHorizontalSizeClass(UXUserInterfaceSizeClassRegular).get(), child.get());
    // The whole-list comparison that follows allows one entry, so the override and this explicit
    // update together may tell the child just once.
    obSend<void>(child.get(), obSel("_updateTraitsIfNecessary"));
    EXPECT_EQ(log, std::vector<std::string>{"child traits regular width"});
}

TEST_F(UXViewControllerTest, ARotationRefusedEarlierHappensWhenAttemptedAgain) {
    Ref<UXApplication> app = UXApplication::make();
    Ref<TController> root = controller("root");
    root->orientations = UXInterfaceOrientationMaskPortrait;
    Ref<UXWindow> window = UXWindow::make();
    window->setRootViewController(root.get());
    window->makeKeyAndVisible();
    // The device's orientation is recorded even though the root's mask keeps the screen in
    // portrait. That record is what the later attempt works from.
    app->deliverDeviceOrientation(UXInterfaceOrientationLandscapeLeft);
    EXPECT_EQ(UXScreen::mainScreen()->interfaceOrientation(), UXInterfaceOrientationPortrait);
    EXPECT_EQ(app->deviceOrientation(), UXInterfaceOrientationLandscapeLeft);
    root->orientations = UXInterfaceOrientationMaskAllButUpsideDown;
    OBClass* cls = obClassOf<UXViewController>();
    // A class message: the receiver is the class object, not a controller. The test reads the
    // screen again only after this, with the wider mask in place.
    obSend<void>(cls, obSel("attemptRotationToDeviceOrientation"));
    EXPECT_EQ(UXScreen::mainScreen()->interfaceOrientation(), UXInterfaceOrientationLandscapeLeft);
    app->deliverDeviceOrientation(UXInterfaceOrientationPortrait);
}

TEST_F(UXViewControllerTest, DismissalByTransitionCodeAnimatesForNineAndNotForSix) {
    Ref<UXWindow> window = makeVisibleWindow(UXScreen::mainScreen()->bounds().size);
    Ref<TController> root = controller("root");
    window->setRootViewController(root.get());
    window->layoutIfNeeded();
    struct Case {
        int64_t code;
        // Whether the completion is expected to have run after the first 0.01 seconds.
        bool immediate;
    } cases[] = {{UXViewController::dismissalTransitionNone, true}, {UXViewController::dismissalTransitionCoverVertical, false}};
    for (const auto& c : cases) {
        Ref<TController> shown = controller("shown");
        root->presentViewController_animated_completion(shown.get(), false);
        // Waits until the controller is visible and its transition coordinator is gone, so the
        // dismissal does not begin inside the presentation's own transition.
        OBTestPump::runUntil([&] { return shown->isVisible() && !shown->transitionCoordinator(); });
        bool done = false;
        shown->dismissViewControllerWithTransition_completion(c.code, [&] { done = true; });
        // Long enough for the unanimated dismissal to complete and too short for the animated one.
        // The further 0.5 seconds let both finish, and the root must then present nothing, because
        // the next case presents from it again.
        OBTestPump::runFor(0.01);
        EXPECT_EQ(done, c.immediate) << c.code;
        OBTestPump::runFor(0.5);
        EXPECT_TRUE(done) << c.code;
        EXPECT_FALSE(root->presentedViewController());
    }
}

TEST_F(UXViewControllerTest, LayoutGuidesMeasureTheBarsAboveAndBelow) {
    Ref<UXWindow> window = makeVisibleWindow(UXScreen::mainScreen()->bounds().size);
    Ref<TController> content = controller("content");
    EXPECT_EQ(content->topLayoutGuide()->length(), 0);  // no view yet
    Ref<UXNavigationController> nav = UXNavigationController::makeWithRootViewController(content.get());
    Ref<UXTabBarController> tabs = UXTabBarController::make();
    // The content sits in a navigation controller inside a tab bar controller, so one bar lies
    // above it and one below. Each guide measures the screen's inset plus that bar's height, and
    // only after the layout pass below.
    tabs->setViewControllers({nav});
    window->setRootViewController(tabs.get());
    window->layoutIfNeeded();
    GFEdgeInsets screen = window->windowSafeAreaInsets();
    EXPECT_EQ(content->topLayoutGuide()->length(), screen.top + UXNavigationBar::height);
    EXPECT_EQ(content->bottomLayoutGuide()->length(), screen.bottom + UXTabBar::height);
    // Both routes must hand out the same guide object, not merely one of equal length.
    EXPECT_EQ(obSend<UXLayoutGuide*>(content.get(), obSel("bottomLayoutGuide")), content->bottomLayoutGuide());
}

TEST_F(UXViewControllerTest, TheOldPopoverSizeIsObservable) {
    Ref<TController> c = controller("c");
    std::vector<GFFloat> heard;
    // The handler reads the size back from the controller instead of the change dictionary, so the
    // new value has to be stored before observers are told. Registering reports nothing, because
    // only new values were asked for: two sets give exactly two heights, 200 and 240.
    auto token = obObserve(c.get(), "contentSizeForViewInPopover", OBKeyValueObservingOptionNew,
                           [&](OBObject*, const OBDictionary&) { heard.push_back(c->contentSizeForViewInPopover().height); });
    c->setContentSizeForViewInPopover({320, 200});
    c->setContentSizeForViewInPopover({320, 240});
    EXPECT_EQ(heard, (std::vector<GFFloat>{200, 240}));
}
