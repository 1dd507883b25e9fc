#include "vendord/subscriptions/SubscriptionOperation.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/storefw/VIDevice.h"
#include "platform/frameworks/storefw/VIStoreURLOperation.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSURLRequestProperties.h"
#include "vendord/frame/DaemonProtocolDataProvider.h"

OB_REGISTERS(SubscriptionOperation);

namespace {
constexpr std::string_view kClassName = "SubscriptionOperation";
}  // namespace

std::string SubscriptionOperation::URLBagKeyForOperationType(int64_t type) {
    switch (type) {
        case SubscriptionOperationTypeDisable: return "disableSubscription";
        case SubscriptionOperationTypeEnable: return "enableSubscription";
        case SubscriptionOperationTypeStatus: return "getSubscriptionStatus";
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

void SubscriptionOperation::setUserAgent(const std::string& userAgent) {
    std::lock_guard guard(_lock);
    _userAgent = userAgent;
}

OBValue SubscriptionOperation::response() const {
    std::lock_guard guard(_lock);
    return _response;
}

std::string SubscriptionOperation::bodyForRequest() const {
    std::string body = "guid=" + VIDevice::currentDevice()->guid();
    if (_requestingOfflineSlot) body += "&offlineSlot=1";
    return body;
}

void SubscriptionOperation::run() {
    Ref<VSURLRequestProperties> properties = VSURLRequestProperties::make();
    OBValue context;
    int64_t type;
    {
        std::lock_guard guard(_lock);
        type = _operationType;
        properties->setURLBagKey(URLBagKeyForOperationType(type));
        if (type != SubscriptionOperationTypeStatus) {
            properties->setHTTPMethod("POST");
            properties->setHTTPBody(OBValue(OBData::fromString(bodyForRequest())));
        }
        if (!_userAgent.empty()) properties->setUserAgent(_userAgent);
        context = _authenticationContext;
    }
    if (properties->URLBagKey().empty()) {
        VSDebugLog(1, "%@: Unknown subscription operation type: %lld", kClassName, type);
        setError(VSError(VSErrorUnknown));
        return;
    }
    properties->setMelodexStoreRequest(true);
    VSDebugLog(2, "%@: Running subscription operation of type: %lld", kClassName, type);
    Ref<VIStoreURLOperation> request = VIStoreURLOperation::initWithRequestProperties(properties.get());
    request->setDataProvider(DaemonProtocolDataProvider::make().get());
    if (!context.isNull()) request->setAuthenticationContext(context);
    Ref<OBError> error;
    bool succeeded = runSubOperation(request.get(), &error);
    OBValue output = request->output();
    if (succeeded && !output.isDictionary()) {
        succeeded = false;
        error = VSError(VSErrorUnknown);
    }
    {
        std::lock_guard guard(_lock);
        if (succeeded) _response = output;
    }
    VSDebugLog(succeeded ? 2 : 1, "%@: Subscription operation of type %lld ended: %d", kClassName, type, int(succeeded));
    setError(error);
    setSuccess(succeeded);
}

void SubscriptionOperation::obRegister(OBRegistry& r) {
    r.def<SubscriptionOperation, VIOperation>("SubscriptionOperation")
        .exposed("operationType", &SubscriptionOperation::operationType)
        .exposed("setOperationType:", &SubscriptionOperation::setOperationType)
        .exposed("setAuthenticationContext:", &SubscriptionOperation::setAuthenticationContext)
        .exposed("setRequestingOfflineSlot:", &SubscriptionOperation::setRequestingOfflineSlot)
        .exposed("setUserAgent:", &SubscriptionOperation::setUserAgent)
        .exposed("response", &SubscriptionOperation::response);
}
