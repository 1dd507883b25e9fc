/*
 * Keeps the clock's reading at start and subtracts it from the reading at each query, so reporting
 * does not stop the watch.
 */
#include "platform/frameworks/vxcommoncore/VXStopWatch.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/dispatch/OBClock.h"
#include "platform/frameworks/vxcommoncore/base/VXLogger.h"

OB_REGISTERS(VXStopWatch);

void VXStopWatch::start() {
    _started = OBClock::shared().now();
    _running = true;
}

// The flag matters because _started begins at 0, and subtracting that would give the clock's whole
// reading.
double VXStopWatch::elapsed() const { return _running ? OBClock::shared().now() - _started : 0; }

std::string VXStopWatch::report() {
    // Formatted once, so the logged and returned lines agree.
    std::string line = obStringWithFormat("%@: %.3f s", _description, elapsed());
    VX_LOG("%@", line);
    return line;
}

void VXStopWatch::obRegister(OBRegistry& r) {
    r.def<VXStopWatch, OBObject>("VXStopWatch")
        .exposed("start", &VXStopWatch::start)
        .exposed("report", &VXStopWatch::report)
        .property("stopWatchDescription", &VXStopWatch::stopWatchDescription, &VXStopWatch::setStopWatchDescription);
}
