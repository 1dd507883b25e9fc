/*
 * Creates and fills mouse events. An event starts with zeroed fields and gets its content from
 * initMouseEvent(), which makeClick() calls with ready values.
 */
#include "platform/web/dom/DOMMouseEvent.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(DOMMouseEvent);

Ref<DOMMouseEvent> DOMMouseEvent::make() { return adopt(new DOMMouseEvent); }

Ref<DOMMouseEvent> DOMMouseEvent::makeClick() {
    Ref<DOMMouseEvent> event = make();
    Init init;
    // The other fields keep their defaults: position 0,0, button 0 and no keys held.
    init.detail = 1;
    event->initMouseEvent("click", true, true, nullptr, init);
    return event;
}

void DOMMouseEvent::initMouseEvent(const std::string& type, bool canBubble, bool cancelable, OBObject* view,
                                   const Init& init) {
    // An event on its trip can't be changed: the call returns before any field, inherited or own,
    // is touched.
    if (isBeingDispatched()) return;
    // The detail count goes to the base class; the rest is stored here.
    initUIEvent_canBubble_cancelable_view_detail(type, canBubble, cancelable, view, init.detail);
    _screenX = init.screenX;
    _screenY = init.screenY;
    _clientX = init.clientX;
    _clientY = init.clientY;
    _ctrl = init.ctrl;
    _alt = init.alt;
    _shift = init.shift;
    _meta = init.meta;
    _button = init.button;
    _relatedTarget = init.relatedTarget;
}

void DOMMouseEvent::obRegister(OBRegistry& r) {
    r.def<DOMMouseEvent, DOMUIEvent>("DOMMouseEvent")
        .exposed("clientX", &DOMMouseEvent::clientX)
        .exposed("clientY", &DOMMouseEvent::clientY);
}
