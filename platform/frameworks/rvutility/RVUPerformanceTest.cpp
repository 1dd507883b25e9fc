/*
 * Keeps a start time per name in a map and turns it into elapsed seconds when the timer ends. One
 * mutex guards the map, so timers may be started and ended from different threads.
 */
#include "platform/frameworks/rvutility/RVUPerformanceTest.h"

#include "platform/core/OBLog.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBClock.h"

OB_REGISTERS(RVUPerformanceTest);

RVUPerformanceTest* RVUPerformanceTest::sharedInstance() {
    // Leaked on purpose, so the instance is not destroyed at exit while a late timer might still
    // use it.
    static RVUPerformanceTest* shared = adopt(new RVUPerformanceTest()).leak();
    return shared;
}

void RVUPerformanceTest::startTimer(std::string_view name) {
    std::lock_guard hold(_lock);
    _started.insert_or_assign(std::string(name), OBClock::shared().now());
}

std::optional<double> RVUPerformanceTest::endTimer(std::string_view name) {
    std::lock_guard hold(_lock);
    // The map's transparent comparison lets a string_view be looked up without building a string.
    auto it = _started.find(name);
    if (it == _started.end()) return std::nullopt;
    // Read before the erase, which invalidates the iterator. Started at 10.0 and ended at 12.5
    // gives 2.5; ending the same name again gives none.
    const double elapsed = OBClock::shared().now() - it->second;
    _started.erase(it);
    static const Ref<OBLog> log = OBLog::logWithSubsystem_category("RVUtility", "performance");
    log->info("%@: %f s", std::string(name), elapsed);
    return elapsed;
}

bool RVUPerformanceTest::isRunning(std::string_view name) const {
    std::lock_guard hold(_lock);
    return _started.find(name) != _started.end();
}

void RVUPerformanceTest::obRegister(OBRegistry& r) {
    r.def<RVUPerformanceTest, OBObject>("RVUPerformanceTest")
        .classMethod("sharedInstance", &RVUPerformanceTest::sharedInstance)
        .exposed("startTimer:", &RVUPerformanceTest::startTimer)
        .factory({});
}
