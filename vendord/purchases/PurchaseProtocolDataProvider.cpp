#include "vendord/purchases/PurchaseProtocolDataProvider.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/storefw/VIDialog.h"
#include "platform/frameworks/storefw/VIDialogButton.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "vendord/accounts/ServerAuthenticationOperation.h"

OB_REGISTERS(PurchaseProtocolDataProvider);

namespace {

const std::string kClassName = "PurchaseProtocolDataProvider";

}  // namespace

std::optional<std::string> PurchaseProtocolDataProvider::redirectActionParameters() const {
    std::lock_guard guard(_redirectLock);
    return _redirectActionParameters;
}

void PurchaseProtocolDataProvider::setRedirectActionParameters(std::optional<std::string> parameters) {
    std::lock_guard guard(_redirectLock);
    _redirectActionParameters = std::move(parameters);
}

OBValue PurchaseProtocolDataProvider::decode(const OBData& data, Ref<OBError>* outError) {
    OBValue parsed = VIPropertyListDataProvider::decode(data, nullptr);
    {
        std::lock_guard guard(_redirectLock);
        _answer = parsed;
    }
    return DaemonProtocolDataProvider::decode(data, outError);
}

OBValue PurchaseProtocolDataProvider::answer() const {
    std::lock_guard guard(_redirectLock);
    return _answer;
}

bool PurchaseProtocolDataProvider::impl__runServerAuthenticationOperation_error(VIOperation* operation, Ref<OBError>* outError) {
    auto* signIn = dynamic_cast<ServerAuthenticationOperation*>(operation);
    if (!signIn) return obSendSuper<bool>(this, obClassOf<DaemonProtocolDataProvider>(), obSel("_runServerAuthenticationOperation:error:"), operation, outError);
    signIn->setPerformsButtonAction(false);
    Ref<OBError> error;
    bool succeeded = runSubOperation_error(signIn, &error);
    Ref<VIDialogButton> button = signIn->selectedButton();
    Ref<VIDialog> dialog = signIn->dialog();
    if (!succeeded) {
        VSDebugLog(1, "%@: Server-driven authentication failed with error: %@", kClassName, error ? error->description() : std::string("(null)"));
        if (button) button->performDefaultActionForDialog(dialog.get());
        if (outError) *outError = error;
        return false;
    }
    if (button) {
        switch (button->actionType()) {
        case VIDialogButtonActionTypeCancel:
            if (button->urlType() == VIDialogButtonURLTypeOpen) button->performDefaultActionForDialog(dialog.get());
            break;
        case VIDialogButtonActionTypeBuy: setRedirectActionParameters(button->parameter()); break;
        case VIDialogButtonActionTypeOpenURL: button->performDefaultActionForDialog(dialog.get()); break;
        default: break;
        }
    }
    setAuthenticatedAccountDSID(signIn->authenticatedAccountDSID());
    setRedirectURL(signIn->redirectURL().get());
    return true;
}

void PurchaseProtocolDataProvider::obRegister(OBRegistry& r) {
    r.def<PurchaseProtocolDataProvider, DaemonProtocolDataProvider>("PurchaseProtocolDataProvider")
        .dispatched("_runServerAuthenticationOperation:error:", &PurchaseProtocolDataProvider::impl__runServerAuthenticationOperation_error);
}
