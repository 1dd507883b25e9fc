/*
 * Lets a page's function hear native events. forFunction gives a script function one listener
 * object and links the two both ways: the listener's pointer sits on the function under a hidden
 * key, and the function sits in a stash table under the listener's number. handleEvent follows
 * that number back to the function and calls it with the wrapped event. The bindings' shared alive
 * flag cuts the path off once the context is let go.
 */
#include "platform/web/bindings/ScriptEventListener.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBRuntime.h"
#include "platform/web/bindings/WebScriptBindings.h"
#include "platform/web/dom/DOMEvent.h"
#include "platform/web/script/ScriptContext.h"
#include "duktape.h"

OB_REGISTERS(ScriptEventListener);

namespace {

constexpr const char* kListenerKey = "\xff" "vynListener";

const Ref<OBLog>& listenerLog() { return WebScriptBindings::scriptLog(); }

// The page's functions, by listener, kept where the engine's collector sees them.
void pushListenerTable(duk_context* duk) { WebScriptBindings::pushStashTable(duk, "listeners"); }

}  // namespace

ScriptEventListener::ScriptEventListener(WebScriptBindings* bindings, uint64_t identifier)
    : _bindings(bindings), _alive(bindings->aliveFlag()), _identifier(identifier) {}

Ref<ScriptEventListener> ScriptEventListener::forFunction(duk_context* duk, int index, bool create) {
    if (!duk_is_object(duk, index)) return nullptr;
    WebScriptBindings* bindings = WebScriptBindings::of(duk);
    duk_get_prop_string(duk, index, kListenerKey);
    if (auto* known = static_cast<ScriptEventListener*>(duk_get_pointer(duk, -1))) {
        duk_pop(duk);
        return Ref<ScriptEventListener>(known);
    }
    duk_pop(duk);
    if (!create || !bindings) return nullptr;
    static uint64_t next = 1;
    Ref<ScriptEventListener> listener = adopt(new ScriptEventListener(bindings, next++));
    bindings->keepListener(listener);
    pushListenerTable(duk);
    // The table is on the stack by now, so index has to be counted from the bottom; a negative one
    // would name another value.
    duk_dup(duk, index);
    duk_put_prop_index(duk, -2, duk_uarridx_t(listener->_identifier));
    duk_pop(duk);
    duk_push_pointer(duk, listener.get());
    duk_put_prop_string(duk, index, kListenerKey);
    return listener;
}

void ScriptEventListener::handleEvent(DOMEvent* event) {
    // Checked before _bindings is touched, since that raw pointer may be dangling once the flag is
    // false.
    if (!*_alive) return;
    ScriptContextRef ctx = _bindings->context();
    duk_context* duk = ScriptContextEngine(ctx);
    pushListenerTable(duk);
    duk_get_prop_index(duk, -1, duk_uarridx_t(_identifier));
    duk_remove(duk, -2);
    if (duk_is_function(duk, -1)) {
        _bindings->pushValue(duk, OBValue(event->currentTarget()));
    } else {
        // An object with handleEvent is called with itself as receiver.
        duk_get_prop_string(duk, -1, "handleEvent");
        // The call needs the function below its receiver, and the lookup left them the other way
        // round.
        duk_swap(duk, -1, -2);
        if (!duk_is_function(duk, -2)) {
            duk_pop_2(duk);
            return;
        }
    }
    _bindings->pushEvent(duk, event);
    std::string error;
    // A failure is logged and goes no further, so the native dispatcher can carry on with the next
    // listener.
    if (!ScriptEngineCallMethod(ctx, 1, &error))
        listenerLog()->error("A script listener for \"%@\" failed: %@", event->type(), error);
}

void ScriptEventListener::obRegister(OBRegistry& r) {
    r.def<ScriptEventListener, OBObject>("ScriptEventListener")
        .adopts("DOMEventListener")
        .exposed("handleEvent:", &ScriptEventListener::handleEvent);
}
