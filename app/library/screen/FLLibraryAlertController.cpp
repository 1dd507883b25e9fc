/*
 * Builds alerts by making the controller and then running the inherited initializer on it, and
 * hooks the end of the view's appearance cycle to send the delegate one message before handing the
 * callback to UXAlertController.
 */
#include "app/library/screen/FLLibraryAlertController.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXTraitCollection.h"

OB_REGISTERS(FLLibraryAlertController);

Ref<FLLibraryAlertController> FLLibraryAlertController::alertControllerWithTitle_message_preferredStyle(std::string title,
                                                                                                      std::string message,
                                                                                                      UXAlertControllerStyle style) {
    Ref<FLLibraryAlertController> a = makeController<FLLibraryAlertController>();
    a->initWithTitle_message_preferredStyle(std::move(title), std::move(message), style);
    return a;
}

void FLLibraryAlertController::impl_viewDidDisappear(bool animated) {
    static const OBSel dismissed = obSel("dismissedLibraryAlertController");
    // Locking turns the weak delegate into a strong reference that lasts through the send. A
    // delegate that has gone, or that does not implement the selector, is skipped.
    if (Ref<OBObject> delegate = _delegate.lock(); delegate && obRespondsToSelector(delegate.get(), dismissed))
        obSend<void>(delegate.get(), dismissed);
    // Runs whether or not a delegate was told, so the superclass still gets its own callback.
    obSendSuper<void>(this, obClassOf<UXAlertController>(), OB_SEL("viewDidDisappear:"), animated);
}

void FLLibraryAlertController::obRegister(OBRegistry& r) {
    r.def<FLLibraryAlertController, UXAlertController>("FLLibraryAlertController")
        .dispatched("viewDidDisappear:", &FLLibraryAlertController::impl_viewDidDisappear);
}
