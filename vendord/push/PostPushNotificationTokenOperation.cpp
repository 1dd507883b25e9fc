#include "vendord/push/PostPushNotificationTokenOperation.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/storefw/VIDevice.h"
#include "platform/frameworks/storefw/VIStoreURLOperation.h"
#include "platform/frameworks/storefw/VIURLBag.h"
#include "platform/frameworks/tradewell/VSAuthenticationContext.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSURLBagContext.h"
#include "platform/frameworks/tradewell/VSURLRequestProperties.h"
#include "platform/frameworks/tradewell/VSWebURL.h"
#include "platform/system/PSDevice.h"
#include "vendord/frame/DaemonProtocolDataProvider.h"
#include "vendord/push/PushNotificationController.h"
#include "vendord/push/PushNotificationPostProperties.h"

OB_REGISTERS(PostPushNotificationTokenOperation);

namespace {

constexpr char kClassName[] = "PostPushNotificationTokenOperation";
constexpr std::string_view kRegisterKey = "register-success";

std::string deviceText(std::string_view key) {
    OBValue value = PSDevice::currentDevice()->propertyForKey(key);
    return value.isString() ? value.string() : std::string();
}

}  // namespace

Ref<PostPushNotificationTokenOperation> PostPushNotificationTokenOperation::initWithEnvironmentName_tokenData(std::string environmentName,
                                                                                                             OBData tokenData) {
    Ref<PostPushNotificationTokenOperation> operation = adopt(new PostPushNotificationTokenOperation());
    operation->_environmentName = std::move(environmentName);
    operation->_tokenData = std::move(tokenData);
    return operation;
}

Ref<VSAuthenticationContext> PostPushNotificationTokenOperation::authenticationContext() const {
    std::lock_guard lock(_lock);
    return _authenticationContext;
}

void PostPushNotificationTokenOperation::setAuthenticationContext(const VSAuthenticationContext* context) {
    Ref<VSAuthenticationContext> copy = context ? context->copy() : nullptr;
    std::lock_guard lock(_lock);
    _authenticationContext = std::move(copy);
}

void PostPushNotificationTokenOperation::run() {
    if (_tokenData.empty()) {
        VSDebugLog(2, "%@: No token to push", kClassName);
        return setSuccess(false);
    }
    Ref<OBError> error;
    Ref<VIURLBag> bag = loadedURLBagWithContext_returningError(VSURLBagContext::contextWithBagType(0).get(), &error);
    if (!bag) {
        setError(error);
        return setSuccess(false);
    }
    OBValue push = bag->valueForKey(PushNotificationURLBagKey);
    if (!push.isDictionary()) {
        VSDebugLog(1, "%@: No URL for %@", kClassName, kRegisterKey);
        return setSuccess(false);
    }
    const OBValue& environment = push["environment"];
    if (environment.isString() && environment.string() != _environmentName) {
        VSDebugLog(2, "%@: Environment name mismatch, skipping token POST", kClassName);
        return setSuccess(false);
    }
    // The address is the store's answer: only a web address is followed.
    Ref<OBURL> url = VSWebURLWithValue(push[kRegisterKey]);
    if (!url) {
        VSDebugLog(1, "%@: No URL for %@", kClassName, kRegisterKey);
        return setSuccess(false);
    }
    bool posted = _postTokenToURL_error(url->absoluteString(), &error);
    setError(error);
    setSuccess(posted);
}

OBDictionary PostPushNotificationTokenOperation::_requestParameters() const {
    OBDictionary parameters;
    if (!_environmentName.empty()) parameters.set("environment", OBValue(_environmentName));
    if (!_tokenData.empty()) parameters.set("token", OBValue(_tokenData));
    std::string name = deviceText("UserAssignedDeviceName");
    if (name.empty()) name = deviceText("DeviceName");
    if (!name.empty()) parameters.set("device-name-data", OBValue(OBData::fromString(name)));
    if (std::string serial = deviceText("SerialNumber"); !serial.empty()) parameters.set("serial-number", OBValue(serial));
    if (std::string guid = VIDevice::currentDevice()->guid(); !guid.empty()) parameters.set("guid", OBValue(guid));
    return parameters;
}

bool PostPushNotificationTokenOperation::_postTokenToURL_error(const std::string& url, Ref<OBError>* error) {
    Ref<VSAuthenticationContext> context = authenticationContext();
    Ref<VSURLRequestProperties> properties =
        PushNotificationPostProperties(url, _requestParameters(), context ? context->requiredUniqueIdentifier() : std::nullopt);
    Ref<VIStoreURLOperation> operation = VIStoreURLOperation::initWithRequestProperties(properties.get());
    if (context) operation->setAuthenticationContext(context->copyWyreEncoding());
    Ref<DaemonProtocolDataProvider> provider = DaemonProtocolDataProvider::provider();
    operation->setDataProvider(provider.get());
    // Names only: the token and the serial number never reach the log.
    VSDebugLog(2, "%@: Posting ZPC token for %@", kClassName, _environmentName);
    return runSubOperation(operation.get(), error);
}

void PostPushNotificationTokenOperation::obRegister(OBRegistry& r) {
    r.def<PostPushNotificationTokenOperation, VIOperation>("PostPushNotificationTokenOperation")
        .exposed("environmentName", &PostPushNotificationTokenOperation::environmentName);
}
