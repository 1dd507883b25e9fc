#pragma once
// An event of the user interface: the window it happened in and a detail count.
#include "platform/web/dom/DOMEvent.h"

class DOMUIEvent : public DOMEvent {
public:
    static Ref<DOMUIEvent> make();
    OBObject* view() const noexcept { return _view.lock().get(); }
    int32_t detail() const noexcept { return _detail; }
    void initUIEvent_canBubble_cancelable_view_detail(const std::string& type, bool canBubble, bool cancelable,
                                                      OBObject* view, int32_t detail);
    static void obRegister(OBRegistry&);

protected:
    DOMUIEvent() = default;
    Weak<OBObject> _view;
    int32_t _detail = 0;
};
