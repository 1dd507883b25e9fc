#pragma once
// A stopwatch for timing work: given a description and started, it measures on
// the dispatch clock and, when told to report, logs the elapsed time with the
// description through the common core's logger.

#include "platform/core/OBObject.h"

#include <string>

class OBRegistry;

class VXStopWatch : public OBObject {
public:
    static Ref<VXStopWatch> make() { return adopt(new VXStopWatch()); }

    std::string stopWatchDescription() const { return _description; }
    void setStopWatchDescription(std::string description) { _description = std::move(description); }

    // Starts (or starts again) from now.
    void start();
    // Seconds since start; 0 before it.
    double elapsed() const;
    // Logs "<description>: <seconds> s" and answers the line.
    std::string report();

    static void obRegister(OBRegistry&);

private:
    VXStopWatch() = default;
    std::string _description;
    double _started = 0;
    bool _running = false;
};
