/*
 * Ties an application's background task to an operation through a shared map. Starting files the
 * task's identifier under the operation; ending takes it out again, so a repeated end finds
 * nothing.
 */
#include "app/mediacore/base/OBOperation+FLBackgrounding.h"

#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBOperation.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXView.h"

// Never deleted, so it stays usable while the process exits.
FLBackgroundTaskRegistry& backgroundTaskRegistry() {
    static FLBackgroundTaskRegistry* registry = new FLBackgroundTaskRegistry;
    return *registry;
}

void startBackgroundTask(OBOperation* operation) {
    static const OBSel begin = obSel("beginBackgroundTaskWithExpirationHandler:");
    UXApplication* app = UXApplication::sharedApplication();
    if (!operation || !app || !obRespondsToSelector(app, begin)) return;
    // The map holds a bare pointer, so the handler's own reference keeps the operation alive until
    // expiry.
    Ref<OBOperation> op(operation);
    UXBackgroundTaskIdentifier task = app->beginBackgroundTaskWithExpirationHandler([op] {
        op->cancel();
        endBackgroundTask(op.get());
    });
    if (task == UXBackgroundTaskInvalid) return;
    FLBackgroundTaskRegistry& registry = backgroundTaskRegistry();
    std::lock_guard g(registry.lock);
    registry.tasks[operation] = task;
}

void endBackgroundTask(OBOperation* operation) {
    static const OBSel end = obSel("endBackgroundTask:");
    uint64_t task = 0;
    {
        // The lock covers only the map and is released before the application is called.
        FLBackgroundTaskRegistry& registry = backgroundTaskRegistry();
        std::lock_guard g(registry.lock);
        auto it = registry.tasks.find(operation);
        if (it != registry.tasks.end()) {
            task = it->second;
            registry.tasks.erase(it);
        }
    }
    UXApplication* app = UXApplication::sharedApplication();
    if (task != 0 && app && obRespondsToSelector(app, end)) app->endBackgroundTask(task);
}
