/*
 * Runs the object functions against a live script context, checking both what native code sees and
 * what script sees. A small native class with getters, a setter, functions and a finalizer is
 * shared by the class test, with its state in a double that the test owns and a global counter of
 * finalised objects. Other tests make functions from callbacks to check arguments and handle
 * lifetimes. Most results are compared as text through scriptText.
 */
#include "platform/web/script/ScriptTestSupport.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Puts a value on the global object, where script sees it as a variable. The attributes take
// effect only if the name is new there, so tests use it before any script has set the same name.
void setGlobal(ScriptContextRef ctx, const char* name, ScriptValueRef value, ScriptPropertyAttributes attributes) {
    ScriptStringRef key = ScriptStringCreateWithUTF8CString(name);
    ScriptObjectSetProperty(ctx, ScriptContextGetGlobalObject(ctx), key, value, attributes, nullptr);
    ScriptStringRelease(key);
}

// A class like the page object the book pages get: a read-only version, two functions.
int finalized = 0;
ScriptValueRef versionGetter(ScriptContextRef ctx, ScriptObjectRef, ScriptStringRef, ScriptValueRef*) {
    ScriptStringRef s = ScriptStringCreate("5.2");
    ScriptValueRef v = ScriptValueMakeString(ctx, s);
    ScriptStringRelease(s);
    return v;
}
// Starts from the double in the receiver's private data and adds the arguments, so the result
// shows that receiver, private data and arguments all arrived. It reads the pointer unchecked and
// needs an object made with non-null data.
ScriptValueRef add(ScriptContextRef ctx, ScriptObjectRef, ScriptObjectRef self, size_t count, const ScriptValueRef args[],
                   ScriptValueRef*) {
    double sum = *static_cast<double*>(ScriptObjectGetPrivate(self));
    for (size_t i = 0; i < count; ++i) sum += ScriptValueToNumber(ctx, args[i], nullptr);
    return ScriptValueMakeNumber(ctx, sum);
}
// Fails the way a callback should: the error goes in the exception slot and the result is null.
// The trampoline then throws it in script.
ScriptValueRef refuse(ScriptContextRef ctx, ScriptObjectRef, ScriptObjectRef, size_t, const ScriptValueRef[],
                      ScriptValueRef* exception) {
    ScriptStringRef message = ScriptStringCreate("refused by native code");
    *exception = ScriptObjectMakeError(ctx, message);
    ScriptStringRelease(message);
    return nullptr;
}
// A read-write value kept in the object's private data.
ScriptValueRef baseGetter(ScriptContextRef ctx, ScriptObjectRef self, ScriptStringRef, ScriptValueRef*) {
    return ScriptValueMakeNumber(ctx, *static_cast<double*>(ScriptObjectGetPrivate(self)));
}
bool baseSetter(ScriptContextRef ctx, ScriptObjectRef self, ScriptStringRef, ScriptValueRef value, ScriptValueRef*) {
    *static_cast<double*>(ScriptObjectGetPrivate(self)) = ScriptValueToNumber(ctx, value, nullptr);
    return true;
}
// Adds 1 only when the private pointer can still be read from the dying object, so the count
// checks that as well as the call itself.
void finalize(ScriptObjectRef object) { finalized += ScriptObjectGetPrivate(object) != nullptr; }

// Both tables end with an entry whose name is null, as they carry no length.
const ScriptStaticValue kValues[] = {
    {"version", versionGetter, nullptr, kScriptPropertyAttributeReadOnly | kScriptPropertyAttributeDontDelete},
    {"base", baseGetter, baseSetter, kScriptPropertyAttributeDontDelete},
    {nullptr, nullptr, nullptr, 0}};
const ScriptStaticFunction kFunctions[] = {
    {"add", add, kScriptPropertyAttributeReadOnly | kScriptPropertyAttributeDontDelete},
    {"refuse", refuse, kScriptPropertyAttributeReadOnly | kScriptPropertyAttributeDontDelete},
    {nullptr, nullptr, 0}};

// The caller owns the class reference returned and must release it; objects made from the class
// hold their own.
ScriptClassRef makePageClass() {
    ScriptClassDefinition definition = kScriptClassDefinitionEmpty;
    definition.className = "Page";
    definition.staticValues = kValues;
    definition.staticFunctions = kFunctions;
    definition.finalize = finalize;
    return ScriptClassCreate(&definition);
}

}  // namespace

