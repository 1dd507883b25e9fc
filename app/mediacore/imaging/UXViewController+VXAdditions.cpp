/*
 * Decides whether a tab bar shows, finds child view controllers, dismisses a controller whatever
 * way it was put on screen, and delays work until a modal transition ends. Many of the public
 * functions only send a selector, and the registration at the end binds those selectors to base
 * answers, with separate ones for navigation and tab bar controllers. A class can thus give its
 * own answer, and the functions that climb or descend the controller tree respect it, because they
 * go through the same public functions. Per-controller flags are kept as associated objects.
 */
#include "app/mediacore/imaging/UXViewController+VXAdditions.h"

#include "platform/core/OBAssociation.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXNavigationController.h"
#include "platform/ui/UXTabBar.h"
#include "platform/ui/UXTabBarController.h"
#include "platform/ui/UXTransitionCoordinator.h"
#include "platform/ui/UXViewController.h"
#include "platform/ui/UXWindow.h"

OB_REGISTERS_FN(vxRegisterViewControllerAdditions);

namespace {

// The addresses of these two variables are the association keys. Their values are not used, but
// each flag needs a variable of its own.
char tabBarHiddenKey;
char containmentKey;

const OBSel& tabBarVisibleSel() {
    static const OBSel s = obSel("vx_tabBarVisible");
    return s;
}
const OBSel& childForTabBarSel() {
    static const OBSel s = obSel("vx_childViewControllerForTabBarVisibility");
    return s;
}
const OBSel& dismissSel() {
    static const OBSel s = obSel("vx_dismissAnimated:");
    return s;
}
const OBSel& dismissChildSel() {
    static const OBSel s = obSel("vx_navigationController:dismissChildViewController:animated:");
    return s;
}

bool flagOf(const OBObject* object, const void* key) { return obGetAssociatedObject(object, key).boolValue(); }

bool isOnScreen(UXViewController* controller) {
    // Asking for the view only if it is loaded avoids creating it just to answer. The hidden flag
    // tested is the view's own, so a hidden superview does not count.
    UXView* view = controller->viewIfLoaded();
    return view && view->window() && !view->isHidden();
}

// The base answers, registered on the class.
bool baseTabBarVisible(OBObject* self) { return !flagOf(self, &tabBarHiddenKey); }
void baseSetTabBarVisible(OBObject* self, bool visible) {
    // The flag is stored as hidden, the opposite of the argument, and baseTabBarVisible turns it
    // round again.
    obSetAssociatedObject(self, &tabBarHiddenKey, OBValue(!visible));
}
Ref<OBObject> baseChildForTabBar(OBObject* self) {
    auto* controller = static_cast<UXViewController*>(self);
    // A plain container passes the question on only after containment support was switched on for
    // it. Then the last child answers; otherwise null makes the container answer for itself.
    if (!containmentSupport(controller) || controller->childViewControllers().empty()) return nullptr;
    return controller->childViewControllers().back();
}
Ref<OBObject> navigationChildForTabBar(OBObject* self) {
    // An empty stack gives null, which makes the navigation controller itself the one that
    // decides.
    return Ref<OBObject>(static_cast<UXNavigationController*>(self)->topViewController());
}
Ref<OBObject> tabsChildForTabBar(OBObject* self) {
    return Ref<OBObject>(static_cast<UXTabBarController*>(self)->selectedViewController());
}

using Children = std::vector<Ref<UXViewController>>;
const OBSel& visibleChildrenSel() {
    static const OBSel s = obSel("vx_visibleChildViewControllers");
    return s;
}
const OBSel& overlaySel() {
    static const OBSel s = obSel("vx_overlayContainerViewController");
    return s;
}
Children baseVisibleChildren(OBObject* self) {
    Children shown;
    for (const Ref<UXViewController>& child : static_cast<UXViewController*>(self)->childViewControllers())
        if (isOnScreen(child.get())) shown.push_back(child);
    return shown;
}
Children navigationVisibleChildren(OBObject* self) {
    // Only the top controller is reported, with no test of whether its view is on screen, unlike
    // in the base answer.
    UXViewController* top = static_cast<UXNavigationController*>(self)->topViewController();
    return top ? Children{Ref<UXViewController>(top)} : Children{};
}
Children tabsVisibleChildren(OBObject* self) {
    UXViewController* selected = static_cast<UXTabBarController*>(self)->selectedViewController();
    return selected ? Children{Ref<UXViewController>(selected)} : Children{};
}

bool baseDismiss(OBObject* self, bool animated) {
    // Keeps the controller alive, since popping or dismissing it may let go of the last other
    // reference.
    Ref<UXViewController> controller(static_cast<UXViewController*>(self));
    // Order matters here: the navigation stack is tried first, then the parent, and the presenter
    // last.
    if (UXNavigationController* stack = controller->navigationController(); stack && stack != controller.get()) {
        // A copy of the list, so the iterators and the controller below stay good while the pop
        // changes the stack.
        auto list = stack->viewControllers();
        auto at = std::find_if(list.begin(), list.end(), [&](const auto& c) { return c.get() == controller.get(); });
        if (at != list.end() && at != list.begin()) {
            // Popping to the one beneath also removes whatever lies above: in a stack A, B, C,
            // dismissing B returns to A and C goes too.
            stack->popToViewController_animated((at - 1)->get(), animated);
            return true;
        }
        if (at == list.begin()) {
            // The bottom controller cannot be popped. A delegate that implements the selector
            // takes over, and true is returned whatever it does.
            OBObject* delegate = dynamic_cast<OBObject*>(stack->delegate());
            if (delegate && obRespondsToSelector(delegate, dismissChildSel())) {
                // Holds the delegate during the call, in case its own work releases it.
                Ref<OBObject> keep(delegate);
                obSend<void>(delegate, dismissChildSel(), static_cast<OBObject*>(stack), static_cast<OBObject*>(controller.get()),
                             animated);
                return true;
            }
            // With no such delegate the stack itself is dismissed, again by selector, so a
            // navigation class with its own version is respected.
            return vx_dismissAnimated(stack, animated);
        }
    }
    // Also reached by a child nested inside a controller of the stack, which is not in the stack's
    // list itself. The request climbs from parent to parent until a stack or a presenter can carry
    // it out.
    if (UXViewController* parent = controller->parentViewController()) return vx_dismissAnimated(parent, animated);
    if (UXViewController* presenter = controller->presentingViewController()) {
        presenter->dismissViewControllerAnimated_completion(animated);
        return true;
    }
    // Nothing holds or presents the controller, as with a window's root, so the caller learns that
    // nothing was done.
    return false;
}

bool visitConforming(UXViewController* controller, std::string_view protocol, bool visibleOnly,
                     const std::function<void(UXViewController*, bool*)>& block, bool includeSelf) {
    // In a visible-only walk a controller that is off screen cuts off its whole subtree.
    if (visibleOnly && !isOnScreen(controller)) return false;
    bool stop = false;
    // A parent comes before its children. Once the block sets stop, true is passed up through
    // every level and the walk ends.
    if (includeSelf && obConformsToProtocol(controller, protocol)) {
        block(controller, &stop);
        if (stop) return true;
    }
    // A copy, so the block may add or remove children during the walk: removed ones stay alive and
    // are still visited, new ones are not.
    std::vector<Ref<UXViewController>> children = controller->childViewControllers();
    // Children are always tested themselves; includeSelf matters for the starting controller
    // alone.
    for (const auto& child : children)
        if (visitConforming(child.get(), protocol, visibleOnly, block, true)) return true;
    return false;
}

}  // namespace

