/*
 * Coordinates a user switch between programs through one locked property list and one event
 * journal. switchUser appends an event, each stakeholder program runs its callbacks and records
 * the sequence it heard, and the switch waits until all running stakeholders have heard and no
 * blocking task is open. Edits of the list post a change notification, which wakes the waiting
 * switch to look again. The shared-device, sync-bubble and quota flags live in the same list.
 */
#include "platform/system/PSMultiUserManager.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBUUID.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/system/PSEventJournal.h"
#include "platform/system/PSLockedPropertyList.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/system/PSProcessIdentity.h"

#include <condition_variable>
#include <unistd.h>

OB_REGISTERS(PSMultiUserManager);
OB_REGISTERS(PSUserSwitchBlockingTask);

namespace {

std::string statePath() { return OBDeviceRoot::hostPath("/var/mobile/Library/UserManagement/State.plist"); }

PSEventJournal switches() {
    return PSEventJournal("/var/mobile/Library/UserManagement/Switches.plist", "com.orivane.usermanagement.switch");
}

OBDictionary ownEntry() {
    // The start time goes with the process id because ids are reused: a later process with the
    // same id does not pass for the owner.
    return {{"Owner", int64_t(::getpid())}, {"Start", int64_t(PSProcessIdentity::startTimeOf(::getpid()))}};
}

bool runs(const OBValue& entry) {
    return PSProcessIdentity::isRunning(pid_t(entry["Owner"].longLongValue()), uint64_t(entry["Start"].longLongValue()));
}

// The stakeholders and tasks of ended programs count no more.
void dropEnded(OBDictionary& state) {
    for (const char* group : {"Stakeholders", "Tasks"}) {
        OBDictionary entries = state[group].dictionary();
        for (const auto& key : entries.keys())
            if (!runs(entries[key])) entries.erase(key);
        state.set(group, std::move(entries));
    }
}

// Edits the state under the lock and tells everyone.
void editState(const std::function<void(OBDictionary&)>& edit) {
    PSLockedPropertyList::update(statePath(), [&](OBDictionary& state) {
        dropEnded(state);
        edit(state);
        // Written back in any case, as dropEnded may have changed the state even where the edit
        // did not.
        return true;
    });
    PSNotifyCenter::shared()->post(PSMultiUserStateDidChangeNotification);
}

void setEntry(const char* group, const std::string& key, const OBValue& entry) {
    editState([&](OBDictionary& state) {
        OBDictionary entries = state[group].dictionary();
        if (entry.isNull()) entries.erase(key);
        else entries.set(key, entry);
        state.set(group, std::move(entries));
    });
}

void setFlag(const char* key, bool value) {
    editState([&](OBDictionary& state) { state.set(key, value); });
}

// Open tasks, or -1 while a running stakeholder has not yet heard the switch.
int64_t openTasks(int64_t sequence) {
    OBDictionary state = PSLockedPropertyList::read(statePath());
    // Prunes this copy only, so a program that ended without clearing its entries does not count
    // even before the file is rewritten.
    dropEnded(state);
    // With sequence 7 a stakeholder at Heard 6 gives -1, whatever tasks are open; once all are at
    // 7 or above the tasks are counted.
    for (const auto& key : state["Stakeholders"].dictionary().keys())
        if (state["Stakeholders"][key]["Heard"].longLongValue() < sequence) return -1;
    return int64_t(state["Tasks"].dictionary().size());
}

}  // namespace

PSMultiUserManager* PSMultiUserManager::sharedManager() {
    static PSMultiUserManager* const shared = new PSMultiUserManager();  // its first reference is never let go
    return shared;
}

bool PSMultiUserManager::isSharedDevice() const { return PSLockedPropertyList::read(statePath())["SharedDevice"].boolValue(); }

void PSMultiUserManager::setSharedDevice(bool shared) { setFlag("SharedDevice", shared); }

void PSMultiUserManager::registerUserSwitchStakeholder(OBObject* stakeholder) {
    if (!dynamic_cast<PSUserSwitchStakeholder*>(stakeholder)) return;
    std::lock_guard<std::mutex> hold(_lock);
    _stakeholders.emplace_back(stakeholder);
    // One entry and one observation serve the whole process, so later stakeholders only join the
    // list.
    if (_observation) return;
    OBDictionary entry = ownEntry();
    // Starts at the newest switch, so one announced before this program joined does not wait for
    // it.
    entry.set("Heard", int64_t(switches().lastSequence()));
    setEntry("Stakeholders", std::to_string(::getpid()), entry);
    static OBDispatchQueue* queue = obDispatchQueueCreate("com.orivane.usermanagement.stakeholders").leak();
    _observation = switches().observe(queue, [this](const OBDictionary& event) {
        heardSwitch(event["Sequence"].longLongValue());
    });
}

