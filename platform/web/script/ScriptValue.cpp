/*
 * Makes, inspects, compares and converts script values that native code holds as handles. An
 * operation on the engine opens an Entry, pushes its handles on the Duktape stack, works there,
 * and pops what it left, so the stack ends as it began. Work that can throw or run script goes
 * through protectedCall, which leaves one result in place of its arguments on success; after a
 * failure the callers return without popping. Protecting and unprotecting work on the handle's
 * count under the context's lock instead.
 */
#include "platform/web/script/ScriptValue.h"
#include "platform/web/script/ScriptContextInternal.h"
#include "platform/web/script/ScriptString.h"
#include <cmath>

using namespace script_internal;

namespace {

// Pushes the value, runs test on its stack index, pops it.
template <class F>
auto peek(ScriptContextRef ctx, ScriptValueRef value, F&& test) {
    // The context is used unchecked here, so callers turn a null one away first.
    Entry entry(ctx);
    pushHandle(ctx, value);
    // This index counts from the bottom of the stack, so it still names the value after the test
    // pushes more; -1 would not.
    auto answer = test(ctx->duk, duk_get_top_index(ctx->duk));
    duk_pop(ctx->duk);
    return answer;
}

// A handle on what the push left on top.
template <class F>
ScriptValueRef make(ScriptContextRef ctx, F&& push) {
    if (!ctx) return nullptr;
    Entry entry(ctx);
    // Must leave exactly one value: the handle is taken from the top, and a single pop follows.
    push(ctx->duk);
    ScriptValueRef value = makeHandle(ctx, -1);
    duk_pop(ctx->duk);
    return value;
}

// Runs a protected conversion of the pushed value and hands over its result.
template <class F>
ScriptValueRef convert(ScriptContextRef ctx, ScriptValueRef value, ScriptValueRef* exception, F&& body) {
    if (!ctx) return nullptr;
    Entry entry(ctx);
    pushHandle(ctx, value);
    // The body must leave its result on top. On failure null goes back, and the exception argument
    // is what carries the error.
    if (!protectedCall(ctx, 1, exception, body)) return nullptr;
    ScriptValueRef result = makeHandle(ctx, -1);
    duk_pop(ctx->duk);
    return result;
}

}  // namespace

// Buffers, pointers and light functions, which are Duktape's own types, count as objects. A null
// context answers undefined.
ScriptType ScriptValueGetType(ScriptContextRef ctx, ScriptValueRef value) {
    if (!ctx) return kScriptTypeUndefined;
    return peek(ctx, value, [](duk_context* duk, duk_idx_t i) {
        switch (duk_get_type(duk, i)) {
            case DUK_TYPE_NULL: return kScriptTypeNull;
            case DUK_TYPE_BOOLEAN: return kScriptTypeBoolean;
            case DUK_TYPE_NUMBER: return kScriptTypeNumber;
            case DUK_TYPE_STRING: return kScriptTypeString;
            case DUK_TYPE_OBJECT:
            case DUK_TYPE_BUFFER:
            case DUK_TYPE_POINTER:
            case DUK_TYPE_LIGHTFUNC: return kScriptTypeObject;
            default: return kScriptTypeUndefined;
        }
    });
}

// These six compare the single answer of ScriptValueGetType, so exactly one holds for a value.
// With a null context that is this one.
bool ScriptValueIsUndefined(ScriptContextRef ctx, ScriptValueRef v) { return ScriptValueGetType(ctx, v) == kScriptTypeUndefined; }
bool ScriptValueIsNull(ScriptContextRef ctx, ScriptValueRef v) { return ScriptValueGetType(ctx, v) == kScriptTypeNull; }
bool ScriptValueIsBoolean(ScriptContextRef ctx, ScriptValueRef v) { return ScriptValueGetType(ctx, v) == kScriptTypeBoolean; }
bool ScriptValueIsNumber(ScriptContextRef ctx, ScriptValueRef v) { return ScriptValueGetType(ctx, v) == kScriptTypeNumber; }
bool ScriptValueIsString(ScriptContextRef ctx, ScriptValueRef v) { return ScriptValueGetType(ctx, v) == kScriptTypeString; }
bool ScriptValueIsObject(ScriptContextRef ctx, ScriptValueRef v) { return ScriptValueGetType(ctx, v) == kScriptTypeObject; }

bool ScriptValueIsObjectOfClass(ScriptContextRef ctx, ScriptValueRef value, ScriptClassRef cls) {
    if (!ctx || !cls) return false;
    return peek(ctx, value, [cls](duk_context* duk, duk_idx_t i) {
        return isObjectOfClass(duk, i, cls);
    });
}

