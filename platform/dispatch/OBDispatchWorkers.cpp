#include "platform/dispatch/OBDispatchWorkers.h"

#include "platform/dispatch/OBDispatchPool.h"

#include <chrono>
#include <thread>

bool obDispatchWaitForWorkers(double seconds) {
    using namespace std::chrono;
    const auto until = steady_clock::now() + duration_cast<steady_clock::duration>(duration<double>(seconds));
    // The pool keeps no signal for going quiet: a short poll costs nothing beside an exit.
    while (!OBDispatchPool::shared().isQuiet()) {
        if (steady_clock::now() >= until) return false;
        std::this_thread::sleep_for(milliseconds(2));
    }
    return true;
}
