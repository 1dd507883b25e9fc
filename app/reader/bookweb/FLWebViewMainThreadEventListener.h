#pragma once
// A DOM event listener of a book web view: it hears an event where the engine
// delivers it, prevents its default action there when asked to, and hands it
// to its target's action on the main thread without waiting. The target is
// not retained: a listener whose target went (or was cleared) does nothing.
#include "platform/core/OBObject.h"
#include "platform/core/OBRuntime.h"
#include "platform/web/dom/DOMEventListener.h"

class DOMEvent;

class FLWebViewMainThreadEventListener : public OBObject, public DOMEventListener {
public:
    static Ref<FLWebViewMainThreadEventListener> makeWithTarget_action_shouldPreventDefault(OBObject* target, OBSel action,
                                                                                             bool shouldPreventDefault);
    OBObject* target() const { return _target.lock().get(); }
    void setTarget(OBObject* target) { _target = Weak<OBObject>(target); }
    OBSel action() const noexcept { return _action; }
    bool shouldPreventDefault() const noexcept { return _shouldPreventDefault; }

    void handleEvent(DOMEvent* event) override;
    void mainThreadHandleEvent(DOMEvent* event);

    static void obRegister(OBRegistry&);

private:
    FLWebViewMainThreadEventListener() = default;
    Weak<OBObject> _target;
    OBSel _action;
    bool _shouldPreventDefault = false;
};
