#include "vendord/frame/BackgroundTaskRequest.h"

#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBClock.h"
#include "platform/system/PSBackgroundTaskAgent.h"

OB_REGISTERS(BackgroundTaskRequest);

namespace {

constexpr double kReadyMadeWindow = 3024000;  // 35 days

}  // namespace

Ref<BackgroundTaskRequest> BackgroundTaskRequest::init() { return adopt(new BackgroundTaskRequest()); }

Ref<BackgroundTaskRequest> BackgroundTaskRequest::initWithBackgroundTaskAgentJob(OBDictionary job) {
    Ref<BackgroundTaskRequest> request = init();
    request->_job = std::move(job);
    return request;
}

Ref<BackgroundTaskRequest> BackgroundTaskRequest::copy() const {
    Ref<BackgroundTaskRequest> request = initWithBackgroundTaskAgentJob(_job);
    request->_requestIdentifier = _requestIdentifier;
    return request;
}

void BackgroundTaskRequest::setValue_forBackgroundTaskAgentKey(const OBValue& value, std::string_view key) {
    if (value.isNull()) {
        _job.erase(key);
        return;
    }
    _job.set(std::string(key), value);
}

OBValue BackgroundTaskRequest::valueForBackgroundTaskAgentKey(std::string_view key) const {
    const OBValue* value = _job.find(key);
    return value ? *value : OBValue();
}

Ref<BackgroundTaskRequest> BackgroundTaskRequest::readyMade(std::string_view identifier, OBDictionary entries) {
    entries.set(std::string(PSBackgroundTaskAgentJobWindowEnd), OBClock::shared().now() + kReadyMadeWindow);
    Ref<BackgroundTaskRequest> request = initWithBackgroundTaskAgentJob(std::move(entries));
    request->setRequestIdentifier(std::string(identifier));
    return request;
}

Ref<BackgroundTaskRequest> BackgroundTaskRequest::networkAvailableRequest() {
    return readyMade(BackgroundTaskRequestNetworkAvailableIdentifier, {{std::string(PSBackgroundTaskAgentJobNetworkRequired), true},
                                                                       {std::string(PSBackgroundTaskAgentJobCellularAllowed), true}});
}

Ref<BackgroundTaskRequest> BackgroundTaskRequest::pluggedInRequest() {
    return readyMade(BackgroundTaskRequestPluggedInIdentifier, {{std::string(PSBackgroundTaskAgentJobPowerPluggedInTime), 60.0}});
}

Ref<BackgroundTaskRequest> BackgroundTaskRequest::wifiAvailableRequest() {
    return readyMade(BackgroundTaskRequestWiFiAvailableIdentifier, {{std::string(PSBackgroundTaskAgentJobNetworkRequired), true},
                                                                    {std::string(PSBackgroundTaskAgentJobCellularAllowed), false}});
}

void BackgroundTaskRequest::obRegister(OBRegistry& r) {
    r.def<BackgroundTaskRequest, OBObject>("BackgroundTaskRequest")
        .classMethod("networkAvailableRequest", &BackgroundTaskRequest::networkAvailableRequest)
        .classMethod("pluggedInRequest", &BackgroundTaskRequest::pluggedInRequest)
        .classMethod("wifiAvailableRequest", &BackgroundTaskRequest::wifiAvailableRequest)
        .exposed("copyBackgroundTaskAgentJob", &BackgroundTaskRequest::copyBackgroundTaskAgentJob)
        .exposed("requestIdentifier", &BackgroundTaskRequest::requestIdentifier);
}