void PSMultiUserManager::heardSwitch(int64_t sequence) {
    std::vector<Ref<OBObject>> stakeholders;
    {
        std::lock_guard<std::mutex> hold(_lock);
        for (const auto& s : _stakeholders)
            if (auto strong = s.lock()) stakeholders.push_back(strong);
    }
    // Called with the lock released, so a callback may itself register a stakeholder.
    for (const auto& s : stakeholders) dynamic_cast<PSUserSwitchStakeholder*>(s.get())->willSwitchUser();
    OBDictionary entry = ownEntry();
    entry.set("Heard", sequence);
    // Recorded after the callbacks return: a task begun inside willSwitchUser is then in the list
    // before the switch sees this program as having heard.
    setEntry("Stakeholders", std::to_string(::getpid()), entry);
}

Ref<PSUserSwitchBlockingTask> PSMultiUserManager::userSwitchBlockingTaskWithName_reason(std::string name,
                                                                                     std::string reason) {
    return adopt(new PSUserSwitchBlockingTask(OBUUID::UUID()->UUIDString(), std::move(name), std::move(reason)));
}

// Blocks the calling thread. Called from willSwitchUser it would wait for itself, since that
// program's Heard is written only after the callback returns.
void PSMultiUserManager::switchUser(const std::function<void(size_t)>& waiting) {
    struct Signal {
        std::mutex lock;
        std::condition_variable changed;
        uint64_t count = 0;
    };
    // Shared with the handler, which may still be running when this function returns.
    auto signal = std::make_shared<Signal>();
    int token = 0;
    static OBDispatchQueue* queue = obDispatchQueueCreate("com.orivane.usermanagement.switch").leak();
    // Registered before the event is appended, so that a quick answer to it is counted too.
    PSNotifyCenter::shared()->registerDispatch(PSMultiUserStateDidChangeNotification, &token, queue, [signal](int) {
        std::lock_guard<std::mutex> hold(signal->lock);
        ++signal->count;
        signal->changed.notify_all();
    });
    int64_t sequence = int64_t(switches().append({{"Kind", "WillSwitch"}}));
    for (;;) {
        uint64_t seen = 0;
        {
            std::lock_guard<std::mutex> hold(signal->lock);
            // Taken before the state is read: if a change arrives meanwhile, 4 becomes 5 and the
            // wait below ends at once instead of missing it.
            seen = signal->count;
        }
        int64_t open = openTasks(sequence);
        if (open == 0) break;
        // The caller hears of open tasks only, not of stakeholders still to answer, and may get
        // the same number more than once.
        if (open > 0 && waiting) waiting(size_t(open));
        std::unique_lock<std::mutex> hold(signal->lock);
        signal->changed.wait(hold, [&] { return signal->count != seen; });
    }
    PSNotifyCenter::shared()->cancel(token);
}

void PSMultiUserManager::terminateSyncBubble(std::function<void()> completion) {
    setFlag("SyncBubbleTerminated", true);
    if (completion) obDispatchAsync(obDispatchGetGlobalQueue(), std::move(completion));
}

void PSMultiUserManager::resumeSyncBubble() { setFlag("SyncBubbleTerminated", false); }

bool PSMultiUserManager::isSyncBubbleRunning() const {
    return !PSLockedPropertyList::read(statePath())["SyncBubbleTerminated"].boolValue();
}

void PSMultiUserManager::suspendQuotas(std::function<void(OBError*)> completion) {
    Ref<OBError> error;
    if (isSharedDevice()) setFlag("QuotasSuspended", true);
    else error = OBError::make(std::string(PSMultiUserErrorDomain), PSMultiUserErrorNotSharedDevice, "Not a shared device");
    // The captured reference keeps the error alive until the completion runs; on success the
    // completion gets null.
    if (completion) obDispatchAsync(obDispatchGetGlobalQueue(), [completion, error] { completion(error.get()); });
}

void PSMultiUserManager::resumeQuotas() { setFlag("QuotasSuspended", false); }

bool PSMultiUserManager::areQuotasSuspended() const {
    return PSLockedPropertyList::read(statePath())["QuotasSuspended"].boolValue();
}

void PSUserSwitchBlockingTask::begin() {
    // _begun stays true after end, so a task can be opened only once.
    if (std::exchange(_begun, true)) return;
    OBDictionary entry = ownEntry();
    entry.set("Name", _name);
    entry.set("Reason", _reason);
    setEntry("Tasks", _identifier, entry);
}

void PSUserSwitchBlockingTask::end() {
    // An end before begin returns without marking the task ended, so it can still begin and end
    // later.
    if (!_begun || std::exchange(_ended, true)) return;
    setEntry("Tasks", _identifier, OBValue());
}

PSUserSwitchBlockingTask::~PSUserSwitchBlockingTask() { end(); }

void PSMultiUserManager::obRegister(OBRegistry& r) {
    r.def<PSMultiUserManager, OBObject>("PSMultiUserManager")
        .factory(nullptr)
        .classMethod("sharedManager", &PSMultiUserManager::sharedManager)
        .exposed("isSharedDevice", &PSMultiUserManager::isSharedDevice);
    r.protocol("PSUserSwitchStakeholder").required<void()>("willSwitchUser");
}

void PSUserSwitchBlockingTask::obRegister(OBRegistry& r) {
    r.def<PSUserSwitchBlockingTask, OBObject>("PSUserSwitchBlockingTask").factory(nullptr).exposed("begin", &PSUserSwitchBlockingTask::begin)
        .exposed("end", &PSUserSwitchBlockingTask::end);
}
