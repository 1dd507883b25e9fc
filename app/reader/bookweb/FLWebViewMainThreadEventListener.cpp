/*
 * Receives a page event on the engine's side and runs the stored target's action for it on the
 * main thread. handleEvent posts mainThreadHandleEvent by selector name, so the name there and the
 * one given in obRegister have to match.
 */
#include "FLWebViewMainThreadEventListener.h"

#include "platform/dispatch/OBObject+OBPerforming.h"
#include "platform/web/dom/DOMEvent.h"

OB_REGISTERS(FLWebViewMainThreadEventListener);

Ref<FLWebViewMainThreadEventListener> FLWebViewMainThreadEventListener::makeWithTarget_action_shouldPreventDefault(
    OBObject* target, OBSel action, bool shouldPreventDefault) {
    Ref<FLWebViewMainThreadEventListener> listener = adopt(new FLWebViewMainThreadEventListener());
    listener->_target = Weak<OBObject>(target);
    listener->_action = action;
    listener->_shouldPreventDefault = shouldPreventDefault;
    return listener;
}

void FLWebViewMainThreadEventListener::handleEvent(DOMEvent* event) {
    if (!event) return;
    // Has to happen before the hand-over: by the time the main thread runs, dispatch may be over
    // and the default action taken.
    if (_shouldPreventDefault) event->preventDefault();
    obPerformSelectorOnMainThread(this, OB_SEL("mainThreadHandleEvent:"), OBValue(Ref<DOMEvent>(event)), false);
}

void FLWebViewMainThreadEventListener::mainThreadHandleEvent(DOMEvent* event) {
    // Locking once holds the target for the length of the call, even if its last other owner lets
    // go meanwhile.
    Ref<OBObject> target = _target.lock();
    if (target && obRespondsToSelector(target.get(), _action)) obPerformSelector(target.get(), _action, OBValue(Ref<DOMEvent>(event)));
}

void FLWebViewMainThreadEventListener::obRegister(OBRegistry& r) {
    r.def<FLWebViewMainThreadEventListener, OBObject>("FLWebViewMainThreadEventListener")
        .adopts("DOMEventListener")
        .ivar("_shouldPreventDefault", &FLWebViewMainThreadEventListener::_shouldPreventDefault)
        .exposed("handleEvent:", &FLWebViewMainThreadEventListener::handleEvent)
        .exposed("mainThreadHandleEvent:", &FLWebViewMainThreadEventListener::mainThreadHandleEvent);
}
