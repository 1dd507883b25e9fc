#include "platform/web/script/ScriptTestSupport.h"
#include "platform/dispatch/OBClock.h"
#include <gtest/gtest.h>
#include <chrono>
#include <string>
#include <utility>

TEST(ScriptContext, EvaluatesAndReportsErrorsWithTheirSourceAndLine) {
    ScriptTestContext c;
    EXPECT_EQ(scriptText(c, scriptEval(c, "[1, 2, 3].map(function (x) { return x * 2; }).join(',')")), "2,4,6");
    ScriptValueRef exception = nullptr;
    EXPECT_EQ(scriptEval(c, "\n\nnoSuchThing();", &exception, "book://chapter.js", 10), nullptr);
    ASSERT_NE(exception, nullptr);
    EXPECT_NE(scriptText(c, exception).find("ReferenceError"), std::string::npos);
    ScriptStringRef lineName = ScriptStringCreate("lineNumber");
    EXPECT_EQ(ScriptValueToNumber(c, ScriptObjectGetProperty(c, (ScriptObjectRef)exception, lineName, nullptr), nullptr), 12);
    ScriptStringRelease(lineName);
    ScriptStringRef fileName = ScriptStringCreate("fileName");
    EXPECT_EQ(scriptText(c, ScriptObjectGetProperty(c, (ScriptObjectRef)exception, fileName, nullptr)), "book://chapter.js");
    ScriptStringRelease(fileName);
}

TEST(ScriptContext, AnEndlessScriptIsStoppedAndTheContextGoesOn) {
    ScriptTestContext c;
    ScriptContextSetTimeLimit(c, 0.05);
    ScriptValueRef exception = nullptr;
    // Script cannot swallow the stop: the error keeps coming until the call has unwound.
    EXPECT_EQ(scriptEval(c, "for (;;) { try { while (true) {} } catch (e) {} }", &exception), nullptr);
    ASSERT_NE(exception, nullptr);
    EXPECT_NE(scriptText(c, exception).find("timeout"), std::string::npos);
    EXPECT_EQ(scriptText(c, scriptEval(c, "1 + 1")), "2");
}

// A loop of a few instructions that each call a costly builtin reaches few interrupts of a
// fixed interval: the interval adapts, so the budget holds whatever the script calls, also in a
// second call of the same context (whatever the first left of the counter).
TEST(ScriptContext, TheBudgetHoldsAcrossCostlyBuiltins) {
    ScriptTestContext c;
    ScriptContextSetTimeLimit(c, 0.2);
    for (int round = 0; round < 2; ++round) {
        const auto start = std::chrono::steady_clock::now();
        ScriptValueRef exception = nullptr;
        EXPECT_EQ(scriptEval(c, "while (1) { new Array(100000).join('x'); }", &exception), nullptr);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        ASSERT_NE(exception, nullptr);
        EXPECT_NE(scriptText(c, exception).find("timeout"), std::string::npos);
        EXPECT_LT(took.count(), 5.0);  // a guard against a hang, not a measure: it stops near 0.2 s
    }
    EXPECT_EQ(scriptText(c, scriptEval(c, "1 + 1")), "2");
}

TEST(ScriptContext, TheHeapCapFailsTheCallAndTheContextGoesOn) {
    ScriptTestContext c;
    ScriptContextSetHeapLimit(c, 8 * 1024 * 1024);
    ScriptValueRef exception = nullptr;
    EXPECT_EQ(scriptEval(c, "var a = []; for (var i = 0; ; ++i) a.push('x' + i + new Array(64).join('y'));", &exception), nullptr);
    ASSERT_NE(exception, nullptr);
    EXPECT_LE(ScriptContextGetHeapSize(c), size_t(8 * 1024 * 1024));
    scriptEval(c, "a = null;");
    ScriptGarbageCollect(c);
    EXPECT_EQ(scriptText(c, scriptEval(c, "'still ' + 'here'")), "still here");
}

