#pragma once
// A job for the platform's background-task agent, under the identifier the
// daemon schedules it by (the job's name). Only the frame's needs are here:
// the job dictionary, the identifier and a copy.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <string>

class OBRegistry;

class BackgroundTaskRequest : public OBObject {
public:
    static Ref<BackgroundTaskRequest> initWithBackgroundTaskAgentJob(OBDictionary job);
    Ref<BackgroundTaskRequest> copy() const;

    OBValue copyBackgroundTaskAgentJob() const { return OBValue(_job); }
    const std::string& requestIdentifier() const noexcept { return _requestIdentifier; }
    void setRequestIdentifier(std::string identifier) { _requestIdentifier = std::move(identifier); }

    static void obRegister(OBRegistry&);

private:
    BackgroundTaskRequest() = default;
    OBDictionary _job;
    std::string _requestIdentifier;
};
