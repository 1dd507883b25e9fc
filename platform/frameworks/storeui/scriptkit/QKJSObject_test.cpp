// Native objects in the script store's context: only what an export protocol
// declares is reachable from script, calls and properties carry values both
// ways, and the object calls back into methods script gave it.
#include "platform/frameworks/storeui/scriptkit/QKJSObject.h"

#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/storeui/scriptkit/QKAppContext.h"

#include <gtest/gtest.h>

namespace {

// The exported object under test. Its protocol declares four methods, while secret() is registered
// on the class alone, so the tests can tell being registered from being exported.
class TGreeter : public QKJSObject {
public:
    static Ref<TGreeter> make(QKAppContext* context) { return makeWithAppContext<TGreeter>(context); }
    std::string greet(const std::string& who) { return "hello " + who; }
    std::string name() const { return "greeter"; }
    int64_t sum(const OBValue& numbers) {
        int64_t total = 0;
        // The script's array arrives as one OBValue, so [1, 2, 39] is added up here as 1 + 2 + 39
        // = 42.
        for (const OBValue& n : numbers.array()) total += n.longLongValue();
        return total;
    }
    std::string secret() const { return "not for script"; }
    // Calls back into script from inside script's call, with arguments of its own.
    OBValue relay(const std::string& method) { return invokeMethod_withArguments(method, {OBValue("from native"), OBValue(int64_t(2))}); }
    // Makes script read greeter.name without a call; the other exported methods take an argument
    // and are functions whatever this answers.
    bool exportsAsProperty(const std::string& selector) const override { return selector == "name"; }
    static void obRegister(OBRegistry& r) {
        // Inheriting the marker is what lets exports() pick this protocol up; without it script
        // would see an object with no members.
        r.protocol("TGreeterExport")
            .inherits(QKJSExportProtocol)
            .required<std::string(const std::string&)>("greet:")
            .required<std::string()>("name")
            .required<int64_t(const OBValue&)>("sum:")
            .required<OBValue(const std::string&)>("relay:");
        // The selectors here must match those of the protocol, since a declared method the object
        // does not answer is left out of the exports.
        r.def<TGreeter, QKJSObject>("TGreeter")
            .exposed("greet:", &TGreeter::greet)
            .exposed("name", &TGreeter::name)
            .exposed("sum:", &TGreeter::sum)
            .exposed("relay:", &TGreeter::relay)
            .exposed("secret", &TGreeter::secret)
            .adopts("TGreeterExport");
    }

private:
    TGreeter() = default;
    friend class QKJSObject;
};

void registerGreeter() {
    // SetUp runs before each test, but the static's initialiser runs once per process, so the
    // class is registered a single time.
    static bool once = (TGreeter::obRegister(OBRegistry::shared()), true);
    (void)once;
}

// Gives each test a new context with one greeter in it, under the global name "greeter".
class QKJSObjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerGreeter();
        greeter = TGreeter::make(context.get());
        context->setObject_forKey(OBValue(Ref<OBObject>(greeter)), "greeter");
    }
    // The test that invalidates its context itself comes through here as well, so invalidate() has
    // to bear a second call.
    void TearDown() override { context->invalidate(); }
    // Runs script that is expected to succeed. A failure is recorded with the script and its
    // error, and null is returned so that the test goes on.
    OBValue run(const std::string& script) {
        std::string error;
        std::optional<OBValue> v = context->evaluateScript(script, "test.js", &error);
        EXPECT_TRUE(v) << script << ": " << error;
        return v.value_or(OBValue());
    }
    // Built with the fixture, so it is ready when SetUp makes the greeter from it.
    Ref<QKAppContext> context = QKAppContext::make();
    Ref<TGreeter> greeter;
};

}  // namespace

