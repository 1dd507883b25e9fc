/*
 * Sends the test and the action by selector, so a subclass's registered methods answer, and copies
 * the settings an event is monitored with.
 */
#include "vendord/frame/EventMonitorEvent.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(EventMonitorEvent);

bool EventMonitorEvent::hasOccurred() {
    static const OBSel sel = obSel("hasOccurred");
    return obSend<bool>(this, sel);
}

void EventMonitorEvent::performAction() {
    static const OBSel sel = obSel("performAction");
    obSend<void>(this, sel);
}

// A subclass with state of its own must override this, or the monitor would hold a plain event
// that doesn't occur.
Ref<EventMonitorEvent> EventMonitorEvent::copy() const {
    Ref<EventMonitorEvent> event = make();
    copySettingsTo(event.get());
    return event;
}

// The last check time is left out; the monitor sets it on the copy.
void EventMonitorEvent::copySettingsTo(EventMonitorEvent* other) const {
    other->_pollInterval = _pollInterval;
    other->_shouldKeepDaemonAlive = _shouldKeepDaemonAlive;
}

void EventMonitorEvent::obRegister(OBRegistry& r) {
    r.def<EventMonitorEvent, OBObject>("EventMonitorEvent")
        .dispatched("hasOccurred", &EventMonitorEvent::impl_hasOccurred)
        .dispatched("performAction", &EventMonitorEvent::impl_performAction)
        .exposed("pollInterval", &EventMonitorEvent::pollInterval)
        .exposed("shouldKeepDaemonAlive", &EventMonitorEvent::shouldKeepDaemonAlive);
}