TEST(ScriptContext, DateNowReadsTheDispatchClock) {
    OBClock::shared().useManualTime(0);
    ScriptTestContext c;
    EXPECT_EQ(scriptText(c, scriptEval(c, "Date.now()")), "978307200000");
    OBClock::shared().advance(1.5);
    EXPECT_EQ(scriptText(c, scriptEval(c, "new Date().getTime()")), "978307201500");
    OBClock::shared().useRealTime();
}

TEST(ScriptContext, SyntaxIsCheckedWithoutRunning) {
    ScriptTestContext c;
    ScriptStringRef good = ScriptStringCreate("ran = true;");
    ScriptStringRef bad = ScriptStringCreate("function (");
    ScriptValueRef exception = nullptr;
    EXPECT_TRUE(ScriptCheckScriptSyntax(c, good, nullptr, 1, nullptr));
    EXPECT_FALSE(ScriptCheckScriptSyntax(c, bad, nullptr, 1, &exception));
    EXPECT_NE(scriptText(c, exception).find("SyntaxError"), std::string::npos);
    EXPECT_EQ(scriptText(c, scriptEval(c, "typeof ran")), "undefined");
    ScriptStringRelease(good);
    ScriptStringRelease(bad);
}

namespace {

// Runs the script under a budget of `limit` seconds; answers its error's text and the seconds it took.
std::pair<std::string, double> runUnderBudget(ScriptContextRef c, const std::string& source, double limit) {
    ScriptContextSetTimeLimit(c, limit);
    const auto start = std::chrono::steady_clock::now();
    ScriptValueRef exception = nullptr;
    ScriptValueRef value = scriptEval(c, source, &exception);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    return {value ? "no error: " + scriptText(c, value) : scriptText(c, exception), took.count()};
}

}  // namespace

// One builtin call may walk a length of 2^32 over a sparse array, or a regular expression
// backtrack for hours, without a single instruction between: the budget holds inside them.
TEST(ScriptContext, TheBudgetHoldsInsideOneBuiltinCall) {
    ScriptTestContext c;
    const char* walks[] = {
        "var a = []; a.length = 1e9; a.indexOf(1)",
        "var a = []; a.length = 1e9; a.lastIndexOf(1)",
        "new Array(1 << 24).join('x')",
        "var a = []; a.length = 4e9; a.join()",
        "var a = []; a.length = 1e9; a.reverse()",
        "var a = [3, 1, 2]; a.length = 1e9; a.sort()",
        "var a = []; a.length = 1e9; a.forEach(function () {})",
        "var a = []; a.length = 1e9; a.reduce(function (x) { return x; }, 0)",
        "var a = []; a.length = 1e9; [].concat(a).length",
        "var a = []; a.length = 1e9; a.slice(0).length",
        "var a = []; a.length = 1e9; a.splice(0, 1e9 - 1).length",
        "var a = []; a.length = 1e9; a.unshift(0)",
        "var a = []; a.length = 1e9; JSON.stringify(a).length",
        "var o = {length: 1e9}; Array.prototype.indexOf.call(o, 1)",
        "/(a+)+$/.test(new Array(62).join('a') + '!')",
        "(new Array(40).join('a') + '!').replace(/^(a|aa)+$/, 'x')",
    };
    for (const char* walk : walks) {
        const auto [error, took] = runUnderBudget(c, walk, 0.3);
        EXPECT_NE(error.find("timeout"), std::string::npos) << walk << ": " << error;
        EXPECT_LT(took, 10.0) << walk;  // a guard against a hang, not a measure: it stops near 0.3 s
    }
    // What these builtins do on ordinary arrays and patterns is untouched.
    const auto [ordinary, took] = runUnderBudget(c,
        "var a = []; for (var i = 0; i < 20000; ++i) a.push(i % 1000);"
        "var s = a.slice().sort(function (x, y) { return x - y; });"
        "[a.indexOf(999), a.lastIndexOf(0), a.join('').length, s[19999], JSON.stringify(a).length,"
        " /(a+)+$/.test('aaaa'), 'x-y-z'.replace(/-/g, '+'), a.reverse()[0]].join(' ')",
        60.0);
    EXPECT_EQ(ordinary, "no error: 999 19000 57800 999 77801 true x+y+z 999");
    EXPECT_EQ(scriptText(c, scriptEval(c, "1 + 1")), "2");
}
