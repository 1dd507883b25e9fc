/*
 * Ends the process, or hands the status to a handler set in its place; one mutex guards the
 * handler for reader and setter.
 */
#include "platform/frameworks/rekeep/RKExit.h"

#include "platform/frameworks/rekeep/RKLog.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {
std::mutex gLock;
std::function<void(int)>& handler() {
    // Allocated once and never freed, so it still exists while static objects are being destroyed.
    static auto* h = new std::function<void(int)>();
    return *h;
}
}  // namespace

void RKExit(int status) {
    std::function<void(int)> h;
    {
        // Copied under the lock but called after it is released, so a handler may itself call
        // RKSetExitHandler without deadlock.
        std::lock_guard<std::mutex> guard(gLock);
        h = handler();
    }
    if (h) {
        h(status);
        return;
    }
    RKGetDefaultLog()->notice("Exiting with status %d", status);
    std::fflush(nullptr);
    std::exit(status);
}

void RKSetExitHandler(std::function<void(int)> h) {
    std::lock_guard<std::mutex> guard(gLock);
    handler() = std::move(h);
}
