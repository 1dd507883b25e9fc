/*
 * Follows messages sent to a proxy through each stage of forwarding: to a target while one is set,
 * otherwise through a signature and an invocation, and to an exception when there is no signature.
 * A relay class plays the proxy and an echo class the target, with the relay's log showing which
 * path a send took. Each test registers both classes before using them.
 */
#include "platform/core/OBProxy.h"

#include "platform/core/OBInvocation.h"
#include "platform/core/OBMethodSignature.h"
#include "platform/core/OBRuntime.h"

#include <gtest/gtest.h>

#include <mutex>

namespace {

class TEcho : public OBObject {
public:
    int twice(int n) { return 2 * n; }
    std::string greet(const std::string& who) { return "hello " + who; }
    static void obRegister(OBRegistry& r) {
        r.def<TEcho, OBObject>("TEcho").exposed("twice:", &TEcho::twice).exposed("greet:", &TEcho::greet);
    }
};

// Passes messages to a target while it is set; records what it swallowed otherwise.
class TRelay : public OBProxy {
public:
    Ref<OBObject> target;
    std::vector<std::string> swallowed;

    Ref<OBObject> forwardingTargetForSelector(OBSel) { return target; }
    // In "i@:i" the first letter is the int result, followed by the receiver, the selector and one
    // int argument; "*@:" returns a C string and takes no argument. A null answer ends forwarding,
    // which the test for unknown selectors relies on.
    Ref<OBMethodSignature> methodSignatureForSelector(OBSel sel) {
        if (sel.name() == "twice:") return OBMethodSignature::signatureWithObjCTypes("i@:i");
        if (sel.name() == "title" || sel.name() == "subtitle") return OBMethodSignature::signatureWithObjCTypes("*@:");
        return nullptr;
    }
    void forwardInvocation(OBInvocation* invocation) {
        if (const std::string name = invocation->selector().name(); name == "title" || name == "subtitle") {
            // Made afresh for each send: nothing else holds the text.
            invocation->setReturnValue(OBValue(std::string(kTitleLength, name[0])));
            return;
        }
        // Arguments 0 and 1 are the receiver and the selector, so the first one passed by the
        // caller is at index 2. Sending "twice:" with 5 logs "twice: 5".
        swallowed.push_back(invocation->selector().name() + " " + invocation->getArgument_atIndex(2).description());
        invocation->setReturnValue(OBValue(-1));
    }
    // Long enough for the text to need a heap block instead of fitting in a string's inline
    // buffer, so a result that outlived its text would point into freed memory.
    static constexpr size_t kTitleLength = 200;
    bool respondsToSelector(OBSel sel) { return sel.name() == "twice:"; }
    static void obRegister(OBRegistry& r) {
        r.def<TRelay, OBProxy>("TRelay")
            .exposed("forwardingTargetForSelector:", &TRelay::forwardingTargetForSelector)
            .exposed("methodSignatureForSelector:", &TRelay::methodSignatureForSelector)
            .exposed("forwardInvocation:", &TRelay::forwardInvocation)
            .exposed("respondsToSelector:", &TRelay::respondsToSelector);
    }
};

}  // namespace

namespace {
void registerTestClasses() {
    static std::once_flag once;
    // Every test calls this and the registry is shared, so the flag lets the tests run in any
    // order, or alone, with a single registration.
    std::call_once(once, [] {
        TEcho::obRegister(OBRegistry::shared());
        TRelay::obRegister(OBRegistry::shared());
    });
}
}  // namespace


TEST(OBProxy, HasNoBehaviourOfItsOwn) {
    registerTestClasses();
    const OBClass* cls = obClassNamed("OBProxy");
    ASSERT_NE(cls, nullptr);
    EXPECT_EQ(cls->superclass(), nullptr);
    EXPECT_EQ(cls->lookupMethod(obSel("description")), nullptr);
}

TEST(OBProxy, ForwardingTargetTakesTypedAndBoxedSends) {
    registerTestClasses();
    auto relay = make<TRelay>();
    // With a target set, both the typed and the boxed sends must reach the echo object. The empty
    // log at the end proves that no invocation was forwarded on the way.
    relay->target = make<TEcho>();
    EXPECT_EQ(obSend<int>(relay.get(), obSel("twice:"), 21), 42);
    EXPECT_EQ(obSend<std::string>(relay.get(), obSel("greet:"), std::string("you")), "hello you");
    EXPECT_EQ(obPerformSelector(relay.get(), obSel("twice:"), OBValue(4)).longLongValue(), 8);
    EXPECT_TRUE(relay->swallowed.empty());
}

TEST(OBProxy, WithoutTargetTheInvocationIsForwardedAndItsResultComesBack) {
    registerTestClasses();
    auto relay = make<TRelay>();
    // The target is null here, so the send falls through to forwardInvocation:. The result is -1,
    // not the 10 that the echo object would give, which shows whose answer came back.
    EXPECT_EQ(obSend<int>(relay.get(), obSel("twice:"), 5), -1);
    EXPECT_EQ(obPerformSelector(relay.get(), obSel("twice:"), OBValue(6)).longLongValue(), -1);
    EXPECT_EQ(relay->swallowed, (std::vector<std::string>{"twice: 5", "twice: 6"}));
}

TEST(OBProxy, AForwardedTextResultStaysReadableAfterTheSendAsTheReceiversOwnText) {
    registerTestClasses();
    auto relay = make<TRelay>();
    const std::string title(TRelay::kTitleLength, 't'), subtitle(TRelay::kTitleLength, 's');
    const std::string_view view = obSend<std::string_view>(relay.get(), obSel("title"));
    // This second send happens before the first result is read, so the title must also survive a
    // later send to the same relay.
    const char* chars = obSend<const char*>(relay.get(), obSel("subtitle"));
    // Blocks of the text's size, taken now, would land on a freed text.
    std::vector<std::string> churn(64, std::string(TRelay::kTitleLength, 'x'));
    EXPECT_EQ(view, title);
    ASSERT_NE(chars, nullptr);
    // Building the view from a bare pointer measures up to the terminating zero, so this checks
    // the length as well as the characters.
    EXPECT_EQ(std::string_view(chars), subtitle);
}

TEST(OBProxy, NoSignatureRaisesAsAnUnknownSelector) {
    registerTestClasses();
    auto relay = make<TRelay>();
    try {
        obSend<std::string>(relay.get(), obSel("greet:"), std::string("x"));
        // Reached only if the send returns normally; without it a missing exception would let the
        // test pass.
        FAIL() << "expected an exception";
    } catch (const OBException& e) {
        EXPECT_EQ(e.name(), "OBInvalidArgumentException");
        EXPECT_NE(e.reason().find("unrecognized selector"), std::string::npos);
    }
    // A plain object has no forwarding at all.
    EXPECT_THROW(obSend<int>(make<TEcho>().get(), obSel("thrice:"), 1), OBException);
}

TEST(OBProxy, RespondsToSelectorAsksTheProxy) {
    registerTestClasses();
    auto relay = make<TRelay>();
    EXPECT_TRUE(obRespondsToSelector(relay.get(), obSel("twice:")));
    // The relay's own respondsToSelector: says no to this name, so the yes cannot come from that
    // answer alone; the method is registered on the class.
    EXPECT_TRUE(obRespondsToSelector(relay.get(), obSel("forwardInvocation:")));
    EXPECT_FALSE(obRespondsToSelector(relay.get(), obSel("greet:")));
}
