/*
 * Wraps a native object in a Duktape proxy so that page script reads, writes, lists and calls it
 * through the runtime. push() builds a target that carries a retained pointer, and a handler whose
 * traps recover that pointer, ask the object's class what script may see, and convert values
 * through WebScriptBindings. Reading a method yields a function that carries its selector; the
 * call then finds the object from its receiver. Native code reached this way can leave a pending
 * exception in WebViewScriptObject, which is raised in script before a result is pushed.
 */
#include "platform/web/bindings/WebScriptBridge.h"
#include "platform/core/OBClass.h"
#include "platform/core/OBException.h"
#include "platform/core/OBKeyValueCoding.h"
#include "platform/core/OBMethod.h"
#include "platform/core/OBRuntime.h"
#include "platform/web/bindings/WebScriptBindings.h"
#include "platform/web/bindings/WebViewScriptObject.h"
#include "duktape.h"
#include <optional>

namespace {

// Duktape treats a key that starts with the byte 0xFF as hidden, so script can neither name nor
// list these properties.
constexpr const char* kTargetKey = "\xff" "vynBridged";
constexpr const char* kMethodKey = "\xff" "vynSelector";

// The engine passes a trap its target as argument 0. The answer is null once releaseTarget has
// cleared the pointer, so the traps test it before use.
OBObject* targetObject(duk_context* duk) {
    duk_get_prop_string(duk, 0, kTargetKey);
    auto* object = static_cast<OBObject*>(duk_get_pointer(duk, -1));
    duk_pop(duk);
    return object;
}

// A class method answering (with no argument for a null one), or none when the class has no such method.
std::optional<OBValue> askClass(OBObject* object, const char* selector, const OBValue& argument) {
    OBClass* cls = object->obClass();
    const OBSel sel = obSel(selector);
    // A missing method is told apart from one that answers null: it gives nullopt, and the callers
    // choose their own default for it.
    if (!obRespondsToSelector(cls, sel)) return std::nullopt;
    return argument.isNull() ? obSendBoxed(cls, sel, {}) : obSendBoxed(cls, sel, {argument});
}

// A missing method, a non-string answer and an empty string all leave the key under its own name.
std::string scriptNameForKey(OBObject* object, const std::string& key) {
    std::optional<OBValue> name = askClass(object, "webScriptNameForKey:", OBValue(key));
    return name && name->isString() && !name->stringValue().empty() ? name->stringValue() : key;
}

// Refusal is the default: a class without the method exposes no keys, and one that has it must
// answer false for a key to be seen.
bool isExcluded(OBObject* object, const std::string& key) {
    std::optional<OBValue> excluded = askClass(object, "isKeyExcludedFromWebScript:", OBValue(key));
    return !excluded || excluded->boolValue();
}

// Gives an empty list when the object has no attributeKeys, and passes over entries that are not
// strings.
std::vector<std::string> nativeKeys(OBObject* object) {
    static const OBSel sel = obSel("attributeKeys");
    std::vector<std::string> keys;
    if (!obRespondsToSelector(object, sel)) return keys;
    OBValue answer = obSendBoxed(object, sel, {});
    if (answer.isArray())
        for (const OBValue& k : answer.array())
            if (k.isString()) keys.push_back(k.stringValue());
    return keys;
}

// The native key behind a script name, when script may see it.
std::optional<std::string> keyForScriptName(OBObject* object, const std::string& name) {
    // Suppose the class renames "title" to "heading". Asking for "heading" matches in this loop
    // and gives "title"; asking for "title" matches nothing here and is turned down below, because
    // its script name differs. A name absent from attributeKeys can still pass below if the class
    // does not exclude it, so such a key is readable though not listed.
    for (const std::string& key : nativeKeys(object))
        if (scriptNameForKey(object, key) == name) return isExcluded(object, key) ? std::nullopt : std::optional(key);
    // A key the class renames for script is reached under its script name only.
    return isExcluded(object, name) || scriptNameForKey(object, name) != name ? std::nullopt : std::optional(name);
}

// The selector a script name calls, when the class names one so.
std::optional<OBSel> selectorForScriptName(OBObject* object, const std::string& name) {
    if (name.empty()) return std::nullopt;  // a class answering "" for a method does not make it callable as ""
    // Walks from the object's class up to the root, so a subclass's method wins when two answer to
    // the same name. The question goes to the object's own class at each step, which lets a
    // subclass name or hide inherited methods.
    for (OBClass* c = object->obClass(); c; c = c->superclass())
        for (const OBMethod* m : c->ownMethods()) {
            std::optional<OBValue> scriptName = askClass(object, "webScriptNameForSelector:", OBValue(m->selector().name()));
            if (scriptName && scriptName->isString() && scriptName->stringValue() == name) return m->selector();
        }
    return std::nullopt;
}

// A pending exception from the native side becomes the script's.
void throwPending(duk_context* duk) {
    // Taking the message also clears it, so it is raised once. duk_error does not return, so a
    // caller's next lines run only when nothing was pending. The "%s" keeps percent signs in the
    // message from being read as a format.
    if (std::optional<std::string> message = WebViewScriptObject::takePendingException())
        (void)duk_error(duk, DUK_ERR_ERROR, "%s", message->c_str());
}

duk_ret_t callMethod(duk_context* duk) {
    // Counted before anything else is pushed, so that it covers just the script's arguments, at
    // indexes 0 to count - 1.
    const duk_idx_t count = duk_get_top(duk);
    duk_push_current_function(duk);
    duk_get_prop_string(duk, -1, kMethodKey);
    const OBSel sel = obSel(duk_get_string(duk, -1));
    duk_pop_2(duk);
    duk_push_this(duk);
    WebScriptBindings* bindings = WebScriptBindings::of(duk);
    // The receiver decides which object is called, so a method taken off its object and called on
    // a plain script object ends in the type error below.
    OBObject* object = bindings->bridgedObject(duk_get_heapptr(duk, -1));
    duk_pop(duk);
    if (!object) return duk_type_error(duk, "not a native object");
    OBArray arguments;
    for (duk_idx_t i = 0; i < count; ++i) arguments.push_back(bindings->toValue(duk, i));
    // Must be open while the native method runs, as throwException refuses a message outside a
    // scope.
    WebViewScriptObject::CallScope scope;
    OBValue result = obSendBoxed(object, sel, arguments);
    throwPending(duk);
    bindings->pushValue(duk, result);
    return 1;
}

// The class's script name ("webScriptClassName", a class method), or none.
std::optional<std::string> scriptClassName(OBObject* object) {
    std::optional<OBValue> name = askClass(object, "webScriptClassName", OBValue());
    if (name && name->isString() && !name->stringValue().empty()) return name->stringValue();
    return std::nullopt;
}

// toString of an object whose class names itself to script: "[object Name]".
duk_ret_t describeObject(duk_context* duk) {
    duk_push_this(duk);
    OBObject* object = WebScriptBindings::of(duk)->bridgedObject(duk_get_heapptr(duk, -1));
    duk_pop(duk);
    // A class name of "Player" gives "[object Player]"; a receiver that is not bridged, or whose
    // class has no name, gives "[object Object]".
    std::optional<std::string> name = object ? scriptClassName(object) : std::nullopt;
    const std::string text = "[object " + name.value_or("Object") + "]";
    duk_push_lstring(duk, text.data(), text.size());
    return 1;
}

duk_ret_t trapGet(duk_context* duk) {
    OBObject* object = targetObject(duk);
    const std::string name = duk_safe_to_string(duk, 1);
    if (!object) return 0;
    WebScriptBindings* bindings = WebScriptBindings::of(duk);
    // The order decides what wins: this toString gives way to a method the class itself exposes as
    // toString, and methods come before keys.
    if (name == "toString" && scriptClassName(object) && !selectorForScriptName(object, name)) {
        duk_push_c_function(duk, describeObject, 0);
        return 1;
    }
    if (std::optional<OBSel> sel = selectorForScriptName(object, name)) {
        // A new function is made on each read, so two reads of one method do not compare equal in
        // script.
        duk_push_c_function(duk, callMethod, DUK_VARARGS);
        duk_push_string(duk, sel->name().c_str());
        duk_put_prop_string(duk, -2, kMethodKey);
        return 1;
    }
    std::optional<std::string> key = keyForScriptName(object, name);
    if (!key) return 0;
    try {
        WebViewScriptObject::CallScope scope;
        static const OBSel valueForKey = obSel("valueForKey:");
        // An object with its own valueForKey: answers for itself; otherwise the runtime looks the
        // key up.
        OBValue value = obRespondsToSelector(object, valueForKey) ? obSendBoxed(object, valueForKey, {OBValue(*key)})
                                                                   : obValueForKey(object, *key);
        throwPending(duk);
        if (value.isNull()) return 0;  // nothing under the key: undefined
        bindings->pushValue(duk, value);
        return 1;
    } catch (const OBException&) {
        return 0;  // no such key: undefined, as for any missing property
    }
}

duk_ret_t trapSet(duk_context* duk) {
    OBObject* object = targetObject(duk);
    const std::string name = duk_safe_to_string(duk, 1);
    std::optional<std::string> key = object ? keyForScriptName(object, name) : std::nullopt;
    if (key) {
        WebScriptBindings* bindings = WebScriptBindings::of(duk);
        static const OBSel sel = obSel("setValue:forKey:");
        WebViewScriptObject::CallScope scope;
        if (obRespondsToSelector(object, sel)) obSendBoxed(object, sel, {bindings->toValue(duk, 2), OBValue(*key)});
        else obSetValueForKey(object, bindings->toValue(duk, 2), *key);
        throwPending(duk);
    }
    // True is answered even for an unknown or excluded key, so that write is dropped quietly.
    // False would raise a TypeError in strict script.
    duk_push_true(duk);
    return 1;
}

duk_ret_t trapHas(duk_context* duk) {
    OBObject* object = targetObject(duk);
    const std::string name = duk_safe_to_string(duk, 1);
    bool has = false;
    // Goes by the listed keys alone, so "in" can answer false for a method, or for an unlisted
    // key, that trapGet would still find.
    if (object)
        for (const std::string& k : WebScriptBridge::visibleKeys(object)) has = has || k == name;
    duk_push_boolean(duk, has);
    return 1;
}

duk_ret_t trapOwnKeys(duk_context* duk) {
    OBObject* object = targetObject(duk);
    duk_push_array(duk);
    if (!object) return 1;
    duk_uarridx_t i = 0;
    for (const std::string& k : WebScriptBridge::visibleKeys(object)) {
        duk_push_lstring(duk, k.data(), k.size());
        duk_put_prop_index(duk, -2, i++);
        // The engine lists only keys the target has as its own enumerable properties.
        if (!duk_has_prop_lstring(duk, 0, k.data(), k.size())) {
            // A placeholder: reads go through trapGet, so script does not see this undefined.
            duk_push_undefined(duk);
            duk_put_prop_lstring(duk, 0, k.data(), k.size());
        }
    }
    return 1;
}

duk_ret_t releaseTarget(duk_context* duk) {
    duk_get_prop_string(duk, 0, kTargetKey);
    // Gives back the reference push() took. The pointer is cleared before the release, so a second
    // run of the finalizer finds null and releases nothing.
    if (auto* object = static_cast<OBObject*>(duk_get_pointer(duk, -1))) {
        duk_pop(duk);
        duk_push_pointer(duk, nullptr);
        duk_put_prop_string(duk, 0, kTargetKey);
        object->obRelease();
    }
    return 0;
}

}  // namespace

