/*
 * Keeps a shared property list of application states, keyed by bundle identifier, and tells
 * monitors when an entry changes. Writers are static: they update the list through
 * PSLockedPropertyList, then append the change to a journal, which a monitor's observation hears
 * on a dispatch queue. Queries read the list afresh on each call through running(), so a monitor
 * caches no state. The only data a monitor holds is its filter, handler and observation, guarded
 * by _lock.
 */
#include "platform/system/PSApplicationStateMonitor.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/system/PSApplicationRecord.h"
#include "platform/system/PSEventJournal.h"
#include "platform/system/PSLockedPropertyList.h"
#include "platform/system/PSProcessIdentity.h"

#include <algorithm>
#include <unistd.h>

OB_REGISTERS(PSApplicationStateMonitor);

namespace {

std::string statesPath() { return OBDeviceRoot::hostPath("/var/mobile/Library/HomeScreen/ApplicationStates.plist"); }

PSEventJournal changes() {
    return PSEventJournal("/var/mobile/Library/HomeScreen/ApplicationStateChanges.plist",
                          std::string(PSApplicationStateDidChangeNotification));
}

// The applications whose recorded process still runs, with their states.
struct Running {
    std::string bundleIdentifier;
    int64_t state = 0;
    pid_t pid = 0;
};

// Reads the whole list and keeps an entry only if its Pid still runs with the recorded Start. The
// start time tells the process apart from a later one that was given the same pid, so a stale
// entry is passed over without being erased.
std::vector<Running> running() {
    std::vector<Running> found;
    const OBDictionary states = PSLockedPropertyList::read(statesPath());
    for (const auto& key : states.keys()) {
        const OBValue& s = states[key];
        pid_t pid = pid_t(s["Pid"].longLongValue());
        if (PSProcessIdentity::isRunning(pid, uint64_t(s["Start"].longLongValue())))
            found.push_back({key, s["State"].longLongValue(), pid});
    }
    return found;
}

// Orders states by how far in front they are, because the enum's numbers do not: background is 16
// and foreground running 8, yet they rank 2 and 4. Any other value ranks 0, level with unknown.
int rank(int64_t state) {
    switch (state) {
        case PSApplicationStateForegroundRunning: return 4;
        case PSApplicationStateForegroundObscured: return 3;
        case PSApplicationStateBackgroundRunning: return 2;
        case PSApplicationStateSuspended: return 1;
        default: return 0;
    }
}

OBDictionary infoOf(const Running& r) {
    return {{std::string(PSApplicationStateKey), r.state},
            {std::string(PSApplicationStateDisplayIDKey), r.bundleIdentifier},
            {std::string(PSApplicationStateProcessIDKey), int64_t(r.pid)}};
}

}  // namespace

Ref<PSApplicationStateMonitor> PSApplicationStateMonitor::make() { return adopt(new PSApplicationStateMonitor()); }

int64_t PSApplicationStateMonitor::applicationStateForApplication(std::string_view bundleIdentifier) const {
    for (const auto& r : running())
        if (r.bundleIdentifier == bundleIdentifier) return r.state;
    return PSApplicationStateUnknown;
}

int64_t PSApplicationStateMonitor::mostElevatedApplicationStateForPID(pid_t pid) const {
    int64_t best = PSApplicationStateUnknown;
    // A process may have several entries. With states 16 and 8 for one pid, rank 2 is taken first
    // and then beaten by rank 4, so the answer is 8.
    for (const auto& r : running())
        if (r.pid == pid && rank(r.state) > rank(best)) best = r.state;
    return best;
}

OBDictionary PSApplicationStateMonitor::applicationInfoForApplication(std::string_view bundleIdentifier) const {
    for (const auto& r : running())
        if (r.bundleIdentifier == bundleIdentifier) return infoOf(r);
    return {};
}

OBDictionary PSApplicationStateMonitor::applicationInfoForPID(pid_t pid) const {
    for (const auto& r : running())
        if (r.pid == pid) return infoOf(r);
    return {};
}

OBValue PSApplicationStateMonitor::valueForInfoPlistKey_forPID(std::string_view key, pid_t pid) const {
    // If an entry of this pid has no application record, the search goes on to the next entry of
    // the same pid.
    for (const auto& r : running())
        if (r.pid == pid)
            if (auto record = PSApplicationRecord::recordForBundleIdentifier(r.bundleIdentifier))
                return record->dictionary()[PSApplicationRecordInfoKey][key];
    return {};
}

