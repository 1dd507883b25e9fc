/*
 * Adds pointer position, button, modifier keys and a related object to a UI event. Creation and
 * filling are separate steps: make() gives a blank event, and initMouseEvent() sets everything in
 * one call from an Init. The accessors are read-only, so listeners see the values set before
 * dispatch.
 */
#pragma once
// A mouse (or tap) event: where, which button, which keys were held.
#include "platform/web/dom/DOMUIEvent.h"

class DOMMouseEvent : public DOMUIEvent {
public:
    static Ref<DOMMouseEvent> make();
    // The event of a click(): "click", bubbling, cancelable, detail 1.
    static Ref<DOMMouseEvent> makeClick();

    int32_t screenX() const noexcept { return _screenX; }
    int32_t screenY() const noexcept { return _screenY; }
    int32_t clientX() const noexcept { return _clientX; }
    int32_t clientY() const noexcept { return _clientY; }
    bool ctrlKey() const noexcept { return _ctrl; }
    bool altKey() const noexcept { return _alt; }
    bool shiftKey() const noexcept { return _shift; }
    bool metaKey() const noexcept { return _meta; }
    uint16_t button() const noexcept { return _button; }
    OBObject* relatedTarget() const noexcept { return _relatedTarget.get(); }

    // Bundles the many optional values so that a caller names only those that differ from the
    // defaults.
    struct Init {
        int32_t detail = 0, screenX = 0, screenY = 0, clientX = 0, clientY = 0;
        bool ctrl = false, alt = false, shift = false, meta = false;
        uint16_t button = 0;
        Ref<OBObject> relatedTarget;
    };
    // Replaces every mouse field, so a value left out of init goes back to its default. Does
    // nothing during dispatch.
    void initMouseEvent(const std::string& type, bool canBubble, bool cancelable, OBObject* view, const Init& init);

    static void obRegister(OBRegistry&);

private:
    DOMMouseEvent() = default;
    int32_t _screenX = 0, _screenY = 0, _clientX = 0, _clientY = 0;
    bool _ctrl = false, _alt = false, _shift = false, _meta = false;
    uint16_t _button = 0;
    // A counted reference, which keeps the related object alive as long as the event holds it.
    Ref<OBObject> _relatedTarget;
};
