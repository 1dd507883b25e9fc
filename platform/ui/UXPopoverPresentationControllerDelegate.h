#pragma once
// What a popover presentation asks and tells its delegate, besides the
// adaptive questions; every message is optional.

#include "platform/ui/UXAdaptivePresentationControllerDelegate.h"

class UXPopoverPresentationController;

class UXPopoverPresentationControllerDelegate : public UXAdaptivePresentationControllerDelegate {
public:
    // "prepareForPopoverPresentation:" before anything shows
    virtual void prepareForPopoverPresentation(UXPopoverPresentationController*) {}
    // "popoverPresentationControllerShouldDismissPopover:" on a tap outside
    virtual bool popoverPresentationControllerShouldDismissPopover(UXPopoverPresentationController*) { return true; }
    // "popoverPresentationControllerDidDismissPopover:" after a tap outside dismissed it
    virtual void popoverPresentationControllerDidDismissPopover(UXPopoverPresentationController*) {}
};
