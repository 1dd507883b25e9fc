#include "vendord/purchases/GratisClaimProtocolDataProvider.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/storefw/VIURLOperationDataProvider.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "vendord/purchases/LookupServiceSeams.h"

OB_REGISTERS(GratisClaimProtocolDataProvider);

namespace {

constexpr int64_t kButtonActionTypeGoto = 1;
constexpr int64_t kButtonURLTypeStore = 1;

// The parameter of a chosen button that sends the claim elsewhere, or "".
std::string redirectOfButton(const OBDictionary& button) {
    if (button["actionType"].longLongValue() != kButtonActionTypeGoto || !button["parameter"].isString()) return {};
    bool claimTarget = button["subtarget"].isString() && button["subtarget"].string() == GratisClaimRedirectSubtarget;
    if (button["urlType"].longLongValue() == kButtonURLTypeStore && !claimTarget) return {};
    return button["parameter"].string();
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

bool GratisClaimProtocolDataProvider::_runServerAuthenticationOperation_error(const OBDictionary& dialog, Ref<OBError>* outError) {
    LookupServiceSeams* seams = LookupServiceSeams::shared();
    LookupServiceSeams::ServerAuthentication outcome = seams->runServerAuthenticationForDialog(dialog, authenticationContext());
    std::string redirect = !outcome.redirectURL.empty() ? outcome.redirectURL : redirectOfButton(outcome.selectedButton);
    if (!redirect.empty()) {
        VSDebugLog(2, "%@: Redirecting claim to URL: %@", obClass()->name(), redirect);
        setAuthenticatedAccountDSID(outcome.authenticatedAccountDSID);
        // A URL that does not parse is no redirect; the claim checks the scheme before it follows.
        Ref<OBURL> url = OBURL::URLWithString(redirect);
        setRedirectedClaimURL(url.get());
        if (outError) *outError = outcome.error;
        return !outcome.error;
    }
    if (!outcome.error) {
        setAuthenticatedAccountDSID(outcome.authenticatedAccountDSID);
        return true;
    }
    seams->performDefaultActionOfButton(outcome.selectedButton, dialog);
    if (outError) *outError = outcome.error;
    return false;
}

void GratisClaimProtocolDataProvider::obRegister(OBRegistry& r) {
    r.def<GratisClaimProtocolDataProvider, DaemonProtocolDataProvider>("GratisClaimProtocolDataProvider")
        .dispatched("processDictionary:error:", &GratisClaimProtocolDataProvider::impl_processDictionary_error)
        .exposed("redirectedClaimURL", &GratisClaimProtocolDataProvider::redirectedClaimURL);
}
