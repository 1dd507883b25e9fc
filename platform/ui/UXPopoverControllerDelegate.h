#pragma once
// What the old popover controller asks and tells its delegate on a tap
// outside; both messages are optional.

class UXPopoverController;

class UXPopoverControllerDelegate {
public:
    virtual ~UXPopoverControllerDelegate() = default;
    // "popoverControllerShouldDismissPopover:"
    virtual bool popoverControllerShouldDismissPopover(UXPopoverController*) { return true; }
    // "popoverControllerDidDismissPopover:"
    virtual void popoverControllerDidDismissPopover(UXPopoverController*) {}
};
