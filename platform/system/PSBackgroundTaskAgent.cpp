#include "platform/system/PSBackgroundTaskAgent.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/system/PSLaunchSession.h"

#include <filesystem>

OB_REGISTERS(PSBackgroundTaskAgent);

namespace {

// Job names become file names: anything but a plain name is refused.
bool isSafeName(std::string_view name) {
    if (name.empty() || name.size() > 200 || name == "." || name == "..") return false;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_')) return false;
    return true;
}

}  // namespace

PSBackgroundTaskAgent* PSBackgroundTaskAgent::shared() {
    static PSBackgroundTaskAgent* agent = adopt(new PSBackgroundTaskAgent()).leak();
    return agent;
}

std::string PSBackgroundTaskAgent::jobPath(std::string_view service, std::string_view name) {
    if (!isSafeName(service) || !isSafeName(name)) return {};
    return OBDeviceRoot::hostPath("/var/db/vyn/backgroundtaskagent/" + std::string(service) + "/" + std::string(name) +
                                  ".plist");
}

void PSBackgroundTaskAgent::registerService(std::string_view service, OBDispatchQueue* queue, WakeHandler handler) {
    bool listen = false;
    {
        std::lock_guard lock(_lock);
        _services[std::string(service)] = Service{Ref<OBDispatchQueue>(queue), std::move(handler)};
        listen = !std::exchange(_listening, true);
    }
    if (listen) {
        PSLaunchSession::shared()->setEventStreamHandler(
            PSBackgroundTaskAgentEventStream, nullptr,
            [this](const std::string& name, const OBValue& event) { deliverWake(name, event); });
    }
}

bool PSBackgroundTaskAgent::addJob(std::string_view service, std::string_view name, const OBValue& job) {
    std::string path = jobPath(service, name);
    if (path.empty() || !job.isDictionary()) return false;
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    return OBPropertyListSerialization::writePropertyList_toFile_format_error(job, path, OBPropertyListBinaryFormat_v1_0,
                                                                              nullptr);
}

void PSBackgroundTaskAgent::removeJob(std::string_view service, std::string_view name) {
    std::string path = jobPath(service, name);
    if (!path.empty()) std::filesystem::remove(path);
}

OBValue PSBackgroundTaskAgent::copyJob(std::string_view service, std::string_view name) const {
    std::string path = jobPath(service, name);
    if (path.empty() || !std::filesystem::exists(path)) return {};
    OBValue job = OBPropertyListSerialization::propertyListWithContentsOfFile(path, 0, nullptr, nullptr);
    return job.isDictionary() ? job : OBValue();
}

void PSBackgroundTaskAgent::deliverWake(const std::string& name, const OBValue& event) {
    std::string service = event["service"].string();
    Service target;
    {
        std::lock_guard lock(_lock);
        auto it = _services.find(service);
        if (it == _services.end()) return;
        target = it->second;
    }
    OBValue job = copyJob(service, name);
    if (job.isNull()) job = OBValue(OBDictionary{});
    job.set(std::string(PSBackgroundTaskAgentJobStatusKey), event["status"].longLongValue());
    obDispatchAsync(target.queue ? target.queue.get() : obDispatchGetGlobalQueue(),
                    [target, name, job] { target.handler(name, job); });
}

void PSBackgroundTaskAgent::obRegister(OBRegistry& r) { r.def<PSBackgroundTaskAgent, OBObject>("PSBackgroundTaskAgent"); }
