#pragma once
// Polls monitored events on one repeating timer whose period is the smallest
// interval of them (at least 10 s); an event that has occurred leaves and its
// action runs once, on a background queue. An event may keep the daemon alive
// ("EventMonitor") while it is monitored.

#include "platform/core/OBObject.h"

#include <vector>

class EventMonitorEvent;
class OBDispatchQueue;
class OBDispatchSource;
class OBRegistry;

inline constexpr double EventMonitorMinimumPollPeriod = 10;

class EventMonitor : public OBObject {
public:
    static EventMonitor* sharedEventMonitor();
    static Ref<EventMonitor> make();

    // The monitored copy: the token for removeEvent.
    Ref<EventMonitorEvent> monitorEvent(EventMonitorEvent* event);
    void removeEvent(EventMonitorEvent* token);

    // For tests: the timer's period (0 without one) and the number of events.
    double pollPeriodForTesting();
    size_t eventCountForTesting();

    static void obRegister(OBRegistry&);

private:
    EventMonitor();
    void _cancelPollTimer();
    void _fireEventsAfterPollTimer();
    void _reloadPollTimer();
    void _willRemoveEvent(EventMonitorEvent* event);

    Ref<OBDispatchQueue> _dispatchQueue;
    std::vector<Ref<EventMonitorEvent>> _events;
    Ref<OBDispatchSource> _pollTimer;
    double _pollPeriod = 0;
    double _lastPollTime = 0;
};