TEST(ScriptObject, AttributeBitsHoldAgainstPageScript) {
    struct Case { ScriptPropertyAttributes attributes; const char* script; const char* expected; };
    // Each script tries to break its own attribute. Without bits, the delete works and typeof
    // gives "undefined"; with ReadOnly the assignment to 2 is ignored and 1 remains; with
    // DontDelete the new value 3 survives the delete.
    const Case cases[] = {
        {kScriptPropertyAttributeNone, "p = 2; delete p; typeof p", "undefined"},
        {kScriptPropertyAttributeReadOnly, "p = 2; p", "1"},
        {kScriptPropertyAttributeDontDelete, "p = 3; delete p; p", "3"},
        {kScriptPropertyAttributeDontEnum, "var seen = []; for (var k in this) seen.push(k); seen.indexOf('p')", "-1"},
        {kScriptPropertyAttributeReadOnly | kScriptPropertyAttributeDontDelete, "p = 2; delete p; p", "1"},
    };
    for (const Case& c : cases) {
        // A fresh context for each case, so a "p" made with other attributes cannot linger.
        ScriptTestContext ctx;
        setGlobal(ctx, "p", ScriptValueMakeNumber(ctx, 1), c.attributes);
        EXPECT_EQ(scriptText(ctx, scriptEval(ctx, c.script)), c.expected) << c.script;
        // A value that none of the cases uses, so a call that answered true without writing the
        // bits would be noticed.
        ScriptPropertyAttributes read = 99;
        ScriptStringRef name = ScriptStringCreate("p");
        // In the first case the script has deleted the property, so there are no attributes to
        // read.
        if (std::string(c.expected) != "undefined") {
            ASSERT_TRUE(ScriptObjectGetPropertyAttributes(ctx, ScriptContextGetGlobalObject(ctx), name, &read));
            EXPECT_EQ(read, c.attributes);
        }
        ScriptStringRelease(name);
    }
}

TEST(ScriptObject, NativeDeleteAndSetRespectTheBitsToo) {
    ScriptTestContext ctx;
    setGlobal(ctx, "fixed", ScriptValueMakeNumber(ctx, 7), kScriptPropertyAttributeReadOnly | kScriptPropertyAttributeDontDelete);
    ScriptStringRef name = ScriptStringCreate("fixed");
    ScriptObjectRef global = ScriptContextGetGlobalObject(ctx);
    EXPECT_FALSE(ScriptObjectDeleteProperty(ctx, global, name, nullptr));
    // The attributes of 0 passed here must not loosen the existing property; the 7 stays and the 9
    // is dropped.
    ScriptObjectSetProperty(ctx, global, name, ScriptValueMakeNumber(ctx, 9), 0, nullptr);
    EXPECT_EQ(scriptText(ctx, ScriptObjectGetProperty(ctx, global, name, nullptr)), "7");
    ScriptStringRelease(name);
}

// Follows one native object from creation to finalisation: reads, writes, calls, errors, class
// checks, and the single finalize call when its context goes.
TEST(ScriptObject, ClassObjectsAnswerThroughTheirCallbacksAndAreFinalised) {
    finalized = 0;
    ScriptClassRef cls = makePageClass();
    {
        // The inner block ends the context before the count is checked. The double is declared
        // later and so goes first, which is fine only because finalize compares the pointer and
        // does not read through it.
        ScriptTestContext ctx;
        double base = 10;
        ScriptObjectRef page = ScriptObjectMake(ctx, cls, &base);
        setGlobal(ctx, "Page", page, kScriptPropertyAttributeReadOnly | kScriptPropertyAttributeDontDelete);
        EXPECT_EQ(scriptText(ctx, scriptEval(ctx, "Page.version")), "5.2");
        // The script is not strict, so the assignment and the delete fail quietly and the getter
        // answers as before.
        EXPECT_EQ(scriptText(ctx, scriptEval(ctx, "Page.version = 'x'; delete Page.version; Page.version")), "5.2");
        // The private 10 plus 1, 2 and 3.
        EXPECT_EQ(scriptText(ctx, scriptEval(ctx, "Page.add(1, 2, 3)")), "16");
        // The setter writes 20 through the private pointer, so add gives 21 and the native
        // variable below has changed too.
        EXPECT_EQ(scriptText(ctx, scriptEval(ctx, "Page.base = 20; Page.add(1)")), "21");
        EXPECT_EQ(base, 20);
        EXPECT_EQ(scriptText(ctx, scriptEval(ctx, "Page.base = 10; Page.base")), "10");
        EXPECT_EQ(scriptText(ctx, scriptEval(ctx, "try { Page.refuse(); 'no' } catch (e) { e.message }")), "refused by native code");
        EXPECT_TRUE(ScriptValueIsObjectOfClass(ctx, page, cls));
        // A plain object has no class pointer at all, so it matches no class.
        EXPECT_FALSE(ScriptValueIsObjectOfClass(ctx, ScriptObjectMake(ctx, nullptr, nullptr), cls));
        for (int i = 0; i < 1000; ++i) scriptEval(ctx, "Page.add(1)");  // callbacks' handles end with them
    }
    // Exactly one: the plain object made above has no finalizer of ours, and the page object must
    // not be finalised twice.
    EXPECT_EQ(finalized, 1);
    ScriptClassRelease(cls);
}

