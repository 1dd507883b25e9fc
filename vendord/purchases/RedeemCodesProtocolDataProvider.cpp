/*
 * Hooks into the handling of a store answer at the point where a sign-in is run, so that the
 * redemption, not the sign-in, decides what happens with the pressed button. After the run, the
 * account, redirect and button are copied from the sign-in into this provider. The button sits
 * behind a mutex.
 */
#include "vendord/purchases/RedeemCodesProtocolDataProvider.h"

#include "platform/core/OBRuntime.h"
#include "vendord/accounts/ServerAuthenticationOperation.h"

OB_REGISTERS(RedeemCodesProtocolDataProvider);

Ref<VIDialogButton> RedeemCodesProtocolDataProvider::dialogButton() const {
    std::lock_guard g(_buttonLock);
    return _dialogButton;
}

void RedeemCodesProtocolDataProvider::setDialogButton(VIDialogButton* button) {
    std::lock_guard g(_buttonLock);
    _dialogButton = Ref<VIDialogButton>(button);
}

bool RedeemCodesProtocolDataProvider::impl__runServerAuthenticationOperation_error(VIOperation* operation, Ref<OBError>* outError) {
    auto* signIn = dynamic_cast<ServerAuthenticationOperation*>(operation);
    // Has to be set before the run, or the sign-in would act on the button itself.
    if (signIn) signIn->setPerformsButtonAction(false);
    Ref<OBError> error;
    bool signedIn = runSubOperation_error(operation, &error);
    if (!signIn) {
        if (!signedIn && outError) *outError = error;
        return signedIn;
    }
    if (signedIn) {
        setAuthenticatedAccountDSID(signIn->authenticatedAccountDSID());
        setRedirectURL(signIn->redirectURL().get());
    }
    // Stored after a failed sign-in too, replacing any button from an earlier one.
    setDialogButton(signIn->performedButton().get());
    if (!signedIn && outError) *outError = error;
    return signedIn;
}

void RedeemCodesProtocolDataProvider::obRegister(OBRegistry& r) {
    r.def<RedeemCodesProtocolDataProvider, DaemonProtocolDataProvider>("RedeemCodesProtocolDataProvider")
        .dispatched("_runServerAuthenticationOperation:error:", &RedeemCodesProtocolDataProvider::impl__runServerAuthenticationOperation_error)
        .exposed("dialogButton", &RedeemCodesProtocolDataProvider::dialogButton);
}