std::vector<Ref<UXViewController>> vx_visibleChildViewControllers(UXViewController* controller) {
    // Sent by selector, so the kind of controller picks the answer. The type named here must agree
    // with the one registered for that selector below.
    return controller ? obSend<Children>(controller, visibleChildrenSel()) : Children{};
}

UXViewController* vx_overlayContainerViewController(UXViewController* controller) {
    return controller ? obSend<UXViewController*>(controller, overlaySel()) : nullptr;
}

bool vx_tabBarVisible(UXViewController* controller) {
    return controller && obSend<bool>(controller, tabBarVisibleSel());
}

void vx_setTabBarVisible(UXViewController* controller, bool visible) {
    if (controller) obSend<void>(controller, obSel("vx_setTabBarVisible:"), visible);
}

UXViewController* vx_childViewControllerForTabBarVisibility(UXViewController* controller) {
    if (!controller) return nullptr;
    // Held by its container: the plain pointer stays good while the container lives.
    return dynamic_cast<UXViewController*>(obSend<Ref<OBObject>>(controller, childForTabBarSel()).get());
}

UXViewController* vx_effectiveViewControllerForTabBarVisibility(UXViewController* controller) {
    UXViewController* effective = controller;
    // A child that names an ancestor would go round for ever: the depth is bounded.
    for (int depth = 0; effective && depth < 64; ++depth) {
        // Each step asks the present controller who decides for it, for example from a navigation
        // controller to its top one. The walk ends when the answer is null or the controller
        // itself.
        UXViewController* child = vx_childViewControllerForTabBarVisibility(effective);
        if (!child || child == effective) break;
        effective = child;
    }
    // Null for a null start. If the bound is reached, the controller arrived at by then is used.
    return effective;
}

