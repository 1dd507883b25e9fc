#pragma once
// Told when a popup is dismissed, and asked to animate it in and out; every
// message is optional.

class UXView;
class VXPopupController;

class VXPopupControllerDelegate {
public:
    virtual ~VXPopupControllerDelegate() = default;
    // "popupControllerWillDismissPopup:"
    virtual void popupControllerWillDismissPopup(VXPopupController*) {}
    // "popupControllerDidDismissPopup:"
    virtual void popupControllerDidDismissPopup(VXPopupController*) {}
    // "popupController:animatePresent:", inside an animation block.
    virtual void popupController_animatePresent(VXPopupController*, UXView*) {}
    // "popupController:animateDismiss:", inside an animation block.
    virtual void popupController_animateDismiss(VXPopupController*, UXView*) {}
    // "popupController:animatePresent:dismiss:", inside an animation block.
    virtual void popupController_animatePresent_dismiss(VXPopupController*, UXView*, UXView*) {}
};