// Exclusion is asked about the native key, but the script name is returned, so an entry may not
// work as a native key.
std::vector<std::string> WebScriptBridge::visibleKeys(OBObject* object) {
    std::vector<std::string> keys;
    for (const std::string& key : nativeKeys(object))
        if (!isExcluded(object, key)) keys.push_back(scriptNameForKey(object, key));
    return keys;
}

void WebScriptBridge::push(duk_context* duk, OBObject* object) {
    const std::string name = WebScriptBindings::wrapperName("b", object);
    // An object that still has a kept wrapper gets it back, so no second retain is taken and
    // script sees one identity.
    if (WebScriptBindings::pushKeptWrapper(duk, name)) return;
    // The target holds the object; the handler's traps answer through the runtime.
    duk_push_object(duk);
    // Keeps the object alive for as long as the target points at it; releaseTarget balances this.
    object->obRetain();
    duk_push_pointer(duk, object);
    duk_put_prop_string(duk, -2, kTargetKey);
    duk_push_c_function(duk, releaseTarget, 2);
    duk_set_finalizer(duk, -2);
    duk_push_object(duk);
    const std::pair<const char*, duk_c_function> traps[] = {
        {"get", trapGet}, {"set", trapSet}, {"has", trapHas}, {"ownKeys", trapOwnKeys}};
    for (const auto& [trap, fn] : traps) {
        duk_push_c_function(duk, fn, DUK_VARARGS);
        duk_put_prop_string(duk, -2, trap);
    }
    // The stack ends with the target and the handler, and this replaces both with the proxy.
    // Script has the proxy as its this, so the proxy's heap pointer is the one noted for
    // callMethod to look up.
    duk_push_proxy(duk, 0);
    WebScriptBindings::of(duk)->noteBridged(duk_get_heapptr(duk, -1), object);
    WebScriptBindings::keepWrapper(duk, name);
}