void vx_updateTabBarVisibleWithTransitionCoordinator(UXTabBarController* tabs, UXTransitionCoordinator* coordinator) {
    if (!tabs) return;
    UXViewController* effective = vx_effectiveViewControllerForTabBarVisibility(tabs->selectedViewController());
    // With no selected controller there is nobody to ask, and the bar shows.
    const bool visible = !effective || vx_tabBarVisible(effective);
    // Held by reference count because the blocks below keep it and may run after this function has
    // returned.
    Ref<UXTabBar> bar(tabs->tabBar());
    // Stops when the bar is already as wanted. Otherwise a repeated call would set a visible bar
    // to alpha 0 and fade it in again.
    if (!bar || bar->isHidden() == !visible) return;
    if (!visible || !coordinator) {
        // Hiding goes at once so the content can take the room during the transition.
        bar->setHidden(!visible);
        return;
    }
    // Made transparent before it is unhidden, so that it does not appear at full strength ahead of
    // the transition.
    bar->setAlpha(0);
    bar->setHidden(false);
    // The completion sets the same alpha once more, so the bar ends opaque however the animation
    // went.
    bool alongside = coordinator->animateAlongsideTransition_completion([bar](auto*) { bar->setAlpha(1); },
                                                                        [bar](auto*) { bar->setAlpha(1); });
    // If the coordinator did not take the blocks, the bar would otherwise stay transparent.
    if (!alongside) bar->setAlpha(1);
}

UXViewController* vx_firstVisibleChildConformingToProtocol(UXViewController* controller, std::string_view protocol) {
    if (!controller) return nullptr;
    UXViewController* found = nullptr;
    // The starting controller is tested too and can be the result. If it is off screen the answer
    // is null, whatever its children are.
    visitConforming(controller, protocol, true, [&](UXViewController* c, bool* stop) {
        found = c;
        *stop = true;
    }, true);
    return found;
}

void vx_enumerateChildrenConformingToProtocol(UXViewController* controller, std::string_view protocol,
                                             const std::function<void(UXViewController*, bool* stop)>& block) {
    // Unlike the search above, this leaves the starting controller out and includes children that
    // are not on screen.
    if (controller && block) visitConforming(controller, protocol, false, block, false);
}

int64_t vx_whitePointAdaptivityStyleFromVisibleViewControllers(UXViewController* controller) {
    static const OBSel primitive = obSel("whitePointAdaptivityStylingPrimitiveStyle");
    // -1 stands for no answer. A controller that lacks the selector or returns -1 lets the walk go
    // on, so the first real style wins, with a parent before its children.
    int64_t style = -1;
    if (controller)
        visitConforming(controller, "BCWhitePointAdaptivityStyling", true, [&](UXViewController* c, bool* stop) {
            if (obRespondsToSelector(c, primitive)) style = obSend<int64_t>(c, primitive);
            *stop = style != -1;
        }, true);
    return style;
}

