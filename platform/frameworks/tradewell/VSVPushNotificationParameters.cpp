#include "platform/frameworks/tradewell/VSVPushNotificationParameters.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(VSVPushNotificationParameters);

namespace {
constexpr std::string_view kAccountKey = "accountIdentifier";
constexpr std::string_view kTypeKey = "requestType";
constexpr std::string_view kEnvironmentKey = "environmentName";
constexpr std::string_view kParametersKey = "parameters";
}  // namespace

Ref<VSVPushNotificationParameters> VSVPushNotificationParameters::initWithWyreEncoding(const OBValue& encoding) {
    if (!encoding.isDictionary()) return nullptr;
    Ref<VSVPushNotificationParameters> parameters = make();
    if (encoding[kAccountKey].isInteger()) parameters->_accountIdentifier = encoding[kAccountKey].longLongValue();
    // An unknown type stays unknown, so the request refuses it rather than adding a type.
    parameters->_requestType = encoding[kTypeKey].isInteger() ? encoding[kTypeKey].longLongValue() : -1;
    if (encoding[kEnvironmentKey].isString()) parameters->_environmentName = encoding[kEnvironmentKey].string();
    parameters->_parameters = encoding[kParametersKey].dictionary();
    return parameters;
}

OBValue VSVPushNotificationParameters::copyWyreEncoding() const {
    OBDictionary encoding{{std::string(kTypeKey), OBValue(_requestType)}, {std::string(kParametersKey), OBValue(_parameters)}};
    if (_accountIdentifier) encoding.set(std::string(kAccountKey), OBValue(*_accountIdentifier));
    if (!_environmentName.empty()) encoding.set(std::string(kEnvironmentKey), OBValue(_environmentName));
    return OBValue(std::move(encoding));
}

void VSVPushNotificationParameters::obRegister(OBRegistry& r) {
    r.def<VSVPushNotificationParameters, OBObject>("VSVPushNotificationParameters")
        .exposed("copyWyreEncoding", &VSVPushNotificationParameters::copyWyreEncoding)
        .exposed("requestType", &VSVPushNotificationParameters::requestType);
}
