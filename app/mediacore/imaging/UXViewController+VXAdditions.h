#pragma once
// The view-controller class's "VXAdditions" of the common core: whether the tab
// bar shows while a controller is on top (asked down the containers to the one
// that decides), the first visible child adopting a protocol, waiting for a
// modal presentation's animation to end, the dismissal that finds its way up
// (popped from a navigation stack, handed to a container, or dismissed from its
// presenter), and containment support. Each operation is registered by name on
// the class, so a subclass's own answer wins; the free functions send through it.

#include "platform/core/OBObject.h"

#include <functional>
#include <string_view>
#include <vector>

class OBRegistry;
class UXTabBarController;
class UXTransitionCoordinator;
class UXViewController;

// "vx_tabBarVisible": YES unless told otherwise ("vx_setTabBarVisible:").
bool vx_tabBarVisible(UXViewController* controller);
void vx_setTabBarVisible(UXViewController* controller, bool visible);
// "vx_childViewControllerForTabBarVisibility": the one that decides instead: a navigation
// controller's top controller, a tab bar controller's selected one, a container with containment
// support its last child (its content); none for the rest.
UXViewController* vx_childViewControllerForTabBarVisibility(UXViewController* controller);
// "vx_effectiveViewControllerForTabBarVisibility": the child that decides, followed down to
// the last one; the controller itself when no child decides.
UXViewController* vx_effectiveViewControllerForTabBarVisibility(UXViewController* controller);
// "vx_updateTabBarVisibleWithTransitionCoordinator:": shows or hides the tab bar as the selected
// controller's effective controller wants, alongside the transition when one is given.
void vx_updateTabBarVisibleWithTransitionCoordinator(UXTabBarController* tabs, UXTransitionCoordinator* coordinator);

// "vx_visibleChildViewControllers": the children that show: a navigation controller's top, a tab bar
// controller's selected one, else the children whose views are in a window and not hidden.
std::vector<Ref<UXViewController>> vx_visibleChildViewControllers(UXViewController* controller);
// "vx_overlayContainerViewController": the overlay shown over the controller's content; none unless
// a class says otherwise.
UXViewController* vx_overlayContainerViewController(UXViewController* controller);

// "vx_firstVisibleChildConformingToProtocol:": depth first through the child controllers whose
// views are in a window and not hidden (the controller itself counts first); none without one.
UXViewController* vx_firstVisibleChildConformingToProtocol(UXViewController* controller, std::string_view protocol);
// "vx_enumerateChildrenConformingToProtocol:block:": every descendant adopting the protocol, depth
// first; the block may set its flag to stop.
void vx_enumerateChildrenConformingToProtocol(UXViewController* controller, std::string_view protocol,
                                             const std::function<void(UXViewController*, bool* stop)>& block);

// "vx_whitePointAdaptivityStyleFromVisibleViewControllers": the style the first visible controller adopting
// "BCWhitePointAdaptivityStyling" names ("whitePointAdaptivityStylingPrimitiveStyle", -1 naming none), depth
// first with the controller itself first; -1 when none names one.
int64_t vx_whitePointAdaptivityStyleFromVisibleViewControllers(UXViewController* controller);

// "vx_finishOngoingModalTransitionAnimations:": the block runs once, on the main thread, after the
// presentation or dismissal the controller takes part in has ended; at once when none runs.
void vx_finishOngoingModalTransitionAnimations(UXViewController* controller, std::function<void()> block);

// "vx_dismissAnimated:": a controller inside a navigation stack is popped (the one below it shows);
// the stack's root asks the stack's delegate ("vx_navigationController:dismissChildViewController:animated:")
// when it answers, else the stack dismisses itself; another container's child dismisses its
// container; a presented controller is dismissed by its presenter. Answers whether anything did.
bool vx_dismissAnimated(UXViewController* controller, bool animated);

// "setContainmentSupport:" / "containmentSupport": with it on, a container lets its content (its
// last child) decide for it what the tab bar does, as a navigation controller does for its top.
void setContainmentSupport(UXViewController* controller, bool on);
bool containmentSupport(const UXViewController* controller);

void vxRegisterViewControllerAdditions(OBRegistry& r);
