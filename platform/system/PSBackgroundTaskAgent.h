#pragma once
// The background-task agent: named jobs of a service, kept on disk so a job
// added by one process can wake the next one, and their wakes. A wake arrives
// as an event of the launcher's stream "com.orivane.backgroundtaskagent"
// (vyn-launcherctl fire-job) naming the service, the job and its status; the
// service's handler gets the job's dictionary with that status under
// "PSBackgroundTaskAgentJobStatus". Status 2 means the job's conditions are met.
// The launcher wakes a job's daemon (its job lists the service under
// "BackgroundTaskServices") once per add, when the job is due (`isDue`).

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/system/PSDeviceConditions.h"

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class OBDispatchQueue;
class OBRegistry;

inline constexpr std::string_view PSBackgroundTaskAgentEventStream = "com.orivane.backgroundtaskagent";
inline constexpr std::string_view PSBackgroundTaskAgentJobStatusKey = "PSBackgroundTaskAgentJobStatus";
inline constexpr int64_t PSBackgroundTaskAgentJobSatisfied = 2;

// A job's conditions. Times are absolute seconds of the dispatch clock; the plugged-in time is how
// long the device must have been on external power. Absent: no window, no network needed,
// cellular allowed, roaming not, no power needed. Roaming counts only on a cellular network.
inline constexpr std::string_view PSBackgroundTaskAgentJobWindowStart = "PSBackgroundTaskAgentJobWindowStart";
inline constexpr std::string_view PSBackgroundTaskAgentJobWindowEnd = "PSBackgroundTaskAgentJobWindowEnd";
inline constexpr std::string_view PSBackgroundTaskAgentJobNetworkRequired = "PSBackgroundTaskAgentJobNetworkRequired";
inline constexpr std::string_view PSBackgroundTaskAgentJobCellularAllowed = "PSBackgroundTaskAgentJobCellularAllowed";
inline constexpr std::string_view PSBackgroundTaskAgentJobAllowedDuringRoaming = "PSBackgroundTaskAgentJobAllowedDuringRoaming";
inline constexpr std::string_view PSBackgroundTaskAgentJobPowerPluggedInTime = "PSBackgroundTaskAgentJobPowerPluggedInTime";

// The launcher's plist key listing the agent services whose jobs wake the daemon.
inline constexpr std::string_view PSBackgroundTaskAgentServicesKey = "BackgroundTaskServices";

class PSBackgroundTaskAgent : public OBObject {
public:
    using WakeHandler = std::function<void(const std::string& name, const OBValue& job)>;

    static PSBackgroundTaskAgent* shared();

    // Wakes of the service's jobs go to the handler on the queue.
    void registerService(std::string_view service, OBDispatchQueue* queue, WakeHandler handler);
    bool addJob(std::string_view service, std::string_view name, const OBValue& job);
    void removeJob(std::string_view service, std::string_view name);
    OBValue copyJob(std::string_view service, std::string_view name) const;
    bool hasJob(std::string_view service, std::string_view name) const { return !copyJob(service, name).isNull(); }

    // When a job is due under the conditions at `now`. Not due: the time at which it may become due
    // with the conditions as they are (or infinity when only a change of them can help, or the
    // window has passed).
    struct Due {
        bool due = false;
        double nextCheck = 0;
    };
    static Due isDue(const OBValue& job, const PSDeviceConditions::Snapshot& conditions, double now);
    // The stored jobs of a service: {name, file path}, in name order, at most `limit`.
    static std::vector<std::pair<std::string, std::string>> storedJobs(std::string_view service, size_t limit);

    // A wake's payload, as the launcher sends it under the job's name: {"service", "status"}.
    static OBValue wakePayload(std::string_view service, int64_t status);
    // A wake as the launcher delivers it.
    void deliverWake(const std::string& name, const OBValue& event);

    static void obRegister(OBRegistry&);

private:
    PSBackgroundTaskAgent() = default;
    static std::string jobPath(std::string_view service, std::string_view name);
    static std::string serviceFolder(std::string_view service);

    struct Service {
        Ref<OBDispatchQueue> queue;
        WakeHandler handler;
    };
    mutable std::mutex _lock;
    std::map<std::string, Service, std::less<>> _services;
    bool _listening = false;
};
