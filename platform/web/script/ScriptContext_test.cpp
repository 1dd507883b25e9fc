#include "platform/web/script/Script.h"
#include "platform/dispatch/OBClock.h"
#include <gtest/gtest.h>
#include <string>

namespace {

struct Context {
    ScriptGlobalContextRef ctx = ScriptGlobalContextCreate(nullptr);
    ~Context() { ScriptGlobalContextRelease(ctx); }
    operator ScriptContextRef() const { return ctx; }
};

std::string text(ScriptContextRef ctx, ScriptValueRef value) {
    ScriptStringRef s = ScriptValueToStringCopy(ctx, value, nullptr);
    std::string answer = ScriptStringUTF8(s);
    ScriptStringRelease(s);
    return answer;
}

ScriptValueRef eval(ScriptContextRef ctx, const std::string& source, ScriptValueRef* exception = nullptr,
                    const char* url = nullptr, int line = 1) {
    ScriptStringRef script = ScriptStringCreate(source);
    ScriptStringRef name = url ? ScriptStringCreateWithUTF8CString(url) : nullptr;
    ScriptValueRef value = ScriptEvaluateScript(ctx, script, nullptr, name, line, exception);
    ScriptStringRelease(script);
    ScriptStringRelease(name);
    return value;
}

}  // namespace

TEST(ScriptContext, EvaluatesAndReportsErrorsWithTheirSourceAndLine) {
    Context c;
    EXPECT_EQ(text(c, eval(c, "[1, 2, 3].map(function (x) { return x * 2; }).join(',')")), "2,4,6");
    ScriptValueRef exception = nullptr;
    EXPECT_EQ(eval(c, "\n\nnoSuchThing();", &exception, "book://chapter.js", 10), nullptr);
    ASSERT_NE(exception, nullptr);
    EXPECT_NE(text(c, exception).find("ReferenceError"), std::string::npos);
    ScriptStringRef lineName = ScriptStringCreate("lineNumber");
    EXPECT_EQ(ScriptValueToNumber(c, ScriptObjectGetProperty(c, (ScriptObjectRef)exception, lineName, nullptr), nullptr), 12);
    ScriptStringRelease(lineName);
    ScriptStringRef fileName = ScriptStringCreate("fileName");
    EXPECT_EQ(text(c, ScriptObjectGetProperty(c, (ScriptObjectRef)exception, fileName, nullptr)), "book://chapter.js");
    ScriptStringRelease(fileName);
}

TEST(ScriptContext, AnEndlessScriptIsStoppedAndTheContextGoesOn) {
    Context c;
    ScriptContextSetTimeLimit(c, 0.05);
    ScriptValueRef exception = nullptr;
    // Script cannot swallow the stop: the error keeps coming until the call has unwound.
    EXPECT_EQ(eval(c, "for (;;) { try { while (true) {} } catch (e) {} }", &exception), nullptr);
    ASSERT_NE(exception, nullptr);
    EXPECT_NE(text(c, exception).find("timeout"), std::string::npos);
    EXPECT_EQ(text(c, eval(c, "1 + 1")), "2");
}

TEST(ScriptContext, TheHeapCapFailsTheCallAndTheContextGoesOn) {
    Context c;
    ScriptContextSetHeapLimit(c, 8 * 1024 * 1024);
    ScriptValueRef exception = nullptr;
    EXPECT_EQ(eval(c, "var a = []; for (var i = 0; ; ++i) a.push('x' + i + new Array(64).join('y'));", &exception), nullptr);
    ASSERT_NE(exception, nullptr);
    EXPECT_LE(ScriptContextGetHeapSize(c), size_t(8 * 1024 * 1024));
    eval(c, "a = null;");
    ScriptGarbageCollect(c);
    EXPECT_EQ(text(c, eval(c, "'still ' + 'here'")), "still here");
}

TEST(ScriptContext, DateNowReadsTheDispatchClock) {
    OBClock::shared().useManualTime(0);
    Context c;
    EXPECT_EQ(text(c, eval(c, "Date.now()")), "978307200000");
    OBClock::shared().advance(1.5);
    EXPECT_EQ(text(c, eval(c, "new Date().getTime()")), "978307201500");
    OBClock::shared().useRealTime();
}

TEST(ScriptContext, SyntaxIsCheckedWithoutRunning) {
    Context c;
    ScriptStringRef good = ScriptStringCreate("ran = true;");
    ScriptStringRef bad = ScriptStringCreate("function (");
    ScriptValueRef exception = nullptr;
    EXPECT_TRUE(ScriptCheckScriptSyntax(c, good, nullptr, 1, nullptr));
    EXPECT_FALSE(ScriptCheckScriptSyntax(c, bad, nullptr, 1, &exception));
    EXPECT_NE(text(c, exception).find("SyntaxError"), std::string::npos);
    EXPECT_EQ(text(c, eval(c, "typeof ran")), "undefined");
    ScriptStringRelease(good);
    ScriptStringRelease(bad);
}
