#include "vendord/subscriptions/SubscriptionOperation.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/storefw/VIDevice.h"
#include "platform/core/OBError.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSURLRequestProperties.h"
#include "vendord/subscriptions/SubscriptionStoreRequest.h"

OB_REGISTERS(SubscriptionOperation);

namespace {
constexpr std::string_view kClassName = "SubscriptionOperation";
}  // namespace

std::string SubscriptionOperation::URLBagKeyForOperationType(int64_t type) {
    switch (type) {
        case SubscriptionOperationTypeDisable: return "disableSubscrption";
        case SubscriptionOperationTypeEnable: return "enableSubscription";
        case SubscriptionOperationTypeRefresh: return "getSubscriptionStatus";
        default: return {};
    }
}

int64_t SubscriptionOperation::operationType() const {
    std::lock_guard guard(_lock);
    return _operationType;
}

void SubscriptionOperation::setOperationType(int64_t type) {
    std::lock_guard guard(_lock);
    _operationType = type;
}

void SubscriptionOperation::setAuthenticationContext(const OBValue& context) {
    std::lock_guard guard(_lock);
    _authenticationContext = context;
}

void SubscriptionOperation::setRequestingOfflineSlot(bool requesting) {
    std::lock_guard guard(_lock);
    _requestingOfflineSlot = requesting;
}

bool SubscriptionOperation::isRequestingOfflineSlot() const {
    std::lock_guard guard(_lock);
    return _requestingOfflineSlot;
}

void SubscriptionOperation::setUserAgent(const std::string& userAgent) {
    std::lock_guard guard(_lock);
    _userAgent = userAgent;
}

OBValue SubscriptionOperation::response() const {
    std::lock_guard guard(_lock);
    return _response;
}

OBDictionary SubscriptionOperation::bodyForRequest() const {
    OBDictionary body;
    if (std::string guid = VIDevice::currentDevice()->guid(); !guid.empty()) body.set("guid", guid);
    if (_requestingOfflineSlot) body.set("isRequestingSlot", true);
    return body;
}

void SubscriptionOperation::run() {
    Ref<VSURLRequestProperties> properties;
    OBValue context;
    std::string bagKey;
    {
        std::lock_guard guard(_lock);
        bagKey = URLBagKeyForOperationType(_operationType);
        properties = SubscriptionJSONRequestProperties(bagKey, bodyForRequest());
        if (!_userAgent.empty()) properties->setUserAgent(_userAgent);
        context = _authenticationContext;
    }
    VSDebugLog(2, "%@: Running operation with bag key: %@", kClassName, bagKey);
    SubscriptionStoreAnswer answer = SubscriptionRunStoreRequest(this, properties.get(), context);
    if (!answer.succeeded) {
        VSDebugLog(1, "%@: Failed with error: %@", kClassName, answer.error ? answer.error->description() : std::string("(null)"));
        setError(answer.error);
        return;
    }
    if (!answer.output.isDictionary()) return;  // fails without an error
    {
        std::lock_guard guard(_lock);
        _response = answer.output;
    }
    const OBValue& status = answer.output["statusCode"];
    if (status.isNumber() && !status.isBool() && status.longLongValue() == 0) {
        VSDebugLog(2, "%@: Received valid status=0", kClassName);
        setSuccess(true);
        return;
    }
    VSDebugLog(1, "%@: Received error status=%@", kClassName, status.description());
    setError(status.isNumber() ? OBError::make(std::string(VSServerErrorDomain), status.longLongValue(), "The store refused the change.")
                               : VSError(VSErrorUnknown));
}

void SubscriptionOperation::obRegister(OBRegistry& r) {
    r.def<SubscriptionOperation, VIOperation>("SubscriptionOperation")
        .exposed("operationType", &SubscriptionOperation::operationType)
        .exposed("setOperationType:", &SubscriptionOperation::setOperationType)
        .exposed("setAuthenticationContext:", &SubscriptionOperation::setAuthenticationContext)
        .exposed("setRequestingOfflineSlot:", &SubscriptionOperation::setRequestingOfflineSlot)
        .exposed("isRequestingOfflineSlot", &SubscriptionOperation::isRequestingOfflineSlot)
        .exposed("setUserAgent:", &SubscriptionOperation::setUserAgent)
        .exposed("response", &SubscriptionOperation::response);
}
