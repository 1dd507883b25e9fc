/*
 * Keeps a page's timers in two places that must change together: _timers holds the native timer
 * and its state, and a table in the engine's stash holds the callback and its arguments under the
 * same identifier. The set functions go through add() or addAnimationFrame() to schedule(), and
 * the run loop later reaches fire() through the timer's block. fire() fetches the callback, drops
 * a one-shot timer, runs the script and hands the elapsed time to charge(), which ends all timers
 * once the page's budget is gone.
 */
#include "platform/web/bindings/WebScriptTimers.h"
#include "platform/core/OBLog.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBRunLoop.h"
#include "platform/dispatch/OBTimer.h"
#include "platform/web/bindings/WebScriptBindings.h"
#include "platform/web/script/ScriptContext.h"
#include "platform/web/script/ScriptString.h"
#include "platform/web/script/ScriptValue.h"
#include "duktape.h"
#include <algorithm>
#include <chrono>

namespace {

// The callbacks and their arguments, by timer, kept where the engine's collector sees them.
void pushTimerTable(duk_context* duk) { WebScriptBindings::pushStashTable(duk, "timers"); }

const Ref<OBLog>& timerLog() { return WebScriptBindings::scriptLog(); }

WebScriptTimers* timersOf(duk_context* duk) {
    WebScriptBindings* bindings = WebScriptBindings::of(duk);
    return bindings ? bindings->timers() : nullptr;
}

duk_ret_t setTimer(duk_context* duk, bool repeats) {
    WebScriptTimers* timers = timersOf(duk);
    // An identifier of 0 tells script that no timer was made; real ones start at 1.
    duk_push_int(duk, timers ? timers->add(duk, repeats) : 0);
    return 1;
}

}  // namespace

Ref<WebScriptTimers> WebScriptTimers::make(WebScriptBindings* bindings) { return adopt(new WebScriptTimers(bindings)); }

WebScriptTimers::~WebScriptTimers() {
    // The run loop was given these timers too, so they are stopped here rather than just dropped
    // with the map.
    for (auto& [identifier, timer] : _timers) timer.timer->invalidate();
}

void WebScriptTimers::installFunctions(duk_context* duk) {
    using B = WebScriptBindings;
    B::defineFunction(duk, "setTimeout", [](duk_context* d) { return setTimer(d, false); }, DUK_VARARGS);
    B::defineFunction(duk, "setInterval", [](duk_context* d) { return setTimer(d, true); }, DUK_VARARGS);
    B::defineFunction(duk, "requestAnimationFrame", [](duk_context* d) {
        WebScriptTimers* timers = timersOf(d);
        duk_push_int(d, timers ? timers->addAnimationFrame(d) : 0);
        return 1;
    }, 1);
    // Identifiers come from one sequence, so the three clear functions share a body and any of
    // them ends any kind of timer.
    for (const char* name : {"clearTimeout", "clearInterval", "cancelAnimationFrame"})
        B::defineFunction(duk, name, [](duk_context* d) {
            if (WebScriptTimers* timers = timersOf(d)) timers->forget(d, duk_to_int32(d, 0));
            return 0;
        }, 1);
}

bool WebScriptTimers::hasRoom() {
    if (!_spent && _timers.size() < kMaximumTimers) return true;
    // Logged for the first refusal only, and not at all once the budget is spent, as charge() has
    // already logged that.
    if (!_refusalLogged && !_spent) timerLog()->error("A page set more than %d timers: refused", int(kMaximumTimers));
    _refusalLogged = true;
    return false;
}