TEST(ScriptObject, FunctionsAreCalledAndConstructed) {
    ScriptTestContext ctx;
    // The parentheses make the text an expression, so evaluating it gives the function itself.
    ScriptObjectRef pair = (ScriptObjectRef)scriptEval(ctx, "(function Pair(a, b) { this.a = a; this.b = b; })");
    ScriptObjectRef join = (ScriptObjectRef)scriptEval(ctx, "(function (sep) { return this.a + sep + this.b; })");
    ASSERT_TRUE(ScriptObjectIsFunction(ctx, pair));
    EXPECT_FALSE(ScriptObjectIsFunction(ctx, ScriptObjectMake(ctx, nullptr, nullptr)));
    ScriptValueRef args[] = {ScriptValueMakeNumber(ctx, 1), ScriptValueMakeNumber(ctx, 2)};
    ScriptObjectRef made = ScriptObjectCallAsConstructor(ctx, pair, 2, args, nullptr);
    ScriptStringRef dash = ScriptStringCreate("-");
    ScriptValueRef sep[] = {ScriptValueMakeString(ctx, dash)};
    // The constructed object is the receiver: its a of 1, the separator, and its b of 2 join to
    // "1-2".
    EXPECT_EQ(scriptText(ctx, ScriptObjectCallAsFunction(ctx, join, made, 1, sep, nullptr)), "1-2");
    ScriptStringRelease(dash);
    ScriptValueRef exception = nullptr;
    // With no receiver and no arguments, the call only throws. The result must be null and the
    // error must be in the exception slot.
    EXPECT_EQ(ScriptObjectCallAsFunction(ctx, (ScriptObjectRef)scriptEval(ctx, "(function () { throw new TypeError('t'); })"),
                                         nullptr, 0, nullptr, &exception),
              nullptr);
    EXPECT_EQ(scriptText(ctx, exception), "TypeError: t");
    std::vector<std::string> names = ScriptObjectCopyPropertyNames(ctx, made);
    // The constructor's own assignments, in the order made; the prototype's "constructor" property
    // is not enumerable and stays out.
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b"}));
}

// A callback's own arguments must not get in the way of the values it asks about.
ScriptValueRef describeArguments(ScriptContextRef ctx, ScriptObjectRef, ScriptObjectRef, size_t count,
                                 const ScriptValueRef args[], ScriptValueRef*) {
    // The key and the global object are looked up while the callback's arguments lie on the
    // engine's stack, so a function that mixed up stack positions would read an argument instead.
    ScriptStringRef key = ScriptStringCreate("marker");
    ScriptObjectRef global = ScriptContextGetGlobalObject(ctx);
    // Uses the first and last arguments, so it must be called with at least one. std::to_string
    // writes a double with six decimals.
    const std::string text = std::to_string(ScriptValueToNumber(ctx, args[count - 1], nullptr)) + " " +
                             scriptText(ctx, ScriptObjectGetProperty(ctx, global, key, nullptr)) + " " +
                             (ScriptObjectHasProperty(ctx, global, key) ? "has" : "lacks") + " " +
                             (ScriptValueIsEqual(ctx, args[0], args[count - 1], nullptr) ? "equal" : "differ");
    ScriptStringRelease(key);
    ScriptStringRef answer = ScriptStringCreate(text);
    ScriptValueRef value = ScriptValueMakeString(ctx, answer);
    ScriptStringRelease(answer);
    return value;
}

TEST(ScriptObject, NativeCallsInsideACallbackReachTheirOwnValues) {
    ScriptTestContext ctx;
    ScriptStringRef name = ScriptStringCreate("describe");
    setGlobal(ctx, "describe", ScriptObjectMakeFunctionWithCallback(ctx, name, describeArguments), 0);
    ScriptStringRelease(name);
    scriptEval(ctx, "var marker = 'here'");
    // The last argument '42' converts to 42.000000, the marker is found by value and by name, and
    // the empty object does not equal '42'.
    EXPECT_EQ(scriptText(ctx, scriptEval(ctx, "describe({}, 'x', '42')")), "42.000000 here has differ");
}