void PSApplicationStateMonitor::updateInterestedBundleIdentifiers(std::optional<std::vector<std::string>> identifiers) {
    std::lock_guard<std::mutex> hold(_lock);
    _interested = std::move(identifiers);
}

void PSApplicationStateMonitor::setApplicationStateChangedHandler(Handler handler) {
    std::lock_guard<std::mutex> hold(_lock);
    _handler = std::move(handler);
    // One observation serves all later handlers: replacing the handler only swaps _handler, and an
    // empty handler starts nothing.
    if (_observation || !_handler) return;
    // One queue is shared by all monitors and deliberately leaked, so it outlives each of them.
    static OBDispatchQueue* queue = obDispatchQueueCreate("com.orivane.homescreen.applicationstate.monitor").leak();
    // The observation belongs to the monitor, so its block holds only a weak reference; a strong
    // one would form a cycle and keep the monitor alive.
    Weak<PSApplicationStateMonitor> weak(this);
    _observation = changes().observe(queue, [weak](const OBDictionary& change) {
        if (auto strong = weak.lock()) strong->heard(change);
    });
}

void PSApplicationStateMonitor::heard(const OBDictionary& change) {
    // The handler is copied under the lock and called after it is let go, so it may itself call
    // the setters or invalidate(), which take the same non-recursive mutex.
    Handler handler;
    {
        std::lock_guard<std::mutex> hold(_lock);
        const std::string& id = change[PSApplicationStateDisplayIDKey].string();
        if (_interested && std::find(_interested->begin(), _interested->end(), id) == _interested->end()) return;
        handler = _handler;
    }
    OBDictionary plain = change;
    plain.erase("Sequence");
    if (handler) handler(plain);
}

void PSApplicationStateMonitor::invalidate() {
    std::lock_guard<std::mutex> hold(_lock);
    // A change already on its way finds no handler and ends quietly. With the observation reset
    // too, setting a new handler later starts a fresh one.
    _handler = nullptr;
    _observation.reset();
}

void PSApplicationStateMonitor::setApplicationState(const std::string& bundleIdentifier, int64_t state, pid_t pid) {
    if (!PSApplicationRecord::isPlainIdentifier(bundleIdentifier)) return;
    PSLockedPropertyList::update(statesPath(), [&](OBDictionary& states) {
        // Unknown is stored as no entry at all, which applicationStateForApplication reads back as
        // 0.
        if (state == PSApplicationStateUnknown) return states.erase(bundleIdentifier);
        states.set(bundleIdentifier, OBDictionary{{"State", state},
                                                  {"Pid", int64_t(pid)},
                                                  {"Start", int64_t(PSProcessIdentity::startTimeOf(pid))}});
        return true;
    });
    changes().append({{std::string(PSApplicationStateKey), state},
                      {std::string(PSApplicationStateDisplayIDKey), bundleIdentifier}});
}

void PSApplicationStateMonitor::reportApplicationState(const std::string& bundleIdentifier, int64_t state) {
    setApplicationState(bundleIdentifier, state, ::getpid());
}

void PSApplicationStateMonitor::processDidExit(const std::string& bundleIdentifier, pid_t pid) {
    bool gone = false;
    PSLockedPropertyList::update(statesPath(), [&](OBDictionary& states) {
        // The entry goes only if it still names this pid. If the application ran as 310 and was
        // launched again as 325, a late exit of 310 finds 325 and leaves the entry alone, and no
        // change is appended.
        gone = states[bundleIdentifier]["Pid"].longLongValue() == pid && states.erase(bundleIdentifier);
        return gone;
    });
    if (gone)
        changes().append({{std::string(PSApplicationStateKey), int64_t(PSApplicationStateUnknown)},
                          {std::string(PSApplicationStateDisplayIDKey), bundleIdentifier}});
}

void PSApplicationStateMonitor::obRegister(OBRegistry& r) {
    r.def<PSApplicationStateMonitor, OBObject>("PSApplicationStateMonitor")
        .exposed("applicationStateForApplication:", &PSApplicationStateMonitor::applicationStateForApplication)
        .exposed("mostElevatedApplicationStateForPID:", &PSApplicationStateMonitor::mostElevatedApplicationStateForPID);
}
