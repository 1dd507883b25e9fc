#include "vendord/inapp/FinishMicroPaymentOperation.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/storefw/VIError.h"
#include "platform/frameworks/storefw/VIProtocolDataProvider.h"
#include "platform/frameworks/storefw/VIStoreURLOperation.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSURLRequestProperties.h"
#include "vendord/frame/DaemonProtocolDataProvider.h"
#include "vendord/inapp/MicroPaymentQueueRequest.h"
#include "vendord/inapp/PaywickClientIdentity.h"

OB_REGISTERS(FinishMicroPaymentOperation);

namespace {
constexpr std::string_view kClassName = "FinishMicroPaymentOperation";
}  // namespace

Ref<PaywickClientIdentity> FinishMicroPaymentOperation::clientIdentity() const {
    std::lock_guard guard(_fieldsLock);
    return _clientIdentity;
}

void FinishMicroPaymentOperation::setClientIdentity(const PaywickClientIdentity* identity) {
    std::lock_guard guard(_fieldsLock);
    _clientIdentity = identity ? identity->copy() : nullptr;
}

std::optional<std::string> FinishMicroPaymentOperation::transactionIdentifier() const {
    std::lock_guard guard(_fieldsLock);
    return _transactionIdentifier;
}

void FinishMicroPaymentOperation::setTransactionIdentifier(std::optional<std::string> identifier) {
    std::lock_guard guard(_fieldsLock);
    _transactionIdentifier = std::move(identifier);
}

OBValue FinishMicroPaymentOperation::userDSID() const {
    std::lock_guard guard(_fieldsLock);
    return _userDSID;
}

void FinishMicroPaymentOperation::setUserDSID(OBValue dsid) {
    std::lock_guard guard(_fieldsLock);
    _userDSID = std::move(dsid);
}

void FinishMicroPaymentOperation::run() {
    Ref<PaywickClientIdentity> identity = clientIdentity();
    const std::string transaction = transactionIdentifier().value_or("");
    auto request = MicroPaymentQueueRequest::newFormPostOperation(OBDictionary{{"transactionId", OBValue(transaction)}}, userDSID(),
                                                                  identity && identity->isSandboxed() ? 1 : 0);
    request->requestProperties()->setURLBagKey(std::string(FinishMicroPaymentBagKey));
    auto provider = DaemonProtocolDataProvider::provider();
    request->setDataProvider(provider.get());
    VSDebugLog(2, "%@: Finishing payment: %@", kClassName, transaction);
    Ref<OBError> error;
    if (!runSubOperation(request.get(), &error)) {
        setError(error);
        return;
    }
    const bool parsed = _parseResponse_returningError(request->output(), &error);
    setError(error);
    setSuccess(parsed);
}

bool FinishMicroPaymentOperation::_parseResponse_returningError(const OBValue& output, Ref<OBError>* outError) {
    if (!output.isDictionary()) {
        VSDebugLog(1, "%@: Failed with non-dictionary response", kClassName);
    } else if (const OBValue& failure = output[kVIFailureTypeKey]; !failure.isNull()) {
        VSDebugLog(1, "%@: Failed with failureType: %@", kClassName, failure.stringValue());
    } else {
        return true;
    }
    if (outError) *outError = OBError::make(std::string(VIErrorDomain), 2);
    return false;
}

void FinishMicroPaymentOperation::obRegister(OBRegistry& r) {
    r.def<FinishMicroPaymentOperation, VIOperation>("FinishMicroPaymentOperation");
}
