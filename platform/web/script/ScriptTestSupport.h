/*
 * Helpers that own the script objects a test needs, so that a test handles plain std::string and
 * values.
 */
#pragma once
// For the script API's tests: a context for the test's life, string forms, evaluation.
#include "platform/web/script/Script.h"
#include <string>

struct ScriptTestContext {
    ScriptGlobalContextRef ctx = ScriptGlobalContextCreate(nullptr);
    ~ScriptTestContext() { ScriptGlobalContextRelease(ctx); }
    operator ScriptContextRef() const { return ctx; }
};

inline std::string scriptText(ScriptContextRef ctx, ScriptValueRef value) {
    ScriptStringRef s = ScriptValueToStringCopy(ctx, value, nullptr);
    // Copied before the release, since the reference points into s. When the conversion throws, s
    // is null and the answer is empty text.
    std::string answer = ScriptStringUTF8(s);
    ScriptStringRelease(s);
    return answer;
}

inline ScriptValueRef scriptEval(ScriptContextRef ctx, const std::string& source, ScriptValueRef* exception = nullptr,
                                 const char* url = nullptr, int line = 1) {
    ScriptStringRef script = ScriptStringCreate(source);
    ScriptStringRef name = url ? ScriptStringCreateWithUTF8CString(url) : nullptr;
    ScriptValueRef value = ScriptEvaluateScript(ctx, script, nullptr, name, line, exception);
    ScriptStringRelease(script);
    // Without a url, name is null, which ScriptStringRelease ignores. Both strings belong to this
    // function and are released whether or not the script threw.
    ScriptStringRelease(name);
    return value;
}
