#include "platform/system/PSServiceLauncher.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBDispatchSource.h"
#include "platform/system/PSApplicationRecord.h"
#include "platform/system/PSBackgroundTaskAgent.h"
#include "platform/system/PSDeviceConditions.h"
#include "platform/system/PSLaunchProtocol.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/system/PSScheduledActivity.h"
#include "platform/system/PSUnixSocket.h"

#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <algorithm>
#include <chrono>
#include <limits>
#include <map>
#include <set>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

OB_REGISTERS(PSServiceLauncher);

extern char** environ;

namespace {

const Ref<OBLog>& launcherLog() {
    static const Ref<OBLog> log = OBLog::logWithSubsystem_category("vyn-launcher", "launcher");
    return log;
}

struct Peer {
    int fd = -1;
    Ref<OBDispatchSource> source;
    PSLaunchProtocol::LineBuffer buffer;
    std::string label;  // set by HELLO: a daemon's session
    // Lines the socket has not taken yet, from `sent` on; watched for room on a copy of the socket
    // (a descriptor takes one source).
    std::string output;
    size_t sent = 0;
    Ref<OBDispatchSource> writeSource;
    bool broken = false;  // does not read what it is told: dropped on the queue's next turn
    size_t waiting() const { return output.size() - sent; }
};
using PeerRef = std::shared_ptr<Peer>;

struct QueuedEvent {
    std::string stream, name, hex;
};

// A scheduled activity as the launcher keeps it, across the runs of its daemon.
struct Activity {
    OBValue criteria = OBValue(OBDictionary{});
    int64_t state = PSScheduledActivityStateWait;  // 1, or 2 and 4 while the daemon has it
    bool due = false;                              // fell due and not yet handed over
    bool registered = false;                       // by the daemon's current run
    double nextDue = -1;                           // on the launcher's clock; -1 none
    uint64_t generation = 0;                       // the timer that counts
};

double criterion(const OBValue& criteria, std::string_view key) {
    double value = criteria[key].doubleValue();
    return value > 0 ? value : 0;
}
bool isRepeating(const OBValue& criteria) {
    const OBValue& repeating = criteria[PSScheduledActivityRepeatingKey];
    return repeating.isNull() ? criterion(criteria, PSScheduledActivityIntervalKey) > 0 : repeating.boolValue();
}
double firstDelay(const OBValue& criteria) {
    double delay = criterion(criteria, PSScheduledActivityDelayKey);
    return delay > 0 ? delay : criterion(criteria, PSScheduledActivityIntervalKey);
}
double deferral(const OBValue& criteria) {
    double interval = criterion(criteria, PSScheduledActivityIntervalKey);
    if (interval > 0) return interval;
    double delay = criterion(criteria, PSScheduledActivityDelayKey);
    return delay > 0 ? delay : PSScheduledActivityDefaultDeferral;
}

struct ListeningSocket {
    std::string name, path;
    int fd = -1;
    Ref<OBDispatchSource> source;
};

struct Job {
    std::string label;
    std::vector<std::string> arguments;
    std::vector<std::string> environment;
    std::vector<ListeningSocket> sockets;
    std::map<std::string, Activity> activities;
    double idleInterval = PSServiceLauncherDefaultIdleExitInterval;
    double exitTimeOut = PSServiceLauncherDefaultExitTimeOut;
    bool listening = true;

    pid_t pid = 0;
    int pidfd = -1;
    Ref<OBDispatchSource> exitSource;
    int64_t launches = 0;
    double startedAt = 0;  // on the launcher's clock
    int lastExitStatus = 0;
    int64_t transactions = 0;
    bool ending = false;
    bool checkedIn = false;
    int quickFailures = 0;
    bool throttled = false;  // failed too often: no start until the throttle's timer lets it go
    PeerRef session;
    std::set<std::string> streams;
    std::vector<QueuedEvent> queued;
    uint64_t idleGeneration = 0;
    std::vector<PeerRef> exitWaiters;

    struct Match {
        std::string stream, event, notification;
    };
    std::vector<Match> matches;
    std::vector<std::string> backgroundServices;
    std::map<std::string, std::string> woken;  // "service/name" → the identity of the job file woken for
    uint64_t jobsGeneration = 0;
};

// A background-task job is woken once per add: an add writes the file anew.
std::string fileIdentity(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return {};
    return std::to_string(st.st_ino) + ":" + std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
}

// What one service's folder may cost a look.
constexpr size_t MaximumJobsPerService = 1000;
// Events kept for a daemon that has not asked for them yet.
constexpr size_t MaximumQueuedEvents = 1024;
// The real-time bound on a stop under a manual clock, in seconds.
constexpr double MinimumRealExitBound = 10, MaximumRealExitBound = 600;
// Answers a peer may leave unread before it is dropped: the launcher never waits on one peer.
constexpr size_t MaximumWaitingOutput = size_t(1) << 20;

// The process at the other end of a connection, as the kernel tells it; 0 when it does not.
pid_t peerProcess(int fd) {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0 ? credentials.pid : 0;
}

}  // namespace

struct PSServiceLauncher::Impl {
    bool manual = false;
    Ref<OBDispatchQueue> queue = obDispatchQueueCreate("com.orivane.vyn-launcher", OBDispatchQueueSerial);
    std::map<std::string, std::unique_ptr<Job>> jobs;
    int controlFd = -1;
    Ref<OBDispatchSource> controlSource;
    std::set<PeerRef> peers;
    std::function<void()> stopped;
    bool reboot = false;
    bool stopping = false;
    std::vector<int> notifyTokens;
    // Blocks on the queue outlive nothing: the destructor lets this go on the queue, and a block that
    // finds it gone does nothing.
    std::shared_ptr<int> lifetime = std::make_shared<int>(0);