bool ScriptValueIsArray(ScriptContextRef ctx, ScriptValueRef value) {
    if (!ctx) return false;
    return peek(ctx, value, [](duk_context* duk, duk_idx_t i) { return bool(duk_is_array(duk, i)); });
}

bool ScriptValueIsDate(ScriptContextRef ctx, ScriptValueRef value) {
    if (!ctx) return false;
    return peek(ctx, value, [](duk_context* duk, duk_idx_t i) {
        if (!duk_is_object(duk, i)) return false;
        duk_get_global_string(duk, "Date");
        // Date now sits at -1 while i still names the value. Being an instanceof test, it also
        // accepts objects that inherit from Date.prototype.
        const bool answer = duk_instanceof(duk, i, -1);
        duk_pop(duk);
        return answer;
    });
}

bool ScriptValueIsEqual(ScriptContextRef ctx, ScriptValueRef a, ScriptValueRef b, ScriptValueRef* exception) {
    if (!ctx) return false;
    Entry entry(ctx);
    pushHandle(ctx, a);
    pushHandle(ctx, b);
    // Loose equality may call valueOf or toString on an object, which can throw, hence the
    // protected call. 1 and "1" are equal here but not in ScriptValueIsStrictEqual. False can also
    // mean that the comparison threw.
    if (!protectedCall(ctx, 2, exception, [](duk_context* duk) { duk_push_boolean(duk, duk_equals(duk, -2, -1)); }))
        return false;
    const bool answer = duk_get_boolean(ctx->duk, -1);
    duk_pop(ctx->duk);
    return answer;
}

bool ScriptValueIsStrictEqual(ScriptContextRef ctx, ScriptValueRef a, ScriptValueRef b) {
    if (!ctx) return false;
    Entry entry(ctx);
    pushHandle(ctx, a);
    pushHandle(ctx, b);
    // Strict comparison converts nothing and runs no script, so it needs no protection. It leaves
    // both operands in place, hence the pop of two.
    const bool answer = duk_strict_equals(ctx->duk, -1, -2);
    duk_pop_2(ctx->duk);
    return answer;
}

bool ScriptValueIsInstanceOfConstructor(ScriptContextRef ctx, ScriptValueRef value, ScriptObjectRef constructor,
                                        ScriptValueRef* exception) {
    if (!ctx) return false;
    Entry entry(ctx);
    pushHandle(ctx, value);
    pushHandle(ctx, constructor);
    // The value is at -2 and the constructor at -1. A right-hand side that cannot be called makes
    // instanceof throw; the answer is then false.
    if (!protectedCall(ctx, 2, exception, [](duk_context* duk) { duk_push_boolean(duk, duk_instanceof(duk, -2, -1)); }))
        return false;
    const bool answer = duk_get_boolean(ctx->duk, -1);
    duk_pop(ctx->duk);
    return answer;
}

ScriptValueRef ScriptValueMakeUndefined(ScriptContextRef ctx) { return make(ctx, [](duk_context* d) { duk_push_undefined(d); }); }
ScriptValueRef ScriptValueMakeNull(ScriptContextRef ctx) { return make(ctx, [](duk_context* d) { duk_push_null(d); }); }

ScriptValueRef ScriptValueMakeBoolean(ScriptContextRef ctx, bool boolean) {
    return make(ctx, [boolean](duk_context* d) { duk_push_boolean(d, boolean); });
}

ScriptValueRef ScriptValueMakeNumber(ScriptContextRef ctx, double number) {
    return make(ctx, [number](duk_context* d) { duk_push_number(d, number); });
}

ScriptValueRef ScriptValueMakeString(ScriptContextRef ctx, ScriptStringRef string) {
    return make(ctx, [string](duk_context* d) {
        const std::string& s = ScriptStringUTF8(string);
        // The explicit length keeps zero bytes inside the text. A null string makes an empty
        // script string, not a null value.
        duk_push_lstring(d, s.data(), s.size());
    });
}

ScriptValueRef ScriptValueMakeFromJSONString(ScriptContextRef ctx, ScriptStringRef string) {
    if (!ctx) return nullptr;
    Entry entry(ctx);
    const std::string& text = ScriptStringUTF8(string);
    duk_push_lstring(ctx->duk, text.data(), text.size());
    // Decoding throws on malformed text, empty text included. The null exception argument means
    // the caller learns of it only by the null result.
    if (!protectedCall(ctx, 1, nullptr, [](duk_context* duk) { duk_json_decode(duk, -1); })) return nullptr;
    ScriptValueRef value = makeHandle(ctx, -1);
    duk_pop(ctx->duk);
    return value;
}

