/*
 * Checks the conversion of property-list values to script values and back, then the small helpers
 * that read, set and call script properties. Each test builds its own script context, so globals
 * set by one script are not seen by another test. Inputs for the script side come from evaluated
 * source text. Results going into script are compared as JSON, and results coming out are compared
 * as OBValue.
 */
#include "app/reader/webutil/FoliansScriptUtilities.h"

#include "platform/core/OBURL.h"
#include "platform/web/script/Script.h"
#include <gtest/gtest.h>

namespace {

// Owns one global context for the length of a test. Values returned by eval belong to that
// context, so they are used only while it lives.
class Context {
public:
    Context() : _ctx(ScriptGlobalContextCreate(nullptr)) {}
    ~Context() { ScriptGlobalContextRelease(_ctx); }
    ScriptContextRef get() const { return _ctx; }
    // The source string is released as soon as the script has run. A thrown exception fails the
    // test with the script's text, but does not stop it, so the caller still goes on with whatever
    // came back.
    ScriptValueRef eval(const std::string& script) {
        ScriptStringRef text = ScriptStringCreate(script);
        ScriptValueRef exception = nullptr;
        ScriptValueRef value = ScriptEvaluateScript(_ctx, text, nullptr, nullptr, 0, &exception);
        ScriptStringRelease(text);
        EXPECT_FALSE(exception) << script;
        return value;
    }
    // A value with no JSON form gives "(none)", so a comparison fails with readable text instead
    // of using a null string.
    std::string json(ScriptValueRef value) {
        ScriptStringRef text = ScriptValueCreateJSONString(_ctx, value, 0, nullptr);
        std::string out = text ? ScriptStringUTF8(text) : "(none)";
        if (text) ScriptStringRelease(text);
        return out;
    }

private:
    ScriptGlobalContextRef _ctx;
};

// Wraps "leaf" in the given number of arrays: nested(2) is [["leaf"]], and nested(0) is the bare
// string.
OBValue nested(int levels) {
    OBValue value = OBValue("leaf");
    for (int i = 0; i < levels; ++i) value = OBValue(OBArray{value});
    return value;
}

}  // namespace

TEST(FoliansScriptUtilities, PropertyListsBecomeScriptValues) {
    Context c;
    struct Case { OBValue value; const char* json; };
    const Case cases[] = {
        {OBValue::array({"a", "b", "c"}), "[\"a\",\"b\",\"c\"]"},
        {OBValue::dictionary({{"n", 1.5}, {"t", true}, {"z", nullptr}}), "{\"n\":1.5,\"t\":true,\"z\":null}"},
        {OBValue(OBURL::URLWithString_relativeToURL("b.xhtml", OBURL::URLWithString("folians://K/OPS/a.xhtml"))),
         "\"folians://K/OPS/b.xhtml\""},
        {OBValue::array({"x", OBValue(OBDate()), 2}), "[\"x\",null,2]"},  // the date is left out: a hole
        {nested(5), "[[[[[\"leaf\"]]]]]"},
        {nested(6), "[[[[[]]]]]"},  // the sixth container is past the depth and left out
    };
    for (const Case& c2 : cases) EXPECT_EQ(c.json(ScriptValueRefFromOBType(c.get(), c2.value)), c2.json);
    // On its own, a value that cannot be converted gives a null pointer; the hole seen above
    // appears only when it sits inside an array.
    EXPECT_EQ(ScriptValueRefFromOBType(c.get(), OBValue(OBDate())), nullptr);
    EXPECT_EQ(ScriptValueRefFromOBType(c.get(), OBValue(OBData::fromString("x"))), nullptr);
    EXPECT_EQ(ScriptValueRefFromOBType(nullptr, OBValue("x")), nullptr);
    // An array of exactly the maximum number of elements is already refused as a whole, not cut
    // short.
    EXPECT_EQ(ScriptValueRefFromOBType(c.get(), OBValue(OBArray(FLScriptConversionMaximumValues, OBValue(1)))), nullptr);
}

TEST(FoliansScriptUtilities, ScriptValuesBecomePropertyLists) {
    Context c;
    // In an array undefined is dropped and null is kept as an empty value, so three script
    // elements become two and later ones move down.
    EXPECT_EQ(OBTypeCreateFromScriptValueRef(c.get(), c.eval("[1, undefined, null]")), OBValue(OBArray{OBValue(1.0), OBValue()}));
    // In an object both undefined and null lose their key, unlike null in an array.
    EXPECT_EQ(OBTypeCreateFromScriptValueRef(c.get(), c.eval("({a: 's', b: false, u: undefined, n: null})")),
              OBValue::dictionary({{"a", "s"}, {"b", false}}));
    EXPECT_FALSE(OBTypeCreateFromScriptValueRef(c.get(), c.eval("undefined")));
    EXPECT_FALSE(OBTypeCreateFromScriptValueRef(c.get(), c.eval("null")));
    // Past the depth the inner object is left out.
    std::optional<OBValue> deep = OBTypeCreateFromScriptValueRef(c.get(), c.eval("({a:{a:{a:{a:{a:{a:{a:{a:{a:{a:{a:{a:1}}}}}}}}}}}})"));
    ASSERT_TRUE(deep);
    int levels = 0;
    // Every step enters the next dictionary's "a". Eleven kept objects give ten steps, and the
    // walk ends at the innermost one, which is empty because its child was left out.
    for (const OBValue* v = &*deep; v->isDictionary() && v->dictionary().contains("a"); v = &v->dictionary()["a"]) ++levels;
    EXPECT_EQ(levels, 10);  // objects nest at depths 0 to 10
}