    template <typename Block>
    auto whileAlive(Block block) {
        return [alive = std::weak_ptr<int>(lifetime), block = std::move(block)](auto&&... arguments) {
            if (alive.lock()) block(std::forward<decltype(arguments)>(arguments)...);
        };
    }

    // Run on the queue: what is running has finished, and no source, timer or notification reaches in again.
    void quiesce() {
        lifetime.reset();
        for (int token : notifyTokens) PSNotifyCenter::shared()->cancel(token);
        notifyTokens.clear();
        for (const auto& peer : peers) closePeer(*peer);
        peers.clear();
        if (controlSource) controlSource->cancel();
        for (auto& [label, job] : jobs) {
            if (job->exitSource) job->exitSource->cancel();
            for (auto& socket : job->sockets)
                if (socket.source) socket.source->cancel();
        }
    }

    struct Advance {
        uint64_t id = 0;
        double seconds = 0;
        PeerRef requester;
        std::set<Peer*> waiting;
    };
    uint64_t nextAdvance = 1;
    std::vector<Advance> advances;

    // --- jobs -------------------------------------------------------------------
    void listen(Job& job) {
        if (job.listening) return;
        job.listening = true;
        for (auto& socket : job.sockets)
            if (socket.source) obDispatchResume(socket.source.get());
    }
    void quiet(Job& job) {
        if (!job.listening) return;
        job.listening = false;
        for (auto& socket : job.sockets)
            if (socket.source) obDispatchSuspend(socket.source.get());
    }

    void spawn(Job& job) {
        if (job.pid != 0 || stopping || job.throttled) return;
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            std::string_view entry(*e);
            if (entry.starts_with("LISTEN_") || entry.starts_with("VYN_LAUNCH")) continue;
            env.emplace_back(entry);
        }
        for (const auto& e : job.environment) env.push_back(e);
        env.push_back("VYN_ROOT=" + OBDeviceRoot::path());
        env.push_back(std::string(PSLaunchSocketEnvironmentKey) + "=" + PSLaunchProtocol::socketPath());
        env.push_back(std::string(PSLaunchLabelEnvironmentKey) + "=" + job.label);
        if (manual) {
            char now[40];
            std::snprintf(now, sizeof now, "%.17g", OBClock::shared().now());
            env.push_back(std::string(PSLaunchManualClockEnvironmentKey) + "=" + now);
        }
        std::string names;
        for (const auto& socket : job.sockets) names += (names.empty() ? "" : ":") + socket.name;
        env.push_back("LISTEN_FDS=" + std::to_string(job.sockets.size()));
        env.push_back("LISTEN_FDNAMES=" + names);
        // The child writes its own pid here: nothing between fork and exec may allocate.
        std::string pidEntry = "LISTEN_PID=" + std::string(20, '\0');
        std::vector<char*> envp, argv;
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(pidEntry.data());
        envp.push_back(nullptr);
        for (auto& a : job.arguments) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        std::vector<int> fds;
        for (const auto& socket : job.sockets) fds.push_back(socket.fd);

