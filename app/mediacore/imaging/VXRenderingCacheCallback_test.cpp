/*
 * Checks delivery to targets that answer both messages, one or neither, and that the two protocols
 * can be looked up by name. The targets are runtime classes that record what reaches them; they
 * are registered on first use, so registerTargets has to run before one is made.
 */
#include "app/mediacore/imaging/VXRenderingCacheCallback.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXImage.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

namespace {
// Answers both messages: only the one with the page may be heard.
class TBothTarget : public OBObject, public VXRenderingCacheCallback {
public:
    std::vector<std::string> heard;
    void renderingCacheCallbackImage_context(UXImage*, OBObject*) override { heard.push_back("plain"); }
    // Comparing the context with this shows that the pointer arrives unchanged: page 12, sent with
    // the target as its own context, is recorded as "self 12".
    void renderingCacheCallbackImage_context_pageNumber(UXImage*, OBObject* context, uint64_t page) override {
        heard.push_back((context == this ? "self " : "other ") + std::to_string(page));
    }
};
class TPlainTarget : public OBObject, public VXRenderingCacheCallback {
public:
    int calls = 0;
    void renderingCacheCallbackImage_context(UXImage*, OBObject*) override { ++calls; }
};

void registerTargets() {
    // The registry is shared by the whole process and either test may run first or alone, so the
    // two classes are defined on the first call only.
    static std::once_flag once;
    std::call_once(once, [] {
        OBRegistry::shared()
            .def<TBothTarget, OBObject>("TRenderingCallbackBoth")
            .adopts("VXRenderingCacheCallback")
            .exposed("renderingCacheCallbackImage:context:", &TBothTarget::renderingCacheCallbackImage_context)
            .exposed("renderingCacheCallbackImage:context:pageNumber:",
                     &TBothTarget::renderingCacheCallbackImage_context_pageNumber);
        OBRegistry::shared()
            .def<TPlainTarget, OBObject>("TRenderingCallbackPlain")
            .adopts("VXRenderingCacheCallback")
            .exposed("renderingCacheCallbackImage:context:", &TPlainTarget::renderingCacheCallbackImage_context);
    });
}
}  // namespace

TEST(VXRenderingCacheCallback, PrefersTheMessageWithThePageAndSkipsTargetsThatAnswerNeither) {
    registerTargets();
    Ref<TBothTarget> both = make<TBothTarget>();
    Ref<TPlainTarget> plain = make<TPlainTarget>();
    Ref<OBObject> neither = make<OBObject>();
    VXRenderingCacheDeliver(both.get(), nullptr, both.get(), 12);
    VXRenderingCacheDeliver(plain.get(), nullptr, both.get(), 12);
    // A target answering neither message and a null one have nothing to record; they pass when the
    // call simply returns.
    VXRenderingCacheDeliver(neither.get(), nullptr, both.get(), 12);
    VXRenderingCacheDeliver(nullptr, nullptr, both.get(), 12);
    EXPECT_EQ(both->heard, std::vector<std::string>{"self 12"});
    EXPECT_EQ(plain->calls, 1);
}

TEST(VXRenderingCacheCallback, BothProtocolsAreKnownToTheRuntime) {
    registerTargets();
    // registerTargets defines only classes, so the protocols found here come from the registration
    // beside the delivery function.
    EXPECT_TRUE(OBRegistry::shared().protocolNamed("VXRenderingCacheCallback"));
    EXPECT_TRUE(OBRegistry::shared().protocolNamed("VXThumbnailRenderingCache"));
}
