/*
 * Drives a navigation controller with one root in a visible 320 by 480 window and checks both
 * halves of its state: the stack, which changes within the call, and the shown top, the views and
 * the delegate's notices, which change as the queue advances. The fixture builds the same starting
 * point for each test, and a recording delegate turns notices into strings. Time moves through
 * OBTestPump: a drain is enough for unanimated swaps, while animated ones get a run of 0.3
 * seconds. Misuse is checked by the assertion text or the exception it raises.
 */
#include "app/mediacore/controllers/VXTransitioningNavigationController.h"

#include "app/mediacore/controllers/UXViewController+VXTransitioningNavigationController.h"
#include "app/mediacore/controllers/VXCrossfadeTransition.h"
#include "app/mediacore/controllers/VXSlideTransition.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXWindow.h"

namespace {
// Records what the navigation controller tells it.
class TNavigationDelegate : public OBObject, public VXTransitioningNavigationControllerDelegate {
public:
    // Notices in order of arrival, such as "will A animated"; an unanimated one carries no suffix,
    // so one string comparison covers the order, the controller and the flag.
    std::vector<std::string> heard;
    void navigationController_willShowViewController_animated(VXTransitioningNavigationController*, UXViewController* c,
                                                              bool animated) override {
        heard.push_back("will " + c->title() + (animated ? " animated" : ""));
    }
    void navigationController_didShowViewController_animated(VXTransitioningNavigationController*, UXViewController* c,
                                                             bool animated) override {
        heard.push_back("did " + c->title() + (animated ? " animated" : ""));
    }
};

// The static's initializer runs once per process, however many tests call this from SetUp. The
// selectors must match the delegate protocol's exactly, since a notice is sent only when the
// delegate answers its selector.
void registerTestClasses() {
    static bool once = [] {
        OBRegistry::shared()
            .def<TNavigationDelegate, OBObject>("TNavigationDelegate")
            .adopts("VXTransitioningNavigationControllerDelegate")
            .exposed("navigationController:willShowViewController:animated:",
                     &TNavigationDelegate::navigationController_willShowViewController_animated)
            .exposed("navigationController:didShowViewController:animated:",
                     &TNavigationDelegate::navigationController_didShowViewController_animated);
        return true;
    }();
    (void)once;
}
}  // namespace

class VXTransitioningNavigationControllerTest : public UXToolkitTest {
protected:
    // Registration comes first so that the delegate's selectors are known before it is attached.
    // Showing the root leaves `heard` empty, which the exact comparison after the first push
    // relies on.
    void SetUp() override {
        registerTestClasses();
        window = makeVisibleWindow({320, 480});
        root = named("root");
        nav = VXTransitioningNavigationController::makeWithRootViewController(root.get());
        nav->setDelegate(delegate.get());
        window->setRootViewController(nav.get());
        commit();
    }
    // Gives transitions a test left running time to finish while the window and controllers still
    // exist; the slide test, for one, ends just after starting a pop.
    void TearDown() override {
        OBTestPump::runFor(5);
        UXToolkitTest::TearDown();
    }
    static Ref<VXViewController> named(const char* title) {
        Ref<VXViewController> c = VXViewController::make();
        c->setTitle(title);
        return c;
    }
    // True only for a loaded view placed directly in the navigation controller's view. Being a
    // child controller is not enough: a covered one keeps its parent but has no place on screen.
    bool shows(UXViewController* c) const { return c->isViewLoaded() && c->view()->superview() == nav->view(); }

    Ref<UXWindow> window;
    Ref<VXViewController> root;
    Ref<VXTransitioningNavigationController> nav;
    // The fixture owns the delegate because the navigation controller keeps only a weak reference
    // to it.
    Ref<TNavigationDelegate> delegate = adopt(new TNavigationDelegate());
};