        pid_t pid = ::fork();
        if (pid == 0) {
            char* digits = pidEntry.data() + 11;
            char reversed[20];
            int n = 0;
            for (pid_t p = ::getpid(); p > 0 && n < 20; p /= 10) reversed[n++] = char('0' + p % 10);
            for (int i = 0; i < n; ++i) digits[i] = reversed[n - 1 - i];
            std::vector<int>::size_type count = fds.size();
            int moved[64];
            for (size_t i = 0; i < count && i < 64; ++i) moved[i] = ::fcntl(fds[i], F_DUPFD_CLOEXEC, 200);
            for (size_t i = 0; i < count && i < 64; ++i) {
                ::dup2(moved[i], int(3 + i));
                ::fcntl(int(3 + i), F_SETFL, ::fcntl(int(3 + i), F_GETFL) & ~O_NONBLOCK);
            }
            sigset_t none;
            sigemptyset(&none);
            ::sigprocmask(SIG_SETMASK, &none, nullptr);
            ::execve(argv[0], argv.data(), envp.data());
            ::_exit(127);
        }
        if (pid < 0) {
            launcherLog()->error("%@: could not start: %s", job.label, std::strerror(errno));
            return;
        }
        job.pid = pid;
        job.startedAt = OBClock::shared().now();
        job.launches += 1;
        job.checkedIn = false;
        job.ending = false;
        job.transactions = 0;
        job.streams.clear();
        quiet(job);
        launcherLog()->notice("%@: started, pid %d", job.label, int(pid));
        job.pidfd = int(::syscall(SYS_pidfd_open, pid, 0));
        if (job.pidfd >= 0) {
            job.exitSource = OBDispatchSource::make(OBDispatchSourceType::Read, uintptr_t(job.pidfd), 0, queue.get());
            Job* target = &job;
            job.exitSource->setEventHandler(whileAlive([this, target] { reap(*target); }));
            job.exitSource->resume();
        }
    }

    void reap(Job& job) {
        int status = 0;
        if (job.pid == 0 || ::waitpid(job.pid, &status, WNOHANG) != job.pid) return;
        job.exitSource->cancel();
        job.exitSource = nullptr;
        ::close(job.pidfd);
        job.pidfd = -1;
        job.lastExitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        // Only an exit soon after the start is a failed launch: a program that served a whole session
        // and then ended with an error (Arkivo, when its host leaves with a reason) is started again.
        bool failedEarly = !job.ending && job.lastExitStatus != 0 &&
                           OBClock::shared().now() - job.startedAt < PSServiceLauncherFailedLaunchInterval;
        job.quickFailures = failedEarly ? job.quickFailures + 1 : 0;
        launcherLog()->notice("%@: pid %d exited with status %d", job.label, int(job.pid), job.lastExitStatus);
        job.pid = 0;
        job.session = nullptr;
        job.transactions = 0;
        job.idleGeneration += 1;
        activitiesAfterExit(job);
        for (auto& waiter : job.exitWaiters) say(waiter, "OK " + std::to_string(job.lastExitStatus));
        job.exitWaiters.clear();
        if (stopping) {
            finishStopIfDone();
            return;
        }
        if (job.quickFailures >= PSServiceLauncherFailedLaunchesBeforeThrottle) return throttle(job);
        startOnDemand(job);
    }

    // Starts again for what waits (a connection, an event, a due activity) and listens for more.
    void startOnDemand(Job& job) {
        listen(job);
        if (!job.queued.empty()) spawn(job);
        for (const auto& name : dueActivities(job)) offer(job, name);
    }

    // A daemon that keeps failing at its start is started again, only not at once: its clients and
    // events wait (its sockets keep their connections) while the throttle runs on the launcher's clock.
    void throttle(Job& job) {
        launcherLog()->error("%@: %d failed launches in a row, starting it again in %g s", job.label, job.quickFailures,
                             PSServiceLauncherThrottleInterval);
        job.throttled = true;
        Job* target = &job;
        obDispatchAfterSeconds(PSServiceLauncherThrottleInterval, queue.get(), whileAlive([this, target] {
            if (stopping) return;
            target->throttled = false;
            startOnDemand(*target);
        }));
    }

    void reconsiderIdle(Job& job) {
        job.idleGeneration += 1;
        if (job.pid == 0 || !job.checkedIn || job.transactions > 0 || hasBusyActivity(job)) return;
        uint64_t generation = job.idleGeneration;
        Job* target = &job;
        obDispatchAfterSeconds(job.idleInterval, queue.get(), whileAlive([this, target, generation] {
            if (target->idleGeneration != generation || target->pid == 0) return;
            launcherLog()->notice("%@: idle, ending pid %d", target->label, int(target->pid));
            end(*target);
        }));
    }

    // Asks the daemon to end, and kills it once its exit time-out has passed: a daemon that ignores
    // the request would otherwise hold a stop (and a reboot waiting on it) for ever.
    void end(Job& job) {
        job.ending = true;
        ::kill(job.pid, SIGTERM);
        Job* target = &job;
        int64_t launch = job.launches;
        auto killIfStillRunning = whileAlive([target, launch] {
            if (target->pid == 0 || target->launches != launch) return;
            launcherLog()->error("%@: pid %d did not end within %g s, killing it", target->label, int(target->pid),
                                 target->exitTimeOut);
            ::kill(target->pid, SIGKILL);
        });
        obDispatchAfterSeconds(job.exitTimeOut, queue.get(), killIfStillRunning);
        // A manual clock moves only when told: a daemon deaf to the SIGTERM would hold the stop (and
        // whoever waits on it) for ever. Real time bounds it too, well after the clock's own time-out.
        if (manual) {
            const double asked = 2 * job.exitTimeOut;
            const double bound = std::isfinite(asked) ? std::clamp(asked, MinimumRealExitBound, MaximumRealExitBound)
                                                      : MaximumRealExitBound;
            std::thread([queue = this->queue, bound, killIfStillRunning] {
                std::this_thread::sleep_for(std::chrono::duration<double>(bound));
                obDispatchAsync(queue.get(), killIfStillRunning);
            }).detach();
        }
    }

    void queueEvent(Job& job, QueuedEvent event) {
        // A daemon being ended would drop it: it waits for the next start instead.
        if (job.session && !job.ending && job.streams.count(event.stream)) {
            say(job.session, "EVENT " + event.stream + " " + event.name + " " + event.hex);
            return;
        }
        // Anyone may post what a job matches: while its daemon does not run, only the latest are kept.
        if (job.queued.size() >= MaximumQueuedEvents) {
            launcherLog()->error("%@: too many events waiting, dropping the oldest", job.label);
            job.queued.erase(job.queued.begin());
        }
        job.queued.push_back(std::move(event));
        spawn(job);
    }

    // --- scheduled activities --------------------------------------------------
    static bool isBusy(const Activity& activity) {
        return activity.state == PSScheduledActivityStateRun || activity.state == PSScheduledActivityStateContinue;
    }
    static bool hasBusyActivity(const Job& job) {
        for (const auto& [name, activity] : job.activities)
            if (isBusy(activity)) return true;
        return false;
    }

    void schedule(Job& job, const std::string& name, double delay) {
        Activity& activity = job.activities[name];
        activity.state = PSScheduledActivityStateWait;
        activity.due = false;
        activity.nextDue = OBClock::shared().now() + delay;
        uint64_t generation = ++activity.generation;
        Job* target = &job;
        obDispatchAfterSeconds(delay, queue.get(), whileAlive([this, target, name, generation] {
            auto it = target->activities.find(name);
            if (stopping || it == target->activities.end() || it->second.generation != generation) return;
            fallDue(*target, name);
        }));
    }

    void fallDue(Job& job, const std::string& name) {
        Activity& activity = job.activities[name];
        activity.due = true;
        activity.nextDue = -1;
        offer(job, name);
    }

    std::string activityLine(const std::string& name, const Activity& activity, int64_t state) const {
        return "ACT " + name + " " + std::to_string(state) + " " + PSLaunchProtocol::encodePayload(activity.criteria);
    }

    static bool conditionsHold(const OBValue& criteria) {
        PSDeviceConditions::Snapshot now = PSDeviceConditions::current();
        if (criteria[PSScheduledActivityRequiresNetworkKey].boolValue() && now.network == PSDeviceNetworkNone) return false;
        return !criteria[PSScheduledActivityRequiresExternalPowerKey].boolValue() || now.externalPower;
    }

    // Hands a due activity to its daemon, starting it when it does not run; one whose conditions
    // fail waits until they hold.
    void offer(Job& job, const std::string& name) {
        Activity& activity = job.activities[name];
        if (!activity.due || !conditionsHold(activity.criteria)) return;
        if (job.pid == 0) return spawn(job);
        if (!job.session || !activity.registered) return;  // handed over once the daemon registers it
        activity.due = false;
        activity.state = PSScheduledActivityStateRun;
        say(job.session, activityLine(name, activity, PSScheduledActivityStateRun));
        reconsiderIdle(job);
    }

    void activityRegistered(Job& job, const std::string& name, const std::string& hex) {
        bool known = job.activities.count(name) > 0;
        Activity& activity = job.activities[name];
        if (hex != "-") {
            OBValue criteria = PSLaunchProtocol::decodePayload(hex);
            if (!criteria.isDictionary()) criteria = OBValue(OBDictionary{});
            // The same criteria again (a daemon's next run) keep the schedule they have.
            if (!known || !(criteria == activity.criteria)) {
                activity.criteria = criteria;
                schedule(job, name, firstDelay(criteria));
            }
        }
        activity.registered = true;
        say(job.session, activityLine(name, activity, PSScheduledActivityStateCheckIn));
        offer(job, name);
    }

    void activityMoved(Job& job, const std::string& name, int64_t state) {
        auto it = job.activities.find(name);
        if (it == job.activities.end() || !PSScheduledActivity::isAllowedMove(it->second.state, state)) return;
        Activity& activity = it->second;
        if (state == PSScheduledActivityStateContinue) activity.state = state;
        else if (state == PSScheduledActivityStateDefer) schedule(job, name, deferral(activity.criteria));
        else if (isRepeating(activity.criteria)) schedule(job, name, criterion(activity.criteria, PSScheduledActivityIntervalKey));
        else job.activities.erase(it);
        reconsiderIdle(job);
    }

    // The daemon went: what it had running, or had not taken yet, runs at its next due time.
    void activitiesAfterExit(Job& job) {
        for (auto& [name, activity] : job.activities) {
            activity.registered = false;
            if (isBusy(activity) || activity.due) schedule(job, name, deferral(activity.criteria));
        }
    }

    // --- background-task jobs ----------------------------------------------------
    void lookAtBackgroundJobs(Job& job) {
        if (job.backgroundServices.empty() || stopping) return;
        double now = OBClock::shared().now();
        double next = std::numeric_limits<double>::infinity();
        PSDeviceConditions::Snapshot conditions = PSDeviceConditions::current();
        std::map<std::string, std::string> woken;
        for (const auto& service : job.backgroundServices) {
            for (const auto& [name, path] : PSBackgroundTaskAgent::storedJobs(service, MaximumJobsPerService)) {
                std::string key = service + "/" + name, identity = fileIdentity(path);
                if (identity.empty()) continue;
                if (auto it = job.woken.find(key); it != job.woken.end() && it->second == identity) {
                    woken[key] = identity;
                    continue;
                }
                OBValue stored = OBPropertyListSerialization::propertyListWithContentsOfFile(path, 0, nullptr, nullptr);
                if (!stored.isDictionary()) continue;
                PSBackgroundTaskAgent::Due due = PSBackgroundTaskAgent::isDue(stored, conditions, now);
                if (!due.due) {
                    next = std::min(next, due.nextCheck);
                    continue;
                }
                woken[key] = identity;
                launcherLog()->notice("%@: waking for %@ job %@", job.label, service, name);
                queueEvent(job, {std::string(PSBackgroundTaskAgentEventStream), name,
                                 PSLaunchProtocol::encodePayload(
                                     PSBackgroundTaskAgent::wakePayload(service, PSBackgroundTaskAgentJobSatisfied))});
            }
        }
        job.woken = std::move(woken);
        uint64_t generation = ++job.jobsGeneration;
        if (next == std::numeric_limits<double>::infinity()) return;
        Job* target = &job;
        obDispatchAfterSeconds(std::max(0.0, next - now), queue.get(), whileAlive([this, target, generation] {
            if (target->jobsGeneration == generation) lookAtBackgroundJobs(*target);
        }));
    }

    Job* jobOfService(const std::string& service) {
        for (auto& [label, job] : jobs)
            if (std::count(job->backgroundServices.begin(), job->backgroundServices.end(), service)) return job.get();
        return nullptr;
    }

    OBValue describeBackgroundJobs(const Job& job, const std::string& service) const {
        OBValue list = OBValue(OBArray{});
        double now = OBClock::shared().now();
        PSDeviceConditions::Snapshot conditions = PSDeviceConditions::current();
        for (const auto& [name, path] : PSBackgroundTaskAgent::storedJobs(service, MaximumJobsPerService)) {
            OBValue stored = OBPropertyListSerialization::propertyListWithContentsOfFile(path, 0, nullptr, nullptr);
            auto it = job.woken.find(service + "/" + name);
            PSBackgroundTaskAgent::Due due = PSBackgroundTaskAgent::isDue(stored, conditions, now);
            OBValue entry = OBValue::dictionary({{"Name", name},
                                                 {"Job", stored},
                                                 {"Woken", it != job.woken.end() && it->second == fileIdentity(path)},
                                                 {"Due", due.due}});
            if (!due.due && due.nextCheck != std::numeric_limits<double>::infinity()) entry.set("NextCheck", due.nextCheck - now);
            list.append(entry);
        }
        return list;
    }

    // --- matching event streams ----------------------------------------------------
    static bool isObserved(const std::string& stream, const std::string& notification) {
        if (stream == PSLaunchBeaconryMatchingStream) return true;
        return stream == PSLaunchHeralddMatchingStream &&
               (notification == PSApplicationRegisteredNotification || notification == PSApplicationUnregisteredNotification);
    }

    void observeMatches(Job& job) {
        for (const auto& match : job.matches) {
            if (match.stream == PSLaunchURLTransferStream || match.stream == PSLaunchDuomirrorSyncStream) continue;
            if (!isObserved(match.stream, match.notification)) {
                launcherLog()->error("%@: %@ does not take %@", job.label, match.stream, match.notification);
                continue;
            }
            Job* target = &job;
            Job::Match matched = match;
            int token = 0;
            PSNotifyCenter::shared()->registerDispatch(match.notification, &token, queue.get(), whileAlive([this, target, matched](int) {
                queueEvent(*target, {matched.stream, matched.event,
                                     PSLaunchProtocol::encodePayload(OBValue::dictionary(
                                         {{std::string(PSLaunchEventNotificationKey), matched.notification}}))});
            }));
            notifyTokens.push_back(token);
        }
    }

    static std::vector<std::string> dueActivities(const Job& job) {
        std::vector<std::string> due;
        for (const auto& [name, activity] : job.activities)
            if (activity.due) due.push_back(name);
        return due;
    }

    void conditionsChanged() {
        for (auto& [label, job] : jobs) {
            lookAtBackgroundJobs(*job);
            for (const auto& name : dueActivities(*job)) offer(*job, name);
        }
    }

    bool setCondition(const std::string& what, const std::string& value) {
        if (!PSDeviceConditions::applySetting(what, value)) return false;
        conditionsChanged();
        return true;
    }

    OBValue describeActivities(const Job& job) const {
        OBValue list = OBValue(OBArray{});
        double now = OBClock::shared().now();
        for (const auto& [name, activity] : job.activities) {
            OBValue entry = OBValue::dictionary({{"Name", name},
                                                 {"State", activity.state},
                                                 {"Criteria", activity.criteria},
                                                 {"Due", activity.due}});
            if (activity.nextDue >= 0) entry.set("NextDue", activity.nextDue - now);
            list.append(entry);
        }
        return list;
    }

    // --- peers ------------------------------------------------------------------
    void accept() {
        int fd = ::accept4(controlFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) return;
        auto peer = std::make_shared<Peer>();
        peer->fd = fd;
        peer->source = OBDispatchSource::make(OBDispatchSourceType::Read, uintptr_t(fd), 0, queue.get());
        std::weak_ptr<Peer> weak = peer;
        peer->source->setEventHandler(whileAlive([this, weak] {
            if (auto p = weak.lock()) readable(p);
        }));
        peer->source->resume();
        peers.insert(peer);
    }

    static void closePeer(Peer& peer) {
        if (peer.fd < 0) return;
        peer.source->cancel();
        if (peer.writeSource) peer.writeSource->cancel();
        ::close(peer.fd);
        peer.fd = -1;
    }

    void drop(const PeerRef& peer) {
        if (peer->fd < 0) return;
        closePeer(*peer);
        for (auto& advance : advances) advance.waiting.erase(peer.get());
        for (auto& [label, job] : jobs) {
            if (job->session == peer) job->session = nullptr;
            std::erase(job->exitWaiters, peer);
        }
        peers.erase(peer);
        finishAdvances();
    }

    // Never waits on the peer: what its socket does not take waits here, and a peer that leaves
    // too much unread is dropped (later, on the queue: its callers may be walking the lists it is in).
    void say(const PeerRef& peer, const std::string& line) {
        if (!peer || peer->fd < 0 || peer->broken) return;
        if (peer->waiting() > MaximumWaitingOutput) {
            launcherLog()->error("dropping a client that does not read its answers (%zu bytes waiting)", peer->waiting());
            return breakOff(peer);
        }
        peer->output += line;
        peer->output += '\n';
        flush(peer);
    }

    void flush(const PeerRef& peer) {
        while (peer->waiting() > 0) {
            ssize_t n = ::send(peer->fd, peer->output.data() + peer->sent, peer->waiting(), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n > 0) {
                peer->sent += size_t(n);
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                if (peer->sent > MaximumWaitingOutput) peer->output.erase(0, std::exchange(peer->sent, 0));
                return watchOutput(peer);
            } else {
                return breakOff(peer);
            }
        }
        peer->output.clear();
        peer->sent = 0;
        if (peer->writeSource) std::exchange(peer->writeSource, nullptr)->cancel();
    }

    void watchOutput(const PeerRef& peer) {
        if (peer->writeSource) return;
        int copy = ::fcntl(peer->fd, F_DUPFD_CLOEXEC, 0);
        if (copy >= 0) peer->writeSource = OBDispatchSource::make(OBDispatchSourceType::Write, uintptr_t(copy), 0, queue.get());
        if (!peer->writeSource) {
            if (copy >= 0) ::close(copy);
            return breakOff(peer);
        }
        std::weak_ptr<Peer> weak = peer;
        peer->writeSource->setEventHandler(whileAlive([this, weak] {
            if (auto p = weak.lock(); p && p->fd >= 0 && !p->broken) flush(p);
        }));
        peer->writeSource->setCancelHandler([copy] { ::close(copy); });
        peer->writeSource->resume();
    }

    void breakOff(const PeerRef& peer) {
        if (std::exchange(peer->broken, true)) return;
        obDispatchAsync(queue.get(), whileAlive([this, peer] { drop(peer); }));
    }

    void readable(const PeerRef& peer) {
        char chunk[8192];
        ssize_t n = ::read(peer->fd, chunk, sizeof chunk);
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
        if (n <= 0) return drop(peer);
        peer->buffer.append(chunk, size_t(n));
        if (peer->buffer.overflowed()) return drop(peer);
        while (!peer->broken && peer->fd >= 0) {
            auto line = peer->buffer.nextLine();
            if (!line) break;
            received(peer, PSLaunchProtocol::split(*line));
        }
    }

    Job* jobNamed(const std::string& label) {
        auto it = jobs.find(label);
        return it == jobs.end() ? nullptr : it->second.get();
    }

    void received(const PeerRef& peer, const std::vector<std::string>& w) {
        if (w.empty()) return;
        const std::string& verb = w[0];
        // A daemon's session.
        if (verb == "HELLO" && w.size() == 3) {
            Job* job = jobNamed(w[1]);
            if (!job || job->pid != pid_t(std::strtol(w[2].c_str(), nullptr, 10))) return say(peer, "ERR unknown job");
            // The pid is no secret (STATUS prints it): only the daemon's own process speaks for its session.
            if (pid_t from = peerProcess(peer->fd); from != job->pid) {
                launcherLog()->error("%@: a check-in from pid %d, not the job's %d, refused", job->label, int(from), int(job->pid));
                return say(peer, "ERR unknown job");
            }
            peer->label = w[1];
            job->session = peer;
            job->checkedIn = true;
            reconsiderIdle(*job);
            return;
        }
        if (!peer->label.empty()) {
            Job* job = jobNamed(peer->label);
            if (!job || job->session != peer) return;
            if (verb == "T" && w.size() == 2) {
                job->transactions = std::strtoll(w[1].c_str(), nullptr, 10);
                reconsiderIdle(*job);
            } else if (verb == "STREAM" && w.size() == 2) {
                job->streams.insert(w[1]);
                std::vector<QueuedEvent> keep;
                for (auto& event : job->queued) {
                    if (event.stream == w[1]) say(peer, "EVENT " + event.stream + " " + event.name + " " + event.hex);
                    else keep.push_back(event);
                }
                job->queued = std::move(keep);
            } else if (verb == "AREG" && w.size() == 3) {
                activityRegistered(*job, w[1], w[2]);
            } else if (verb == "ASTATE" && w.size() == 3) {
                activityMoved(*job, w[1], std::strtoll(w[2].c_str(), nullptr, 10));
            } else if (verb == "AUNREG" && w.size() == 2) {
                job->activities.erase(w[1]);
                reconsiderIdle(*job);
            } else if (verb == "JOBS-CHANGED") {
                lookAtBackgroundJobs(*job);
            } else if (verb == "ACK" && w.size() == 2) {
                uint64_t id = std::strtoull(w[1].c_str(), nullptr, 10);
                for (auto& advance : advances)
                    if (advance.id == id) advance.waiting.erase(peer.get());
                finishAdvances();
            }
            return;
        }
        // A control client.
        if (verb == "STATUS" && w.size() == 2) {
            Job* job = jobNamed(w[1]);
            if (!job) return say(peer, "ERR unknown job");
            say(peer, "OK " + std::to_string(job->pid != 0) + " " + std::to_string(job->pid) + " " +
                          std::to_string(job->transactions) + " " + std::to_string(job->launches) + " " +
                          std::to_string(job->lastExitStatus));
        } else if (verb == "EVENT" && (w.size() == 4 || w.size() == 5)) {
            Job* job = jobNamed(w[1]);
            if (!job) return say(peer, "ERR unknown job");
            queueEvent(*job, {w[2], w[3], w.size() == 5 ? w[4] : PSLaunchProtocol::encodePayload({})});
            say(peer, "OK");
        } else if (verb == "MATCH" && (w.size() == 3 || w.size() == 4)) {
            // An event for whichever jobs declared it, when the sender cannot know their labels.
            int64_t matched = 0;
            for (auto& [label, job] : jobs) {
                bool declared = std::any_of(job->matches.begin(), job->matches.end(), [&](const Job::Match& m) {
                    return m.stream == w[1] && m.event == w[2];
                });
                if (!declared) continue;
                queueEvent(*job, {w[1], w[2], w.size() == 4 ? w[3] : PSLaunchProtocol::encodePayload({})});
                ++matched;
            }
            say(peer, "OK " + std::to_string(matched));
        } else if (verb == "ACTIVITY" && w.size() == 3) {
            Job* job = jobNamed(w[1]);
            if (!job) return say(peer, "ERR unknown job");
            fallDue(*job, w[2]);
            say(peer, "OK");
        } else if (verb == "WAITING" && w.size() == 2) {
            Job* job = jobNamed(w[1]);
            if (!job) return say(peer, "ERR unknown job");
            OBValue list = OBValue(OBArray{});
            for (const auto& event : job->queued) list.append(OBValue::dictionary({{"Stream", event.stream}, {"Name", event.name}}));
            say(peer, "OK " + PSLaunchProtocol::encodePayload(list));
        } else if (verb == "ACTIVITIES" && w.size() == 2) {
            Job* job = jobNamed(w[1]);
            if (!job) return say(peer, "ERR unknown job");
            say(peer, "OK " + PSLaunchProtocol::encodePayload(describeActivities(*job)));
        } else if (verb == "JOBS" && w.size() == 2) {
            Job* job = jobOfService(w[1]);
            if (!job) return say(peer, "ERR no job takes that service");
            lookAtBackgroundJobs(*job);
            say(peer, "OK " + PSLaunchProtocol::encodePayload(describeBackgroundJobs(*job, w[1])));
        } else if (verb == "CONDITION" && w.size() == 3) {
            say(peer, setCondition(w[1], w[2]) ? "OK" : "ERR unknown condition");
        } else if (verb == "ADVANCE" && w.size() == 2) {
            if (!manual) return say(peer, "ERR the launcher runs on the real clock");
            Advance advance{nextAdvance++, std::strtod(w[1].c_str(), nullptr), peer, {}};
            for (auto& [label, job] : jobs) {
                if (job->session) {
                    say(job->session, "ADVANCE " + std::to_string(advance.id) + " " + w[1]);
                    advance.waiting.insert(job->session.get());
                }
            }
            advances.push_back(std::move(advance));
            finishAdvances();
        } else if (verb == "WAIT-EXIT" && w.size() == 2) {
            Job* job = jobNamed(w[1]);
            if (!job) return say(peer, "ERR unknown job");
            if (job->pid == 0) return say(peer, "OK " + std::to_string(job->lastExitStatus));
            job->exitWaiters.push_back(peer);
        } else if (verb == "STOP" || verb == "REBOOT") {
            // A reboot is a stop that the program serving the launcher follows with a new start.
            reboot = verb == "REBOOT";
            say(peer, "OK");
            beginStop();
        } else {
            say(peer, "ERR unknown command");
        }
    }

    // The daemons moved first, so what they reported arrived before the launcher's own clock moves.
    void finishAdvances() {
        while (!advances.empty() && advances.front().waiting.empty()) {
            Advance done = std::move(advances.front());
            advances.erase(advances.begin());
            OBClock::shared().advance(done.seconds);
            say(done.requester, "OK");
        }
    }

    void beginStop() {
        if (stopping) return;
        stopping = true;
        for (auto& [label, job] : jobs) {
            if (job->pid != 0) end(*job);
        }
        finishStopIfDone();
    }

    void finishStopIfDone() {
        for (auto& [label, job] : jobs)
            if (job->pid != 0) return;
        for (auto& [label, job] : jobs) {
            listen(*job);
            for (auto& socket : job->sockets) {
                if (socket.source) socket.source->cancel();
                ::unlink(socket.path.c_str());
            }
        }
        if (controlSource) controlSource->cancel();
        ::unlink(PSLaunchProtocol::socketPath().c_str());
        if (stopped) obDispatchAsync(obDispatchGetMainQueue(), stopped);
    }
};

