/*
 * Tests of the view-controller additions on real controllers in a window: who decides about the
 * tab bar, which children count as visible, and how a dismissal travels upward. The fixture
 * registers a protocol, a controller class that adopts it and a stack delegate that logs what it
 * is asked, since the additions look these up through the registry. A test builds its container
 * tree, puts it in the window with show() where visibility matters, then changes the tree and asks
 * again. Changes to the stack or to presentations are followed by commit() before the result is
 * read.
 */
#include "app/mediacore/imaging/UXViewController+VXAdditions.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXNavigationController.h"
#include "platform/ui/UXNavigationControllerDelegate.h"
#include "platform/ui/UXTabBar.h"
#include "platform/ui/UXTabBarController.h"
#include "platform/ui/UXTesting.h"

namespace {

class TAdoptingController : public UXViewController {
public:
    TAdoptingController() = default;
};

// A navigation delegate that takes the dismissal of its stack's root.
class TStackDelegate : public OBObject, public UXNavigationControllerDelegate {
public:
    std::vector<std::string> log;
    // The stack passed first is ignored; the log keeps only whether a child came and whether the
    // animated flag did. Nothing is dismissed here, so the stack stays as it was.
    void dismissChild(OBObject*, OBObject* child, bool animated) {
        log.push_back(std::string("dismiss root ") + (child ? "child" : "none") + (animated ? " animated" : ""));
    }
};

class VXViewControllerAdditionsTest : public UXToolkitTest {
protected:
    void SetUp() override {
        // The registry is shared by all tests of the process while SetUp runs before each one, so
        // the static's initialiser does the registering a single time. The protocol is entered
        // before the class that adopts it.
        static bool once = [] {
            auto& r = OBRegistry::shared();
            r.protocol("TFinding");
            r.def<TAdoptingController, UXViewController>("TAdoptingController").adopts("TFinding");
            // The additions find the delegate's method by the exposed name, not by the C++ name
            // dismissChild, so this string has to match the one they send.
            r.def<TStackDelegate, OBObject>("TStackDelegate")
                .adopts("UXNavigationControllerDelegate")
                .exposed("vx_navigationController:dismissChildViewController:animated:", &TStackDelegate::dismissChild);
            return true;
        }();
        (void)once;
        window = makeVisibleWindow({320, 480});
    }
    // Puts the controller's view in the visible window and commits. The visibility questions
    // depend on views being in a window, so tests ask them only after this.
    void show(UXViewController* root) {
        window->setRootViewController(root);
        commit();
    }
    Ref<UXWindow> window;
};

}  // namespace

TEST_F(VXViewControllerAdditionsTest, TheTabBarFollowsTheControllerThatDecides) {
    Ref<UXViewController> hiding = UXViewController::make(), plain = UXViewController::make();
    vx_setTabBarVisible(hiding.get(), false);
    EXPECT_FALSE(vx_tabBarVisible(hiding.get()));
    EXPECT_TRUE(vx_tabBarVisible(plain.get()));
    // A container with containment support lets its content decide.
    Ref<UXViewController> container = UXViewController::make();
    container->addChildViewController(plain.get());
    // Containment support is still off, so the child has no say and the container itself is the
    // answer.
    EXPECT_EQ(vx_effectiveViewControllerForTabBarVisibility(container.get()), container.get());
    setContainmentSupport(container.get(), true);
    EXPECT_EQ(vx_effectiveViewControllerForTabBarVisibility(container.get()), plain.get());

    Ref<UXNavigationController> stack = UXNavigationController::makeWithRootViewController(container.get());
    Ref<UXTabBarController> tabs = UXTabBarController::make();
    tabs->setViewControllers({stack});
    show(tabs.get());
    // The chain runs tabs, stack, container, plain: selected tab, top of the stack, last child of
    // the container. The plain controller was never told to hide the bar, so it shows.
    vx_updateTabBarVisibleWithTransitionCoordinator(tabs.get(), nullptr);
    EXPECT_FALSE(tabs->tabBar()->isHidden());

    stack->pushViewController_animated(hiding.get(), false);
    commit();
    // The push changes only the top of the stack, and the chain now ends at the pushed controller.
    // It hides the bar although the tab bar controller and the stack were told nothing.
    EXPECT_EQ(vx_effectiveViewControllerForTabBarVisibility(tabs.get()), hiding.get());
    vx_updateTabBarVisibleWithTransitionCoordinator(tabs.get(), nullptr);
    EXPECT_TRUE(tabs->tabBar()->isHidden());
    stack->popViewControllerAnimated(false);
    commit();
    vx_updateTabBarVisibleWithTransitionCoordinator(tabs.get(), nullptr);
    EXPECT_FALSE(tabs->tabBar()->isHidden());
}

