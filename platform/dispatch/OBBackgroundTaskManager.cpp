/*
 * Keeps the program's open background tasks and, once its time in the background runs out, calls
 * their expiry handlers and drops those still open. enterBackground() sets a deadline and a timer;
 * the timer queues expire() on the main queue, and enterForeground() calls the timer off. _lock
 * guards the task table and the background state, and handlers run without it.
 */
#include "platform/dispatch/OBBackgroundTaskManager.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"

#include <cfloat>
#include <vector>

OB_REGISTERS(OBBackgroundTaskManager);

// The instance is leaked on purpose of lifetime: it is made once, on first use, and never
// destroyed.
OBBackgroundTaskManager* OBBackgroundTaskManager::shared() {
    static OBBackgroundTaskManager* manager = make().leak();
    return manager;
}

OBBackgroundTaskIdentifier OBBackgroundTaskManager::beginBackgroundTaskWithName_expirationHandler(
    std::string name, std::function<void()> handler) {
    std::lock_guard g(_lock);
    // Taken from a counter under the lock, so tasks with the same name still get different
    // identifiers.
    OBBackgroundTaskIdentifier id = _next++;
    _tasks.emplace(id, Task{std::move(name), std::move(handler)});
    return id;
}

void OBBackgroundTaskManager::endBackgroundTask(OBBackgroundTaskIdentifier identifier) {
    Task ended;  // its handler may hold objects: let go of it outside the lock
    {
        std::lock_guard g(_lock);
        auto it = _tasks.find(identifier);
        if (it != _tasks.end()) {
            ended = std::move(it->second);
            _tasks.erase(it);
            return;
        }
    }
    // Reached when the identifier is not in the table, for example on a second end or after
    // expire() has removed the task.
    OB_REPORT("-[OBBackgroundTaskManager endBackgroundTask:]", "no background task with identifier %llu",
              static_cast<unsigned long long>(identifier));
}

double OBBackgroundTaskManager::backgroundTimeRemaining() const {
    std::lock_guard g(_lock);
    if (!_background) return DBL_MAX;
    // Never negative: with a deadline of 100 and a clock at 103 the answer is 0.
    return std::max(0.0, _deadline - OBClock::shared().now());
}

size_t OBBackgroundTaskManager::openTaskCount() const {
    std::lock_guard g(_lock);
    return _tasks.size();
}

bool OBBackgroundTaskManager::isInBackground() const {
    std::lock_guard g(_lock);
    return _background;
}

void OBBackgroundTaskManager::enterBackground(double allowance) {
    std::lock_guard g(_lock);
    // A repeated call keeps the first deadline, so it cannot extend the time.
    if (_background) return;
    _background = true;
    _deadline = OBClock::shared().now() + allowance;
    // The waiting timer does not keep the manager alive; the queued block does, until expire() has
    // run.
    Weak<OBBackgroundTaskManager> weak(this);
    _expiry = OBClock::shared().schedule(_deadline, [weak] {
        if (Ref<OBBackgroundTaskManager> m = weak.lock())
            obDispatchAsync(obDispatchGetMainQueue(), [m] { m->expire(); });
    });
}

void OBBackgroundTaskManager::enterForeground() {
    OBClock::Token token;
    {
        std::lock_guard g(_lock);
        _background = false;
        // Taking the token under the lock means one caller at most cancels it; 0 stands for no
        // timer.
        token = std::exchange(_expiry, 0);
    }
    if (token) OBClock::shared().cancel(token);
}

// Time is up: every task still open hears its handler, on the main queue; one
// that its handler does not end is reported and ended, as the system would end
// the program's time for it.
void OBBackgroundTaskManager::expire() {
    std::vector<std::pair<OBBackgroundTaskIdentifier, std::function<void()>>> open;
    {
        std::lock_guard g(_lock);
        // Cancelling cannot recall a block already queued, so the state is checked again here.
        if (!_background) return;
        _expiry = 0;
        // Handlers are copied out because they are expected to call endBackgroundTask(), which
        // takes _lock and changes _tasks.
        for (auto& [id, task] : _tasks) open.emplace_back(id, task.handler);
    }
    for (auto& [id, handler] : open)
        if (handler) handler();
    for (auto& [id, handler] : open) {
        std::string name;
        {
            std::lock_guard g(_lock);
            auto it = _tasks.find(id);
            // Ended by its own handler or by another's, so there is nothing to report.
            if (it == _tasks.end()) continue;
            name = it->second.name;
            _tasks.erase(it);
        }
        OB_REPORT("-[OBBackgroundTaskManager expire]", "background task %llu (%s) was not ended by its expiry handler",
                  static_cast<unsigned long long>(id), name.c_str());
    }
}

void OBBackgroundTaskManager::obRegister(OBRegistry& r) {
    r.def<OBBackgroundTaskManager, OBObject>("OBBackgroundTaskManager")
        .exposed("beginBackgroundTaskWithName:expirationHandler:",
                 &OBBackgroundTaskManager::beginBackgroundTaskWithName_expirationHandler)
        .exposed("endBackgroundTask:", &OBBackgroundTaskManager::endBackgroundTask)
        .exposed("backgroundTimeRemaining", &OBBackgroundTaskManager::backgroundTimeRemaining)
        .classMethod("sharedManager", &OBBackgroundTaskManager::shared);
}