Ref<PSServiceLauncher> PSServiceLauncher::make(bool manualClock) {
    Ref<PSServiceLauncher> launcher = adopt(new PSServiceLauncher());
    launcher->_impl = std::make_unique<Impl>();
    launcher->_impl->manual = manualClock;
    if (manualClock) {
        OBClock::shared().useManualTime();
        OBClock::shared().setAdvancesWhenIdle(false);
    }
    return launcher;
}

PSServiceLauncher::~PSServiceLauncher() {
    if (!_impl) return;
    obDispatchSync(_impl->queue.get(), [impl = _impl.get()] { impl->quiesce(); });
}

namespace {

// A label travels as one word of the launcher's lines: it needs at least one character and no blanks.
bool isWord(const std::string& text) {
    if (text.empty() || text.size() > 256) return false;
    for (char c : text)
        if (static_cast<unsigned char>(c) <= ' ') return false;
    return true;
}

bool isDictionaryOrAbsent(const OBValue& value) { return value.isNull() || value.isDictionary(); }

// What is wrong with a job's property list, or "" when nothing is.
std::string jobProblem(const OBValue& plist) {
    if (!plist.isDictionary()) return "a job is a dictionary";
    if (!plist["Label"].isString() || !isWord(plist["Label"].string())) return "a job needs a Label of one word";
    if (!plist["ProgramArguments"].isArray() || plist["ProgramArguments"].array().empty())
        return "a job needs ProgramArguments";
    for (const auto& argument : plist["ProgramArguments"].array())
        if (!argument.isString()) return "ProgramArguments holds strings";
    for (const char* key : {"Sockets", "EnvironmentVariables", "Activities", "LaunchEvents"})
        if (!isDictionaryOrAbsent(plist[key])) return std::string(key) + " is a dictionary";
    for (const auto& [name, path] : plist["Sockets"].dictionary())
        if (!path.isString() || path.string().empty() || !isWord(name)) return "each of Sockets is a name and a path";
    for (const auto& [name, activity] : plist["Activities"].dictionary())
        if (!isWord(name) || !activity.isDictionary()) return "each of Activities is a name and a dictionary";
    for (const auto& [stream, events] : plist["LaunchEvents"].dictionary()) {
        if (!isWord(stream) || !events.isDictionary()) return "each of LaunchEvents is a stream and a dictionary";
        for (const auto& [event, match] : events.dictionary())
            if (!isWord(event) || !match.isDictionary() || !match[PSLaunchEventNotificationKey].isString())
                return "each event of LaunchEvents is a name and a dictionary with its Notification";
    }
    const OBValue& services = plist[PSBackgroundTaskAgentServicesKey];
    if (!services.isNull() && !services.isArray()) return "BackgroundTaskServices is an array";
    for (const auto& service : services.array())
        if (!service.isString() || !isWord(service.string())) return "BackgroundTaskServices holds service names";
    for (const char* key : {"IdleExitInterval", "ExitTimeOut"})
        if (!plist[key].isNull() && !(plist[key].isNumber() && plist[key].doubleValue() >= 0))
            return std::string(key) + " is a number of seconds";
    return {};
}

}  // namespace

