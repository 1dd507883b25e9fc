#include "vendord/frame/BackgroundTaskRequest.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(BackgroundTaskRequest);

Ref<BackgroundTaskRequest> BackgroundTaskRequest::initWithBackgroundTaskAgentJob(OBDictionary job) {
    Ref<BackgroundTaskRequest> request = adopt(new BackgroundTaskRequest());
    request->_job = std::move(job);
    return request;
}

Ref<BackgroundTaskRequest> BackgroundTaskRequest::copy() const {
    Ref<BackgroundTaskRequest> request = initWithBackgroundTaskAgentJob(_job);
    request->_requestIdentifier = _requestIdentifier;
    return request;
}

void BackgroundTaskRequest::obRegister(OBRegistry& r) {
    r.def<BackgroundTaskRequest, OBObject>("BackgroundTaskRequest")
        .exposed("copyBackgroundTaskAgentJob", &BackgroundTaskRequest::copyBackgroundTaskAgentJob)
        .exposed("requestIdentifier", &BackgroundTaskRequest::requestIdentifier);
}
