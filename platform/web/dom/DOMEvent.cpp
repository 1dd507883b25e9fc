/*
 * Carries an event from its set-up through delivery to listeners. An event must be initialized
 * with a type before dispatchTo, which fixes the path, then calls deliver for the capturing,
 * target and bubbling phases in turn. Listeners steer it through flags on the event: the stop
 * flags end delivery, and the prevented flag becomes dispatchTo's result.
 */
#include "platform/web/dom/DOMEvent.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBClock.h"
#include "platform/web/dom/DOMDocument.h"
#include "platform/web/dom/DOMEventListener.h"
#include "platform/web/dom/DOMException.h"
#include "platform/web/dom/DOMNodeIterator.h"
#include <exception>
#include <vector>

OB_REGISTERS(DOMEvent);
OB_REGISTERS_FN(obRegisterDOMEventProtocols);

namespace {

constexpr double kReferenceDateSince1970 = 978307200.0;

const Ref<OBLog>& eventLog() {
    // Made on first use and then shared, so it does not depend on the order in which static
    // objects are built.
    static const Ref<OBLog> log = OBLog::logWithSubsystem_category("com.orivane.web", "events");
    return log;
}

}  // namespace

Ref<DOMEvent> DOMEvent::make() { return adopt(new DOMEvent); }

Ref<DOMEvent> DOMEvent::make(const std::string& type, bool bubbles, bool cancelable) {
    Ref<DOMEvent> event = make();
    event->initEvent_canBubbleArg_cancelableArg(type, bubbles, cancelable);
    return event;
}

void DOMEvent::initEvent_canBubbleArg_cancelableArg(const std::string& type, bool canBubble, bool cancelable) {
    // Ignored during a dispatch, so a listener cannot change the type or the bubbling under the
    // running loops.
    if (_dispatching) return;
    _type = type;
    _bubbles = canBubble;
    _cancelable = cancelable;
    // Clears what an earlier dispatch left behind; dispatchTo does not reset these flags itself.
    _defaultPrevented = _stopped = _stoppedImmediately = false;
    _initialized = true;
}

void DOMEvent::preventDefault() {
    // On an event that is not cancelable this does nothing, and dispatchTo still returns true.
    if (_cancelable) _defaultPrevented = true;
}

// Passing true does not undo an earlier preventDefault.
void DOMEvent::setReturnValue(bool value) {
    if (!value) preventDefault();
}

void DOMEvent::deliver(const std::vector<Ref<OBObject>>& listeners, OBObject* object) {
    _currentTarget = object;
    for (const Ref<OBObject>& listenerObject : listeners) {
        auto* listener = dynamic_cast<DOMEventListener*>(listenerObject.get());
        // Objects that do not implement DOMEventListener are passed over.
        if (!listener) continue;
        try {
            listener->handleEvent(this);
        } catch (const std::exception& error) {
            // A failing listener is logged and the next one still runs.
            eventLog()->error("A listener for \"%@\" failed: %@", _type, std::string(error.what()));
        }
        if (_stoppedImmediately) return;
    }
}

bool DOMEvent::dispatchTo(DOMNode* target) {
    // The _dispatching test refuses an event sent again from inside one of its own listeners.
    if (!_initialized || _type.empty() || _dispatching) DOMRaise(DOM_INVALID_STATE_ERR);
    _dispatching = true;
    // A clock reading of 10 gives (10 + 978307200) * 1000 = 978307210000.
    _timeStamp = (OBClock::shared().now() + kReferenceDateSince1970) * 1000.0;
    _target = target;
    // The path, target first, then its ancestors and the document's window; taken before any listener runs.
    std::vector<std::pair<DOMEventTarget*, Ref<OBObject>>> path;
    DOMNode* top = target;
    for (DOMNode* n = target; n; n = n->parentNode()) {
        // The Ref keeps each node alive until the dispatch ends, even if a listener takes it out
        // of the tree.
        path.emplace_back(n, Ref<OBObject>(n));
        top = n;
    }
    if (top->nodeType() == DOM_DOCUMENT_NODE)
        if (OBObject* window = static_cast<DOMDocument*>(top)->defaultView())
            if (auto* windowTarget = dynamic_cast<DOMEventTarget*>(window)) path.emplace_back(windowTarget, Ref<OBObject>(window));
    _phase = DOM_CAPTURING_PHASE;
    // Runs from the outermost entry down to 1, leaving the target at 0 for the next phase: a path
    // of three visits 2, then 1. _stopped is tested between targets, so the current target's
    // remaining listeners still run.
    for (size_t i = path.size(); i-- > 1 && !_stopped;) deliver(path[i].first->listenersFor(_type, true), path[i].second.get());
    _phase = DOM_AT_TARGET;
    // The target gets its capturing and bubbling listeners together, whether or not the event
    // bubbles.
    if (!_stopped) deliver(path[0].first->allListenersFor(_type), path[0].second.get());
    _phase = DOM_BUBBLING_PHASE;
    if (_bubbles)
        for (size_t i = 1; i < path.size() && !_stopped; ++i)
            deliver(path[i].first->listenersFor(_type, false), path[i].second.get());
    _phase = DOM_NONE;
    _currentTarget = nullptr;
    _dispatching = false;
    return !_defaultPrevented;
}

void DOMEvent::obRegister(OBRegistry& r) {
    r.def<DOMEvent, OBObject>("DOMEvent")
        .exposed("type", &DOMEvent::type)
        .exposed("preventDefault", &DOMEvent::preventDefault)
        .exposed("stopPropagation", &DOMEvent::stopPropagation)
        .exposed("returnValue", &DOMEvent::returnValue)
        .exposed("setReturnValue:", &DOMEvent::setReturnValue);
}

// Registers protocols, not a class, so it is a free function with its own registration line above.
void obRegisterDOMEventProtocols(OBRegistry& r) {
    r.protocol("DOMEventListener").required<void(DOMEvent*)>("handleEvent:");
    r.protocol("DOMNodeFilter").required<int16_t(DOMNode*)>("acceptNode:");
}
