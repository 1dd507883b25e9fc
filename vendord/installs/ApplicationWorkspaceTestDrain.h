#pragma once
// For tests: waits until what the shared workspace has queued so far ran, with the
// callbacks and the placeholder icon loads it queued in turn, so nothing a test
// started still runs on the workspace's queues when its device root goes.

#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/storefw/VIOperationQueue.h"
#include "vendord/installs/ApplicationWorkspace.h"

#include <atomic>
#include <memory>

// True once drained; false if the queues did not settle within the bound (seconds).
inline bool drainApplicationWorkspace(double bound = 60) {
    ApplicationWorkspace* workspace = ApplicationWorkspace::defaultWorkspace();
    // An operation may queue a callback or an icon load, and those another operation: a few rounds settle it.
    for (int round = 0; round < 3; ++round) {
        auto done = std::make_shared<std::atomic<bool>>(false);
        obDispatchAsync(workspace->dispatchQueue(), [workspace, done] {
            obDispatchAsync(workspace->callbackQueue(), [done] { *done = true; });
        });
        if (!OBTestPump::runUntil([&] { return done->load(); }, bound)) return false;
        VIOperationQueue* icons = workspace->placeholderIconOperationQueue();
        auto iconsIdle = [icons] {
            for (const auto& operation : icons->operations())
                if (!operation->isFinished()) return false;
            return true;
        };
        if (!OBTestPump::runUntil(iconsIdle, bound)) return false;
    }
    return workspace->queuedOperations().empty();
}