TEST_F(VXViewControllerAdditionsTest, TheFirstVisibleChildAdoptingAProtocol) {
    Ref<UXViewController> root = UXViewController::make();
    Ref<TAdoptingController> hidden = UXViewController::makeController<TAdoptingController>();
    Ref<TAdoptingController> shown = UXViewController::makeController<TAdoptingController>();
    // Both children are added the same way and in this order, so the one to be hidden comes first
    // and a search that ignored visibility would return it.
    for (auto* child : {static_cast<UXViewController*>(hidden.get()), static_cast<UXViewController*>(shown.get())}) {
        root->addChildViewController(child);
        root->view()->addSubview(child->view());
        child->didMoveToParentViewController(root.get());
    }
    show(root.get());
    hidden->view()->setHidden(true);
    EXPECT_EQ(vx_firstVisibleChildConformingToProtocol(root.get(), "TFinding"), shown.get());
    // A name that no controller adopts gives null, even though visible children exist.
    EXPECT_EQ(vx_firstVisibleChildConformingToProtocol(root.get(), "UXNoSuchProtocol"), nullptr);
    std::vector<UXViewController*> all;
    vx_enumerateChildrenConformingToProtocol(root.get(), "TFinding", [&](UXViewController* c, bool*) { all.push_back(c); });
    // Enumeration does not ask about visibility: the hidden child is included, in the order the
    // children were added.
    EXPECT_EQ(all, (std::vector<UXViewController*>{hidden.get(), shown.get()}));
    all.clear();
    vx_enumerateChildrenConformingToProtocol(root.get(), "TFinding", [&](UXViewController* c, bool* stop) {
        all.push_back(c);
        *stop = true;
    });
    // Two controllers match, so a count of one shows that the flag ended the walk after the first
    // call.
    EXPECT_EQ(all.size(), 1u);
}

TEST_F(VXViewControllerAdditionsTest, TheVisibleChildrenOfEachKindOfContainer) {
    using Children = std::vector<Ref<UXViewController>>;
    Ref<UXViewController> root = UXViewController::make(), hidden = UXViewController::make(), shown = UXViewController::make();
    for (UXViewController* child : {hidden.get(), shown.get()}) {
        root->addChildViewController(child);
        root->view()->addSubview(child->view());
        child->didMoveToParentViewController(root.get());
    }
    Ref<UXViewController> first = UXViewController::make(), second = UXViewController::make();
    Ref<UXNavigationController> stack = UXNavigationController::makeWithRootViewController(first.get());
    stack->pushViewController_animated(second.get(), false);
    Ref<UXTabBarController> tabs = UXTabBarController::make();
    // No tab is selected explicitly; the first expectation below relies on the first controller,
    // root, being the selected one.
    tabs->setViewControllers({root, stack});
    show(tabs.get());
    hidden->view()->setHidden(true);
    EXPECT_EQ(vx_visibleChildViewControllers(tabs.get()), Children{root}) << "the selected tab";
    EXPECT_EQ(vx_visibleChildViewControllers(root.get()), Children{shown}) << "the children that show";
    // The stack sits in the tab that is not selected, yet its top is still reported: for a
    // navigation controller the answer comes from the stack and not from whether views are in a
    // window.
    EXPECT_EQ(vx_visibleChildViewControllers(stack.get()), Children{second}) << "the top";
    // A controller without children gives an empty list, not itself.
    EXPECT_TRUE(vx_visibleChildViewControllers(shown.get()).empty());
    EXPECT_EQ(vx_overlayContainerViewController(tabs.get()), nullptr);
}

TEST_F(VXViewControllerAdditionsTest, DismissalFindsItsWayUp) {
    Ref<UXViewController> root = UXViewController::make(), pushed = UXViewController::make();
    Ref<UXNavigationController> stack = UXNavigationController::makeWithRootViewController(root.get());
    Ref<TStackDelegate> delegate = make<TStackDelegate>();
    show(stack.get());
    stack->pushViewController_animated(pushed.get(), false);
    commit();
    // A pushed controller is popped.
    EXPECT_TRUE(vx_dismissAnimated(pushed.get(), false));
    commit();
    EXPECT_EQ(stack->topViewController(), root.get());
    // The root hands it to the stack's delegate when it takes it.
    stack->setDelegate(delegate.get());
    // The root has nothing below it to pop to, so the delegate is asked. The call counts as
    // handled once the delegate takes it, and the animated flag reaches the log unchanged.
    EXPECT_TRUE(vx_dismissAnimated(root.get(), true));
    EXPECT_EQ(delegate->log, (std::vector<std::string>{"dismiss root child animated"}));
    // Nothing above a window's root: nothing happens.
    stack->setDelegate(nullptr);
    // Without a delegate the stack would have to dismiss itself, but it is the window's root and
    // nobody presented it, so the answer is false.
    EXPECT_FALSE(vx_dismissAnimated(root.get(), false));

    // A presented controller is dismissed by its presenter, after its presentation has ended.
    Ref<UXViewController> presented = UXViewController::make();
    stack->presentViewController_animated_completion(presented.get(), true);
    int finished = 0;
    // Asked of the presenter, not of the presented controller: both take part in the presentation,
    // so the block waits for it either way.
    vx_finishOngoingModalTransitionAnimations(stack.get(), [&] { ++finished; });
    commit();
    // The commit starts the animated presentation but does not end it. Only the second of run time
    // below lets it end and the block run.
    EXPECT_EQ(finished, 0);
    OBTestPump::runFor(1);
    EXPECT_EQ(finished, 1);
    int ran = 0;
    vx_finishOngoingModalTransitionAnimations(stack.get(), [&] { ++ran; });
    EXPECT_EQ(ran, 1);  // none running: at once
    // The presentation is over by now, so the presenter can dismiss without waiting, and after the
    // commit it no longer has a presented controller.
    EXPECT_TRUE(vx_dismissAnimated(presented.get(), false));
    commit();
    EXPECT_EQ(stack->presentedViewController(), nullptr);
}
