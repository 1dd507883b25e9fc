#include "platform/frameworks/storefw/VIProtocolDataProvider.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/storefw/VIDialog.h"
#include "platform/frameworks/storefw/VIDialogOperation.h"
#include "platform/frameworks/storefw/VIError.h"
#include "platform/frameworks/storefw/VIOperationQueue.h"
#include "platform/frameworks/tradewell/VSErrorSessionProperties.h"

OB_REGISTERS(VIProtocolDataProvider);

OBValue VIProtocolDataProvider::decode(const OBData& data, Ref<OBError>* outError) {
    OBValue decoded = VIPropertyListDataProvider::decode(data, outError);
    if (!decoded.isDictionary() || !shouldProcessProtocol()) return decoded;
    return processDictionary_error(decoded.dictionary(), outError) ? decoded : OBValue();
}

bool VIProtocolDataProvider::processDictionary_error(const OBDictionary& dictionary, Ref<OBError>* outError) {
    static const OBSel sel = obSel("processDictionary:error:");
    return obSend<bool>(this, sel, dictionary, outError);
}

void VIProtocolDataProvider::_presentDialog(VIDialog* dialog) {
    static const OBSel sel = obSel("_presentDialog:");
    obSend<void>(this, sel, dialog);
}

bool VIProtocolDataProvider::impl_processDictionary_error(const OBDictionary& dictionary, Ref<OBError>* outError) {
    if (const OBValue* dialog = dictionary.find(kVIDialogKey))
        if (Ref<VIDialog> shown = VIDialog::initWithDialogDictionary(*dialog)) _presentDialog(shown.get());
    const OBValue* message = dictionary.find(VSErrorSessionPropertyCustomerMessage);
    if (!message || !message->isString()) return true;
    if (outError) *outError = OBError::make(std::string(VIErrorDomain), VIErrorServerFailure, message->string());
    return false;
}

void VIProtocolDataProvider::impl__presentDialog(VIDialog* dialog) {
    VIOperationQueue::mainQueue()->addOperation(VIDialogOperation::initWithDialog(dialog).get());
}

bool VIProtocolDataProvider::shouldProcessProtocol() const {
    std::lock_guard guard(_lock);
    return _shouldProcessProtocol;
}

void VIProtocolDataProvider::setShouldProcessProtocol(bool process) {
    std::lock_guard guard(_lock);
    _shouldProcessProtocol = process;
}

int64_t VIProtocolDataProvider::errorHandlerResponseType() const {
    std::lock_guard guard(_lock);
    return _errorHandlerResponseType;
}

void VIProtocolDataProvider::setErrorHandlerResponseType(int64_t type) {
    std::lock_guard guard(_lock);
    _errorHandlerResponseType = type;
}

Ref<OBURL> VIProtocolDataProvider::redirectURL() const {
    std::lock_guard guard(_lock);
    return _redirectURL;
}

void VIProtocolDataProvider::setRedirectURL(OBURL* url) {
    std::lock_guard guard(_lock);
    _redirectURL = Ref<OBURL>(url);
}

OBValue VIProtocolDataProvider::authenticatedAccountDSID() const {
    std::lock_guard guard(_lock);
    return _authenticatedAccountDSID;
}

void VIProtocolDataProvider::setAuthenticatedAccountDSID(OBValue dsid) {
    std::lock_guard guard(_lock);
    _authenticatedAccountDSID = std::move(dsid);
}

OBValue VIProtocolDataProvider::authenticationContext() const {
    std::lock_guard guard(_lock);
    return _authenticationContext;
}

void VIProtocolDataProvider::setAuthenticationContext(OBValue context) {
    std::lock_guard guard(_lock);
    _authenticationContext = std::move(context);
}

OBValue VIProtocolDataProvider::contextValue(std::string_view key) const {
    OBValue context = authenticationContext();
    if (!context.isDictionary()) return {};
    const OBValue* found = context.dictionary().find(key);
    return found ? *found : OBValue();
}

bool VIProtocolDataProvider::displaysOnLockScreen() const {
    OBValue displays = contextValue(kVIAuthenticationContextDisplaysOnLockScreenKey);
    return displays.isBool() && displays.boolValue();
}

OBValue VIProtocolDataProvider::requiredUniqueIdentifier() const {
    return contextValue(kVIAuthenticationContextRequiredUniqueIdentifierKey);
}

void VIProtocolDataProvider::obRegister(OBRegistry& r) {
    r.def<VIProtocolDataProvider, VIPropertyListDataProvider>("VIProtocolDataProvider")
        .dispatched("processDictionary:error:", &VIProtocolDataProvider::impl_processDictionary_error)
        .dispatched("_presentDialog:", &VIProtocolDataProvider::impl__presentDialog)
        .exposed("errorHandlerResponseType", &VIProtocolDataProvider::errorHandlerResponseType)
        .exposed("setErrorHandlerResponseType:", &VIProtocolDataProvider::setErrorHandlerResponseType)
        .exposed("redirectURL", &VIProtocolDataProvider::redirectURL)
        .exposed("authenticatedAccountDSID", &VIProtocolDataProvider::authenticatedAccountDSID)
        .exposed("setShouldProcessProtocol:", &VIProtocolDataProvider::setShouldProcessProtocol);
}
