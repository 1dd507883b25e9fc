/*
 * Puts a gate in front of the inherited dialog manager: the presentDialog: and
 * presentDialogForError: messages are routed to the gated methods, which ask the client controller
 * and then either call the inherited presentation or drop the request. The controller is held
 * weakly behind a lock, so each question takes a strong reference first.
 */
#include "FLDialogManager.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/storefw/VIDialog.h"
#include "platform/frameworks/storefw/VIError.h"

OB_REGISTERS(FLDialogManager);

Ref<OBObject> FLDialogManager::clientController() const {
    std::lock_guard hold(_controllerLock);
    return _clientController.lock();
}

void FLDialogManager::setClientController(OBObject* controller) {
    std::lock_guard hold(_controllerLock);
    _clientController = Weak<OBObject>(controller);
}

bool FLDialogManager::canShowErrorAlerts() const {
    static const OBSel sel = obSel("canShowErrorAlerts");
    Ref<OBObject> controller = clientController();
    // No controller, or one that does not answer the selector, counts as no.
    return controller && obRespondsToSelector(controller.get(), sel) && obSend<bool>(controller.get(), sel);
}

void FLDialogManager::impl_presentGatedDialog(VIDialog* dialog) {
    if (!dialog) return;
    const OBValue force = dialog->valueForUserInfoKey(std::string(forceDisplayKey()));
    // The override must be the string itself: "NO" or a boolean true does not force the dialog.
    if (canShowErrorAlerts() || (force.isString() && force.string() == forceDisplayValue())) impl_presentDialog(dialog);
}

void FLDialogManager::impl_presentGatedDialogForError(OBError* error) {
    if (!error) return;
    if (canShowErrorAlerts())
        impl_presentDialogForError(error);
    else if (error->code() == 102 && error->domain() == VIErrorDomain)
        impl_presentDialog(VIDialog::initWithError(error).get());
}

void FLDialogManager::obRegister(OBRegistry& r) {
    r.def<FLDialogManager, VUDialogManager>("FLDialogManager")
        .factory([] { return Ref<OBObject>(make()); })
        .classMethod("forceDisplayKey", +[]() -> std::string { return std::string(forceDisplayKey()); })
        .classMethod("forceDisplayValue", +[]() -> std::string { return std::string(forceDisplayValue()); })
        .dispatched("presentDialog:", &FLDialogManager::impl_presentGatedDialog)
        .dispatched("presentDialogForError:", &FLDialogManager::impl_presentGatedDialogForError);
}
