/*
 * Creates and initialises user interface events on top of the base event's own initialisation.
 */
#include "platform/web/dom/DOMUIEvent.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(DOMUIEvent);

Ref<DOMUIEvent> DOMUIEvent::make() { return adopt(new DOMUIEvent); }

void DOMUIEvent::initUIEvent_canBubble_cancelable_view_detail(const std::string& type, bool canBubble, bool cancelable,
                                                              OBObject* view, int32_t detail) {
    // Once dispatch has begun the call changes nothing, neither the base fields nor these.
    if (isBeingDispatched()) return;
    initEvent_canBubbleArg_cancelableArg(type, canBubble, cancelable);
    // Held weakly, so view() gives null once the object is gone.
    _view = view;
    _detail = detail;
}

void DOMUIEvent::obRegister(OBRegistry& r) { r.def<DOMUIEvent, DOMEvent>("DOMUIEvent").exposed("detail", &DOMUIEvent::detail); }
