/*
 * Wraps Duktape so that native code can make, read, change and call script objects through
 * handles, and script can call back into native code. A typical function here pushes its handles
 * on the engine's stack, does the step that may throw inside protectedCall, and takes the value
 * left on top as a new handle. In the other direction a trampoline finds its native target through
 * a hidden pointer, wraps the stack values in handles of a HandleScope, and answers through
 * finishCallback. applyClass joins the two sides: it puts the class, private data and members on
 * an object, and finalizerTrampoline gives the class reference back.
 */
#include "platform/web/script/ScriptObject.h"
#include "platform/web/script/ScriptClass.h"
#include "platform/web/script/ScriptContext.h"
#include "platform/web/script/ScriptClassInternal.h"
#include "platform/web/script/ScriptContextInternal.h"
#include "platform/web/script/ScriptString.h"
#include <exception>

using namespace script_internal;

namespace {

// Passes the length along with the bytes, so a name with a zero character inside it is not cut
// short.
void pushName(duk_context* duk, ScriptStringRef name) {
    const std::string& s = ScriptStringUTF8(name);
    duk_push_lstring(duk, s.data(), s.size());
}

// Moves the value on top of the stack into a handle. The handle is made before the pop, because
// the stack may hold the last reference and the engine frees a value once nothing refers to it.
ScriptObjectRef takeTop(OpaqueScriptContext* ctx) {
    ScriptObjectRef handle = makeHandle(ctx, -1);
    duk_pop(ctx->duk);
    return handle;
}

// Hands a callback's answer back to the engine: its value, or its exception thrown; past the
// time limit, the time-out. The handles of the callback go first, so nothing of ours runs while
// the throw unwinds.
duk_ret_t finishCallback(OpaqueScriptContext* ctx, HandleScope& scope, ScriptValueRef result, ScriptValueRef exception) {
    // The time limit outranks whatever the callback answered: a result or exception that came too
    // late is dropped for the range error.
    if (ScriptContextCheckTimeLimit(ctx)) {
        scope.close();
        return duk_range_error(ctx->duk, "execution timeout");
    }
    // The value must be on the engine's stack before the scope closes, since its handle may belong
    // to that scope. An exception wins over a result when the callback gave both.
    pushHandle(ctx, exception ? exception : result);
    scope.close();
    // duk_throw does not return; it unwinds as a C++ exception, so locals of the calling
    // trampoline, such as its argument vector, are still destroyed. The 1 below tells the engine
    // that the top value is the return value.
    if (exception) return duk_throw(ctx->duk);
    return 1;
}

// A native exception out of a callback becomes a script error.
[[noreturn]] void rethrowAsScriptError(OpaqueScriptContext* ctx, HandleScope& scope, const char* what) {
    scope.close();
    (void)duk_error(ctx->duk, DUK_ERR_ERROR, "%s", what);
    throw;  // not reached: the engine's error unwinds
}

// The engine's entry point for functions made by pushCallbackFunction. It turns the arguments, the
// function and its receiver into handles, calls the native callback found under kEntryKey, and
// passes result or exception to finishCallback.
duk_ret_t callTrampoline(duk_context* duk) {
    OpaqueScriptContext* ctx = contextOf(duk);
    HandleScope scope(ctx);
    // Read before anything else is pushed, so it counts the script's arguments alone. The function
    // and the receiver are pushed and popped again below, which leaves the arguments at indices 0
    // to count - 1 for the loop.
    const duk_idx_t count = duk_get_top(duk);
    duk_push_current_function(duk);
    auto callback = reinterpret_cast<ScriptObjectCallAsFunctionCallback>(getHiddenPointer(duk, -1, kEntryKey));
    ScriptObjectRef function = takeTop(ctx);
    duk_push_this(duk);
    ScriptObjectRef self = takeTop(ctx);
    std::vector<ScriptValueRef> arguments;
    arguments.reserve(size_t(count));
    for (duk_idx_t i = 0; i < count; ++i) arguments.push_back(makeHandle(ctx, i));
    ScriptValueRef exception = nullptr;
    ScriptValueRef result = nullptr;
    try {
        result = callback(ctx, function, self, arguments.size(), arguments.data(), &exception);
    } catch (const std::exception& error) {
        rethrowAsScriptError(ctx, scope, error.what());
    }
    return finishCallback(ctx, scope, result, exception);
}

// Getter and setter trampolines are shared by all static values; the entry stored on the running
// function by defineStaticValue tells them which value is meant.
const OpaqueScriptClass::Value* currentValueEntry(duk_context* duk) {
    duk_push_current_function(duk);
    auto* entry = static_cast<const OpaqueScriptClass::Value*>(getHiddenPointer(duk, -1, kEntryKey));
    duk_pop(duk);
    return entry;
}

duk_ret_t getterTrampoline(duk_context* duk) {
    OpaqueScriptContext* ctx = contextOf(duk);
    HandleScope scope(ctx);
    const OpaqueScriptClass::Value* entry = currentValueEntry(duk);
    duk_push_this(duk);
    ScriptObjectRef self = takeTop(ctx);
    // The callback receives the property's name as a string that lives for this one call. It is
    // released by hand on the error path as well, because rethrowAsScriptError does not come back
    // here.
    ScriptStringRef name = ScriptStringCreate(entry->name);
    ScriptValueRef exception = nullptr;
    ScriptValueRef result = nullptr;
    try {
        // A static value declared without a getter still gets this trampoline, and then answers
        // with a null result.
        result = entry->get ? entry->get(ctx, self, name, &exception) : nullptr;
    } catch (const std::exception& error) {
        ScriptStringRelease(name);
        rethrowAsScriptError(ctx, scope, error.what());
    }
    ScriptStringRelease(name);
    return finishCallback(ctx, scope, result, exception);
}

duk_ret_t setterTrampoline(duk_context* duk) {
    OpaqueScriptContext* ctx = contextOf(duk);
    HandleScope scope(ctx);
    const OpaqueScriptClass::Value* entry = currentValueEntry(duk);
    // The value being assigned is the setter's single argument, at index 0; it is taken before the
    // receiver goes on the stack.
    ScriptValueRef value = makeHandle(ctx, 0);
    duk_push_this(duk);
    ScriptObjectRef self = takeTop(ctx);
    ScriptStringRef name = ScriptStringCreate(entry->name);
    ScriptValueRef exception = nullptr;
    try {
        entry->set(ctx, self, name, value, &exception);
    } catch (const std::exception& error) {
        ScriptStringRelease(name);
        rethrowAsScriptError(ctx, scope, error.what());
    }
    ScriptStringRelease(name);
    // An assignment has no result of its own, so 0 tells the engine that nothing is returned. The
    // bool answered by the native setter is not looked at.
    if (!exception) return 0;
    return finishCallback(ctx, scope, nullptr, exception);
}

// Runs when the engine finalises an object that applyClass set up; the object is at index 0. It
// calls the finalize callbacks and then drops the class reference taken by applyClass. An object
// whose class pointer is already cleared is left alone.
duk_ret_t finalizerTrampoline(duk_context* duk) {
    auto* cls = static_cast<ScriptClassRef>(getHiddenPointer(duk, 0, kClassKey));
    if (!cls) return 0;
    // A temporary handle on the C++ stack, valid only while the finalize callbacks run. It carries
    // the private pointer itself, so ScriptObjectGetPrivate can answer without going back to the
    // dying object in the engine.
    OpaqueScriptValue dying;
    dying.ctx = contextOf(duk);
    dying.finalizing = true;
    dying.finalizingPrivate = getHiddenPointer(duk, 0, kPrivateKey);
    // From the object's own class up to its ancestors, the reverse of initializeChain, so a
    // subclass cleans up while its parent's part is still intact.
    for (ScriptClassRef c = cls; c; c = c->parent)
        if (c->finalize) c->finalize(&dying);
    // Once only, even should the object be finalised again.
    putHiddenPointer(duk, 0, kClassKey, nullptr);
    // Last, because the loop above still walks the class and its parents.
    ScriptClassRelease(cls);
    return 0;
}

// Translates our negative bits into Duktape's positive ones. The HAVE flags say that a setting is
// given, so leaving out ENUMERABLE or CONFIGURABLE means false and not unchanged. With no bits set
// the property is enumerable and deletable; with DontDelete alone it is enumerable but not
// configurable. FORCE lets a later definition replace a property that is not configurable, which
// defineMembers needs.
duk_uint_t attributeFlags(ScriptPropertyAttributes attributes) {
    duk_uint_t flags = DUK_DEFPROP_HAVE_ENUMERABLE | DUK_DEFPROP_HAVE_CONFIGURABLE | DUK_DEFPROP_FORCE;
    if (!(attributes & kScriptPropertyAttributeDontEnum)) flags |= DUK_DEFPROP_ENUMERABLE;
    if (!(attributes & kScriptPropertyAttributeDontDelete)) flags |= DUK_DEFPROP_CONFIGURABLE;
    return flags;
}

void pushCallbackFunction(duk_context* duk, ScriptObjectCallAsFunctionCallback callback, const std::string& name) {
    // With DUK_VARARGS the stack holds exactly the arguments the script passed, so callTrampoline
    // can count them with duk_get_top.
    duk_push_c_function(duk, callTrampoline, DUK_VARARGS);
    putHiddenPointer(duk, -1, kEntryKey, reinterpret_cast<void*>(callback));
    duk_push_string(duk, "name");
    duk_push_lstring(duk, name.data(), name.size());
    // Takes key and value off the stack, leaving the function on top. A function's name is not
    // writable by plain assignment, hence the definition.
    duk_def_prop(duk, -3, DUK_DEFPROP_HAVE_VALUE | DUK_DEFPROP_FORCE);
}

// Defines an accessor property, so reads and writes go to the native callbacks and no value is
// stored on the object. The functions hold the address of the class's own entry: entries must not
// move or go away while they can still be called, and applyClass retains the class for the object.
void defineStaticValue(duk_context* duk, duk_idx_t object, const OpaqueScriptClass::Value& value) {
    duk_push_lstring(duk, value.name.data(), value.name.size());
    duk_push_c_function(duk, getterTrampoline, 0);
    putHiddenPointer(duk, -1, kEntryKey, const_cast<OpaqueScriptClass::Value*>(&value));
    duk_uint_t flags = attributeFlags(value.attributes) | DUK_DEFPROP_HAVE_GETTER;
    // Without a setter function an assignment cannot change the value, so ReadOnly wins even when
    // the class supplies a set callback.
    if (value.set && !(value.attributes & kScriptPropertyAttributeReadOnly)) {
        duk_push_c_function(duk, setterTrampoline, 1);
        putHiddenPointer(duk, -1, kEntryKey, const_cast<OpaqueScriptClass::Value*>(&value));
        flags |= DUK_DEFPROP_HAVE_SETTER;
    }
    duk_def_prop(duk, object, flags);
}

void defineStaticFunction(duk_context* duk, duk_idx_t object, const OpaqueScriptClass::Function& function) {
    duk_push_lstring(duk, function.name.data(), function.name.size());
    pushCallbackFunction(duk, function.call, function.name);
    // Unlike a static value this is a data property holding a function, so ReadOnly maps to the
    // writable flag here.
    duk_uint_t flags = attributeFlags(function.attributes) | DUK_DEFPROP_HAVE_VALUE | DUK_DEFPROP_HAVE_WRITABLE;
    if (!(function.attributes & kScriptPropertyAttributeReadOnly)) flags |= DUK_DEFPROP_WRITABLE;
    duk_def_prop(duk, object, flags);
}

// Copies the members of the whole class chain onto the object itself; there is no shared prototype
// for them. For a class B with parent A that both define "x", A's is defined first and B's then
// replaces it, even if A marked it DontDelete, thanks to the FORCE flag.
void defineMembers(duk_context* duk, duk_idx_t object, ScriptClassRef cls) {
    if (!cls) return;
    defineMembers(duk, object, cls->parent);  // the parent's first, so a subclass's win
    for (const auto& value : cls->values) defineStaticValue(duk, object, value);
    for (const auto& function : cls->functions) defineStaticFunction(duk, object, function);
}

// Parents first, so a subclass's initialize callback finds its parent's part already set up.
void initializeChain(ScriptContextRef ctx, ScriptObjectRef object, ScriptClassRef cls) {
    if (!cls) return;
    initializeChain(ctx, object, cls->parent);
    if (cls->initialize) cls->initialize(ctx, object);
}

// Pushes the object's own property descriptor, or answers false with nothing pushed.
bool pushOwnDescriptor(duk_context* duk, duk_idx_t object, ScriptStringRef name) {
    // Made absolute first, because the pushes below would shift what a relative index such as -1
    // points at.
    object = duk_normalize_index(duk, object);
    duk_get_global_string(duk, "Object");
    duk_get_prop_string(duk, -1, "getOwnPropertyDescriptor");
    duk_remove(duk, -2);
    duk_dup(duk, object);
    pushName(duk, name);
    // The answer is undefined when the object has no such own property, which counts as false
    // here, as does an error thrown by the lookup.
    if (duk_pcall(duk, 2) != DUK_EXEC_SUCCESS || !duk_is_object(duk, -1)) {
        duk_pop(duk);
        return false;
    }
    return true;
}

// Reads one field of the descriptor on top of the stack and leaves the stack as it was. A missing
// field is undefined and reads as false, so "set" gives true only when there is a setter.
bool descriptorFlag(duk_context* duk, const char* key) {
    duk_get_prop_string(duk, -1, key);
    const bool on = duk_to_boolean(duk, -1);
    duk_pop(duk);
    return on;
}

// Shared body of the call and construct functions. The stack is laid out as the engine wants it:
// function, receiver, arguments for a call, and function, arguments for construction. With two
// arguments that makes nargs 4 for a call and 3 for construction. Null comes back when the script
// throws, with the error left to protectedCall and the exception slot.
ScriptValueRef callOrConstruct(ScriptContextRef ctx, ScriptObjectRef object, ScriptObjectRef thisObject, size_t count,
                               const ScriptValueRef arguments[], ScriptValueRef* exception, bool construct) {
    if (!ctx || !object) return nullptr;
    Entry entry(ctx);
    pushHandle(ctx, object);
    if (!construct) pushHandle(ctx, thisObject);
    for (size_t i = 0; i < count; ++i) pushHandle(ctx, arguments[i]);
    const duk_idx_t nargs = duk_idx_t(count + (construct ? 1 : 2));
    const bool ok = protectedCall(ctx, nargs, exception, [count, construct](duk_context* d) {
        if (construct) {
            duk_new(d, duk_idx_t(count));
        } else {
            // Inside the protected call the values count from 0: the function is at 0 and the
            // receiver at 1.
            if (duk_is_undefined(d, 1)) {  // no receiver given: the global object
                duk_push_global_object(d);
                duk_replace(d, 1);
            }
            duk_call_method(d, duk_idx_t(count));
        }
    });
    return ok ? takeTop(ctx) : nullptr;
}

}  // namespace

