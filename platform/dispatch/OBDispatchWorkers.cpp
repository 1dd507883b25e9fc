#include "platform/dispatch/OBDispatchWorkers.h"

#include "platform/dispatch/OBDispatchPool.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace {
std::atomic<int> gWaitsUnderWay = 0;

struct WindingDown {
    WindingDown() { gWaitsUnderWay.fetch_add(1); }
    ~WindingDown() { gWaitsUnderWay.fetch_sub(1); }
};
}  // namespace

bool obDispatchIsWindingDown() { return gWaitsUnderWay.load(std::memory_order_relaxed) > 0; }

bool obDispatchWaitForWorkers(double seconds) {
    using namespace std::chrono;
    const WindingDown windingDown;
    const auto until = steady_clock::now() + duration_cast<steady_clock::duration>(duration<double>(seconds));
    // The pool keeps no signal for going quiet: a short poll costs nothing beside an exit.
    while (!OBDispatchPool::shared().isQuiet()) {
        if (steady_clock::now() >= until) return false;
        std::this_thread::sleep_for(milliseconds(2));
    }
    return true;
}
