#pragma once
// A condition the event monitor polls: how often, whether it keeps the daemon
// alive while monitored, and (in subclasses) the test and the action.

#include "platform/core/OBObject.h"

#include <cfloat>
#include <cstdint>

class OBRegistry;

class EventMonitorEvent : public OBObject {
public:
    static Ref<EventMonitorEvent> make() { return adopt(new EventMonitorEvent()); }

    // Dispatched: subclasses answer for themselves.
    bool hasOccurred();
    void performAction();
    // Carries the interval and the keep-alive only.
    virtual Ref<EventMonitorEvent> copy() const;

    int64_t pollInterval() const { return _pollInterval; }
    void setPollInterval(int64_t seconds) { _pollInterval = seconds; }
    bool shouldKeepDaemonAlive() const { return _shouldKeepDaemonAlive; }
    void setShouldKeepDaemonAlive(bool keep) { _shouldKeepDaemonAlive = keep; }
    double lastOccurrenceCheckTime() const { return _lastOccurrenceCheckTime; }
    void setLastOccurrenceCheckTime(double time) { _lastOccurrenceCheckTime = time; }

    static void obRegister(OBRegistry&);

protected:
    EventMonitorEvent() = default;
    void copySettingsTo(EventMonitorEvent* other) const;
    bool impl_hasOccurred() { return false; }
    void impl_performAction() {}

private:
    int64_t _pollInterval = 0;
    bool _shouldKeepDaemonAlive = false;
    double _lastOccurrenceCheckTime = -DBL_MAX;
};
