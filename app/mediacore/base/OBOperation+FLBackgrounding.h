#pragma once
// FLBackgrounding on operations: ties a background task to any operation. When
// the background time runs out the operation is cancelled and its task ended.

#include <cstdint>
#include <mutex>
#include <unordered_map>

class OBOperation;

// The process-wide registry ("__backgroundTaskRegistry"): operation (not retained) → task.
struct FLBackgroundTaskRegistry {
    std::mutex lock;
    std::unordered_map<const OBOperation*, uint64_t> tasks;
};
FLBackgroundTaskRegistry& backgroundTaskRegistry();

void startBackgroundTask(OBOperation* operation);
// Ends the operation's task, once; an operation without one ends nothing.
void endBackgroundTask(OBOperation* operation);
