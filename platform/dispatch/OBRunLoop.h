#pragma once
// Per-thread run loops: timers, sources and performs grouped by mode, runs in
// a mode until a date with the reason they ended, stop, and nested runs. The
// main thread's run loop also serves the main queue in the common modes.

#include "platform/core/OBDate.h"
#include "platform/core/OBObject.h"

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

class OBRegistry;
class OBRunLoop;
class OBTimer;

inline constexpr std::string_view OBDefaultRunLoopMode = "OBDefaultRunLoopMode";
// Stands for every mode in the run loop's set of common modes.
inline constexpr std::string_view OBRunLoopCommonModes = "OBRunLoopCommonModes";

enum OBRunLoopRunResult : int32_t {
    OBRunLoopRunFinished = 1,       // the mode has no sources or timers
    OBRunLoopRunStopped = 2,        // stop() ended the run
    OBRunLoopRunTimedOut = 3,       // the time given ran out
    OBRunLoopRunHandledSource = 4,  // a source was handled and the caller asked to return then
};

// A source that someone signals and the run loop then performs, in the modes
// it was added to. It keeps the run loop's mode from being empty.
class OBRunLoopSource : public OBObject {
public:
    static Ref<OBRunLoopSource> make(std::function<void()> perform);
    void signal();
    void invalidate();
    bool isValid() const;

    static void obRegister(OBRegistry&);

private:
    friend class OBRunLoop;
    explicit OBRunLoopSource(std::function<void()> perform) : _perform(std::move(perform)) {}
    std::function<void()> _perform;
    bool _signalled = false;  // guarded by the run loop's lock, or by _ownerLock before it has one
    bool _valid = true;
    std::mutex _ownerLock;  // the loop it was added to, against a signal from another thread
    Weak<OBRunLoop> _runLoop;
};

class OBRunLoop : public OBObject {
public:
    ~OBRunLoop() override;

    static OBRunLoop* currentRunLoop();
    static OBRunLoop* mainRunLoop();
    bool isMain() const;

    // CF-style: runs the mode for at most `seconds`, optionally returning after
    // the first source it handles.
    OBRunLoopRunResult runInMode(std::string_view mode, double seconds, bool returnAfterSourceHandled);
    // Runs the mode once, until the date or the first handled source; false when
    // the mode has nothing to run.
    bool runMode_beforeDate(std::string_view mode, OBDate limitDate);
    // Runs the default mode until the date (or until it has nothing left).
    void runUntilDate(OBDate limitDate);
    // Runs the default mode until it has nothing left to run.
    void run();
    // Ends the innermost run, or the next one when none is running.
    void stop();
    void wakeUp();
    // The mode of the innermost run, or "" when not running.
    std::string currentMode() const;

    void addTimer_forMode(OBTimer* timer, std::string_view mode);
    void addSource_forMode(OBRunLoopSource* source, std::string_view mode);
    void removeSource_forMode(OBRunLoopSource* source, std::string_view mode);
    void addCommonMode(std::string_view mode);
    std::vector<std::string> commonModes() const;

    // Runs the block the next time the loop runs in one of the modes (the common
    // modes when none are given).
    void performInModes(std::vector<std::string> modes, std::function<void()> block);
    void performBlock(std::function<void()> block) { performInModes({}, std::move(block)); }

    // One pass over what is ready in the mode, without waiting; answers whether
    // anything ran. Test pumps use it.
    bool runReady(std::string_view mode);

    // While a mode is entered (counted, innermost last), runs asked of the default mode run it
    // instead, as the main loop runs in the tracking mode while a finger tracks: what is only in
    // the default mode waits, what is in the common modes goes on.
    void enterModalMode(std::string_view mode);
    void leaveModalMode(std::string_view mode);

    static void obRegister(OBRegistry&);

private:
    friend class OBThread;
    friend class OBTimer;
    friend class OBRunLoopSource;
    struct Impl;
    struct Access;
    OBRunLoop();
    static Ref<OBRunLoop> makeForThread();
    void removeTimer(OBTimer* timer);
    void timerScheduleChanged(OBTimer* timer);

    Impl* _impl;
};