ScriptStringRef ScriptValueCreateJSONString(ScriptContextRef ctx, ScriptValueRef value, unsigned indent,
                                            ScriptValueRef* exception) {
    if (!ctx) return nullptr;
    Entry entry(ctx);
    duk_get_global_string(ctx->duk, "JSON");
    duk_get_prop_string(ctx->duk, -1, "stringify");
    // Drops the JSON object from beneath the function, leaving stringify and then the value as the
    // two arguments of the protected call.
    duk_remove(ctx->duk, -2);
    pushHandle(ctx, value);
    // An indent of 25 becomes 10; 0 gives JSON without line breaks.
    const unsigned blanks = indent > 10 ? 10 : indent;
    if (!protectedCall(ctx, 2, exception, [blanks](duk_context* duk) {
            // Completes the call stringify(value, undefined, blanks); undefined stands for no
            // replacer.
            duk_push_undefined(duk);
            duk_push_uint(duk, blanks);
            duk_call(duk, 3);
        }))
        return nullptr;
    ScriptStringRef answer = nullptr;
    // For undefined or a function, stringify answers undefined without throwing, so null comes
    // back with no exception. A cyclic object throws and has already returned above.
    if (duk_is_string(ctx->duk, -1)) {
        duk_size_t length = 0;
        const char* text = duk_get_lstring(ctx->duk, -1, &length);
        answer = ScriptStringCreate(std::string_view(text, length));
    }
    duk_pop(ctx->duk);
    return answer;
}

bool ScriptValueToBoolean(ScriptContextRef ctx, ScriptValueRef value) {
    if (!ctx) return false;
    // The conversion overwrites only the pushed stack slot, which peek then pops. Truth tests run
    // no script, so no protected call is needed.
    return peek(ctx, value, [](duk_context* duk, duk_idx_t i) { return bool(duk_to_boolean(duk, i)); });
}

double ScriptValueToNumber(ScriptContextRef ctx, ScriptValueRef value, ScriptValueRef* exception) {
    if (!ctx) return NAN;
    Entry entry(ctx);
    pushHandle(ctx, value);
    // NaN stands both for a failed conversion and for a value such as "abc" that converts to NaN;
    // only the exception tells them apart.
    if (!protectedCall(ctx, 1, exception, [](duk_context* duk) { duk_to_number(duk, -1); })) return NAN;
    const double answer = duk_get_number(ctx->duk, -1);
    duk_pop(ctx->duk);
    return answer;
}

ScriptStringRef ScriptValueToStringCopy(ScriptContextRef ctx, ScriptValueRef value, ScriptValueRef* exception) {
    if (!ctx) return nullptr;
    Entry entry(ctx);
    pushHandle(ctx, value);
    if (!protectedCall(ctx, 1, exception, [](duk_context* duk) { duk_to_string(duk, -1); })) return nullptr;
    duk_size_t length = 0;
    const char* text = duk_get_lstring(ctx->duk, -1, &length);
    // The text belongs to the engine's string, so it is copied before the pop. The caller owns the
    // one reference of the copy.
    ScriptStringRef answer = ScriptStringCreate(std::string_view(text ? text : "", length));
    duk_pop(ctx->duk);
    return answer;
}

ScriptObjectRef ScriptValueToObject(ScriptContextRef ctx, ScriptValueRef value, ScriptValueRef* exception) {
    return const_cast<ScriptObjectRef>(
        convert(ctx, value, exception, [](duk_context* duk) { duk_to_object(duk, 0); }));
}

void ScriptValueProtect(ScriptContextRef ctx, ScriptValueRef value) {
    if (!ctx || !value) return;
    std::lock_guard guard(ctx->lock);
    // Protections count, so each needs its own ScriptValueUnprotect.
    ++const_cast<OpaqueScriptValue*>(value)->protects;
}

void ScriptValueUnprotect(ScriptContextRef ctx, ScriptValueRef value) {
    if (!ctx || !value) return;
    std::lock_guard guard(ctx->lock);
    auto* handle = const_cast<OpaqueScriptValue*>(value);
    // An unprotect at zero is ignored, and a drop from 2 to 1 ends here; only the drop from 1 to 0
    // goes on. A handle whose scope has not ended then stays as it is.
    if (handle->protects == 0 || --handle->protects > 0) return;
    // A handle whose callback has ended goes once nothing protects it.
    if (handle->scopeEnded && ctx->kept.erase(handle)) releaseHandle(handle);
}
