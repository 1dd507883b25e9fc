#pragma once
// The engine's popover controller: the toolkit's popover controller that keeps
// its client's delegate aside ("mSavedDelegate", held weakly) and stands as the
// delegate itself, passing the delegate's two messages on by name, so what is
// laid over this class can ask the client too. A client without the message
// lets a tap outside dismiss. The two messages go through the runtime, so what
// is laid over this class hears a tap outside.

#include "platform/ui/UXPopoverController.h"

class OBRegistry;

class RVKPopoverController : public UXPopoverController, public UXPopoverControllerDelegate {
public:
    static Ref<RVKPopoverController> makeWithContentViewController(UXViewController* content);
    ~RVKPopoverController() override;

    Ref<OBObject> savedDelegate() const { return _savedDelegate.lock(); }  // "delegate", "mSavedDelegate"
    void setDelegate(OBObject* delegate);                                  // "setDelegate:"

    bool popoverControllerShouldDismissPopover(UXPopoverController*) override;
    void popoverControllerDidDismissPopover(UXPopoverController*) override;

    static void obRegister(OBRegistry&);

protected:
    RVKPopoverController() = default;

private:
    bool impl_shouldDismiss(OBObject* popover);
    void impl_didDismiss(OBObject* popover);

    Weak<OBObject> _savedDelegate;
};