TEST(ScriptObject, JSONBothWays) {
    ScriptTestContext ctx;
    ScriptStringRef json = ScriptStringCreate("{\"a\":[1,true,null],\"b\":\"x\"}");
    ScriptValueRef value = ScriptValueMakeFromJSONString(ctx, json);
    ASSERT_TRUE(ScriptValueIsObject(ctx, value));
    ScriptStringRef back = ScriptValueCreateJSONString(ctx, value, 0, nullptr);
    // Indent 0 writes no extra spaces, and the keys keep their order, so the text must come back
    // exactly.
    EXPECT_EQ(ScriptStringUTF8(back), ScriptStringUTF8(json));
    ScriptStringRelease(back);
    ScriptStringRelease(json);
    ScriptStringRef bad = ScriptStringCreate("{a:");
    // Text that does not parse gives a null pointer, which differs from a handle to the script
    // value null.
    EXPECT_EQ(ScriptValueMakeFromJSONString(ctx, bad), nullptr);
    ScriptStringRelease(bad);
    ScriptValueRef exception = nullptr;
    // An object that contains itself cannot be written as JSON; the engine throws, and the error
    // must reach the exception slot.
    EXPECT_EQ(ScriptValueCreateJSONString(ctx, scriptEval(ctx, "var o = {}; o.o = o; o"), 0, &exception), nullptr);
    EXPECT_NE(exception, nullptr);
}

TEST(ScriptObject, ProtectedHandlesOutliveTheirCallback) {
    ScriptTestContext ctx;
    // Static, so the lambda can use it without a capture; only a lambda without captures converts
    // to a plain callback pointer.
    static ScriptValueRef kept = nullptr;
    auto keep = [](ScriptContextRef c, ScriptObjectRef, ScriptObjectRef, size_t count, const ScriptValueRef args[],
                   ScriptValueRef*) -> ScriptValueRef {
        // The later calls pass no arguments and must leave the kept handle alone.
        if (count) {
            kept = args[0];
            ScriptValueProtect(c, kept);
        }
        return nullptr;
    };
    ScriptStringRef name = ScriptStringCreate("keep");
    setGlobal(ctx, "keep", ScriptObjectMakeFunctionWithCallback(ctx, name, keep), 0);
    ScriptStringRelease(name);
    // The first call keeps its argument; the 50 after it open and close scopes of their own,
    // giving an unprotected handle ample chance to be reused before it is read below.
    scriptEval(ctx, "keep({label: 'held'}); for (var i = 0; i < 50; ++i) keep.call(null); ");
    ScriptGarbageCollect(ctx);
    ScriptStringRef label = ScriptStringCreate("label");
    EXPECT_EQ(scriptText(ctx, ScriptObjectGetProperty(ctx, (ScriptObjectRef)kept, label, nullptr)), "held");
    ScriptStringRelease(label);
    ScriptValueUnprotect(ctx, kept);
}

// Runs the same load twice and compares heap sizes after each. The first round lets the handle
// table grow to its working size, so growth in the second would mean that objects stayed alive.
TEST(ScriptObject, HandlesOfAScopeEndWithItUnlessProtected) {
    ScriptTestContext ctx;
    ScriptGarbageCollect(ctx);
    ScriptValueRef kept = nullptr;
    {
        ScriptHandleScope scope(ctx);
        for (int i = 0; i < 2000; ++i) scriptEval(ctx, "({big: new Array(100).join('x')})");
        kept = scriptEval(ctx, "({label: 'kept'})");
        // Protected while the scope is still open; the handle must then stay usable after the
        // block, until the unprotect at the end.
        ScriptValueProtect(ctx, kept);
    }
    ScriptGarbageCollect(ctx);
    // Measured after a collection, as is the second size, so garbage not yet collected does not
    // blur the comparison. The margin of 65,536 bytes over 2000 objects is about 32 bytes each.
    const size_t afterScope = ScriptContextGetHeapSize(ctx);
    {
        ScriptHandleScope scope(ctx);
        for (int i = 0; i < 2000; ++i) scriptEval(ctx, "({big: new Array(100).join('x')})");
    }
    ScriptGarbageCollect(ctx);
    // The second round's objects went with their handles; only the handle table's slots may remain.
    EXPECT_LT(ScriptContextGetHeapSize(ctx), afterScope + 64 * 1024);
    ScriptStringRef label = ScriptStringCreate("label");
    EXPECT_EQ(scriptText(ctx, ScriptObjectGetProperty(ctx, (ScriptObjectRef)kept, label, nullptr)), "kept");
    ScriptStringRelease(label);
    ScriptValueUnprotect(ctx, kept);
}
