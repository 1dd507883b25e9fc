/*
 * Copies a block event and registers its test and action under the selectors the base class sends.
 */
#include "vendord/frame/EventMonitorBlockEvent.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(EventMonitorBlockEvent);

Ref<EventMonitorEvent> EventMonitorBlockEvent::copy() const {
    Ref<EventMonitorBlockEvent> event = make();
    // The base copies the settings; the blocks must be copied here, or the monitored copy would do
    // nothing.
    copySettingsTo(event.get());
    event->_testBlock = _testBlock;
    event->_eventBlock = _eventBlock;
    return event;
}

void EventMonitorBlockEvent::obRegister(OBRegistry& r) {
    r.def<EventMonitorBlockEvent, EventMonitorEvent>("EventMonitorBlockEvent")
        .dispatched("hasOccurred", &EventMonitorBlockEvent::impl_hasOccurred)
        .dispatched("performAction", &EventMonitorBlockEvent::impl_performAction);
}
