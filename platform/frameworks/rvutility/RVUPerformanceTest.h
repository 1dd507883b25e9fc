#pragma once
// Named timers started and ended around long reads; they only report timings
// (to the log), on the dispatch clock.

#include "platform/core/OBObject.h"

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

class OBRegistry;

class RVUPerformanceTest : public OBObject {
public:
    static RVUPerformanceTest* sharedInstance();

    void startTimer(std::string_view name);  // "startTimer:": restarts a running timer
    // "endTimer:": the seconds since the start, logged; none for a timer never started.
    std::optional<double> endTimer(std::string_view name);
    bool isRunning(std::string_view name) const;

    // A timer that runs for one scope and ends when the scope is left by a throw too.
    class Scoped {
    public:
        explicit Scoped(std::string_view name) : _name(name) { sharedInstance()->startTimer(_name); }
        ~Scoped() { sharedInstance()->endTimer(_name); }
        Scoped(const Scoped&) = delete;
        Scoped& operator=(const Scoped&) = delete;

    private:
        std::string_view _name;
    };

    static void obRegister(OBRegistry&);

private:
    RVUPerformanceTest() = default;
    mutable std::mutex _lock;
    std::map<std::string, double, std::less<>> _started;
};
