#pragma once
// A read timed by the shared performance timers under its name.

#include "platform/frameworks/rvutility/RVUPerformanceTest.h"

#include <string_view>

template <class Read>
bool pfqwTimedRead(std::string_view timer, Read&& read) {
    RVUPerformanceTest* timing = RVUPerformanceTest::sharedInstance();
    timing->startTimer(timer);
    const bool ok = read();
    timing->endTimer(timer);
    return ok;
}