namespace script_internal {

// Walks from the object's class to its ancestors, so an object of a subclass also counts as one of
// the parent. An object without a native class has no pointer to start from and gives false.
bool isObjectOfClass(duk_context* duk, duk_idx_t object, ScriptClassRef wanted) {
    for (auto* c = static_cast<ScriptClassRef>(getHiddenPointer(duk, object, kClassKey)); c; c = c->parent)
        if (c == wanted) return true;
    return false;
}

// Turns an existing object into one of a native class. The steps are ordered: class and private
// data are stored before the members and finalizer are added, and the initialize callbacks run
// last, when they can already use all of these through the handle.
void applyClass(OpaqueScriptContext* ctx, ScriptObjectRef object, ScriptClassRef cls, void* data) {
    duk_context* duk = ctx->duk;
    pushHandle(ctx, object);
    const duk_idx_t index = duk_get_top_index(duk);
    // This reference belongs to the object and is given back in finalizerTrampoline.
    putHiddenPointer(duk, index, kClassKey, ScriptClassRetain(cls));
    putHiddenPointer(duk, index, kPrivateKey, data);
    defineMembers(duk, index, cls);
    // Two arguments, as Duktape passes a finalizer the object and a flag; only the object is used.
    // Setting the finalizer takes the function off the stack, so one pop remains for the object.
    duk_push_c_function(duk, finalizerTrampoline, 2);
    duk_set_finalizer(duk, index);
    duk_pop(duk);
    initializeChain(ctx, object, cls);
}

}  // namespace script_internal

