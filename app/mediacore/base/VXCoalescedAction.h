#pragma once
// Runs its actions once per batch of triggers: every `maxCount` calls of
// increaseCount run them all, in the order added, and its release runs them
// once more when triggers came since the last run.

#include "platform/core/OBObject.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

class VXCoalescedAction : public OBObject {
public:
    using Action = std::function<void()>;

    // "initWithAction:": the limit is 50.
    static Ref<VXCoalescedAction> initWithAction(Action action);
    ~VXCoalescedAction() override;

    void addAction(Action action);  // "addAction:"
    void increaseCount();           // "increaseCount"
    int64_t maxCount() const { return _maxCount; }
    void setMaxCount(int64_t maxCount);
    int64_t count() const;

    static void obRegister(OBRegistry&);

private:
    explicit VXCoalescedAction(Action action) { _actions.push_back(std::move(action)); }
    void runActions();

    mutable std::mutex _lock;
    std::vector<Action> _actions;
    int64_t _count = 0;
    int64_t _maxCount = 50;
};
