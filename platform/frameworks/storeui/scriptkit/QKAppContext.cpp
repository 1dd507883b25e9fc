/*
 * Runs script in an engine context of its own and carries values and calls between script and
 * native code. Script values come in through valueAt and native ones go out through pushValue; a
 * native object crosses as a wrapper whose functions lead back to callExport. Engine callbacks
 * receive just an engine thread, so a static map finds their QKAppContext again. Entry points such
 * as evaluateScript give up once invalidate has released the context, and a depth count limits how
 * far script and native calls may nest.
 */
#include "platform/frameworks/storeui/scriptkit/QKAppContext.h"

#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/storeui/scriptkit/QKJSObject.h"
#include "platform/web/script/Script.h"

#include "duktape.h"

#include <cmath>

OB_REGISTERS(QKAppContext);

namespace {

// Hidden properties, out of script's reach: the native object of a wrapper, the selector of an exported function.
constexpr const char* kNativeKey = "\xff" "qkNative";
constexpr const char* kSelectorKey = "\xff" "qkSelector";

// A script string released with its scope.
struct Name {
    // The string is owned by this object and released once in the destructor, which is why copying
    // is ruled out.
    explicit Name(std::string_view text) : ref(ScriptStringCreate(text)) {}
    ~Name() { ScriptStringRelease(ref); }
    Name(const Name&) = delete;
    Name& operator=(const Name&) = delete;
    ScriptStringRef ref;
};

// Turning a value into text can itself fail, for example when an object's toString throws; the
// word "exception" then stands in. A null value gives an empty string.
std::string textOf(ScriptContextRef ctx, ScriptValueRef value) {
    if (!value) return std::string();
    ScriptStringRef s = ScriptValueToStringCopy(ctx, value, nullptr);
    std::string text = s ? ScriptStringUTF8(s) : std::string("exception");
    if (s) ScriptStringRelease(s);
    return text;
}

// The app context of each live script context (main thread only).
std::unordered_map<ScriptGlobalContextRef, QKAppContext*>& contexts() {
    // The map is never destroyed, so a context that goes away during program exit can still take
    // itself out.
    static auto* map = new std::unordered_map<ScriptGlobalContextRef, QKAppContext*>();
    return *map;
}

// Goes from the callback's engine thread to its global context, which is the key the constructor
// used. Null once invalidate has removed the entry.
QKAppContext* contextOfEngine(duk_hthread* duk) {
    auto found = contexts().find(ScriptContextGetGlobalContext(ScriptContextFromEngine(duk)));
    return found == contexts().end() ? nullptr : found->second;
}

template <class T>
T* hiddenPointer(duk_hthread* duk, duk_idx_t index, const char* key) {
    // A missing property reads as undefined, for which duk_get_pointer gives null, so an ordinary
    // object yields null as well. The caller must pair the key with the type that was stored under
    // it.
    if (!duk_is_object(duk, index)) return nullptr;
    duk_get_prop_string(duk, index, key);
    auto* p = static_cast<T*>(duk_get_pointer(duk, -1));
    duk_pop(duk);
    return p;
}

}  // namespace

QKAppContext::QKAppContext() {
    _ctx = ScriptGlobalContextCreate(nullptr);
    contexts()[_ctx] = this;
}

QKAppContext::~QKAppContext() { invalidate(); }

Ref<QKAppContext> QKAppContext::make() { return adopt(new QKAppContext()); }

ScriptObjectRef QKAppContext::globalObject() const { return _ctx ? ScriptContextGetGlobalObject(_ctx) : nullptr; }

void QKAppContext::setTimeLimit(double seconds) {
    if (_ctx) ScriptContextSetTimeLimit(_ctx, seconds);
}

void QKAppContext::invalidate() {
    // A second call does nothing, so the destructor can follow an explicit invalidate.
    if (!_ctx) return;
    // Wrappers were protected when made, and that has to be undone while the context still exists.
    for (auto& [object, wrapper] : _wrappers) ScriptValueUnprotect(_ctx, wrapper);
    _wrappers.clear();
    // The entry goes before the release, so finalizers and whatever they set off no longer find
    // this object. The exchange likewise makes _ctx null before the release begins.
    contexts().erase(_ctx);
    // The collector's finalizers let go of the wrapped objects.
    ScriptGlobalContextRelease(std::exchange(_ctx, nullptr));
}

bool QKAppContext::canCallScript(std::string* outError) const {
    // A released context fails without touching the error text; only the depth limit explains
    // itself.
    if (!_ctx) return false;
    if (_nativeCallDepth < kMaximumNativeCallDepth) return true;
    if (outError) *outError = "native and script calls nest too deep";
    return false;
}