bool PSServiceLauncher::addJob(const OBValue& plist, Ref<OBError>* outError) {
    auto fail = [&](std::string_view why) {
        if (outError) *outError = OBError::make(std::string(OBPOSIXErrorDomain), EINVAL, why);
        return false;
    };
    if (std::string problem = jobProblem(plist); !problem.empty()) return fail(problem);
    auto job = std::make_unique<Job>();
    job->label = plist["Label"].string();
    for (const auto& argument : plist["ProgramArguments"].array()) job->arguments.push_back(argument.string());
    if (_impl->jobs.count(job->label)) return fail("a job of that label exists");
    for (const auto& [name, path] : plist["Sockets"].dictionary())
        job->sockets.push_back({name,
                                path.string().starts_with("/") ? path.string()
                                                               : OBDeviceRoot::runFolder() + "/" + path.string(),
                                -1, nullptr});
    for (const auto& [name, value] : plist["EnvironmentVariables"].dictionary())
        job->environment.push_back(name + "=" + value.stringValue());
    for (const auto& [name, criteria] : plist["Activities"].dictionary()) job->activities[name].criteria = criteria;
    for (const auto& [stream, events] : plist["LaunchEvents"].dictionary())
        for (const auto& [event, match] : events.dictionary())
            job->matches.push_back({stream, event, match[PSLaunchEventNotificationKey].string()});
    for (const auto& service : plist[PSBackgroundTaskAgentServicesKey].array()) job->backgroundServices.push_back(service.string());
    if (plist["IdleExitInterval"].isNumber()) job->idleInterval = plist["IdleExitInterval"].doubleValue();
    if (plist["ExitTimeOut"].isNumber()) job->exitTimeOut = plist["ExitTimeOut"].doubleValue();
    _impl->jobs[job->label] = std::move(job);
    return true;
}

