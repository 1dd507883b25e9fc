#pragma once
// The device-wide restore lock: one restore at a time, across processes. It is
// an advisory lock on a file under the device root, so a holder that is killed
// frees it with its process and no stale lock outlives a crash.

// Takes the lock; false when another process holds it (and blocking is false) or
// the lock file cannot be opened.
bool RKAcquireRestoreLock(bool blocking);
// Gives the lock back; nothing when it is not held.
void RKReleaseRestoreLock();
// Whether a restore holds the lock now, in this process or another; the lock is left as it was.
bool RKIsRestoreLockHeld();
