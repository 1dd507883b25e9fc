/*
 * Holds copies of events and tests them from a repeating timer on the monitor's own queue. Adding
 * and removing run synchronously on that queue and reload the timer, so its period follows the
 * list. When it fires, due events are asked whether they have occurred; those that have leave the
 * list, and their actions run on a global queue. Keep-alive assertions cover the events that ask
 * for one, and each firing until its actions are done.
 */
#include "vendord/frame/EventMonitor.h"

#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBDispatchSource.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "vendord/frame/Daemon.h"
#include "vendord/frame/EventMonitorEvent.h"

#include <algorithm>

OB_REGISTERS(EventMonitor);

namespace {
const std::string kClassName = "EventMonitor";
const std::string kAssertion = "EventMonitor";

uint64_t nanoseconds(double seconds) { return static_cast<uint64_t>(seconds * OBNanosecondsPerSecond); }
}  // namespace

EventMonitor::EventMonitor() : _dispatchQueue(obDispatchQueueCreate("com.orivane.vendord.EventMonitor")) {}

EventMonitor* EventMonitor::sharedEventMonitor() {
    static EventMonitor* monitor = make().leak();
    return monitor;
}

Ref<EventMonitor> EventMonitor::make() { return adopt(new EventMonitor()); }

// The event is copied, so later changes to the caller's object don't reach the monitored one. The
// returned copy is the token; passing the original to removeEvent finds nothing. A null event
// gives null.
Ref<EventMonitorEvent> EventMonitor::monitorEvent(EventMonitorEvent* event) {
    if (!event) return nullptr;
    Ref<EventMonitorEvent> copy = event->copy();
    // Counts the first interval from now. The default time, -DBL_MAX, would make the event due at
    // the first fire.
    copy->setLastOccurrenceCheckTime(OBClock::shared().now());
    obDispatchSync(_dispatchQueue.get(), [&] {
        _events.push_back(copy);
        if (copy->shouldKeepDaemonAlive()) Daemon::daemon()->takeKeepAliveAssertion(kAssertion);
        _reloadPollTimer();
    });
    return copy;
}

void EventMonitor::removeEvent(EventMonitorEvent* token) {
    obDispatchSync(_dispatchQueue.get(), [&] {
        // Matched by pointer. A token whose event has already fired, or was not monitored here, is
        // ignored.
        auto found = std::find_if(_events.begin(), _events.end(), [&](const Ref<EventMonitorEvent>& e) { return e.get() == token; });
        if (found == _events.end()) return;
        _willRemoveEvent(token);
        _events.erase(found);
        _reloadPollTimer();
    });
}

// Reads the same flag that monitorEvent read, so the flag must not change while the event is
// monitored, or takes and releases stop matching.
void EventMonitor::_willRemoveEvent(EventMonitorEvent* event) {
    if (event->shouldKeepDaemonAlive()) Daemon::daemon()->releaseKeepAliveAssertion(kAssertion);
}

void EventMonitor::_cancelPollTimer() {
    if (_pollTimer) _pollTimer->cancel();
    _pollTimer = nullptr;
    _pollPeriod = 0;
}

// Must run on the monitor's queue. An existing timer is rescheduled in step with the last poll;
// without one, a new timer starts a full period from now.
void EventMonitor::_reloadPollTimer() {
    if (_events.empty()) {
        _cancelPollTimer();
        return;
    }
    int64_t smallest = (*std::min_element(_events.begin(), _events.end(), [](const auto& a, const auto& b) {
                           return a->pollInterval() < b->pollInterval();
                       }))->pollInterval();
    // Intervals of 30 and 3 give max(10, 3) = 10 seconds.
    double period = std::max(EventMonitorMinimumPollPeriod, double(smallest));
    double now = OBClock::shared().now();
    if (_pollTimer) {
        // With the last poll at 0, a period of 30 and the time at 12, the next fire is in 18
        // seconds. With a period of 10 at time 25 the sum is -15, so it fires at once.
        double first = std::max(0.0, _lastPollTime + period - now);
        VSDebugLog(3, "%@: Scheduling poll in %.2f seconds", kClassName, first);
        _pollTimer->setTimer(obDispatchTimeAfterSeconds(first), nanoseconds(period), 0);
        _pollPeriod = period;
        return;
    }
    VSDebugLog(3, "%@: Scheduling poll in %.2f seconds", kClassName, period);
    _lastPollTime = now;
    _pollPeriod = period;
    _pollTimer = OBDispatchSource::make(OBDispatchSourceType::Timer, 0, 0, _dispatchQueue.get());
    _pollTimer->setTimer(obDispatchTimeAfterSeconds(period), nanoseconds(period), 0);
    // The monitor owns the timer, so a strong reference in the handler would form a cycle.
    Weak<EventMonitor> weak(this);
    _pollTimer->setEventHandler([weak] {
        if (auto self = weak.lock()) self->_fireEventsAfterPollTimer();
    });
    _pollTimer->resume();
}

void EventMonitor::_fireEventsAfterPollTimer() {
    double now = OBClock::shared().now();
    Daemon* daemon = Daemon::daemon();
    // Covers the gap between an event's own assertion being released on removal and its action
    // running later.
    daemon->takeKeepAliveAssertion(kAssertion);
    std::vector<Ref<EventMonitorEvent>> fired;
    // Goes backwards, so erasing an entry doesn't shift those still to be visited.
    for (size_t i = _events.size(); i-- > 0;) {
        Ref<EventMonitorEvent> event = _events[i];
        // Half a second of slack accepts a timer that fires slightly early: an event checked at 12
        // with interval 30 is due from 41.5.
        if (now < event->lastOccurrenceCheckTime() + double(event->pollInterval()) - 0.5) continue;
        if (event->hasOccurred()) {
            _willRemoveEvent(event.get());
            _events.erase(_events.begin() + long(i));
            fired.push_back(event);
        } else {
            event->setLastOccurrenceCheckTime(now);
        }
    }
    if (fired.empty()) {
        daemon->releaseKeepAliveAssertion(kAssertion);
    } else {
        // Outside the monitor's queue, so an action may monitor or remove events.
        obDispatchAsync(obDispatchGetGlobalQueue(), [fired] {
            // The events were collected from the back, so the reverse walk runs actions in the
            // order they were monitored. The assertion is released after the last one.
            for (auto e = fired.rbegin(); e != fired.rend(); ++e) (*e)->performAction();
            Daemon::daemon()->releaseKeepAliveAssertion(kAssertion);
        });
    }
    // Cancelling first makes the reload start a new timer and set the last poll time to now.
    // Rescheduling after a fire at 30, with the last poll still at 0 and a period of 30, would
    // give a delay of 0.
    _cancelPollTimer();
    _reloadPollTimer();
}

double EventMonitor::pollPeriodForTesting() {
    double period = 0;
    obDispatchSync(_dispatchQueue.get(), [&] { period = _pollPeriod; });
    return period;
}

size_t EventMonitor::eventCountForTesting() {
    size_t count = 0;
    obDispatchSync(_dispatchQueue.get(), [&] { count = _events.size(); });
    return count;
}

void EventMonitor::obRegister(OBRegistry& r) {
    r.def<EventMonitor, OBObject>("EventMonitor")
        .classMethod("sharedEventMonitor", &EventMonitor::sharedEventMonitor)
        .exposed("_fireEventsAfterPollTimer", &EventMonitor::_fireEventsAfterPollTimer)
        .exposed("_reloadPollTimer", &EventMonitor::_reloadPollTimer);
}
