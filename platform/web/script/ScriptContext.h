#pragma once
// Script contexts: one engine heap and its global object. One thread uses a
// context at a time (every call takes the context's recursive lock).
//
// Page script runs on the app's thread, so each evaluation and call from
// outside script has a time budget and the heap a size cap; past either the
// call fails with an exception and the app goes on.
#include "platform/web/script/ScriptBase.h"
#include <cstddef>
#include <string>

inline constexpr double kScriptDefaultTimeLimit = 5.0;                      // seconds per outermost call
inline constexpr size_t kScriptDefaultHeapLimit = size_t(256) * 1024 * 1024;  // bytes

// A class given makes the global object of that class.
ScriptGlobalContextRef ScriptGlobalContextCreate(ScriptClassRef globalObjectClass);
ScriptGlobalContextRef ScriptGlobalContextRetain(ScriptGlobalContextRef ctx);
void ScriptGlobalContextRelease(ScriptGlobalContextRef ctx);
ScriptObjectRef ScriptContextGetGlobalObject(ScriptContextRef ctx);
ScriptGlobalContextRef ScriptContextGetGlobalContext(ScriptContextRef ctx);

// Seconds of real time an outermost call may run (measured on a steady clock,
// not the dispatch clock: manual time does not move while script runs). 0 or
// less: no limit.
void ScriptContextSetTimeLimit(ScriptContextRef ctx, double seconds);
double ScriptContextGetTimeLimit(ScriptContextRef ctx);
// For native code that script calls and that can run long (layout, geometry, large DOM work):
// true once the running call is past its time limit; the engine then fails at its next
// instruction, uncatchably, and the native code should raise the time-out ("RangeError:
// execution timeout") itself rather than start or go on with its work.
bool ScriptContextCheckTimeLimit(ScriptContextRef ctx);
void ScriptContextSetHeapLimit(ScriptContextRef ctx, size_t bytes);
size_t ScriptContextGetHeapSize(ScriptContextRef ctx);

// sourceURL and startingLineNumber name the script in its error messages; a
// this object given runs the script with it.
ScriptValueRef ScriptEvaluateScript(ScriptContextRef ctx, ScriptStringRef script, ScriptObjectRef thisObject,
                                    ScriptStringRef sourceURL, int startingLineNumber, ScriptValueRef* exception);
bool ScriptCheckScriptSyntax(ScriptContextRef ctx, ScriptStringRef script, ScriptStringRef sourceURL,
                             int startingLineNumber, ScriptValueRef* exception);
void ScriptGarbageCollect(ScriptContextRef ctx);

// Handles made while a scope lives end with it, unless protected: for a caller that
// evaluates or calls again and again outside any callback.
class ScriptHandleScope {
public:
    explicit ScriptHandleScope(ScriptContextRef ctx);
    ~ScriptHandleScope();
    ScriptHandleScope(const ScriptHandleScope&) = delete;
    ScriptHandleScope& operator=(const ScriptHandleScope&) = delete;

private:
    ScriptContextRef _ctx;
};

// The engine's own handle on a context, for the bindings in this folder's neighbours.
struct duk_hthread;
duk_hthread* ScriptContextEngine(ScriptContextRef ctx);
ScriptContextRef ScriptContextFromEngine(duk_hthread* duk);
// A handle on the value on top of the engine's stack (popped), and the value of a handle pushed.
ScriptValueRef ScriptValueTakeFromEngine(ScriptContextRef ctx);
void ScriptValuePushToEngine(ScriptContextRef ctx, ScriptValueRef value);
// Calls what the engine's stack holds (function, receiver, nargs arguments) under the
// context's budget, leaving nothing; false, with the error's text, when it threw.
bool ScriptEngineCallMethod(ScriptContextRef ctx, int nargs, std::string* error);
