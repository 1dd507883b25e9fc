#pragma once
// A page's timers: setTimeout, setInterval, clearTimeout and clearInterval, and animation
// frames (requestAnimationFrame, cancelAnimationFrame). Each runs on the main run loop (the web
// thread) on the dispatch clock, so tests move them with manual time, and each callback is an
// outermost script call with its own time budget, and all of them together share a budget of their
// own (kCallbackBudgetMultiple of it). Paused (the web view's pausing), none fires:
// each keeps what it had left to wait and waits that from the resume. They end with the page's
// script world.
#include "platform/core/OBObject.h"
#include "platform/dispatch/OBTimer.h"
#include <cstdint>
#include <map>
#include <string>

struct duk_hthread;
class WebScriptBindings;

class WebScriptTimers : public OBObject {
public:
    // Timers a page may have waiting at once; past it a new one is not made (and answers 0).
    static constexpr size_t kMaximumTimers = 10000;
    // A page's timer callbacks together may run this many times its time budget for one call; past
    // it every timer of the page ends and none is made, so timers that multiply cannot run for ever.
    static constexpr double kCallbackBudgetMultiple = 4;
    // Repeating timers, and timers set from timers nested more than 5 deep, wait at least this.
    static constexpr double kMinimumNestedInterval = 0.004;
    // Animation frames come at the display's rate.
    static constexpr double kAnimationFrameInterval = 1.0 / 60;

    static Ref<WebScriptTimers> make(WebScriptBindings* bindings);
    ~WebScriptTimers() override;
    // The window's four functions, on the object on top of the engine's stack.
    static void installFunctions(duk_hthread* duk);
    // Stops every timer: the page's script world is going.
    void invalidateAll();
    // A set call's arguments on the engine's stack: the callback (0: a function, or code as a
    // string), the delay in ms (1), the callback's arguments (2 on). The new timer's identifier,
    // 0 for none.
    int32_t add(duk_hthread* duk, bool repeats);
    // An animation frame: the callback (0) is called with the time in ms on the dispatch clock.
    int32_t addAnimationFrame(duk_hthread* duk);
    // Stops the timer and lets go of its callback (an identifier of no timer does nothing).
    void forget(duk_hthread* duk, int32_t identifier);
    size_t count() const noexcept { return _timers.size(); }
    bool isPaused() const noexcept { return _paused; }
    void setPaused(bool paused);

private:
    struct Timer {
        Ref<OBTimer> timer;
        bool repeats = false;
        int nesting = 0;
        std::string code;  // a string given instead of a function
        bool animationFrame = false;
        double remaining = 0;  // while paused: what it had left to wait
    };
    explicit WebScriptTimers(WebScriptBindings* bindings) : _bindings(bindings) {}
    // Keeps the callback (and its arguments, or its code) and schedules it.
    int32_t schedule(duk_hthread* duk, Timer entry, double delay, bool isFunction, int count);
    void holdWhilePaused(Timer& entry) const;
    bool hasRoom();
    void fire(int32_t identifier);
    // Adds a callback's running time; past the page's budget, ends every timer (logged once).
    void charge(duk_hthread* duk, double seconds, double perCallLimit);

    WebScriptBindings* _bindings;  // raw: the bindings own these timers and invalidate them first
    std::map<int32_t, Timer> _timers;
    int32_t _next = 1;
    int _firingNesting = 0;  // the nesting of the timer whose callback is running
    bool _paused = false;
    double _callbackSeconds = 0;  // real time the page's timer callbacks have run
    bool _spent = false;          // that passed the budget: the page has no more timers
    bool _refusalLogged = false;  // a refused timer is logged once a page
};
