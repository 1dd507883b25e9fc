/*
 * Runs script on one Duktape heap for each context, with a lock, a time budget and a heap cap
 * around it. An Entry locks the context and, at the outermost call, sets the deadline that the
 * interrupt hooks later test; the allocator callbacks keep the byte count that the cap is held
 * against. Script values stay in one engine array and a handle only names a slot there, so
 * clearing the slot is what lets a value go. Scopes remember where their handles begin in creation
 * order, and must therefore end in the reverse order of their opening.
 */
#include "platform/web/script/ScriptContext.h"
#include "platform/core/OBAssertion.h"
#include "platform/dispatch/OBClock.h"
#include "platform/web/script/ScriptClass.h"
#include "platform/web/script/ScriptContextInternal.h"
#include "platform/web/script/ScriptObject.h"
#include "platform/web/script/ScriptString.h"
#include <algorithm>
#include <cstdlib>
#include <cstring>

using namespace script_internal;

namespace {

// Seconds from 1970 to the dispatch clock's reference date.
constexpr double kReferenceDateSince1970 = 978307200.0;

// Every block carries its size before it, so the heap's size is known exactly.
struct alignas(16) BlockHeader {
    size_t size;
};

void* heapAlloc(void* udata, duk_size_t size) {
    auto* ctx = static_cast<OpaqueScriptContext*>(udata);
    // A limit of 0 means no cap. The sum counts requested bytes without headers, and null makes
    // the engine collect garbage and retry before it raises an allocation error.
    if (ctx->heapLimit && ctx->heapSize + size > ctx->heapLimit) return nullptr;
    auto* block = static_cast<BlockHeader*>(std::malloc(sizeof(BlockHeader) + size));
    if (!block) return nullptr;
    block->size = size;
    ctx->heapSize += size;
    return block + 1;
}

void heapFree(void* udata, void* pointer) {
    if (!pointer) return;
    auto* ctx = static_cast<OpaqueScriptContext*>(udata);
    auto* block = static_cast<BlockHeader*>(pointer) - 1;
    ctx->heapSize -= block->size;
    std::free(block);
}

void* heapRealloc(void* udata, void* pointer, duk_size_t size) {
    if (!pointer) return heapAlloc(udata, size);
    if (size == 0) {
        heapFree(udata, pointer);
        return nullptr;
    }
    auto* ctx = static_cast<OpaqueScriptContext*>(udata);
    auto* block = static_cast<BlockHeader*>(pointer) - 1;
    const size_t old = block->size;
    // Only the growth counts: going from 100 to 150 bytes needs room for 50, and shrinking is
    // never refused by the cap. On a null answer the old block and the byte count stay as they
    // were.
    if (size > old && ctx->heapLimit && ctx->heapSize + (size - old) > ctx->heapLimit) return nullptr;
    auto* grown = static_cast<BlockHeader*>(std::realloc(block, sizeof(BlockHeader) + size));
    if (!grown) return nullptr;
    grown->size = size;
    ctx->heapSize = ctx->heapSize - old + size;
    return grown + 1;
}

// Errors outside any protected call cannot happen through this API; should the
// engine still meet one, its state cannot be trusted further.
void heapFatal(void*, const char* message) {
    OB_REPORT("ScriptContext", "script engine fatal error: %s", message ? message : "");
    std::abort();
}

}  // namespace

namespace {

// The interval adapts so that about this much time passes between two checks at most: a loop of
// a few instructions that each call a costly builtin or binding is checked after each of them.
constexpr auto kInterruptSpacing = std::chrono::microseconds(500);
constexpr long kMaximumInterruptInterval = 16 * 1024;

bool pastDeadline(OpaqueScriptContext* ctx) {
    if (ctx->timedOut) return true;  // keeps failing until the outermost call has unwound
    // The limit is tested first, since with 0 or less the deadline is merely the moment of entry
    // and would already have passed.
    if (ctx->timeLimit > 0 && std::chrono::steady_clock::now() > ctx->deadline) ctx->timedOut = true;
    return ctx->timedOut;
}

}  // namespace

int vynScriptExecutionTimedOut(void* udata) {
    auto* ctx = static_cast<OpaqueScriptContext*>(udata);
    if (!ctx || ctx->entryDepth == 0) return 0;
    return pastDeadline(ctx) ? 1 : 0;
}

