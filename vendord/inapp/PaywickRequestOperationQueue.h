#pragma once
// The one operation queue of the daemon's in-app store work: at most three at
// once, and the daemon stays alive while it holds any.

class VIOperationQueue;

inline constexpr long PaywickRequestOperationQueueWidth = 3;

VIOperationQueue* PaywickRequestOperationQueue();
