#pragma once
// The background-task agent: named jobs of a service, kept on disk so a job
// added by one process can wake the next one, and their wakes. A wake arrives
// as an event of the launcher's stream "com.orivane.backgroundtaskagent"
// (vyn-launcherctl fire-job) naming the service, the job and its status; the
// service's handler gets the job's dictionary with that status under
// "PSBackgroundTaskAgentJobStatus". Status 2 means the job's conditions are met.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

class OBDispatchQueue;
class OBRegistry;

inline constexpr std::string_view PSBackgroundTaskAgentEventStream = "com.orivane.backgroundtaskagent";
inline constexpr std::string_view PSBackgroundTaskAgentJobStatusKey = "PSBackgroundTaskAgentJobStatus";
inline constexpr int64_t PSBackgroundTaskAgentJobSatisfied = 2;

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

    // A wake as the launcher delivers it: {"service", "status"} under the job's name.
    void deliverWake(const std::string& name, const OBValue& event);

    static void obRegister(OBRegistry&);

private:
    PSBackgroundTaskAgent() = default;
    static std::string jobPath(std::string_view service, std::string_view name);

    struct Service {
        Ref<OBDispatchQueue> queue;
        WakeHandler handler;
    };
    mutable std::mutex _lock;
    std::map<std::string, Service, std::less<>> _services;
    bool _listening = false;
};