long vynScriptInterruptInterval(void* udata) {
    auto* ctx = static_cast<OpaqueScriptContext*>(udata);
    if (!ctx || ctx->entryDepth == 0) return kMaximumInterruptInterval;
    const auto now = std::chrono::steady_clock::now();
    const bool slow = now - ctx->lastInterrupt > kInterruptSpacing;
    ctx->lastInterrupt = now;
    // A quick gap doubles the interval and a slow one drops it to 1: from 1 it goes to 2, 4, 8 and
    // reaches 16384 after fourteen quick interrupts in a row.
    ctx->interruptInterval = slow ? 1 : std::min(ctx->interruptInterval * 2, kMaximumInterruptInterval);
    return ctx->interruptInterval;
}

double vynScriptDateNow(void) { return (OBClock::shared().now() + kReferenceDateSince1970) * 1000.0; }

namespace script_internal {

OpaqueScriptContext* contextOf(duk_context* duk) {
    // The allocator's user pointer belongs to the heap, so every coroutine of one heap leads back
    // to the same context.
    duk_memory_functions functions;
    duk_get_memory_functions(duk, &functions);
    return static_cast<OpaqueScriptContext*>(functions.udata);
}

OpaqueScriptValue* makeHandle(OpaqueScriptContext* ctx, duk_idx_t index) {
    duk_context* duk = ctx->duk;
    // A relative index must be fixed before the pushes below, or -1 would come to mean the handle
    // array instead of the value.
    index = duk_normalize_index(duk, index);
    auto* handle = new OpaqueScriptValue;
    handle->ctx = ctx;
    if (!ctx->freeSlots.empty()) {
        handle->slot = ctx->freeSlots.back();
        ctx->freeSlots.pop_back();
    } else {
        handle->slot = ctx->nextSlot++;
    }
    duk_push_heapptr(duk, ctx->handleArray);
    duk_dup(duk, index);
    duk_put_prop_index(duk, -2, handle->slot);
    duk_pop(duk);
    ctx->handles.push_back(handle);
    return handle;
}

void pushHandle(OpaqueScriptContext* ctx, ScriptValueRef value) {
    duk_context* duk = ctx->duk;
    if (!value || value->finalizing) {
        duk_push_undefined(duk);
        return;
    }
    duk_push_heapptr(duk, ctx->handleArray);
    duk_get_prop_index(duk, -1, value->slot);
    duk_remove(duk, -2);
}

void releaseHandle(OpaqueScriptValue* handle) {
    OpaqueScriptContext* ctx = handle->ctx;
    // During destruction the engine heap is going away, so only the native handle is freed and no
    // slot is cleared or reused.
    if (!ctx->destroying) {
        duk_push_heapptr(ctx->duk, ctx->handleArray);
        duk_push_undefined(ctx->duk);
        duk_put_prop_index(ctx->duk, -2, handle->slot);
        duk_pop(ctx->duk);
        ctx->freeSlots.push_back(handle->slot);
    }
    delete handle;
}

Entry::Entry(OpaqueScriptContext* ctx) : _ctx(ctx) {
    ctx->lock.lock();
    // Nested calls, as when script calls native code that evaluates more script, share the
    // outermost budget: with 5 seconds, one entered after 3 has 2 left.
    if (ctx->entryDepth++ == 0) {
        ctx->timedOut = false;
        const auto now = std::chrono::steady_clock::now();
        const auto budget = std::chrono::duration<double>(ctx->timeLimit > 0 ? ctx->timeLimit : 0);
        ctx->deadline = now + std::chrono::duration_cast<std::chrono::steady_clock::duration>(budget);
        // A new call starts checking soon and often, whatever the last one left in the counter.
        ctx->lastInterrupt = now;
        ctx->interruptInterval = 1;
        if (ctx->duk) vynScriptCheckTimeSoon(ctx->duk);
    }
}

Entry::~Entry() {
    if (--_ctx->entryDepth == 0) _ctx->timedOut = false;
    _ctx->lock.unlock();
}

HandleScope::HandleScope(OpaqueScriptContext* ctx) : _ctx(ctx) { ctx->scopes.push_back(ctx->handles.size()); }

void endScope(OpaqueScriptContext* ctx) {
    const size_t start = ctx->scopes.back();
    ctx->scopes.pop_back();
    // With a start of 5 and eight handles, 5 to 7 are visited: a protected one moves to the kept
    // set with its slot intact, the others are released, and the list shrinks back to 5.
    for (size_t i = start; i < ctx->handles.size(); ++i) {
        OpaqueScriptValue* handle = ctx->handles[i];
        if (handle->protects > 0) {
            handle->scopeEnded = true;
            ctx->kept.insert(handle);
        } else {
            releaseHandle(handle);
        }
    }
    ctx->handles.resize(start);
}

void HandleScope::close() {
    // Without the flag, the destructor after an early close would pop the enclosing scope's start
    // and end that scope too.
    if (_closed) return;
    _closed = true;
    endScope(_ctx);
}

void putHiddenPointer(duk_context* duk, duk_idx_t object, const char* key, void* pointer) {
    object = duk_normalize_index(duk, object);
    duk_push_pointer(duk, pointer);
    duk_put_prop_string(duk, object, key);
}

void* getHiddenPointer(duk_context* duk, duk_idx_t object, const char* key) {
    if (!duk_is_object(duk, object)) return nullptr;
    duk_get_prop_string(duk, object, key);
    void* pointer = duk_get_pointer(duk, -1);
    duk_pop(duk);
    return pointer;
}

}  // namespace script_internal