bool PSServiceLauncher::addJobWithContentsOfFile(const std::string& path, Ref<OBError>* outError) {
    Ref<OBError> cause;
    OBValue plist = OBPropertyListSerialization::propertyListWithContentsOfFile(path, 0, nullptr, &cause);
    if (!plist.isNull() && addJob(plist, &cause)) return true;
    if (outError) {
        std::string why = cause ? cause->localizedDescription() : std::string("not a property list");
        *outError = OBError::make(std::string(OBPOSIXErrorDomain), EINVAL,
                                  "the job " + path + " is refused: " + why);
    }
    return false;
}

bool PSServiceLauncher::start(Ref<OBError>* outError) {
    Impl& impl = *_impl;
    auto fail = [&](const std::string& path) {
        if (outError) *outError = OBError::posix(errno, path);
        return false;
    };
    Impl* raw = &impl;
    // Conditions another program changes count as the launcher's own.
    int conditionsToken = 0;
    PSNotifyCenter::shared()->registerDispatch(PSDeviceConditionsDidChangeNotification, &conditionsToken, impl.queue.get(),
                                               impl.whileAlive([raw](int) { raw->conditionsChanged(); }));
    impl.notifyTokens.push_back(conditionsToken);
    for (auto& [label, job] : impl.jobs) {
        for (auto& socket : job->sockets) {
            socket.fd = PSUnixSocket::listenAt(socket.path);
            if (socket.fd < 0) return fail(socket.path);
            socket.source = OBDispatchSource::make(OBDispatchSourceType::Read, uintptr_t(socket.fd), 0, impl.queue.get());
            Job* target = job.get();
            int watched = socket.fd;
            socket.source->setEventHandler(impl.whileAlive([raw, target, watched] {
                // A readiness noticed before the daemon took the socket over may come late: only a
                // connection still waiting starts it.
                pollfd pending{watched, POLLIN, 0};
                if (::poll(&pending, 1, 0) > 0) raw->spawn(*target);
            }));
            int fd = socket.fd;
            socket.source->setCancelHandler([fd] { ::close(fd); });
            socket.source->resume();
        }
        for (auto& [name, activity] : job->activities) impl.schedule(*job, name, firstDelay(activity.criteria));
        impl.observeMatches(*job);
        Job* target = job.get();
        obDispatchAsync(impl.queue.get(), impl.whileAlive([raw, target] { raw->lookAtBackgroundJobs(*target); }));
    }
    // The control socket last: once it answers (a start, a reboot), every job's socket listens.
    impl.controlFd = PSUnixSocket::listenAt(PSLaunchProtocol::socketPath());
    if (impl.controlFd < 0) return fail(PSLaunchProtocol::socketPath());
    impl.controlSource = OBDispatchSource::make(OBDispatchSourceType::Read, uintptr_t(impl.controlFd), 0, impl.queue.get());
    impl.controlSource->setEventHandler(impl.whileAlive([raw] { raw->accept(); }));
    int control = impl.controlFd;
    impl.controlSource->setCancelHandler([control] { ::close(control); });
    impl.controlSource->resume();
    return true;
}

void PSServiceLauncher::stop() {
    Impl* raw = _impl.get();
    obDispatchAsync(_impl->queue.get(), _impl->whileAlive([raw] { raw->beginStop(); }));
}

void PSServiceLauncher::setStoppedHandler(std::function<void()> handler) { _impl->stopped = std::move(handler); }

bool PSServiceLauncher::stoppedForReboot() const { return _impl->reboot; }

void PSServiceLauncher::obRegister(OBRegistry& r) { r.def<PSServiceLauncher, OBObject>("PSServiceLauncher"); }
