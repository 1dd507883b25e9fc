#include "platform/frameworks/storefw/VIProtocolDataProvider.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/storefw/VIDialog.h"
#include "platform/frameworks/storefw/VIDialogOperation.h"
#include "platform/frameworks/storefw/VIError.h"
#include "platform/frameworks/storefw/VIOperation.h"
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

bool VIProtocolDataProvider::_runServerAuthenticationOperation_error(VIOperation* operation, Ref<OBError>* outError) {
    static const OBSel sel = obSel("_runServerAuthenticationOperation:error:");
    return obSend<bool>(this, sel, operation, outError);
}

bool VIProtocolDataProvider::impl__runServerAuthenticationOperation_error(VIOperation* operation, Ref<OBError>* outError) {
    return runSubOperation_error(operation, outError);
}

bool VIProtocolDataProvider::runSubOperation_error(OBOperation* operation, Ref<OBError>* outError) {
    if (!operation) return false;
    operation->start();
    auto* store = dynamic_cast<VIOperation*>(operation);
    bool success = store ? store->success() : !operation->isCancelled();
    if (!success && outError && store) *outError = store->error();
    return success;
}

Ref<VIOperation> VIProtocolDataProvider::newServerAuthenticationOperation(const OBDictionary& dictionary) const {
    const OBValue* type = dictionary.find(kVIFailureTypeKey);
    if (!type || type->longLongValue() != VIFailureTypeServerAuthenticationRequired || !dictionary.contains(kVIDialogKey)) return nullptr;
    OBClass* cls = obClassNamed("ServerAuthenticationOperation");
    Ref<OBObject> made = cls ? cls->makeInstance() : nullptr;
    Ref<VIOperation> operation(dynamic_cast<VIOperation*>(made.get()));
    if (!operation) return nullptr;
    obSend<void>(operation.get(), obSel("setResponseDictionary:"), OBValue(dictionary));
    if (OBValue context = authenticationContext(); context.isDictionary())
        obSend<void>(operation.get(), obSel("setAuthenticationContext:"), context);
    return operation;
}

bool VIProtocolDataProvider::processDialogFromDictionary_error(const OBDictionary& dictionary, Ref<OBError>*) {
    if (!shouldProcessDialogs()) return true;
    if (const OBValue* dialog = dictionary.find(kVIDialogKey))
        if (Ref<VIDialog> shown = VIDialog::initWithDialogDictionary(*dialog)) _presentDialog(shown.get());
    return true;
}

bool VIProtocolDataProvider::impl_processDictionary_error(const OBDictionary& dictionary, Ref<OBError>* outError) {
    if (Ref<VIOperation> signIn = newServerAuthenticationOperation(dictionary)) {
        Ref<OBError> error;
        if (!_runServerAuthenticationOperation_error(signIn.get(), &error)) {
            if (outError) *outError = error;
            return false;
        }
    } else {
        processDialogFromDictionary_error(dictionary, nullptr);
    }
    const OBValue* message = dictionary.find(VSErrorSessionPropertyCustomerMessage);
    if (!message || !message->isString()) return true;
    if (outError) *outError = OBError::make(std::string(VIErrorDomain), VIErrorServerFailure, message->string());
    return false;
}

void VIProtocolDataProvider::impl__presentDialog(VIDialog* dialog) {
    VIOperationQueue::mainQueue()->addOperation(VIDialogOperation::initWithDialog(dialog).get());
}

bool VIProtocolDataProvider::shouldProcessDialogs() const {
    std::lock_guard guard(_lock);
    return _shouldProcessDialogs;
}

void VIProtocolDataProvider::setShouldProcessDialogs(bool process) {
    std::lock_guard guard(_lock);
    _shouldProcessDialogs = process;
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
        .dispatched("_runServerAuthenticationOperation:error:", &VIProtocolDataProvider::impl__runServerAuthenticationOperation_error)
        .exposed("setShouldProcessDialogs:", &VIProtocolDataProvider::setShouldProcessDialogs)
        .exposed("errorHandlerResponseType", &VIProtocolDataProvider::errorHandlerResponseType)
        .exposed("setErrorHandlerResponseType:", &VIProtocolDataProvider::setErrorHandlerResponseType)
        .exposed("redirectURL", &VIProtocolDataProvider::redirectURL)
        .exposed("authenticatedAccountDSID", &VIProtocolDataProvider::authenticatedAccountDSID)
        .exposed("setShouldProcessProtocol:", &VIProtocolDataProvider::setShouldProcessProtocol);
}
