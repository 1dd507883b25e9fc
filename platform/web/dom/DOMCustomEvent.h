#pragma once
// An event with a detail of the sender's choosing: a value, or a script
// value kept by the bindings (held as an object).
#include "platform/core/OBValue.h"
#include "platform/web/dom/DOMEvent.h"

class DOMCustomEvent : public DOMEvent {
public:
    static Ref<DOMCustomEvent> make();
    const OBValue& detail() const noexcept { return _detail; }
    void initCustomEvent_canBubbleArg_cancelableArg_detailArg(const std::string& type, bool canBubble, bool cancelable,
                                                              OBValue detail);
    static void obRegister(OBRegistry&);

private:
    DOMCustomEvent() = default;
    OBValue _detail;
};
