#pragma once
// An event: its type and flags, and its trip through capture, target and
// bubble phases. A listener's exception is logged and the trip goes on.
#include "platform/core/OBObject.h"
#include <string>

class DOMEventTarget;
class DOMNode;
class OBRegistry;

enum DOMEventPhase : uint16_t { DOM_NONE = 0, DOM_CAPTURING_PHASE = 1, DOM_AT_TARGET = 2, DOM_BUBBLING_PHASE = 3 };

class DOMEvent : public OBObject {
public:
    static Ref<DOMEvent> make();
    static Ref<DOMEvent> make(const std::string& type, bool bubbles, bool cancelable);

    const std::string& type() const noexcept { return _type; }
    OBObject* target() const noexcept { return _target.get(); }
    OBObject* currentTarget() const noexcept { return _currentTarget.get(); }
    DOMEventPhase eventPhase() const noexcept { return _phase; }
    bool bubbles() const noexcept { return _bubbles; }
    bool cancelable() const noexcept { return _cancelable; }
    bool defaultPrevented() const noexcept { return _defaultPrevented; }
    // Milliseconds since 1970 on the dispatch clock.
    double timeStamp() const noexcept { return _timeStamp; }
    void initEvent_canBubbleArg_cancelableArg(const std::string& type, bool canBubble, bool cancelable);
    void preventDefault();
    // The older form of the same flag: false once the default was prevented; setting false prevents it.
    bool returnValue() const noexcept { return !_defaultPrevented; }
    void setReturnValue(bool value);
    void stopPropagation() { _stopped = true; }
    void stopImmediatePropagation() { _stopped = _stoppedImmediately = true; }
    bool cancelBubble() const noexcept { return _stopped; }

    // An element's default action took the event (a link followed).
    bool defaultHandled() const noexcept { return _defaultHandled; }
    void setDefaultHandled() { _defaultHandled = true; }
    bool isBeingDispatched() const noexcept { return _dispatching; }

    // The trip itself; answers false when the default was prevented.
    bool dispatchTo(DOMNode* target);

    static void obRegister(OBRegistry&);

protected:
    DOMEvent() = default;

private:
    void deliver(const std::vector<Ref<OBObject>>& listeners, OBObject* object);

    std::string _type;
    Ref<OBObject> _target;
    Ref<OBObject> _currentTarget;
    DOMEventPhase _phase = DOM_NONE;
    bool _bubbles = false;
    bool _cancelable = false;
    bool _defaultPrevented = false;
    bool _stopped = false;
    bool _stoppedImmediately = false;
    bool _defaultHandled = false;
    bool _dispatching = false;
    bool _initialized = false;
    double _timeStamp = 0;
};
