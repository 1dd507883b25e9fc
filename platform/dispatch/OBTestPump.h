#pragma once
// Drives the main thread's run loop and the queues deterministically for tests:
// drain until quiet, run until a predicate holds, or run for a span of manual
// time. Call these on the main thread (the thread the tests run on).

#include <functional>

class OBTestPump {
public:
    // Runs until the main queue, the serial and concurrent queues and the timers
    // due at the current time are all quiet. Work blocked in a wait of ours (a
    // worker waiting for the main thread, a semaphore) does not count as busy, so
    // a worker that waits for the main thread gets its answer here.
    static void drain();
    static void runUntilIdle() { drain(); }
    // Pumps until pred() holds; answers false if it did not within `bound` real
    // seconds (a guard against a hang, never a time-out a test relies on: long
    // enough for a loaded machine running the whole suite at once).
    static bool runUntil(const std::function<bool()>& pred, double bound = 30);
    // Manual time: moves the clock on by `seconds`, firing what falls due in
    // order and draining after each firing. Real time: runs the main loop that long.
    static void runFor(double seconds);

    // For the dispatch layer itself.
    static void settle();
    static void noteActivity();
    // Nothing anywhere can make progress without time moving on.
    static bool systemIsIdle();
};