ScriptObjectRef ScriptObjectMake(ScriptContextRef ctx, ScriptClassRef cls, void* data) {
    if (!ctx) return nullptr;
    Entry entry(ctx);
    duk_push_object(ctx->duk);
    ScriptObjectRef object = takeTop(ctx);
    // The private data is kept only for an object with a class; for a plain object the pointer is
    // ignored, and ScriptObjectSetPrivate refuses it later too.
    if (cls) applyClass(ctx, object, cls, data);
    return object;
}

ScriptObjectRef ScriptObjectMakeFunctionWithCallback(ScriptContextRef ctx, ScriptStringRef name,
                                                     ScriptObjectCallAsFunctionCallback callback) {
    if (!ctx || !callback) return nullptr;
    Entry entry(ctx);
    pushCallbackFunction(ctx->duk, callback, name ? ScriptStringUTF8(name) : std::string("anonymous"));
    return takeTop(ctx);
}

ScriptObjectRef ScriptObjectMakeArray(ScriptContextRef ctx, size_t count, const ScriptValueRef arguments[],
                                      ScriptValueRef* exception) {
    if (!ctx) return nullptr;
    Entry entry(ctx);
    for (size_t i = 0; i < count; ++i) pushHandle(ctx, arguments[i]);
    // The elements lie at 0 to count - 1 and the array above them. Each one is copied to the top,
    // because storing it takes it off the stack. A count of 0 gives an empty array.
    const bool ok = protectedCall(ctx, duk_idx_t(count), exception, [count](duk_context* duk) {
        duk_push_array(duk);
        for (size_t i = 0; i < count; ++i) {
            duk_dup(duk, duk_idx_t(i));
            duk_put_prop_index(duk, -2, duk_uarridx_t(i));
        }
    });
    return ok ? takeTop(ctx) : nullptr;
}