ScriptGlobalContextRef ScriptGlobalContextCreate(ScriptClassRef globalObjectClass) {
    auto* ctx = new OpaqueScriptContext;
    ctx->timeLimit = kScriptDefaultTimeLimit;
    // Set before the heap exists, because creating it already allocates through the callbacks,
    // which read the cap from the context passed as their user pointer.
    ctx->heapLimit = kScriptDefaultHeapLimit;
    ctx->duk = duk_create_heap(heapAlloc, heapRealloc, heapFree, ctx, heapFatal);
    if (!ctx->duk) {
        delete ctx;
        return nullptr;
    }
    duk_context* duk = ctx->duk;
    duk_push_heap_stash(duk);
    duk_push_array(duk);
    // This raw pointer stays valid only while the array is reachable, which its place in the heap
    // stash ensures without script being able to reach it.
    ctx->handleArray = duk_get_heapptr(duk, -1);
    duk_put_prop_string(duk, -2, "handles");
    duk_pop(duk);
    Entry entry(ctx);
    duk_push_global_object(duk);
    ctx->global = makeHandle(ctx, -1);
    duk_pop(duk);
    // The class's members land on the global object itself, beside the built-ins.
    if (globalObjectClass) applyClass(ctx, ctx->global, globalObjectClass, nullptr);
    return ctx;
}

ScriptGlobalContextRef ScriptGlobalContextRetain(ScriptGlobalContextRef ctx) {
    if (ctx) ctx->refs.fetch_add(1, std::memory_order_relaxed);
    return ctx;
}

