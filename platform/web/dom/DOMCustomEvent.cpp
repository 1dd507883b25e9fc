/*
 * Makes custom events blank, to be filled by the init method before they are sent, and exposes
 * their detail to the runtime.
 */
#include "platform/web/dom/DOMCustomEvent.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(DOMCustomEvent);

Ref<DOMCustomEvent> DOMCustomEvent::make() { return adopt(new DOMCustomEvent); }

void DOMCustomEvent::initCustomEvent_canBubbleArg_cancelableArg_detailArg(const std::string& type, bool canBubble,
                                                                          bool cancelable, OBValue detail) {
    // Once dispatch has begun the call changes nothing, neither type, flags nor detail.
    if (isBeingDispatched()) return;
    initEvent_canBubbleArg_cancelableArg(type, canBubble, cancelable);
    _detail = std::move(detail);
}

void DOMCustomEvent::obRegister(OBRegistry& r) {
    r.def<DOMCustomEvent, DOMEvent>("DOMCustomEvent").exposed("detail", &DOMCustomEvent::detail);
}
