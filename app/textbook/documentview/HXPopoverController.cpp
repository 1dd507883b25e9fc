/*
 * Wraps the superclass's presenting and dismissing, so that the pop-over listens to two keyboard
 * notifications between the two calls and posts a notification of its own at the end. Both
 * overrides let the superclass act first and then adjust the observations in the default
 * notification center.
 */
#include "HXPopoverController.h"

#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXKeyboard.h"

OB_REGISTERS(HXPopoverController);

Ref<HXPopoverController> HXPopoverController::makeWithContentViewController(UXViewController* content) {
    Ref<HXPopoverController> p = adopt(new HXPopoverController());
    obSend<void>(p.get(), OB_SEL("initWithContentViewController:"), content);
    return p;
}

void HXPopoverController::impl_presentPopoverFromRect(GFRect rect, UXView* view, uint64_t arrows, bool animated) {
    obSendSuper<void>(this, obClassOf<VXPopoverController>(), OB_SEL("presentPopoverFromRect:inView:permittedArrowDirections:animated:"),
                      rect, view, arrows, animated);
    OBNotificationCenter* center = OBNotificationCenter::defaultCenter();
    // Drops whatever this object observes so far, including anything the superclass call
    // registered, and so presenting twice does not register it twice.
    center->removeObserver(this);
    center->addObserver_selector_name_object(this, OB_SEL("keyboardWillShow:"), UXKeyboardWillShowNotification, nullptr);
    center->addObserver_selector_name_object(this, OB_SEL("keyboardDidHide:"), UXKeyboardDidHideNotification, nullptr);
}

void HXPopoverController::impl_dismissPopoverAnimated(bool animated) {
    // Dismissing may release the last outside reference; this one keeps the object alive until it
    // has been posted and unregistered.
    Ref<HXPopoverController> keep(this);
    obSendSuper<void>(this, obClassOf<VXPopoverController>(), OB_SEL("dismissPopoverAnimated:"), animated);
    OBNotificationCenter* center = OBNotificationCenter::defaultCenter();
    center->postNotificationName_object(RVKDidDismissPopoverNotification, this);
    center->removeObserver(this);
}

void HXPopoverController::obRegister(OBRegistry& r) {
    using C = HXPopoverController;
    r.def<C, VXPopoverController>("HXPopoverController")
        .factory([] { return Ref<OBObject>(adopt(new C())); })
        .dispatched("presentPopoverFromRect:inView:permittedArrowDirections:animated:", &C::impl_presentPopoverFromRect)
        .dispatched("dismissPopoverAnimated:", &C::impl_dismissPopoverAnimated);
}
