/*
 * Starts a platform background task and ends it once, by swapping its identifier for the invalid
 * one.
 */
#include "app/shell/root/FLSharedBackgroundTask.h"

std::shared_ptr<FLSharedBackgroundTask> FLSharedBackgroundTask::begin() {
    auto task = std::make_shared<FLSharedBackgroundTask>();
    task->_identifier = OBBackgroundTaskManager::shared()->beginBackgroundTaskWithExpirationHandler([task] { task->end(); });
    return task;
}

void FLSharedBackgroundTask::end() {
    // One atomic step, so two threads cannot both take the identifier.
    const OBBackgroundTaskIdentifier task = _identifier.exchange(OBBackgroundTaskInvalid);
    if (task != OBBackgroundTaskInvalid) OBBackgroundTaskManager::shared()->endBackgroundTask(task);
}