ScriptObjectRef ScriptObjectMakeError(ScriptContextRef ctx, ScriptStringRef message) {
    if (!ctx) return nullptr;
    Entry entry(ctx);
    // The message goes in as an argument of "%s", so percent signs in it stay plain text.
    duk_push_error_object(ctx->duk, DUK_ERR_ERROR, "%s", ScriptStringUTF8(message).c_str());
    return takeTop(ctx);
}

bool ScriptObjectHasProperty(ScriptContextRef ctx, ScriptObjectRef object, ScriptStringRef name) {
    if (!ctx || !object) return false;
    Entry entry(ctx);
    pushHandle(ctx, object);
    pushName(ctx->duk, name);
    if (!protectedCall(ctx, 2, nullptr, [](duk_context* duk) {
            // Duktape throws when asked about a property of something that is not an object, so
            // that is tested first and answers false. Inherited properties count.
            duk_push_boolean(duk, duk_is_object(duk, -2) && duk_has_prop(duk, -2));
        }))
        return false;
    const bool answer = duk_get_boolean(ctx->duk, -1);
    duk_pop(ctx->duk);
    return answer;
}

ScriptValueRef ScriptObjectGetProperty(ScriptContextRef ctx, ScriptObjectRef object, ScriptStringRef name,
                                       ScriptValueRef* exception) {
    if (!ctx || !object) return nullptr;
    Entry entry(ctx);
    pushHandle(ctx, object);
    pushName(ctx->duk, name);
    // The lookup follows the prototype chain and may run a getter written in script, so it can
    // throw; null then means failure, while a missing property gives a handle to undefined.
    if (!protectedCall(ctx, 2, exception, [](duk_context* duk) { duk_get_prop(duk, -2); })) return nullptr;
    return takeTop(ctx);
}