std::optional<OBValue> QKAppContext::evaluateScript(const std::string& text, const std::string& sourceURL,
                                                    std::string* outError) {
    if (!canCallScript(outError)) return std::nullopt;
    // Script can reach native code that drops the last outside reference. Declared ahead of the
    // scope, this one is let go after the scope has closed.
    Ref<QKAppContext> keep(this);
    ScriptHandleScope scope(_ctx);
    Name script(text), url(sourceURL);
    ScriptValueRef exception = nullptr;
    ScriptValueRef result = ScriptEvaluateScript(_ctx, script.ref, nullptr, url.ref, 1, &exception);
    if (exception) {
        if (outError) *outError = textOf(_ctx, exception);
        return std::nullopt;
    }
    // A script that yields null or undefined gives a null value here, which is different from the
    // nullopt of a failure.
    return valueFor(result);
}

std::optional<OBValue> QKAppContext::callFunction(ScriptObjectRef target, const std::string& name,
                                                  const OBArray& arguments, std::string* outError) {
    if (!canCallScript(outError)) return std::nullopt;
    Ref<QKAppContext> keep(this);
    ScriptHandleScope scope(_ctx);
    // Without a target the function is looked up on the global object. The receiver also becomes
    // the function's "this".
    ScriptObjectRef receiver = target ? target : globalObject();
    ScriptValueRef exception = nullptr;
    ScriptValueRef fn = ScriptObjectGetProperty(_ctx, receiver, Name(name).ref, &exception);
    ScriptObjectRef function = fn && ScriptValueIsObject(_ctx, fn) ? ScriptValueToObject(_ctx, fn, nullptr) : nullptr;
    if (exception || !function || !ScriptObjectIsFunction(_ctx, function)) {
        // A name that is missing or is no function gives an empty error text, while a lookup that
        // threw gives the exception's text, so callers can tell the two apart.
        if (outError) *outError = exception ? textOf(_ctx, exception) : std::string();
        return std::nullopt;
    }
    std::vector<ScriptValueRef> args;
    for (const OBValue& a : arguments) args.push_back(scriptValueFor(a));
    ScriptValueRef result = ScriptObjectCallAsFunction(_ctx, function, receiver, args.size(), args.data(), &exception);
    if (exception) {
        if (outError) *outError = textOf(_ctx, exception);
        return std::nullopt;
    }
    return valueFor(result);
}

void QKAppContext::evaluate_completionBlock(Block block, std::function<void()> completion) {
    Ref<QKAppContext> self(this);
    // The work is queued even when asked for on the main thread, so the caller's own code goes on
    // first. The captured reference keeps the context alive until then.
    obDispatchAsync(obDispatchGetMainQueue(), [self, block = std::move(block), completion = std::move(completion)] {
        // When the context was invalidated in the meantime, neither the block nor the completion
        // runs.
        if (!self->isValid()) return;
        if (block) block(self.get());
        if (completion) completion();
    });
}

void QKAppContext::setObject_forKey(const OBValue& value, const std::string& key) {
    if (!_ctx) return;
    ScriptHandleScope scope(_ctx);
    ScriptObjectSetProperty(_ctx, globalObject(), Name(key).ref, scriptValueFor(value), kScriptPropertyAttributeNone, nullptr);
}

ScriptObjectRef QKAppContext::wrapperFor(QKJSObject* object) {
    if (!_ctx || !object) return nullptr;
    // A native object keeps one wrapper for the life of the context, so script that receives it
    // twice can compare the two with === and get true.
    if (auto found = _wrappers.find(object); found != _wrappers.end()) return found->second;
    duk_hthread* duk = ScriptContextEngine(_ctx);
    pushNewWrapper(duk, object);
    ScriptObjectRef wrapper = const_cast<ScriptObjectRef>(ScriptValueTakeFromEngine(_ctx));
    // The map is outside the collector's sight, so without the protection a wrapper unused by
    // script could be collected while the map still points to it.
    ScriptValueProtect(_ctx, wrapper);
    _wrappers.emplace(object, wrapper);
    return wrapper;
}