TEST_F(QKJSObjectTest, ScriptSeesOnlyTheExportProtocol) {
    struct Case {
        const char* script;
        OBValue expected;
    };
    // A null expectation marks the script that must throw: there greet is called on a plain object
    // that wraps nothing native.
    const Case cases[] = {
        {"greeter.greet('reader')", OBValue("hello reader")},
        {"greeter.name", OBValue("greeter")},
        {"greeter.sum([1, 2, 39])", OBValue(int64_t(42))},
        {"typeof greeter.secret", OBValue("undefined")},
        {"typeof greeter.appContext", OBValue("undefined")},
        {"typeof greeter.invokeMethodWithArguments", OBValue("undefined")},
        {"Object.keys(greeter).sort().join(',')", OBValue("greet,name,relay,sum")},
        {"greeter.greet.call({}, 'x') === undefined", OBValue()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        if (c.expected.isNull()) {
            std::string error;
            EXPECT_FALSE(context->evaluateScript(c.script, "test.js", &error)) << "a call on no native object throws";
            EXPECT_NE(error.find("not a native object"), std::string::npos) << error;
        } else {
            EXPECT_EQ(run(c.script).description(), c.expected.description());
        }
    }
    EXPECT_EQ(QKJSObject::scriptNameForSelector("openContentId::"), "openContentId");
    EXPECT_EQ(QKJSObject::scriptNameForSelector("show:animated:"), "showAnimated");
}

TEST_F(QKJSObjectTest, TheObjectCallsBackIntoWhatScriptGaveIt) {
    // Covers both directions: 41 goes out as n, and the returned object comes back as a dictionary
    // with count 42 and a nested array.
    run("greeter.onPing = function (n, who) { return {count: n + 1, who: who, tags: ['a', 'b']}; };");
    OBValue answer = greeter->invokeMethod_withArguments("onPing", {OBValue(int64_t(41)), OBValue("reader")});
    EXPECT_EQ(answer["count"], OBValue(int64_t(42)));
    EXPECT_EQ(answer["who"], OBValue("reader"));
    EXPECT_EQ(answer["tags"], OBValue(OBArray{OBValue("a"), OBValue("b")}));
    EXPECT_TRUE(greeter->invokeMethod_withArguments("onNothing", {}).isNull()) << "no such method";
    run("greeter.onThrow = function () { throw new Error('boom'); };");
    EXPECT_TRUE(greeter->invokeMethod_withArguments("onThrow", {}).isNull());
    // The same wrapper every time the object crosses over.
    context->setObject_forKey(OBValue(Ref<OBObject>(greeter)), "again");
    // Strict equality holds because wrapperFor() keeps one wrapper per object; a second wrapper
    // would also lack the onPing put on the first.
    EXPECT_EQ(run("again === greeter"), OBValue(true));
}

TEST_F(QKJSObjectTest, BlocksRunLaterOnTheMainQueueAndNotAfterInvalidation) {
    std::vector<int> ran;
    context->evaluate_completionBlock([&](QKAppContext* c) {
        ran.push_back(1);
        // Null is passed for the error text, so evaluateScript() has to accept a caller that does
        // not want it.
        c->evaluateScript("greeter.onTheme = function () { return 'dark'; };", "t.js", nullptr);
    }, [&] { ran.push_back(2); });
    EXPECT_TRUE(ran.empty());
    OBTestPump::drain();
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    EXPECT_EQ(greeter->invokeMethod_withArguments("onTheme", {}), OBValue("dark"));
    // This block is still queued when the context is invalidated. The drain below must not run it,
    // so ran keeps its two entries.
    context->evaluate_completionBlock([&](QKAppContext*) { ran.push_back(3); }, nullptr);
    context->invalidate();
    OBTestPump::drain();
    EXPECT_EQ(ran.size(), 2u);
    EXPECT_TRUE(greeter->invokeMethod_withArguments("onTheme", {}).isNull());
}

TEST_F(QKJSObjectTest, ValuesAreBoundedAndScriptTimeIsBudgeted) {
    // A cycle stops at the depth bound instead of recursing for ever.
    OBValue cyclic = run("var o = {}; o.self = o; o");
    int depth = 0;
    for (const OBValue* v = &cyclic; v->isDictionary(); v = &(*v)["self"]) ++depth;
    // The outermost object is at depth 0 and the last one kept at depth 32, which makes 33
    // dictionaries; what "self" holds after that is no dictionary.
    EXPECT_EQ(depth, QKAppContext::kMaximumValueDepth + 1);
    // The limit counts for each outermost call, so every script below starts with a fresh 0.1
    // seconds.
    context->setTimeLimit(0.1);
    std::string error;
    EXPECT_FALSE(context->evaluateScript("for (;;) {}", "spin.js", &error));
    EXPECT_NE(error.find("timeout"), std::string::npos) << error;
    // One builtin call walking a sparse array of 10^9 is budgeted too, and so is a regexp backtracking.
    for (const char* walk : {"var a = []; a.length = 1e9; a.indexOf(1)", "/(a+)+$/.test(new Array(62).join('a') + '!')"}) {
        error.clear();
        EXPECT_FALSE(context->evaluateScript(walk, "walk.js", &error)) << walk;
        EXPECT_NE(error.find("timeout"), std::string::npos) << error;
    }
    // A timeout ends the call, not the context: ordinary script still runs afterwards.
    EXPECT_EQ(run("[1, 2, 3].indexOf(3)"), OBValue(int64_t(2)));
}

TEST_F(QKJSObjectTest, ANativeCallCallsBackIntoScript) {
    run("greeter.onRelay = function (text, n) { return text + ':' + (n + 1) + ':' + greeter.greet('again'); };"
        "greeter.onFail = function () { throw new Error('no'); };");
    // relay() passes "from native" and 2, so onRelay gives "from native:3:hello again"; the sum of
    // 1 and 2 adds the last 3.
    EXPECT_EQ(run("greeter.relay('onRelay') + ' / ' + greeter.sum([1, 2])"), OBValue("from native:3:hello again / 3"));
    EXPECT_EQ(run("String(greeter.relay('onFail')) + ' ' + greeter.greet('after')"), OBValue("null hello after"))
        << "a failure inside the callback stays there";
    EXPECT_EQ(run("String(greeter.relay('missing'))"), OBValue("null"));
    // Script that keeps calling back through the object ends, bounded, and the context goes on.
    run("var depth = 0; greeter.onDeep = function () { depth++; greeter.relay('onDeep'); return depth; };");
    // The outermost relay is the first native call, so one call-back fewer than the bound.
    EXPECT_EQ(run("greeter.relay('onDeep')"), OBValue(int64_t(QKAppContext::kMaximumNativeCallDepth - 1)));
    // The script's depth is read after the inner calls have returned, so each level of onDeep
    // gives the final 31. The native depth has to be back at zero here for greet to be called.
    EXPECT_EQ(run("greeter.greet('still')"), OBValue("hello still"));
}