// An existing own property is assigned to and keeps its attributes; otherwise a new one is defined
// with the attributes given. The own descriptor decides which, so an inherited property of the
// same name does not stop the new one from being made.
void ScriptObjectSetProperty(ScriptContextRef ctx, ScriptObjectRef object, ScriptStringRef name, ScriptValueRef value,
                             ScriptPropertyAttributes attributes, ScriptValueRef* exception) {
    if (!ctx || !object) return;
    Entry entry(ctx);
    duk_context* duk = ctx->duk;
    pushHandle(ctx, object);
    const bool own = pushOwnDescriptor(duk, -1, name);
    if (own) {
        // An accessor's descriptor has no "writable" field and would look read-only, so it is
        // passed on to the engine's assignment instead.
        const bool accessor = duk_has_prop_string(duk, -1, "get") || duk_has_prop_string(duk, -1, "set");
        const bool writable = accessor || descriptorFlag(duk, "writable");
        // Removes descriptor and object, so the early return leaves the stack balanced; the object
        // is pushed again for the assignment.
        duk_pop_2(duk);
        if (!writable) return;  // a read-only property keeps its value, as for a page's own assignment
        pushHandle(ctx, object);
    }
    pushName(duk, name);
    pushHandle(ctx, value);
    const bool ok = protectedCall(ctx, 3, exception, [own, attributes](duk_context* d) {
        if (own) {
            duk_put_prop(d, 0);
        } else {
            duk_uint_t flags = attributeFlags(attributes) | DUK_DEFPROP_HAVE_VALUE | DUK_DEFPROP_HAVE_WRITABLE;
            if (!(attributes & kScriptPropertyAttributeReadOnly)) flags |= DUK_DEFPROP_WRITABLE;
            // FORCE is taken out here, so an object that accepts no new properties refuses this
            // one too, and the error goes to the caller.
            duk_def_prop(d, 0, flags & ~duk_uint_t(DUK_DEFPROP_FORCE));
        }
        // The protected call leaves one result on the stack; this is a placeholder, popped below
        // on success.
        duk_push_undefined(d);
    });
    if (ok) duk_pop(duk);
}

