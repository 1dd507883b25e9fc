/*
 * Gives native code a handle on a script value, with reads, writes, calls and evaluation that
 * convert through WebScriptBindings. The value is protected from the collector while the handle
 * lives. The accessors ask usable() first and, when it says no, do nothing or answer empty. The
 * class also carries exceptions from native code to script: a CallScope marks a call in progress,
 * throwException() stores a message during it, and the bridge takes the message once the native
 * call returns.
 */
#include "platform/web/bindings/WebViewScriptObject.h"
#include "platform/core/OBRuntime.h"
#include "platform/web/bindings/WebScriptBindings.h"
#include "platform/web/script/Script.h"
#include "duktape.h"

OB_REGISTERS(WebViewScriptObject);

namespace {

// Kept per thread, so a call in progress on one thread does not let another raise an exception.
thread_local int callDepth = 0;
// An optional rather than a plain string, so an exception with an empty message still counts as
// one.
thread_local std::optional<std::string> pendingException;

// A script string for the duration of one call.
struct Name {
    explicit Name(const std::string& s) : ref(ScriptStringCreate(s)) {}
    // Ties the release to the scope, so a method that returns early, as
    // callWebScriptMethod_withArguments does for a non-function, does not leak the string.
    ~Name() { ScriptStringRelease(ref); }
    ScriptStringRef ref;
};

}  // namespace

WebViewScriptObject::WebViewScriptObject(WebScriptBindings* bindings, ScriptValueRef value)
    : _bindings(bindings), _alive(bindings->aliveFlag()), _ctx(bindings->context()), _value(value) {
    // This handle is a native object, so the protection is what tells the engine that the value is
    // still in use.
    ScriptValueProtect(_ctx, _value);
}

WebViewScriptObject::~WebViewScriptObject() {
    if (usable()) ScriptValueUnprotect(_ctx, _value);
}

Ref<WebViewScriptObject> WebViewScriptObject::make(WebScriptBindings* bindings, duk_context* duk, int index) {
    // The call that takes the value is given a context but no index, so a copy is put on top and
    // the caller's own stack entry stays.
    duk_dup(duk, index);
    return makeWithValue(bindings, ScriptValueTakeFromEngine(bindings->context()));
}

Ref<WebViewScriptObject> WebViewScriptObject::makeWithValue(WebScriptBindings* bindings, ScriptValueRef value) {
    // Tested before construction, because the constructor calls into the bindings at once.
    if (!bindings || !value) return nullptr;
    return adopt(new WebViewScriptObject(bindings, value));
}

OBValue WebViewScriptObject::valueForKey(const std::string& key) const {
    if (!usable()) return {};
    ScriptHandleScope scope(_ctx);
    Name name(key);
    // Here and in the calls below no place is given for a script exception, so the caller is not
    // told of one.
    return _bindings->objectForValue(ScriptObjectGetProperty(_ctx, const_cast<ScriptObjectRef>(_value), name.ref, nullptr));
}

void WebViewScriptObject::setValue_forKey(const OBValue& value, const std::string& key) {
    if (!usable()) return;
    ScriptHandleScope scope(_ctx);
    Name name(key);
    ScriptObjectSetProperty(_ctx, const_cast<ScriptObjectRef>(_value), name.ref, _bindings->valueForObject(value), 0, nullptr);
}

void WebViewScriptObject::removeWebScriptKey(const std::string& key) {
    if (!usable()) return;
    Name name(key);
    ScriptObjectDeleteProperty(_ctx, const_cast<ScriptObjectRef>(_value), name.ref, nullptr);
}

OBValue WebViewScriptObject::webScriptValueAtIndex(uint32_t index) const {
    if (!usable()) return {};
    ScriptHandleScope scope(_ctx);
    return _bindings->objectForValue(ScriptObjectGetPropertyAtIndex(_ctx, const_cast<ScriptObjectRef>(_value), index, nullptr));
}