void vx_finishOngoingModalTransitionAnimations(UXViewController* controller, std::function<void()> block) {
    if (!block) return;
    UXTransitionCoordinator* coordinator = nullptr;
    if (controller) {
        // A controller being presented by this one is looked at first. Only if that gives no
        // coordinator is this controller's own transition used, and only when it was itself
        // presented.
        if (UXViewController* presented = controller->presentedViewController()) coordinator = presented->transitionCoordinator();
        if (!coordinator && controller->presentingViewController()) coordinator = controller->transitionCoordinator();
    }
    if (coordinator) {
        // The block moves into a shared holder because a std::function may be copied. All copies
        // of the completion then empty the same holder, so the block runs at most once.
        auto once = std::make_shared<std::function<void()>>(std::move(block));
        if (coordinator->animateAlongsideTransition_completion(nullptr, [once](auto*) {
                if (auto run = std::exchange(*once, nullptr)) run();
            }))
            return;
        // The coordinator refused, so the block is taken back from the holder, since the variable
        // was emptied by the move, and runs below.
        block = std::exchange(*once, nullptr);
    }
    // With no transition under way the block runs before this function returns, so callers must be
    // ready for both an immediate and a later call.
    if (block) block();
}

bool vx_dismissAnimated(UXViewController* controller, bool animated) {
    if (!controller) return false;
    // Keeps the controller alive for the whole call, also when a class's own version of the
    // selector is the one that runs.
    Ref<UXViewController> keep(controller);
    return obSend<bool>(controller, dismissSel(), animated);
}

void setContainmentSupport(UXViewController* controller, bool on) {
    if (controller) obSetAssociatedObject(controller, &containmentKey, OBValue(on));
}

bool containmentSupport(const UXViewController* controller) { return controller && flagOf(controller, &containmentKey); }

void vxRegisterViewControllerAdditions(OBRegistry& r) {
    using Child = Ref<OBObject>(OBObject*);
    // These are the answers for any view controller. The signatures have to stay in step with the
    // types used in the obSend calls above.
    r.extend<UXViewController>()
        .method<bool(OBObject*)>("vx_tabBarVisible", baseTabBarVisible)
        .method<void(OBObject*, bool)>("vx_setTabBarVisible:", baseSetTabBarVisible)
        .method<Child>("vx_childViewControllerForTabBarVisibility", baseChildForTabBar)
        .method<bool(OBObject*, bool)>("vx_dismissAnimated:", baseDismiss)
        .method<void(OBObject*, bool)>("setContainmentSupport:", [](OBObject* self, bool on) {
            setContainmentSupport(static_cast<UXViewController*>(self), on);
        })
        .method<bool(OBObject*)>("containmentSupport", [](OBObject* self) {
            return containmentSupport(static_cast<UXViewController*>(self));
        });
    // The same selector is registered again for the more special classes, so navigation and tab
    // bar controllers name their top or selected controller without needing containment support.
    r.extend<UXNavigationController>().method<Child>("vx_childViewControllerForTabBarVisibility", navigationChildForTabBar);
    r.extend<UXTabBarController>().method<Child>("vx_childViewControllerForTabBarVisibility", tabsChildForTabBar);
    // The base class names no overlay container, so vx_overlayContainerViewController gives null
    // unless a class registers its own answer.
    r.extend<UXViewController>()
        .method<Children(OBObject*)>("vx_visibleChildViewControllers", baseVisibleChildren)
        .method<UXViewController*(OBObject*)>("vx_overlayContainerViewController", [](OBObject*) -> UXViewController* { return nullptr; });
    r.extend<UXNavigationController>().method<Children(OBObject*)>("vx_visibleChildViewControllers", navigationVisibleChildren);
    r.extend<UXTabBarController>().method<Children(OBObject*)>("vx_visibleChildViewControllers", tabsVisibleChildren);
}
