#pragma once
// The lock that guards the runtime's tables while they change. Sends never take it:
// they read the per-class caches, which changes invalidate through obRuntimeEpoch.

#include <shared_mutex>

std::shared_mutex& obRuntimeLock();