void WebViewScriptObject::setWebScriptValueAtIndex_value(uint32_t index, const OBValue& value) {
    if (!usable()) return;
    ScriptHandleScope scope(_ctx);
    ScriptObjectSetPropertyAtIndex(_ctx, const_cast<ScriptObjectRef>(_value), index, _bindings->valueForObject(value), nullptr);
}

OBValue WebViewScriptObject::callWebScriptMethod_withArguments(const std::string& name, const OBArray& arguments) {
    if (!usable()) return {};
    ScriptHandleScope scope(_ctx);
    Name key(name);
    auto function = const_cast<ScriptObjectRef>(ScriptObjectGetProperty(_ctx, const_cast<ScriptObjectRef>(_value), key.ref, nullptr));
    // The caller cannot tell this empty answer from that of a function that returned nothing.
    if (!ScriptObjectIsFunction(_ctx, function)) return {};
    std::vector<ScriptValueRef> values;
    for (const OBValue& a : arguments) values.push_back(_bindings->valueForObject(a));
    return _bindings->objectForValue(
        ScriptObjectCallAsFunction(_ctx, function, const_cast<ScriptObjectRef>(_value), values.size(), values.data(), nullptr));
}

OBValue WebViewScriptObject::evaluateWebScript(const std::string& script) {
    if (!usable()) return {};
    ScriptHandleScope scope(_ctx);
    Name source(script);
    return _bindings->objectForValue(ScriptEvaluateScript(_ctx, source.ref, const_cast<ScriptObjectRef>(_value), nullptr, 1, nullptr));
}

std::string WebViewScriptObject::stringRepresentation() const {
    if (!usable()) return {};
    ScriptStringRef s = ScriptValueToStringCopy(_ctx, _value, nullptr);
    std::string answer = ScriptStringUTF8(s);
    // The bytes are already copied into the answer, so the script string can go.
    ScriptStringRelease(s);
    return answer;
}

bool WebViewScriptObject::throwException(const std::string& message) {
    // Outside a call no script is waiting for the message, so it is refused and cannot surface in
    // a later call. A second throw before the message is taken replaces the first.
    if (callDepth == 0) return false;
    pendingException = message;
    return true;
}

std::optional<std::string> WebViewScriptObject::takePendingException() {
    std::optional<std::string> message = std::move(pendingException);
    // Moving from an optional leaves it engaged, so without this the next native call would seem
    // to have thrown as well.
    pendingException.reset();
    return message;
}

// A count and not a flag, since a native method may run script that calls native code again: the
// depth goes 1, 2, 1, and the outer method can still throw after the inner call ends.
WebViewScriptObject::CallScope::CallScope() { ++callDepth; }

WebViewScriptObject::CallScope::~CallScope() { --callDepth; }

void WebViewScriptObject::pushScriptValue(duk_context* duk) const {
    if (usable()) ScriptValuePushToEngine(_ctx, _value);
    else duk_push_undefined(duk);
}

void WebViewScriptObject::obRegister(OBRegistry& r) {
    // The colons in a selector match the arguments its method takes. throwException: is on the
    // class because it concerns the call in progress, not a particular object.
    r.def<WebViewScriptObject, OBObject>("WebViewScriptObject")
        .exposed("valueForKey:", &WebViewScriptObject::valueForKey)
        .exposed("setValue:forKey:", &WebViewScriptObject::setValue_forKey)
        .exposed("webScriptValueAtIndex:", &WebViewScriptObject::webScriptValueAtIndex)
        .exposed("callWebScriptMethod:withArguments:", &WebViewScriptObject::callWebScriptMethod_withArguments)
        .exposed("evaluateWebScript:", &WebViewScriptObject::evaluateWebScript)
        .exposed("stringRepresentation", &WebViewScriptObject::stringRepresentation)
        .classMethod("throwException:", &WebViewScriptObject::throwException);
}
