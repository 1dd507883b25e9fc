#pragma once
// What the script API's files share about a context: its engine heap, its
// handles, its lock, and the time and heap budgets. Not for callers.
#include "platform/web/script/ScriptBase.h"
#include <atomic>
#include <chrono>
#include <mutex>
#include <type_traits>
#include <unordered_set>
#include <vector>

#include "duktape.h"

struct OpaqueScriptValue {
    OpaqueScriptContext* ctx = nullptr;
    uint32_t slot = 0;
    int32_t protects = 0;
    bool scopeEnded = false;   // its callback returned while it was protected
    bool finalizing = false;   // a finalizer's view of a dying object: private data only
    void* finalizingPrivate = nullptr;
};

struct OpaqueScriptContext {
    duk_context* duk = nullptr;
    std::atomic<int> refs{1};
    std::recursive_mutex lock;
    void* handleArray = nullptr;            // engine array holding every handle's value
    std::vector<OpaqueScriptValue*> handles;  // in creation order; scopes cut it
    std::vector<size_t> scopes;             // start of each open native callback's handles
    std::vector<uint32_t> freeSlots;
    uint32_t nextSlot = 0;
    std::unordered_set<OpaqueScriptValue*> kept;  // protected past their scope
    OpaqueScriptValue* global = nullptr;
    double timeLimit = 0;
    std::chrono::steady_clock::time_point deadline;
    // Instructions between interrupts: few while what script calls is costly, more while it is not.
    long interruptInterval = 1;
    std::chrono::steady_clock::time_point lastInterrupt;
    int entryDepth = 0;
    bool timedOut = false;
    size_t heapLimit = 0;
    size_t heapSize = 0;
    bool destroying = false;
};

namespace script_internal {

OpaqueScriptContext* contextOf(duk_context* duk);
// A new handle on the value at `index` (the stack is left as it was).
OpaqueScriptValue* makeHandle(OpaqueScriptContext* ctx, duk_idx_t index);
// Pushes a handle's value; a null handle pushes undefined.
void pushHandle(OpaqueScriptContext* ctx, ScriptValueRef value);
void releaseHandle(OpaqueScriptValue* handle);

// Ends the innermost scope: its unprotected handles go, protected ones are kept until unprotected.
void endScope(OpaqueScriptContext* ctx);

// Taken by every call from outside: the lock, and the time budget of the outermost call.
class Entry {
public:
    explicit Entry(OpaqueScriptContext* ctx);
    ~Entry();
    Entry(const Entry&) = delete;
    Entry& operator=(const Entry&) = delete;

private:
    OpaqueScriptContext* _ctx;
};

// Handles made while a native callback runs end with it (unless protected).
class HandleScope {
public:
    explicit HandleScope(OpaqueScriptContext* ctx);
    ~HandleScope() { close(); }
    // Ends the scope early (before a throw unwinds past it).
    void close();
    HandleScope(const HandleScope&) = delete;
    HandleScope& operator=(const HandleScope&) = delete;

private:
    OpaqueScriptContext* _ctx;
    bool _closed = false;
};

// Runs body(duk) in a protected call; body leaves exactly one value on the
// stack. On success that value stays on top and the call answers true; on a
// throw the thrown value goes to *exception (when given) and nothing stays.
// The body runs in the caller's frame (the engine gives a safe call none of its
// own), so inside a native callback its arguments sit below: the body reaches
// its nargs values from the top, never by absolute index.
template <class F>
bool protectedCall(OpaqueScriptContext* ctx, duk_idx_t nargs, ScriptValueRef* exception, F&& body) {
    using Body = std::remove_reference_t<F>;
    auto trampoline = [](duk_context* duk, void* udata) -> duk_ret_t {
        (*static_cast<Body*>(udata))(duk);
        return 1;
    };
    if (duk_safe_call(ctx->duk, trampoline, const_cast<void*>(static_cast<const void*>(&body)), nargs, 1) == DUK_EXEC_SUCCESS) return true;
    if (exception) *exception = makeHandle(ctx, -1);
    duk_pop(ctx->duk);
    return false;
}

// Gives an object a class: its static members, private data and finalizer.
void applyClass(OpaqueScriptContext* ctx, ScriptObjectRef object, ScriptClassRef cls, void* data);

// Native data kept on engine objects, out of script's sight.
void putHiddenPointer(duk_context* duk, duk_idx_t object, const char* key, void* pointer);
void* getHiddenPointer(duk_context* duk, duk_idx_t object, const char* key);
// Whether the object is of the class or one of its subclasses.
bool isObjectOfClass(duk_context* duk, duk_idx_t object, ScriptClassRef cls);

inline constexpr const char* kPrivateKey = "\xff" "vynPrivate";
inline constexpr const char* kClassKey = "\xff" "vynClass";
inline constexpr const char* kEntryKey = "\xff" "vynEntry";

}  // namespace script_internal
