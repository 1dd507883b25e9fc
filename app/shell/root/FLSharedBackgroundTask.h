#pragma once
// A background task of the process that two paths may end (the work's completion on any thread, the
// platform's expiry on the main thread): whichever comes first ends it, the other does nothing. Until it
// ends, the expiry handler the task manager holds keeps it alive.

#include "platform/dispatch/OBBackgroundTaskManager.h"

#include <atomic>
#include <memory>

class FLSharedBackgroundTask {
public:
    static std::shared_ptr<FLSharedBackgroundTask> begin();
    void end();

private:
    std::atomic<OBBackgroundTaskIdentifier> _identifier{OBBackgroundTaskInvalid};
};
