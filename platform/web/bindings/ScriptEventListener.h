#pragma once
// A page script's listener: a function (or an object with handleEvent) that
// hears events as a DOMEventListener. One per function, so removing it finds
// the one added. Once its context is let go it hears nothing.
#include "platform/core/OBObject.h"
#include "platform/web/dom/DOMEventListener.h"
#include <memory>

struct duk_hthread;
class OBRegistry;
class WebScriptBindings;

class ScriptEventListener : public OBObject, public DOMEventListener {
public:
    // The listener for the function at `index`; with create, made when there is none yet.
    static Ref<ScriptEventListener> forFunction(duk_hthread* duk, int index, bool create);
    void handleEvent(DOMEvent* event) override;
    static void obRegister(OBRegistry&);

private:
    ScriptEventListener(WebScriptBindings* bindings, uint64_t identifier);
    WebScriptBindings* _bindings;  // valid while _alive holds
    std::shared_ptr<bool> _alive;
    uint64_t _identifier;
};