int32_t WebScriptTimers::add(duk_context* duk, bool repeats) {
    const duk_idx_t count = duk_get_top(duk);
    const bool isFunction = count > 0 && duk_is_function(duk, 0);
    if (count == 0 || (!isFunction && !duk_is_string(duk, 0))) return 0;
    if (!hasRoom()) return 0;
    // The delay as the page's long: negative is none; repeating and deeply nested timers wait a little.
    const int nesting = _firingNesting + 1;
    // A delay of 2500 becomes 2.5 s and -5 becomes 0. The conversion wraps at 32 bits, so
    // 3000000000 turns negative and also becomes 0.
    double delay = std::max(0, count > 1 ? int(duk_to_int32(duk, 1)) : 0) / 1000.0;
    // In a chain of setTimeout(f, 0), each set by the one before, the first five have nestings 1
    // to 5 and wait 0; from the sixth on they wait 0.004 s. An interval has that minimum from the
    // start.
    if (repeats || nesting > 5) delay = std::max(delay, kMinimumNestedInterval);
    Timer entry;
    entry.repeats = repeats;
    entry.nesting = nesting;
    return schedule(duk, std::move(entry), delay, isFunction, count);
}

int32_t WebScriptTimers::addAnimationFrame(duk_context* duk) {
    if (duk_get_top(duk) < 1 || !duk_is_function(duk, 0)) return 0;
    if (!hasRoom()) return 0;
    Timer entry;
    entry.animationFrame = true;
    entry.nesting = _firingNesting + 1;
    return schedule(duk, std::move(entry), kAnimationFrameInterval, true, 1);
}

int32_t WebScriptTimers::schedule(duk_context* duk, Timer entry, double delay, bool isFunction, int count) {
    const int32_t identifier = _next;
    // Wraps to 1 instead of overflowing, which keeps identifiers positive and leaves 0 to mean no
    // timer.
    _next = _next == INT32_MAX ? 1 : _next + 1;
    pushTimerTable(duk);
    duk_push_array(duk);
    if (isFunction) {
        for (duk_idx_t i = 0; i < count; ++i) {
            // Index 1 is the delay and is left out: setTimeout(f, 100, "a", "b") is kept as [f,
            // "a", "b"].
            if (i == 1) continue;
            duk_dup(duk, i);
            duk_put_prop_index(duk, -2, duk_uarridx_t(i == 0 ? 0 : i - 1));
        }
    } else {
        duk_size_t length = 0;
        const char* code = duk_get_lstring(duk, 0, &length);
        entry.code.assign(code, length);
    }
    duk_put_prop_index(duk, -2, duk_uarridx_t(identifier));
    duk_pop(duk);
    // A strong reference in the block would close a cycle from this object to its timer, to the
    // block and back.
    Weak<WebScriptTimers> weak(this);
    entry.timer = OBTimer::timerWithTimeInterval_repeats_block(delay, entry.repeats, [weak, identifier](OBTimer*) {
        if (Ref<WebScriptTimers> self = weak.lock()) self->fire(identifier);
    });
    OBRunLoop::mainRunLoop()->addTimer_forMode(entry.timer.get(), OBRunLoopCommonModes);
    // A timer set during a pause must be held at once, or it could fire before the resume.
    if (_paused) holdWhilePaused(entry);
    _timers[identifier] = std::move(entry);
    return identifier;
}

void WebScriptTimers::holdWhilePaused(Timer& entry) const {
    // A timer due in 0.3 s keeps 0.3, and one already overdue keeps 0. The far date stops it from
    // firing without invalidating it, so the same timer can be set going again.
    entry.remaining = std::max(0.0, entry.timer->fireDate().timeIntervalSinceDate(OBClock::shared().date()));
    entry.timer->setFireDate(OBDate::distantFuture());
}

void WebScriptTimers::setPaused(bool paused) {
    // A second pause must not reach the loop: it would measure the remaining time from the far
    // date and lose the real wait.
    if (paused == _paused) return;
    _paused = paused;
    // One reading of the clock serves all the timers, so their waits restart from the same moment.
    const OBDate now = OBClock::shared().date();
    for (auto& [identifier, entry] : _timers) {
        if (paused) holdWhilePaused(entry);
        else entry.timer->setFireDate(now.dateByAddingTimeInterval(entry.remaining));
    }
}