// A plain object holding the native one (let go by its finalizer), with a function for each export;
// a property export is a getter.
void QKAppContext::pushNewWrapper(duk_hthread* duk, QKJSObject* object) {
    duk_push_object(duk);
    // The wrapper owns this reference, and releaseWrapped gives it back. While the wrapper lives,
    // the object's address can't be reused for another one, which the map's keys depend on.
    object->obRetain();
    duk_push_pointer(duk, object);
    duk_put_prop_string(duk, -2, kNativeKey);
    duk_push_c_function(duk, releaseWrapped, 2);
    duk_set_finalizer(duk, -2);
    for (const QKJSObject::Export& e : object->exports()) {
        duk_push_lstring(duk, e.scriptName.data(), e.scriptName.size());
        duk_push_c_function(duk, callExport, DUK_VARARGS);
        duk_push_lstring(duk, e.selector.data(), e.selector.size());
        // The stack now holds wrapper, export name, function, so -2 is the function once the
        // selector is pushed.
        duk_put_prop_string(duk, -2, kSelectorKey);
        duk_push_string(duk, "name");
        duk_push_lstring(duk, e.scriptName.data(), e.scriptName.size());
        // A function's name can't be changed by plain assignment, so it is defined by force. With
        // "name" and its text on top, -3 is the function.
        duk_def_prop(duk, -3, DUK_DEFPROP_HAVE_VALUE | DUK_DEFPROP_FORCE);
        duk_uint_t flags = DUK_DEFPROP_SET_ENUMERABLE | DUK_DEFPROP_CLEAR_CONFIGURABLE;
        // Script can list the exports but not replace or delete them. The writable flag goes with
        // plain values alone, since a property with a getter has no such attribute.
        flags |= e.isProperty ? DUK_DEFPROP_HAVE_GETTER : DUK_DEFPROP_HAVE_VALUE | DUK_DEFPROP_CLEAR_WRITABLE;
        // Takes the name and function off the stack and leaves the wrapper on top for the next
        // export.
        duk_def_prop(duk, -3, flags);
    }
}

int QKAppContext::releaseWrapped(duk_hthread* duk) {
    if (auto* object = hiddenPointer<QKJSObject>(duk, 0, kNativeKey)) {
        // The pointer is cleared before the release, so another finalizer run on the same object
        // finds null and does nothing.
        duk_push_pointer(duk, nullptr);
        duk_put_prop_string(duk, 0, kNativeKey);
        object->obRelease();
    }
    return 0;
}

// One exported member called from script: the receiver's native object takes the selector the
// function was made for, with the arguments as native values. It keeps to the call's time budget.
int QKAppContext::callExport(duk_hthread* duk) {
    // Counted before anything is pushed, so it covers the script's arguments alone. The later pops
    // restore this stack, which keeps them at indexes 0 and up.
    const duk_idx_t count = duk_get_top(duk);
    ScriptContextRef ctx = ScriptContextFromEngine(duk);
    if (ScriptContextCheckTimeLimit(ctx)) return duk_range_error(duk, "execution timeout");
    duk_push_current_function(duk);
    duk_get_prop_string(duk, -1, kSelectorKey);
    const std::string sel = duk_is_string(duk, -1) ? duk_get_string(duk, -1) : "";
    duk_pop_2(duk);
    duk_push_this(duk);
    QKJSObject* native = hiddenPointer<QKJSObject>(duk, -1, kNativeKey);
    duk_pop(duk);
    QKAppContext* context = contextOfEngine(duk);
    if (!native || !context || sel.empty()) return duk_type_error(duk, "not a native object");
    // Each colon in the selector stands for one argument. For "setObject:forKey:" that is 2: a
    // call with one argument passes null for the second, and a third argument is dropped.
    const duk_idx_t arity = duk_idx_t(std::count(sel.begin(), sel.end(), ':'));
    OBArray args;
    for (duk_idx_t i = 0; i < arity; ++i) args.push_back(i < count ? context->valueAt(duk, i) : OBValue());
    OBValue result;
    std::string failure;
    ++context->_nativeCallDepth;
    // A C++ exception must not travel through the engine's own frames, so it is caught here and
    // raised again as a script error.
    try {
        result = obSendBoxed(native, obSel(sel), args);
    } catch (const std::exception& e) {
        failure = e.what();
    }
    // Lowered before the error calls below, because they do not return and would leave the count
    // too high.
    --context->_nativeCallDepth;
    if (!failure.empty()) return duk_generic_error(duk, "%s", failure.c_str());
    // Checked again because the native call may have used up the time while no script was running.
    if (ScriptContextCheckTimeLimit(ctx)) return duk_range_error(duk, "execution timeout");
    context->pushValue(duk, result);
    return 1;
}

ScriptValueRef QKAppContext::scriptValueFor(const OBValue& value) {
    if (!_ctx) return nullptr;
    pushValue(ScriptContextEngine(_ctx), value);
    // Takes the one value that pushValue has just left on the stack.
    return ScriptValueTakeFromEngine(_ctx);
}

OBValue QKAppContext::valueFor(ScriptValueRef value) {
    if (!_ctx || !value) return OBValue();
    duk_hthread* duk = ScriptContextEngine(_ctx);
    ScriptValuePushToEngine(_ctx, value);
    OBValue v = valueAt(duk, -1);
    duk_pop(duk);
    return v;
}