void ScriptGlobalContextRelease(ScriptGlobalContextRef ctx) {
    if (!ctx || ctx->refs.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    {
        std::lock_guard guard(ctx->lock);
        // Set before the heap goes: finalizers can run during its destruction, and a handle
        // released then must leave the engine alone.
        ctx->destroying = true;
        duk_destroy_heap(ctx->duk);
        for (OpaqueScriptValue* handle : ctx->handles) delete handle;
        for (OpaqueScriptValue* handle : ctx->kept) delete handle;
    }
    // The guard's block has ended by now, since the lock is a member of the context and must be
    // unlocked before it is deleted.
    delete ctx;
}

ScriptObjectRef ScriptContextGetGlobalObject(ScriptContextRef ctx) { return ctx ? ctx->global : nullptr; }

bool ScriptContextCheckTimeLimit(ScriptContextRef ctx) {
    if (!ctx || ctx->entryDepth == 0 || !pastDeadline(ctx)) return false;
    vynScriptCheckTimeSoon(ctx->duk);
    return true;
}

ScriptGlobalContextRef ScriptContextGetGlobalContext(ScriptContextRef ctx) { return ctx; }

void ScriptContextSetTimeLimit(ScriptContextRef ctx, double seconds) {
    // The deadline is worked out at the outermost entry, so a change from 5 to 10 seconds during a
    // call lengthens later calls, not the running one.
    if (ctx) ctx->timeLimit = seconds;
}

double ScriptContextGetTimeLimit(ScriptContextRef ctx) { return ctx ? ctx->timeLimit : 0; }

void ScriptContextSetHeapLimit(ScriptContextRef ctx, size_t bytes) {
    if (ctx) ctx->heapLimit = bytes;
}

size_t ScriptContextGetHeapSize(ScriptContextRef ctx) { return ctx ? ctx->heapSize : 0; }

namespace {

// Compiles the script under its name; with a this object, runs it as a function body called on it.
void compile(duk_context* duk, const std::string& source, const std::string& name, int line) {
    // Line numbers: the engine counts from 1; blank lines move a later start.
    std::string text;
    if (line > 1) text.assign(size_t(line - 1), '\n');
    text += source;
    duk_push_lstring(duk, text.data(), text.size());
    duk_push_lstring(duk, name.data(), name.size());
    // Takes the source and name off the stack and leaves the function; in eval mode a call of it
    // answers the last statement's value.
    duk_compile(duk, DUK_COMPILE_EVAL);
}

void compileAndRun(duk_context* duk, const std::string& source, const std::string& name, int line, bool withThis) {
    compile(duk, source, name, line);
    if (withThis) {
        duk_dup(duk, 0);
        duk_call_method(duk, 0);
    } else {
        duk_call(duk, 0);
    }
}

}  // namespace

ScriptValueRef ScriptEvaluateScript(ScriptContextRef ctx, ScriptStringRef script, ScriptObjectRef thisObject,
                                    ScriptStringRef sourceURL, int startingLineNumber, ScriptValueRef* exception) {
    if (!ctx) return nullptr;
    Entry entry(ctx);
    const std::string& source = ScriptStringUTF8(script);
    const std::string name = sourceURL ? ScriptStringUTF8(sourceURL) : std::string("input");
    const bool withThis = thisObject != nullptr;
    if (withThis) pushHandle(ctx, thisObject);
    if (!protectedCall(ctx, withThis ? 1 : 0, exception,
                       [&](duk_context* duk) { compileAndRun(duk, source, name, startingLineNumber, withThis); }))
        return nullptr;
    ScriptValueRef result = makeHandle(ctx, -1);
    duk_pop(ctx->duk);
    return result;
}

bool ScriptCheckScriptSyntax(ScriptContextRef ctx, ScriptStringRef script, ScriptStringRef sourceURL,
                             int startingLineNumber, ScriptValueRef* exception) {
    if (!ctx) return false;
    Entry entry(ctx);
    const std::string& source = ScriptStringUTF8(script);
    const std::string name = sourceURL ? ScriptStringUTF8(sourceURL) : std::string("input");
    const bool ok =
        protectedCall(ctx, 0, exception, [&](duk_context* duk) { compile(duk, source, name, startingLineNumber); });
    // On success the compiled function is still on the stack, never called, and has to be dropped;
    // after a failure protectedCall has already cleared up.
    if (ok) duk_pop(ctx->duk);
    return ok;
}

void ScriptGarbageCollect(ScriptContextRef ctx) {
    if (!ctx) return;
    Entry entry(ctx);
    duk_gc(ctx->duk, 0);
}

duk_hthread* ScriptContextEngine(ScriptContextRef ctx) { return ctx ? ctx->duk : nullptr; }

ScriptContextRef ScriptContextFromEngine(duk_hthread* duk) { return duk ? contextOf(duk) : nullptr; }

ScriptValueRef ScriptValueTakeFromEngine(ScriptContextRef ctx) {
    Entry entry(ctx);
    ScriptValueRef value = makeHandle(ctx, -1);
    duk_pop(ctx->duk);
    return value;
}

void ScriptValuePushToEngine(ScriptContextRef ctx, ScriptValueRef value) {
    Entry entry(ctx);
    pushHandle(ctx, value);
}

bool ScriptEngineCallMethod(ScriptContextRef ctx, int nargs, std::string* error) {
    Entry entry(ctx);
    // The call takes the function, the receiver and nargs arguments, so four values for two
    // arguments, and leaves one: the result or the error. The pop below covers both.
    const bool ok = duk_pcall_method(ctx->duk, nargs) == DUK_EXEC_SUCCESS;
    // Copied before the pop, since the engine's text is only sure to live while its value is on
    // the stack.
    if (!ok && error) *error = duk_safe_to_string(ctx->duk, -1);
    duk_pop(ctx->duk);
    return ok;
}

ScriptHandleScope::ScriptHandleScope(ScriptContextRef ctx) : _ctx(ctx) {
    if (!_ctx) return;
    // The lock is held for the scope's whole life, so other threads wait; no Entry is opened, so
    // each evaluation inside can still get its own time budget.
    _ctx->lock.lock();
    _ctx->scopes.push_back(_ctx->handles.size());
}

ScriptHandleScope::~ScriptHandleScope() {
    if (!_ctx) return;
    endScope(_ctx);  // as a callback's scope ends: unprotected handles go
    _ctx->lock.unlock();
}