TEST_F(VXTransitioningNavigationControllerTest, PushesRunThroughTheQueueOneAfterTheOther) {
    EXPECT_TRUE(shows(root.get()));
    Ref<VXViewController> a = named("A"), b = named("B");
    nav->pushViewController_animated(a.get(), true);
    nav->pushViewController_animated(b.get(), true);
    // The stack changes at once; the top follows the transitions.
    EXPECT_EQ(nav->viewControllers().size(), 3u);
    EXPECT_EQ(nav->topViewController(), root.get());
    EXPECT_EQ(delegate->heard, (std::vector<std::string>{"will A animated"}));
    // 0.3 seconds covers one slide but not two: A's ends and B's begins, so "will B" is heard here
    // and "did B" is not.
    OBTestPump::runFor(0.3);
    EXPECT_EQ(nav->topViewController(), a.get());
    // B's transition starts from A, the top when its turn came.
    EXPECT_EQ(delegate->heard, (std::vector<std::string>{"will A animated", "did A animated", "will B animated"}));
    OBTestPump::runFor(0.3);
    EXPECT_EQ(nav->topViewController(), b.get());
    EXPECT_TRUE(shows(b.get()));
    EXPECT_FALSE(shows(a.get()));
    EXPECT_EQ(transitioningNavigationController(b.get()), nav.get());
    // The root is covered by now but still belongs to the stack, so the lookup finds its
    // container. The navigation controller itself is not its own answer, hence the nil below.
    EXPECT_EQ(transitioningNavigationController(root.get()), nav.get());
    EXPECT_EQ(transitioningNavigationController(nav.get()), nullptr);

    OBAssertionCapture capture;
    // A is still in the stack, under B, so this push is refused and the count stays at root, A and
    // B.
    nav->pushViewController_animated(a.get(), false);
    EXPECT_TRUE(capture.contains("Pushing the same view controller instance more than once is not supported"));
    EXPECT_EQ(nav->viewControllers().size(), 3u);
}

TEST_F(VXTransitioningNavigationControllerTest, PopsRunInReverseWithThePoppedControllersItem) {
    Ref<VXViewController> a = named("A");
    Ref<VXSlideTransition> own = VXSlideTransition::make();
    // The default slide has type 1, so finding 3 on the running pop shows that A's own item was
    // used and that copying it kept the type.
    own->setType(3);
    a->setTransitionItem(own.get());
    nav->pushViewController_animated(a.get(), true);
    OBTestPump::runFor(0.3);
    // Each animated form sets the wish on the item it takes.
    EXPECT_TRUE(own->storedAnimated());
    // This answers the item itself rather than a copy, so asking with false changes the flag on
    // `own`; the animated pop below sets it again.
    Ref<VXViewControllerTransition> popping = nav->popTransition(false);
    EXPECT_EQ(popping.get(), own.get());
    EXPECT_FALSE(own->storedAnimated());

    delegate->heard.clear();
    Ref<UXViewController> popped = nav->popViewControllerAnimated(true);
    EXPECT_EQ(popped.get(), a.get());
    ASSERT_EQ(nav->pendingTransitions().size(), 1u);
    // A running transition stays at the front of the queue until it completes, so the front entry
    // is the pop in progress.
    VXViewControllerTransition* running = nav->pendingTransitions().front().get();
    EXPECT_TRUE(running->reverse());
    EXPECT_EQ(static_cast<VXSlideTransition*>(running)->type(), 3);
    // Popped controllers stay children until the pop's transition ends.
    EXPECT_EQ(a->parentViewController(), nav.get());
    OBTestPump::runFor(0.3);
    EXPECT_EQ(a->parentViewController(), nullptr);
    EXPECT_TRUE(nav->poppedViewControllers().empty());
    EXPECT_EQ(nav->topViewController(), root.get());
    EXPECT_TRUE(shows(root.get()));
    EXPECT_EQ(delegate->heard, (std::vector<std::string>{"will root animated", "did root animated"}));
    // A stack of one pops nothing.
    EXPECT_EQ(nav->popViewControllerAnimated(true), nullptr);
    EXPECT_TRUE(nav->pendingTransitions().empty());
}

