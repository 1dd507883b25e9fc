// The client context's metrics controller: made once, handed over later on the main queue, adjustable by a
// subclass of the context, and refusing events it cannot post. Posting itself is tested with Shopface's
// metrics against the loopback store program.
#include "platform/frameworks/storeui/scriptkit/VKUIMetricsController.h"

#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/storeui/scriptkit/VKUIClientContext.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

namespace {
// A context that names the app in its metrics, as the app's own does.
class TMetricsContext : public VKUIClientContext {
public:
    void impl_getDefault(std::function<void(VKUIMetricsController*)> completion) {
        obSendSuper<void>(this, obClassOf<VKUIClientContext>(), OB_SEL("getDefaultMetricsControllerWithCompletionBlock:"),
                          std::function<void(VKUIMetricsController*)>([completion](VKUIMetricsController* metrics) {
                              metrics->setApplicationIdentifier("com.example.reader");
                              completion(metrics);
                          }));
    }
    TMetricsContext() = default;
};

OBClass* contextClass() {
    static OBClass* cls = [] {
        return OBRegistry::shared()
            .def<TMetricsContext, VKUIClientContext>("TMetricsContext")
            .factory([] { return Ref<OBObject>(adopt(new TMetricsContext())); })
            .dispatched("getDefaultMetricsControllerWithCompletionBlock:", &TMetricsContext::impl_getDefault)
            .cls();
    }();
    return cls;
}
}  // namespace

TEST(VKUIMetricsController, TheContextsControllerIsMadeOnceAndHandedOverLater) {
    OBTemporaryDeviceRoot root;
    Ref<VKUIClientContext> context = VKUIClientContext::makeWithClass(contextClass(), {{"clientIdentifier", OBValue("reader")}});
    ASSERT_TRUE(context);
    std::vector<Ref<VKUIMetricsController>> handed;
    auto take = [&](VKUIMetricsController* m) { handed.push_back(Ref(m)); };
    context->getDefaultMetricsControllerWithCompletionBlock(take);
    EXPECT_TRUE(handed.empty()) << "later, on the main queue";
    context->getDefaultMetricsControllerWithCompletionBlock(take);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return handed.size() == 2; }));
    EXPECT_EQ(handed[0], handed[1]);
    EXPECT_EQ(handed[0]->applicationIdentifier(), "com.example.reader") << "the subclass adjusted it";

    // Events it cannot post are refused at once.
    OBDictionary huge{{"blob", OBValue(std::string(VKUIMetricsController::kMaximumEventBytes + 1, 'x'))}};
    EXPECT_FALSE(handed[0]->recordEvent_completion(huge));
    Ref<VKUIMetricsController> orphan = handed[0];
    handed.clear();
    context = nullptr;
    EXPECT_FALSE(orphan->recordEvent_completion({{"eventType", OBValue("click")}})) << "its context is gone";
    EXPECT_EQ(orphan->pendingCount(), 0u);
}