bool ScriptObjectDeleteProperty(ScriptContextRef ctx, ScriptObjectRef object, ScriptStringRef name,
                                ScriptValueRef* exception) {
    if (!ctx || !object) return false;
    Entry entry(ctx);
    duk_context* duk = ctx->duk;
    pushHandle(ctx, object);
    if (pushOwnDescriptor(duk, -1, name)) {
        const bool configurable = descriptorFlag(duk, "configurable");
        duk_pop_2(duk);
        // A fixed property is answered here, without asking the engine to delete it, so the
        // exception slot stays untouched.
        if (!configurable) return false;
    } else {
        duk_pop(duk);
        // No own property of that name means there is nothing to delete, which counts as success,
        // as for script's delete.
        return true;
    }
    pushHandle(ctx, object);
    pushName(duk, name);
    if (!protectedCall(ctx, 2, exception, [](duk_context* d) { duk_push_boolean(d, duk_del_prop(d, 0)); }))
        return false;
    const bool answer = duk_get_boolean(duk, -1);
    duk_pop(duk);
    return answer;
}

ScriptValueRef ScriptObjectGetPropertyAtIndex(ScriptContextRef ctx, ScriptObjectRef object, unsigned index,
                                              ScriptValueRef* exception) {
    if (!ctx || !object) return nullptr;
    Entry entry(ctx);
    pushHandle(ctx, object);
    if (!protectedCall(ctx, 1, exception, [index](duk_context* d) { duk_get_prop_index(d, 0, index); }))
        return nullptr;
    return takeTop(ctx);
}

void ScriptObjectSetPropertyAtIndex(ScriptContextRef ctx, ScriptObjectRef object, unsigned index, ScriptValueRef value,
                                    ScriptValueRef* exception) {
    if (!ctx || !object) return;
    Entry entry(ctx);
    pushHandle(ctx, object);
    pushHandle(ctx, value);
    if (protectedCall(ctx, 2, exception, [index](duk_context* d) {
            duk_dup(d, 1);
            duk_put_prop_index(d, 0, index);
            duk_push_undefined(d);
        }))
        duk_pop(ctx->duk);
}

std::vector<std::string> ScriptObjectCopyPropertyNames(ScriptContextRef ctx, ScriptObjectRef object) {
    std::vector<std::string> names;
    if (!ctx || !object) return names;
    Entry entry(ctx);
    duk_context* duk = ctx->duk;
    pushHandle(ctx, object);
    if (duk_is_object(duk, -1)) {
        // Flags of 0 give enumerable string keys, own and inherited. The enumerator stays on the
        // stack during the loop and is popped after it; a value that is not an object gives an
        // empty list.
        duk_enum(duk, -1, 0);
        while (duk_next(duk, -1, 0)) {
            duk_size_t length = 0;
            const char* text = duk_safe_to_lstring(duk, -1, &length);
            names.emplace_back(text, length);
            duk_pop(duk);
        }
        duk_pop(duk);
    }
    duk_pop(duk);
    return names;
}

bool ScriptObjectGetPropertyAttributes(ScriptContextRef ctx, ScriptObjectRef object, ScriptStringRef name,
                                       ScriptPropertyAttributes* attributes) {
    if (!ctx || !object) return false;
    Entry entry(ctx);
    duk_context* duk = ctx->duk;
    pushHandle(ctx, object);
    if (!pushOwnDescriptor(duk, -1, name)) {
        duk_pop(duk);
        return false;
    }
    const bool accessor = duk_has_prop_string(duk, -1, "get");
    ScriptPropertyAttributes bits = 0;
    // A data property is read-only when it is not writable, an accessor when it has no setter. A
    // static value with a getter only and DontDelete therefore reads back as ReadOnly and
    // DontDelete, the bits it was declared with.
    if (accessor ? !descriptorFlag(duk, "set") : !descriptorFlag(duk, "writable")) bits |= kScriptPropertyAttributeReadOnly;
    if (!descriptorFlag(duk, "enumerable")) bits |= kScriptPropertyAttributeDontEnum;
    if (!descriptorFlag(duk, "configurable")) bits |= kScriptPropertyAttributeDontDelete;
    duk_pop_2(duk);
    // Written only when the property exists; on a false answer the caller's variable keeps its old
    // content. A null pointer just asks whether the property is there.
    if (attributes) *attributes = bits;
    return true;
}

