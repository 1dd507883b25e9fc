#pragma once
// Puts a frame's DOM into its script context: the window as the global object
// (document, navigator, a location that navigates, XMLHttpRequest), one
// wrapper per node and per event, and the conversions between script values
// and native ones that the view, the bridge and the app use.
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/web/bindings/WebScriptEnvironment.h"
#include "platform/web/script/ScriptBase.h"
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct duk_hthread;
class DOMEvent;
class DOMNode;
class DOMWindow;
class OBLog;
class WebScriptTimers;

class WebScriptBindings : public OBObject {
public:
    static Ref<WebScriptBindings> install(ScriptGlobalContextRef ctx, DOMWindow* window, WebScriptEnvironment environment);
    ~WebScriptBindings() override;

    ScriptGlobalContextRef context() const noexcept { return _ctx; }
    DOMWindow* window() const noexcept { return _window.get(); }
    const WebScriptEnvironment& environment() const noexcept { return _environment; }
    // The frame is letting go of the context: listeners made from its script stop answering.
    void invalidate();
    bool isValid() const noexcept { return *_alive; }
    // The page's timers (setTimeout and the others).
    WebScriptTimers* timers() const noexcept { return _timers.get(); }
    std::shared_ptr<bool> aliveFlag() const { return _alive; }

    // Native and script values, both ways: nodes and events to their wrappers, other objects
    // through the bridge, script objects to WebViewScriptObject.
    ScriptValueRef valueForObject(const OBValue& value);
    OBValue objectForValue(ScriptValueRef value);
    DOMNode* nodeForValue(ScriptValueRef value);
    DOMEvent* eventForValue(ScriptValueRef value);

    // The same on the engine's stack, for the bindings' own files.
    static WebScriptBindings* of(duk_hthread* duk);
    void pushValue(duk_hthread* duk, const OBValue& value);
    OBValue toValue(duk_hthread* duk, int index);
    void pushNode(duk_hthread* duk, DOMNode* node);
    void pushEvent(duk_hthread* duk, DOMEvent* event);
    DOMNode* nodeAt(duk_hthread* duk, int index) const;
    DOMEvent* eventAt(duk_hthread* duk, int index) const;
    // Defines script functions on the object on top of the stack, each calling `body` with DOM exceptions made script errors.
    using Body = int (*)(duk_hthread*);
    static void defineFunction(duk_hthread* duk, const char* name, Body body, int nargs);
    static void defineAccessor(duk_hthread* duk, const char* name, Body getter, Body setter);
    // Runs the native callback, turning a native exception into a script error.
    static int callGuarded(duk_hthread* duk, Body body);

    // A wrapper of the named prototype for a native object (one per object), and what it wraps.
    void pushWrapper(duk_hthread* duk, OBObject* object, const char* prototype, const char* key);
    static OBObject* wrappedAt(duk_hthread* duk, int index);
    // The wrapper kept under the name, pushed (true); or, when there is none yet, nothing pushed.
    static bool pushKeptWrapper(duk_hthread* duk, const std::string& name);
    // Keeps the wrapper on top of the stack under the name (it stays on top).
    static void keepWrapper(duk_hthread* duk, const std::string& name);
    static std::string wrapperName(const char* key, const void* object);
    // Makes a prototype (under the parent given) and keeps it by name for wrappers.
    static void definePrototype(duk_hthread* duk, const char* name, const char* parent, void (*install)(duk_hthread*));
    // A table in the engine's heap stash, made when first asked for (pushed): where native code keeps
    // page functions (listeners, timers) for the collector to see.
    static void pushStashTable(duk_hthread* duk, const char* name);
    // The log of page script's own failures (listeners, timers, scripts).
    static const Ref<OBLog>& scriptLog();
    // Script listeners live as long as the bindings; bridged objects are known by their proxies.
    void keepListener(Ref<OBObject> listener) { _listeners.push_back(std::move(listener)); }
    void noteBridged(void* proxy, OBObject* object) { _bridged[proxy] = object; }
    OBObject* bridgedObject(void* proxy) const;

private:
    WebScriptBindings(ScriptGlobalContextRef ctx, DOMWindow* window, WebScriptEnvironment environment);
    void installAll();

    ScriptGlobalContextRef _ctx;
    Ref<DOMWindow> _window;
    WebScriptEnvironment _environment;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    std::vector<Ref<OBObject>> _listeners;
    std::unordered_map<void*, OBObject*> _bridged;
    Ref<WebScriptTimers> _timers;
};