void WebScriptTimers::forget(duk_context* duk, int32_t identifier) {
    auto it = _timers.find(identifier);
    if (it == _timers.end()) return;
    it->second.timer->invalidate();
    _timers.erase(it);
    pushTimerTable(duk);
    // Without this the table would keep the callback and its arguments from being collected.
    duk_del_prop_index(duk, -1, duk_uarridx_t(identifier));
    duk_pop(duk);
}

void WebScriptTimers::fire(int32_t identifier) {
    auto it = _timers.find(identifier);
    if (it == _timers.end() || !_bindings || !_bindings->isValid()) return;
    // The callback may cause the last outside reference to be dropped, so one is held until this
    // returns.
    Ref<WebScriptTimers> keep(this);
    ScriptContextRef ctx = _bindings->context();
    duk_context* duk = ScriptContextEngine(ctx);
    // A copy, because the callback may clear this very timer and so erase its map entry.
    const Timer entry = it->second;
    const std::string code = entry.code;
    // A one-shot timer is done once it fires: clearing it from its own callback does nothing.
    pushTimerTable(duk);
    // The callback has to be on the stack before forget() deletes it from the table.
    duk_get_prop_index(duk, -1, duk_uarridx_t(identifier));
    duk_remove(duk, -2);
    if (!entry.repeats) forget(duk, identifier);
    // Timers set during the callback read this value and come out one level deeper; the outer
    // value is put back afterwards.
    const int outer = std::exchange(_firingNesting, entry.nesting);
    const auto started = std::chrono::steady_clock::now();
    std::string error;
    if (!code.empty()) {
        duk_pop(duk);
        ScriptHandleScope scope(ctx);
        ScriptStringRef text = ScriptStringCreate(code);
        ScriptValueRef thrown = nullptr;
        ScriptEvaluateScript(ctx, text, nullptr, nullptr, 1, &thrown);
        ScriptStringRelease(text);
        if (thrown) {
            ScriptStringRef message = ScriptValueToStringCopy(ctx, thrown, nullptr);
            error = ScriptStringUTF8(message);
            ScriptStringRelease(message);
        }
    } else {
        if (entry.animationFrame) {  // its one argument: the frame's time
            duk_push_number(duk, OBClock::shared().date().timeIntervalSinceReferenceDate() * 1000);
            duk_put_prop_index(duk, -2, 1);
        }
        const duk_idx_t arguments = duk_idx_t(duk_get_length(duk, -1));
        // Each push moves the array one place down, hence -1 - i. For [f, "a", "b"], once the
        // array is removed and the global object inserted, the stack reads f, global, "a", "b",
        // and 2 arguments are passed.
        for (duk_idx_t i = 0; i < arguments; ++i) duk_get_prop_index(duk, -1 - i, duk_uarridx_t(i));
        duk_remove(duk, -1 - arguments);     // the array: the function and its arguments stay
        duk_push_global_object(duk);         // the receiver goes after the function
        duk_insert(duk, -arguments);
        if (!ScriptEngineCallMethod(ctx, int(arguments - 1), &error) && error.empty()) error = "an exception";
    }
    _firingNesting = outer;
    if (!error.empty()) timerLog()->error("A script timer failed: %@", error);
    charge(duk, std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(),
           ScriptContextGetTimeLimit(ctx));
}

void WebScriptTimers::charge(duk_context* duk, double seconds, double perCallLimit) {
    _callbackSeconds += seconds;
    // With a limit of 2 s for one call, the page's callbacks may run 8 s in all. The sum is real
    // elapsed time and is not reset between callbacks.
    if (_spent || _callbackSeconds <= perCallLimit * kCallbackBudgetMultiple) return;
    _spent = true;
    timerLog()->error("A page's timers ran past their time budget: stopped");
    while (!_timers.empty()) forget(duk, _timers.begin()->first);
}

void WebScriptTimers::invalidateAll() {
    for (auto& [identifier, timer] : _timers) timer.timer->invalidate();
    // The script table is left as it is; with the bindings null, a late fire() returns at once.
    _timers.clear();
    _bindings = nullptr;
}

