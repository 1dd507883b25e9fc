#pragma once
// What a presented controller's transitioning delegate supplies for a
// presentation; every message is optional and sent only when answered. Objects
// answered adopt UXViewControllerAnimatedTransitioning,
// UXViewControllerInteractiveTransitioning or are UXPresentationController objects.

#include "platform/core/OBObject.h"

class UXPresentationController;
class UXViewController;

class UXViewControllerTransitioningDelegate {
public:
    virtual ~UXViewControllerTransitioningDelegate() = default;
    // "animationControllerForPresentedController:presentingController:sourceController:"
    virtual Ref<OBObject> animationControllerForPresentedController_presentingController_sourceController(
        UXViewController*, UXViewController*, UXViewController*) {
        return nullptr;
    }
    // "animationControllerForDismissedController:"
    virtual Ref<OBObject> animationControllerForDismissedController(UXViewController*) { return nullptr; }
    // "interactionControllerForPresentation:"
    virtual Ref<OBObject> interactionControllerForPresentation(OBObject*) { return nullptr; }
    // "interactionControllerForDismissal:"
    virtual Ref<OBObject> interactionControllerForDismissal(OBObject*) { return nullptr; }
    // "presentationControllerForPresentedViewController:presentingViewController:sourceViewController:" (custom style only)
    virtual Ref<UXPresentationController> presentationControllerForPresentedViewController_presentingViewController_sourceViewController(
        UXViewController*, UXViewController*, UXViewController*) {
        return nullptr;
    }
};
