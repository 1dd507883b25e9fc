#pragma once
// For the tests of the cloud library against cloud-fixture: its blocking sends wait for deliveries on
// the main thread, so the work runs on a worker while the test's main thread pumps.

#include "platform/dispatch/OBTestPump.h"

#include <atomic>
#include <functional>
#include <thread>

// False when the work did not end within `bound` seconds (a guard against a hang); it is joined either way.
inline bool cfxRunOffMain(const std::function<void()>& work, double bound = 60) {
    std::atomic<bool> done{false};
    std::thread worker([&] {
        work();
        done = true;
    });
    bool ended = OBTestPump::runUntil([&] { return done.load(); }, bound);
    if (!ended) OBTestPump::runUntil([&] { return done.load(); }, 3600);
    worker.join();
    return ended;
}
