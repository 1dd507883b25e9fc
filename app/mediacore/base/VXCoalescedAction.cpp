/*
 * Counts triggers under a lock and runs the stored actions when the count reaches the limit, or on
 * destruction if some triggers are left over. The actions themselves run outside the lock.
 */
#include "VXCoalescedAction.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(VXCoalescedAction);

Ref<VXCoalescedAction> VXCoalescedAction::initWithAction(Action action) {
    return adopt(new VXCoalescedAction(std::move(action)));
}

VXCoalescedAction::~VXCoalescedAction() {
    if (_count > 0) runActions();
}

void VXCoalescedAction::addAction(Action action) {
    std::lock_guard hold(_lock);
    _actions.push_back(std::move(action));
}

void VXCoalescedAction::setMaxCount(int64_t maxCount) {
    std::lock_guard hold(_lock);
    // Limits below 1 become 1, which makes every trigger a run.
    _maxCount = maxCount < 1 ? 1 : maxCount;
}

int64_t VXCoalescedAction::count() const {
    std::lock_guard hold(_lock);
    return _count;
}

void VXCoalescedAction::increaseCount() {
    {
        std::lock_guard hold(_lock);
        // The inner scope frees the lock before runActions, which locks the same non-recursive
        // mutex.
        if (++_count < _maxCount) return;
    }
    runActions();
}

void VXCoalescedAction::runActions() {
    std::vector<Action> actions;
    {
        std::lock_guard hold(_lock);
        _count = 0;
        // Running from a copy lets an action call addAction without deadlock; what it adds waits
        // for the next run.
        actions = _actions;
    }
    for (const Action& action : actions)
        if (action) action();
}

void VXCoalescedAction::obRegister(OBRegistry& r) {
    r.def<VXCoalescedAction, OBObject>("VXCoalescedAction")
        .factory(nullptr)
        .exposed("increaseCount", &VXCoalescedAction::increaseCount)
        .exposed("addAction:", &VXCoalescedAction::addAction);
}
