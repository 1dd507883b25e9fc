#include "vendord/purchases/GratisClaimProtocolDataProvider.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/storefw/VIDialog.h"
#include "platform/frameworks/storefw/VIDialogButton.h"
#include "platform/frameworks/storefw/VIURLOperationDataProvider.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "vendord/accounts/ServerAuthenticationOperation.h"

OB_REGISTERS(GratisClaimProtocolDataProvider);

namespace {

constexpr int64_t kButtonActionTypeGoto = 1;
constexpr int64_t kButtonURLTypeStore = 1;

// The parameter of a chosen button that sends the claim elsewhere, or "".
std::string redirectOfButton(const VIDialogButton* button) {
    if (!button || button->actionType() != kButtonActionTypeGoto || button->parameter().empty()) return {};
    bool claimTarget = button->subtarget() == GratisClaimRedirectSubtarget;
    if (button->urlType() == kButtonURLTypeStore && !claimTarget) return {};
    return button->parameter();
}

}  // namespace

Ref<OBURL> GratisClaimProtocolDataProvider::redirectedClaimURL() const {
    std::lock_guard g(_redirectLock);
    return _redirectedClaimURL;
}

void GratisClaimProtocolDataProvider::setRedirectedClaimURL(OBURL* url) {
    std::lock_guard g(_redirectLock);
    _redirectedClaimURL = Ref<OBURL>(url);
}

bool GratisClaimProtocolDataProvider::impl_processDictionary_error(const OBDictionary& dictionary, Ref<OBError>* outError) {
    const OBValue& dialog = dictionary[kVIDialogKey];
    if (dialog.isDictionary() && dialog["kind"].isString() && dialog["kind"].string() == GratisClaimSignInDialogKind)
        return _runServerAuthenticationOperation_error(dialog.dictionary(), outError);
    return DaemonProtocolDataProvider::impl_processDictionary_error(dictionary, outError);
}

// The server's sign-in dialog, its buttons left to the claim: a sign-in that names the account, and
// the chosen button's redirect (or the sign-in's), sends the claim on.
bool GratisClaimProtocolDataProvider::_runServerAuthenticationOperation_error(const OBDictionary& dialog, Ref<OBError>* outError) {
    Ref<ServerAuthenticationOperation> signIn = ServerAuthenticationOperation::make();
    signIn->setResponseDictionary(OBDictionary{{std::string(kVIDialogKey), OBValue(dialog)}});
    signIn->setAuthenticationContext(authenticationContext());
    signIn->setDisplaysOnLockscreen(displaysOnLockScreen());
    signIn->setPerformsButtonAction(false);
    Ref<OBError> error;
    bool signedIn = runSubOperation_error(signIn.get(), &error);
    Ref<VIDialogButton> button = signIn->selectedButton();
    if (!signedIn) {
        if (button) button->performDefaultActionForDialog(signIn->dialog().get());
        if (outError) *outError = error;
        return false;
    }
    setAuthenticatedAccountDSID(signIn->authenticatedAccountDSID());
    std::string redirect = signIn->redirectURL() ? signIn->redirectURL()->absoluteString() : redirectOfButton(button.get());
    if (!redirect.empty()) {
        VSDebugLog(2, "%@: Redirecting claim to URL: %@", obClass()->name(), redirect);
        // A URL that does not parse is no redirect; the claim checks the scheme before it follows.
        Ref<OBURL> url = OBURL::URLWithString(redirect);
        setRedirectedClaimURL(url.get());
    }
    return true;
}

void GratisClaimProtocolDataProvider::obRegister(OBRegistry& r) {
    r.def<GratisClaimProtocolDataProvider, DaemonProtocolDataProvider>("GratisClaimProtocolDataProvider")
        .dispatched("processDictionary:error:", &GratisClaimProtocolDataProvider::impl_processDictionary_error)
        .exposed("redirectedClaimURL", &GratisClaimProtocolDataProvider::redirectedClaimURL);
}
