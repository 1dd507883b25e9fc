#include "platform/system/keychain/PSLocalAuthenticationContext.h"

#include "platform/core/OBError.h"
#include "platform/core/OBRegistry.h"
#include "platform/system/keychain/PSBiometricSensor.h"
#include "platform/system/keychain/VaultryAccessControl.h"

OB_REGISTERS(PSLocalAuthenticationContext);

namespace {

Ref<OBError> failure(PSLocalAuthenticationError code, std::string_view description) {
    return OBError::make(std::string(PSLocalAuthenticationErrorDomain), code, description);
}

bool textOrAbsent(const OBDictionary& options, std::string_view key) {
    const OBValue* v = options.find(key);
    return !v || v->isString();
}

}  // namespace

Ref<PSLocalAuthenticationContext> PSLocalAuthenticationContext::make() {
    return adopt(new PSLocalAuthenticationContext());
}

Ref<OBError> PSLocalAuthenticationContext::evaluate(VaultryAccessControl* accessControl,
                                                    const OBDictionary& options) const {
    if (!accessControl || !textOrAbsent(options, PSLocalAuthenticationOptionFallbackTitle) ||
        !textOrAbsent(options, PSLocalAuthenticationOptionPrompt))
        return failure(PSLocalAuthenticationErrorInvalidParameter, "Invalid access control or options");
    if (!accessControl->requiresBiometry()) return nullptr;
    switch (PSBiometricSensor::touch()) {
    case PSBiometricSensor::Reading::Match: return nullptr;
    case PSBiometricSensor::Reading::NoMatch:
        return failure(PSLocalAuthenticationErrorAuthenticationFailed, "Fingerprint not recognized");
    case PSBiometricSensor::Reading::Cancel: return failure(PSLocalAuthenticationErrorUserCancel, "Canceled by user");
    case PSBiometricSensor::Reading::NoneEnrolled:
        return failure(PSLocalAuthenticationErrorBiometryNotEnrolled, "No fingerprints are enrolled");
    case PSBiometricSensor::Reading::NoSensor: break;
    }
    return failure(PSLocalAuthenticationErrorBiometryNotAvailable, "No fingerprint sensor");
}

void PSLocalAuthenticationContext::evaluateAccessControl_operation_options_reply(VaultryAccessControl* accessControl,
                                                                                 int64_t operation,
                                                                                 const OBDictionary& options,
                                                                                 const Reply& reply) {
    Ref<OBError> error = evaluate(accessControl, options);
    if (!error) {
        std::lock_guard<std::mutex> guard(_lock);
        _evaluated.emplace_back(Ref<VaultryAccessControl>(accessControl), operation);
    }
    if (reply) reply(!error, error);
}

bool PSLocalAuthenticationContext::hasEvaluated(const VaultryAccessControl& accessControl, int64_t operation) const {
    std::lock_guard<std::mutex> guard(_lock);
    for (const auto& [evaluated, op] : _evaluated)
        if (op == operation && evaluated->sameConstraints(accessControl)) return true;
    return false;
}

void PSLocalAuthenticationContext::invalidate() {
    std::lock_guard<std::mutex> guard(_lock);
    _evaluated.clear();
}

void PSLocalAuthenticationContext::obRegister(OBRegistry& r) {
    r.def<PSLocalAuthenticationContext, OBObject>("PSLocalAuthenticationContext")
        .exposed("invalidate", &PSLocalAuthenticationContext::invalidate);
}
