#include "platform/system/PSBackgroundTaskAgent.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/system/PSLaunchSession.h"

#include <algorithm>
#include <filesystem>
#include <limits>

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

std::string PSBackgroundTaskAgent::serviceFolder(std::string_view service) {
    if (!isSafeName(service)) return {};
    return OBDeviceRoot::hostPath("/var/db/vyn/backgroundtaskagent/" + std::string(service));
}

std::string PSBackgroundTaskAgent::jobPath(std::string_view service, std::string_view name) {
    if (!isSafeName(name)) return {};
    std::string folder = serviceFolder(service);
    return folder.empty() ? folder : folder + "/" + std::string(name) + ".plist";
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
    if (!OBPropertyListSerialization::writePropertyList_toFile_format_error(job, path, OBPropertyListBinaryFormat_v1_0, nullptr))
        return false;
    PSLaunchSession::shared()->noteBackgroundJobsChanged();
    return true;
}

void PSBackgroundTaskAgent::removeJob(std::string_view service, std::string_view name) {
    std::string path = jobPath(service, name);
    std::error_code ignored;
    if (!path.empty() && std::filesystem::remove(path, ignored)) PSLaunchSession::shared()->noteBackgroundJobsChanged();
}

PSBackgroundTaskAgent::Due PSBackgroundTaskAgent::isDue(const OBValue& job, const PSDeviceConditions::Snapshot& conditions,
                                                        double now) {
    constexpr double never = std::numeric_limits<double>::infinity();
    const OBValue& end = job[PSBackgroundTaskAgentJobWindowEnd];
    if (end.isNumber() && now > end.doubleValue()) return {false, never};
    double start = job[PSBackgroundTaskAgentJobWindowStart].doubleValue();
    if (now < start) return {false, start};
    if (job[PSBackgroundTaskAgentJobNetworkRequired].boolValue()) {
        const OBValue& cellularAllowed = job[PSBackgroundTaskAgentJobCellularAllowed];
        bool cellular = conditions.network == PSDeviceNetworkCellular;
        if (conditions.network == PSDeviceNetworkNone) return {false, never};
        if (cellular && !cellularAllowed.isNull() && !cellularAllowed.boolValue()) return {false, never};
        if (cellular && conditions.roaming && !job[PSBackgroundTaskAgentJobAllowedDuringRoaming].boolValue()) return {false, never};
    }
    double pluggedIn = job[PSBackgroundTaskAgentJobPowerPluggedInTime].doubleValue();
    if (pluggedIn > 0) {
        if (!conditions.externalPower) return {false, never};
        if (now < conditions.externalPowerSince + pluggedIn) return {false, conditions.externalPowerSince + pluggedIn};
    }
    return {true, now};
}

std::vector<std::pair<std::string, std::string>> PSBackgroundTaskAgent::storedJobs(std::string_view service, size_t limit) {
    std::vector<std::pair<std::string, std::string>> jobs;
    std::string folder = serviceFolder(service);
    std::error_code error;
    if (folder.empty()) return jobs;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const auto& path = entry.path();
        if (path.extension() != ".plist" || !isSafeName(path.stem().string())) continue;
        jobs.emplace_back(path.stem().string(), path.string());
        if (jobs.size() >= limit) break;
    }
    std::sort(jobs.begin(), jobs.end());
    return jobs;
}

OBValue PSBackgroundTaskAgent::copyJob(std::string_view service, std::string_view name) const {
    std::string path = jobPath(service, name);
    if (path.empty() || !std::filesystem::exists(path)) return {};
    OBValue job = OBPropertyListSerialization::propertyListWithContentsOfFile(path, 0, nullptr, nullptr);
    return job.isDictionary() ? job : OBValue();
}

OBValue PSBackgroundTaskAgent::wakePayload(std::string_view service, int64_t status) {
    return OBValue::dictionary({{"service", service}, {"status", status}});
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
