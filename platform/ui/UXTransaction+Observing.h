#pragma once
// Hearing the outermost commits of the main thread's transactions, after their
// layout: a display that shows the layer trees draws again then, and stays idle
// while nothing commits.

#include <cstdint>
#include <functional>

using UXTransactionCommitObserver = uint64_t;

// The block runs after every outermost commit until removed; main thread only. It must not
// itself commit (it may schedule work on the main queue).
UXTransactionCommitObserver UXTransactionAddCommitObserver(std::function<void()> block);
void UXTransactionRemoveCommitObserver(UXTransactionCommitObserver observer);