ScriptValueRef ScriptObjectGetPrototype(ScriptContextRef ctx, ScriptObjectRef object) {
    if (!ctx || !object) return nullptr;
    Entry entry(ctx);
    pushHandle(ctx, object);
    if (duk_is_object(ctx->duk, -1)) {
        duk_get_prototype(ctx->duk, -1);
    } else {
        duk_push_undefined(ctx->duk);
    }
    // Takes out the object underneath, leaving the prototype, or undefined, on top for takeTop.
    duk_remove(ctx->duk, -2);
    return takeTop(ctx);
}

void ScriptObjectSetPrototype(ScriptContextRef ctx, ScriptObjectRef object, ScriptValueRef prototype) {
    if (!ctx || !object) return;
    Entry entry(ctx);
    pushHandle(ctx, object);
    pushHandle(ctx, prototype);
    if (protectedCall(ctx, 2, nullptr, [](duk_context* d) {
            if (duk_is_object(d, 1) || duk_is_null(d, 1)) {
                duk_dup(d, 1);
                duk_set_prototype(d, 0);
            }
            duk_push_undefined(d);
        }))
        duk_pop(ctx->duk);
}

void* ScriptObjectGetPrivate(ScriptObjectRef object) {
    if (!object) return nullptr;
    // During finalisation the handle is the temporary one from finalizerTrampoline, which carries
    // the pointer itself.
    if (object->finalizing) return object->finalizingPrivate;
    OpaqueScriptContext* ctx = object->ctx;
    Entry entry(ctx);
    pushHandle(ctx, object);
    void* data = getHiddenPointer(ctx->duk, -1, kPrivateKey);
    duk_pop(ctx->duk);
    return data;
}

// Replaces the private pointer of an object that has a native class. It answers false and stores
// nothing for a plain object or one being finalised. The old pointer is not freed; that stays with
// its owner.
bool ScriptObjectSetPrivate(ScriptObjectRef object, void* data) {
    if (!object || object->finalizing) return false;
    OpaqueScriptContext* ctx = object->ctx;
    Entry entry(ctx);
    pushHandle(ctx, object);
    const bool ofClass = getHiddenPointer(ctx->duk, -1, kClassKey) != nullptr;
    if (ofClass) putHiddenPointer(ctx->duk, -1, kPrivateKey, data);
    duk_pop(ctx->duk);
    return ofClass;
}

bool ScriptObjectIsFunction(ScriptContextRef ctx, ScriptObjectRef object) {
    if (!ctx || !object) return false;
    Entry entry(ctx);
    pushHandle(ctx, object);
    const bool answer = duk_is_function(ctx->duk, -1);
    duk_pop(ctx->duk);
    return answer;
}

bool ScriptObjectIsConstructor(ScriptContextRef ctx, ScriptObjectRef object) {
    if (!ctx || !object) return false;
    Entry entry(ctx);
    pushHandle(ctx, object);
    const bool answer = duk_is_constructable(ctx->duk, -1);
    duk_pop(ctx->duk);
    return answer;
}

ScriptValueRef ScriptObjectCallAsFunction(ScriptContextRef ctx, ScriptObjectRef object, ScriptObjectRef thisObject,
                                          size_t argumentCount, const ScriptValueRef arguments[],
                                          ScriptValueRef* exception) {
    return callOrConstruct(ctx, object, thisObject, argumentCount, arguments, exception, false);
}

ScriptObjectRef ScriptObjectCallAsConstructor(ScriptContextRef ctx, ScriptObjectRef object, size_t argumentCount,
                                              const ScriptValueRef arguments[], ScriptValueRef* exception) {
    return const_cast<ScriptObjectRef>(callOrConstruct(ctx, object, nullptr, argumentCount, arguments, exception, true));
}