TEST(FoliansScriptUtilities, CyclesAndHugeValuesAreRefused) {
    Context c;
    // An object met again inside itself is left out, however many ways it is reached.
    std::optional<OBValue> cyclic = OBTypeCreateFromScriptValueRef(
        c.get(), c.eval("var o = {name: 'o'}; for (var i = 0; i < 50; i++) o['k' + i] = o; o.list = [o, 1]; o"));
    ASSERT_TRUE(cyclic);
    // The fifty direct references to o lose their keys, while the one inside the list becomes an
    // empty value and keeps its place before the 1.
    EXPECT_EQ(*cyclic, OBValue::dictionary({{"name", "o"}, {"list", OBValue(OBArray{OBValue(), OBValue(1.0)})}}));
    // A shared child reached many ways at every level costs more than the budget: none.
    EXPECT_FALSE(OBTypeCreateFromScriptValueRef(
        c.get(), c.eval("var t = 1; for (var d = 0; d < 9; d++) { var n = {}; for (var j = 0; j < 10; j++) n['c' + j] = t; t = n; } t")));
    // A sparse array claiming four billion elements ends at the budget instead of reading them all.
    EXPECT_FALSE(OBTypeCreateFromScriptValueRef(c.get(), c.eval("var a = []; a.length = 4294967295; a")));
}

TEST(FoliansScriptUtilities, PropertyHelpersAndCalls) {
    Context c;
    ScriptObjectRef global = ScriptContextGetGlobalObject(c.get());
    // A top-level var becomes a property of the global object, which is how the next lookup finds
    // it.
    c.eval("var obj = {x: 3, f: function(a) { return this.x + a; }, notFn: 4, boom: function() { throw new Error('no'); }}");
    ScriptObjectRef obj = ScriptObjectGetPropertyWithUTF8CStringAsObject(c.get(), global, "obj", nullptr);
    ASSERT_TRUE(obj);
    ScriptValueRef two = ScriptValueMakeNumber(c.get(), 2);
    // The function reads this.x, so 3 + 2 = 5 also shows that obj was passed as the receiver.
    EXPECT_EQ(ScriptValueToNumber(c.get(), CallJSObjectFunctionIfItExists(c.get(), obj, "f", 1, &two, nullptr), nullptr), 5);
    EXPECT_EQ(CallJSObjectFunctionIfItExists(c.get(), obj, "notFn", 0, nullptr, nullptr), nullptr);
    EXPECT_EQ(CallJSObjectFunctionIfItExists(c.get(), obj, "missing", 0, nullptr, nullptr), nullptr);
    ScriptValueRef exception = nullptr;
    // An error thrown by the called function is handed back through the last argument.
    CallJSObjectFunctionIfItExists(c.get(), obj, "boom", 0, nullptr, &exception);
    EXPECT_TRUE(exception);
    // The property exists but holds the number 3, and the AsObject form gives null for anything
    // that is not an object.
    EXPECT_EQ(ScriptObjectGetPropertyWithUTF8CStringAsObject(c.get(), obj, "x", nullptr), nullptr);
    // A null object reads as the script value undefined, not as a null pointer.
    EXPECT_TRUE(ScriptValueIsUndefined(c.get(), ScriptObjectGetPropertyWithUTF8CString(c.get(), nullptr, "x", nullptr)));
    EXPECT_TRUE(ScriptValueIsUndefined(c.get(), ScriptValueGetPropertyWithUTF8CString(c.get(), nullptr, "x", nullptr)));
    EXPECT_EQ(ScriptValueToNumber(c.get(), ScriptValueGetPropertyWithUTF8CString(c.get(), obj, "x", nullptr), nullptr), 3);
    ScriptObjectSetPropertyWithOBString(c.get(), obj, "y", ScriptValueMakeStringFromUTF8CString(c.get(), "é"),
                                        kScriptPropertyAttributeReadOnly, nullptr);
    // Outside strict mode, writing to a read-only property is ignored without an exception, so
    // eval passes and the old value must still be there.
    c.eval("obj.y = 'changed'");
    EXPECT_EQ(OBStringCreateFromScriptString(c.get(), c.eval("obj.y")), std::optional<std::string>("é"));
    EXPECT_EQ(ScriptGetDocumentElement(c.get(), nullptr), nullptr);  // no document here
    EXPECT_TRUE(ScriptValueIsArray(c.get(), _JSArrayMake(c.get(), nullptr)));
    // Takes the array constructor away for the rest of this context, so the real-array check has
    // to come first. The helper must then still give a plain object.
    c.eval("Array = undefined");
    ScriptObjectRef plain = _JSArrayMake(c.get(), nullptr);
    EXPECT_TRUE(plain && !ScriptValueIsArray(c.get(), plain));
    EXPECT_EQ(_JSArrayMake(nullptr, nullptr), nullptr);
    EXPECT_FALSE(OBStringCreateFromScriptString(nullptr, two));
}
