#include "platform/system/PSScheduledActivity.h"

#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/system/PSLaunchSession.h"

#include <map>

OB_REGISTERS(PSScheduledActivity);

namespace {

std::mutex gLock;
std::map<std::string, Ref<PSScheduledActivity>, std::less<>>& registered() {
    static auto* activities = new std::map<std::string, Ref<PSScheduledActivity>, std::less<>>();
    return *activities;
}

}  // namespace

PSScheduledActivity::PSScheduledActivity(std::string_view identifier, Ref<OBDispatchQueue> queue, Handler handler)
    : _identifier(identifier), _queue(std::move(queue)), _handler(std::move(handler)) {
    // The handler sees the states in order: never on a concurrent queue of its own choosing.
    if (!_queue) _queue = obDispatchQueueCreate("com.orivane.vyn.scheduled-activity", OBDispatchQueueSerial);
}

Ref<PSScheduledActivity> PSScheduledActivity::registerActivity(std::string_view identifier, const OBValue& criteria,
                                                               OBDispatchQueue* queue, Handler handler) {
    Ref<PSScheduledActivity> activity =
        adopt(new PSScheduledActivity(identifier, Ref<OBDispatchQueue>(queue), std::move(handler)));
    activity->_criteria = criteria;
    {
        std::lock_guard lock(gLock);
        registered()[activity->_identifier] = activity;
    }
    PSLaunchSession::shared()->registerActivity(activity->_identifier, criteria);
    return activity;
}

int64_t PSScheduledActivity::state() const {
    std::lock_guard lock(_lock);
    return _state;
}

OBValue PSScheduledActivity::copyCriteria() const {
    std::lock_guard lock(_lock);
    return _criteria.deepCopy();
}

bool PSScheduledActivity::isAllowedMove(int64_t from, int64_t to) {
    if (from == PSScheduledActivityStateRun)
        return to == PSScheduledActivityStateDefer || to == PSScheduledActivityStateContinue || to == PSScheduledActivityStateDone;
    return from == PSScheduledActivityStateContinue && to == PSScheduledActivityStateDone;
}

bool PSScheduledActivity::setState(int64_t state) {
    {
        std::lock_guard lock(_lock);
        if (!_registered || !isAllowedMove(_state, state)) return false;
        _state = state;
    }
    PSLaunchSession::shared()->reportActivityState(_identifier, state);
    return true;
}

void PSScheduledActivity::unregister() {
    {
        std::lock_guard lock(_lock);
        if (!std::exchange(_registered, false)) return;
    }
    {
        std::lock_guard lock(gLock);
        auto it = registered().find(_identifier);
        if (it != registered().end() && it->second.get() == this) registered().erase(it);
    }
    PSLaunchSession::shared()->unregisterActivity(_identifier);
}

void PSScheduledActivity::deliver(const std::string& identifier, int64_t state, const OBValue& criteria) {
    Ref<PSScheduledActivity> activity;
    {
        std::lock_guard lock(gLock);
        auto it = registered().find(identifier);
        if (it == registered().end()) return;
        activity = it->second;
    }
    // The state and criteria change as the handler runs, in the order the launcher sent them.
    obDispatchAsync(activity->_queue.get(), [activity, state, criteria] {
        {
            std::lock_guard lock(activity->_lock);
            if (!activity->_registered) return;
            activity->_state = state;
            if (criteria.isDictionary()) activity->_criteria = criteria;
        }
        activity->_handler(activity.get());
    });
}

void PSScheduledActivity::obRegister(OBRegistry& r) {
    r.def<PSScheduledActivity, OBObject>("PSScheduledActivity")
        .exposed("setState:", &PSScheduledActivity::setState)
        .exposed("copyCriteria", &PSScheduledActivity::copyCriteria)
        .exposed("unregister", &PSScheduledActivity::unregister);
}
