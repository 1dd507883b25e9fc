#pragma once
// A screen of the engine shown in a popover of its own: it presents itself in
// an engine popover controller ("mPopoverController"), which it keeps while the
// popover shows and lets go once it is dismissed (in code or by a tap outside),
// so neither keeps the other. Its close button is a bar item drawn as a cross.

#include "platform/core/OBSel.h"
#include "platform/frameworks/rvreading/app/RVAViewController.h"
#include "platform/frameworks/rvreading/app/RVKPopoverController.h"

class OBRegistry;
class UXBarButtonItem;
class UXView;

class RVKPopoverBasedViewController : public RVAViewController {
public:
    static Ref<RVKPopoverBasedViewController> make() { return makeController<RVKPopoverBasedViewController>(); }
    ~RVKPopoverBasedViewController() override;

    RVKPopoverController* popoverController() const noexcept { return mPopoverController.get(); }  // "popoverController"
    // Raise as the toolkit's popover does when the view is not in a window.
    void presentPopoverFromRect_inView_animated(GFRect rect, UXView* view, bool animated);  // "presentPopoverFromRect:inView:animated:"
    void presentPopoverFromBarButtonItem_animated(UXBarButtonItem* item, bool animated);      // "presentPopoverFromBarButtonItem:animated:"
    void dismissPopoverAnimated(bool animated);                                              // "dismissPopoverAnimated:"
    // "p_newCloseImageBarButtonWithTarget:action:" (dispatched): a new plain item with the cross, sending the action.
    Ref<UXBarButtonItem> p_newCloseImageBarButtonWithTarget_action(OBObject* target, OBSel action);
    void popoverControllerDidDismissPopover(OBObject* popover);  // "popoverControllerDidDismissPopover:"

    static void obRegister(OBRegistry&);

protected:
    friend class UXViewController;
    RVKPopoverBasedViewController() = default;

private:
    RVKPopoverController* makePopover();
    Ref<OBObject> impl_newCloseImageBarButton(OBObject* target, OBSel action);

    Ref<RVKPopoverController> mPopoverController;
};
