/*
 * Stands between the toolkit's popover controller and the client's delegate. The toolkit's
 * questions arrive at the two overrides, which send them to this same object by selector; the
 * registered implementations then ask the client, if it is still alive and has the message.
 * Setting the delegate changes only the saved client, not the toolkit's own delegate.
 */
#include "RVKPopoverController.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(RVKPopoverController);

Ref<RVKPopoverController> RVKPopoverController::makeWithContentViewController(UXViewController* content) {
    Ref<RVKPopoverController> c = adopt(new RVKPopoverController());
    c->initWithContentViewController(content);
    // The qualified call gets past this class's own setDelegate, which would file the controller
    // as its own client and leave impl_shouldDismiss sending the question to itself without end.
    c->UXPopoverController::setDelegate(c.get());
    return c;
}

RVKPopoverController::~RVKPopoverController() = default;

void RVKPopoverController::setDelegate(OBObject* delegate) { _savedDelegate = Weak<OBObject>(delegate); }

bool RVKPopoverController::popoverControllerShouldDismissPopover(UXPopoverController*) {
    // Sent by name rather than calling impl_shouldDismiss directly, so a method laid over the
    // registered one is reached.
    return obSend<bool>(this, obSel("popoverControllerShouldDismissPopover:"), static_cast<OBObject*>(this));
}

void RVKPopoverController::popoverControllerDidDismissPopover(UXPopoverController*) {
    obSend<void>(this, obSel("popoverControllerDidDismissPopover:"), static_cast<OBObject*>(this));
}

bool RVKPopoverController::impl_shouldDismiss(OBObject*) {
    static const OBSel sel = obSel("popoverControllerShouldDismissPopover:");
    // Locking yields a strong reference that holds the client through the call; a client already
    // gone reads as null, which allows the dismissal.
    Ref<OBObject> delegate = savedDelegate();
    return !delegate || !obRespondsToSelector(delegate.get(), sel) || obSend<bool>(delegate.get(), sel, static_cast<OBObject*>(this));
}

void RVKPopoverController::impl_didDismiss(OBObject*) {
    static const OBSel sel = obSel("popoverControllerDidDismissPopover:");
    Ref<OBObject> delegate = savedDelegate();
    if (delegate && obRespondsToSelector(delegate.get(), sel)) obSend<void>(delegate.get(), sel, static_cast<OBObject*>(this));
}

void RVKPopoverController::obRegister(OBRegistry& r) {
    r.def<RVKPopoverController, UXPopoverController>("RVKPopoverController")
        .factory([] { return Ref<OBObject>(RVKPopoverController::makeWithContentViewController(nullptr)); })
        .exposed("delegate", &RVKPopoverController::savedDelegate)
        .exposed("mSavedDelegate", &RVKPopoverController::savedDelegate)
        .exposed("setDelegate:", &RVKPopoverController::setDelegate)
        .dispatched("popoverControllerShouldDismissPopover:", &RVKPopoverController::impl_shouldDismiss)
        .dispatched("popoverControllerDidDismissPopover:", &RVKPopoverController::impl_didDismiss);
}