void QKAppContext::pushValue(duk_hthread* duk, const OBValue& value, int depth) {
    // Callers count on one value being left on the stack, so what can't be carried over becomes
    // null instead of being skipped. The depth limit also ends the recursion for deeply nested
    // input.
    if (depth > kMaximumValueDepth || value.isNull()) return duk_push_null(duk);
    if (value.isBool()) return duk_push_boolean(duk, value.boolValue());
    // Script numbers are doubles, so large integers may be rounded: 9007199254740993 arrives as
    // 9007199254740992.
    if (value.isNumber()) return duk_push_number(duk, value.doubleValue());
    if (value.isString()) return (void)duk_push_lstring(duk, value.string().data(), value.string().size());
    if (value.isArray()) {
        duk_push_array(duk);
        duk_uarridx_t i = 0;
        for (const OBValue& item : value.array()) {
            pushValue(duk, item, depth + 1);
            duk_put_prop_index(duk, -2, i++);
        }
        return;
    }
    if (value.isDictionary()) {
        duk_push_object(duk);
        for (const auto& [key, item] : value.dictionary()) {
            pushValue(duk, item, depth + 1);
            duk_put_prop_lstring(duk, -2, key.data(), key.size());
        }
        return;
    }
    // Of the native objects only a QKJSObject has exports to offer script; other kinds become
    // null.
    auto* native = dynamic_cast<QKJSObject*>(value.object().get());
    if (!native) return duk_push_null(duk);
    ScriptValuePushToEngine(_ctx, wrapperFor(native));
}

OBValue QKAppContext::valueAt(duk_hthread* duk, int index, int depth) {
    // A relative index such as -1 would point elsewhere after the pushes below, so it is made
    // absolute first.
    index = duk_normalize_index(duk, index);
    // Script can build an array that contains itself; it is copied down to this depth and ends in
    // null there.
    if (depth > kMaximumValueDepth) return OBValue();
    switch (duk_get_type(duk, index)) {
    case DUK_TYPE_BOOLEAN: return OBValue(bool(duk_get_boolean(duk, index)));
    case DUK_TYPE_NUMBER: {
        double d = duk_get_number(duk, index);
        // Whole numbers come back as integers: 3.0 gives 3, while 2.5 stays a double. The bound
        // lies below 2^53, where doubles still hold every integer exactly; 9.0e15 itself, NaN and
        // the infinities stay doubles.
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.0e15) return OBValue(int64_t(d));
        return OBValue(d);
    }
    case DUK_TYPE_STRING: {
        duk_size_t length = 0;
        const char* text = duk_get_lstring(duk, index, &length);
        return OBValue(std::string(text, length));
    }
    case DUK_TYPE_OBJECT: break;
    default: return OBValue();
    }
    // Asked before the general cases, so a wrapper returns as the native object it stands for and
    // not as a dictionary of its functions.
    if (auto* native = hiddenPointer<QKJSObject>(duk, index, kNativeKey)) return OBValue(Ref<OBObject>(native));
    if (duk_is_function(duk, index)) return OBValue();
    if (duk_is_array(duk, index)) {
        OBArray items;
        // Longer arrays are cut off at the limit without an error.
        const duk_size_t n = std::min<duk_size_t>(duk_get_length(duk, index), kMaximumValueItems);
        for (duk_size_t i = 0; i < n; ++i) {
            duk_get_prop_index(duk, index, duk_uarridx_t(i));
            items.push_back(valueAt(duk, -1, depth + 1));
            duk_pop(duk);
        }
        return OBValue(std::move(items));
    }
    // Own enumerable properties; getters are not run.
    OBDictionary dictionary;
    duk_enum(duk, index, DUK_ENUM_OWN_PROPERTIES_ONLY | DUK_ENUM_NO_PROXY_BEHAVIOR);
    // The size is tested first, so duk_next does not push a key that nobody would take off again.
    while (dictionary.size() < kMaximumValueItems && duk_next(duk, -1, 0)) {
        std::string key = duk_to_string(duk, -1);
        duk_get_prop_desc(duk, index, 0);  // takes the key
        // A getter's descriptor has no value of its own, so its key is normally kept with null.
        duk_get_prop_string(duk, -1, "value");
        dictionary.set(std::move(key), valueAt(duk, -1, depth + 1));
        // Drops the value and the descriptor, which brings the enumerator back to the top for the
        // next duk_next.
        duk_pop_2(duk);
    }
    duk_pop(duk);
    return OBValue(std::move(dictionary));
}

void QKAppContext::obRegister(OBRegistry& r) {
    r.def<QKAppContext, OBObject>("QKAppContext")
        .exposed("evaluate:completionBlock:", &QKAppContext::evaluate_completionBlock)
        .exposed("setObject:forKey:", &QKAppContext::setObject_forKey);
}
