/*
 * Tries method signatures and invocations against TCallee, a small class entered in the shared
 * registry so that its selectors can be looked up and sent. Signatures come both from written type
 * strings and from the encoding the runtime gives for a method. The invocation tests then check
 * object lifetime, index bounds and the stored result. A test that looks up or sends to TCallee's
 * methods calls registerTestClasses first.
 */
#include "platform/core/OBInvocation.h"

#include "platform/core/OBMethodSignature.h"
#include "platform/core/OBRuntime.h"

#include <gtest/gtest.h>

#include <mutex>

namespace {

class TCallee : public OBObject {
public:
    std::vector<std::string> heard;
    void take_context(OBObject* image, OBObject* context) {
        heard.push_back(obClassNameOf(image) + "+" + obClassNameOf(context));
    }
    int64_t add_to(int64_t a, int64_t b) { return a + b; }
    static void obRegister(OBRegistry& r) {
        r.def<TCallee, OBObject>("TCallee")
            .exposed("take:context:", &TCallee::take_context)
            .exposed("add:to:", &TCallee::add_to);
    }
};

}  // namespace

namespace {
// The registry outlives a single test, so call_once keeps TCallee from being defined again by the
// next one.
void registerTestClasses() {
    static std::once_flag once;
    std::call_once(once, [] {
        TCallee::obRegister(OBRegistry::shared());
    });
}
}  // namespace


TEST(OBMethodSignature, ReadsTypeStrings) {
    registerTestClasses();
    struct Case {
        const char* types;
        uint64_t count;
        const char* returnType;
        const char* last;
    };
    // The count takes in target and selector but not the return type: "v@:@@Q" gives 5. Offset
    // digits are skipped, a nested struct is one argument, and a quoted class name stays with its
    // "@".
    const Case cases[] = {
        {"v@:", 2, "v", ":"},
        {"v@:@@Q", 5, "v", "Q"},
        {"@24@0:8@16", 3, "@", "@"},
        {"{GFSize=dd}@:{GFRect={GFPoint=dd}{GFSize=dd}}", 3, "{GFSize=dd}", "{GFRect={GFPoint=dd}{GFSize=dd}}"},
        {"v@:@\"UXView\"^v@?r*", 6, "v", "r*"},
    };
    for (const auto& c : cases) {
        auto sig = OBMethodSignature::signatureWithObjCTypes(c.types);
        ASSERT_TRUE(sig) << c.types;
        EXPECT_EQ(sig->numberOfArguments(), c.count) << c.types;
        EXPECT_EQ(sig->methodReturnType(), c.returnType) << c.types;
        EXPECT_EQ(sig->getArgumentTypeAtIndex(c.count - 1), c.last) << c.types;
    }
    // These fail for a missing return type, target or selector, an unclosed brace and an unclosed
    // quote.
    for (const char* bad : {"", "v", "v@", "{GFSize=dd@:", "v@:\"x"})
        EXPECT_FALSE(OBMethodSignature::signatureWithObjCTypes(bad)) << bad;
    EXPECT_THROW(OBMethodSignature::signatureWithObjCTypes("v@:")->getArgumentTypeAtIndex(2), OBException);
}

TEST(OBMethodSignature, ComesFromTheMethodsOwnEncoding) {
    registerTestClasses();
    auto callee = make<TCallee>();
    auto sig = obMethodSignatureForSelector(callee.get(), obSel("add:to:"));
    ASSERT_TRUE(sig);
    // The int64_t result and parameters each encode as q, with the target and selector between
    // them.
    EXPECT_EQ(sig->typeString(), "q@:qq");
    EXPECT_FALSE(obMethodSignatureForSelector(callee.get(), obSel("nothing")));
}

TEST(OBInvocation, KeepsItsArgumentsUntilItRuns) {
    registerTestClasses();
    auto callee = make<TCallee>();
    Ref<OBInvocation> call =
        OBInvocation::invocationWithMethodSignature(obMethodSignatureForSelector(callee.get(), obSel("take:context:")).get());
    call->setTarget(callee.get());
    call->setSelector(obSel("take:context:"));
    Weak<OBObject> image;
    {
        auto kept = make<TCallee>();
        image = kept;
        call->setArgument_atIndex(OBValue(kept), 2);
        call->setArgument_atIndex(OBValue(make<TCallee>()), 3);
        call->retainArguments();
    }
    // The local reference ended with the block, so the argument stored in the invocation is what
    // holds the object.
    EXPECT_FALSE(image.expired());
    call->invoke();
    EXPECT_EQ(callee->heard, (std::vector<std::string>{"TCallee+TCallee"}));
    EXPECT_TRUE(call->argumentsRetained());
    // Two parameters make four arguments, so 3 is the last valid index.
    EXPECT_THROW(call->setArgument_atIndex(OBValue(1), 4), OBException);
}

TEST(OBInvocation, KeepsTheResult) {
    registerTestClasses();
    auto callee = make<TCallee>();
    auto call = OBInvocation::invocationWithMethodSignature(OBMethodSignature::signatureWithObjCTypes("q@:qq").get());
    call->setSelector(obSel("add:to:"));
    call->setArgument_atIndex(OBValue(int64_t(2)), 2);
    call->setArgument_atIndex(OBValue(int64_t(40)), 3);
    call->invoke();  // no target: nothing happens
    EXPECT_TRUE(call->returnValue().isNull());
    // The target serves this send alone and is not stored in the invocation.
    call->invokeWithTarget(callee.get());
    EXPECT_EQ(call->returnValue().longLongValue(), 42);
    EXPECT_EQ(call->getArgument_atIndex(1).string(), "add:to:");
}