TEST_F(VXTransitioningNavigationControllerTest, DefaultSlidesFromTheRightAndBackFromTheLeft) {
    auto* slide = dynamic_cast<VXSlideTransition*>(nav->defaultTransition());
    ASSERT_TRUE(slide);
    EXPECT_EQ(slide->type(), 1);
    Ref<VXViewController> a = named("A");
    nav->pushViewController_animated(a.get(), true);
    OBTestPump::drain();
    // A position is the centre of the layer: at rest 160 in a view 320 wide. The push starts one
    // width to the right, at 480, and the pop brings the root in from one width to the left, at
    // -160. The presentation layer gives the animated value rather than the final one.
    EXPECT_NEAR(a->view()->layer()->presentationLayer()->position().x, 320 + 160, 0.5);
    OBTestPump::runFor(0.3);
    nav->popViewControllerAnimated(true);
    OBTestPump::drain();
    EXPECT_NEAR(root->view()->layer()->presentationLayer()->position().x, -320 + 160, 0.5);
}

TEST_F(VXTransitioningNavigationControllerTest, PopToRootSwapAndReplace) {
    Ref<VXViewController> a = named("A"), b = named("B"), c = named("C");
    // With no transition given the swaps are unanimated, so one drain completes both.
    nav->pushViewController_withTransition(a.get(), nullptr);
    nav->pushViewController_withTransition(b.get(), nullptr);
    OBTestPump::drain();
    EXPECT_EQ(nav->topViewController(), b.get());
    VXTransitioningNavigationController::Stack popped = nav->popToRootViewControllerWithTransition(nullptr);
    ASSERT_EQ(popped.size(), 2u);
    // The popped controllers come in stack order, so A is first and the former top B last.
    EXPECT_EQ(popped[0].get(), a.get());
    OBTestPump::drain();
    EXPECT_EQ(nav->topViewController(), root.get());
    EXPECT_EQ(a->parentViewController(), nullptr);
    EXPECT_TRUE(nav->popToViewController_withTransition(root.get(), nullptr).empty());
    OBAssertionCapture capture;
    EXPECT_TRUE(nav->popToViewController_withTransition(c.get(), nullptr).empty());
    EXPECT_TRUE(capture.contains("Tried to pop to a view controller that doesn't exist."));

    // The first swap answers the root it replaced. C is then the top of the stack, so repeating
    // the swap changes nothing and answers nil.
    EXPECT_EQ(nav->swapTopViewControllerWithViewController_withTransition(c.get(), nullptr).get(), root.get());
    EXPECT_EQ(nav->swapTopViewControllerWithViewController_withTransition(c.get(), nullptr), nullptr);
    OBTestPump::drain();
    EXPECT_EQ(nav->topViewController(), c.get());

    nav->setViewControllers_withTransition({a, b}, VXCrossfadeTransition::make().get());
    EXPECT_EQ(nav->rootViewController(), a.get());
    OBTestPump::runFor(0.3);
    EXPECT_EQ(nav->topViewController(), b.get());
    // An empty stack is refused as a whole, leaving A and B in place.
    nav->setViewControllers_withTransition({}, nullptr);
    EXPECT_TRUE(capture.contains("ViewController must contain atleast one viewController"));
    EXPECT_EQ(nav->viewControllers().size(), 2u);
}

TEST_F(VXTransitioningNavigationControllerTest, StackChangesAreObservableAndTheInitializerIsGuarded) {
    int changes = 0;
    Ref<OBKeyValueObservation> watch =
        obObserve(nav.get(), "viewControllers", OBKeyValueObservingOptionNew,
                  [&](OBObject*, const OBDictionary&) { ++changes; });
    // The temporary reference to A ends with this statement; the stack's own reference keeps the
    // controller alive. One push must count as one change.
    nav->pushViewController_withTransition(named("A").get(), nullptr);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(obSendBoxed(nav.get(), OB_SEL("viewControllers")).array().size(), 2u);
    // Creation without a root throws, whereas the factory given a null root reports an assertion
    // naming the parameter.
    EXPECT_THROW(UXViewController::makeController<VXTransitioningNavigationController>(), OBException);
    OBAssertionCapture capture;
    VXTransitioningNavigationController::makeWithRootViewController(nullptr);
    EXPECT_TRUE(capture.contains("rootViewController"));
}
