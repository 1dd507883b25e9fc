#pragma once
// A private queue's target: the queue its blocks run on. A queue's default target is the global queue of
// default priority (its blocks run on the shared pool). A queue targeting a serial queue runs its blocks on
// that queue, so they never overlap that queue's own blocks (nor those of other queues targeting it). The
// main and global queues have no target and take none; a target that would make a cycle is refused.

class OBDispatchQueue;

// "dispatch_set_target_queue": null sets the default target. The queue takes the target's quality of service.
void obDispatchSetTargetQueue(OBDispatchQueue* queue, OBDispatchQueue* target);
// The target a private queue runs its blocks on; null for the main and global queues.
OBDispatchQueue* obDispatchQueueGetTargetQueue(const OBDispatchQueue* queue);
