// The discovery prompt against the loopback store: shown once for a signed-in
// account, never without one or for another prompt, kept pending on failure.
#include "vendord/purchases/ShowServerPromptOperation.h"

#include "platform/core/OBDate.h"
#include "platform/frameworks/tradewell/VSDevice.h"
#include "vendord/purchases/SideStoreTestFixture.h"

namespace {

constexpr std::string_view kPrompt = VSDevicePromptIdentifierAutomaticDownloadsAvailable;

class ShowServerPromptOperationTest : public SideStoreTest {
protected:
    void SetUp() override {
        SideStoreTest::SetUp();
        VSDevice::currentDevice()->setPromptWithIdentifier_needsDisplay(kPrompt, true);
        VSDevice::currentDevice()->setLastPromptAttemptDate_forPromptWithIdentifier(0, kPrompt);
    }
    Ref<ShowServerPromptOperation> show(std::string_view identifier = kPrompt) {
        auto operation = ShowServerPromptOperation::initWithPromptIdentifier(std::string(identifier));
        operation->start();
        return operation;
    }
    size_t prompts() { return store->state()["extras"]["prompts"].array().size(); }
};

TEST_F(ShowServerPromptOperationTest, TheDiscoveryPromptIsShownOnceForASignedInAccount) {
    start();
    signIn();
    auto first = show();
    ASSERT_TRUE(first->success()) << (first->error() ? first->error()->description() : "");
    ASSERT_EQ(prompts(), 1u);
    EXPECT_FALSE(store->state()["extras"]["prompts"][0]["guid"].stringValue().empty());
    EXPECT_FALSE(header(requestsFor("/store/discovery-prompt")[0], "VSHTTPHeaderXToken").empty());
    EXPECT_FALSE(VSDevice::currentDevice()->promptNeedsDisplay(kPrompt));
    EXPECT_TRUE(show()->success());
    EXPECT_EQ(prompts(), 1u);
}

TEST_F(ShowServerPromptOperationTest, WithoutAnAccountOrForAnotherPromptNothingIsAskedAndAnAttemptIsKept) {
    start();
    for (std::string_view identifier : {kPrompt, std::string_view("SomeOtherPrompt")}) {
        auto operation = show(identifier);
        EXPECT_TRUE(operation->success()) << identifier;
        EXPECT_GT(VSDevice::currentDevice()->lastPromptAttemptDate(identifier), 0) << identifier;
    }
    EXPECT_EQ(prompts(), 0u);
}

TEST_F(ShowServerPromptOperationTest, AFailedShowingStaysPendingAndWaitsItsIntervalBeforeTheNextTry) {
    start();
    signIn();
    ASSERT_TRUE(store->addFault(R"({"path": "/store/discovery-prompt", "status": 500})"));
    EXPECT_FALSE(show()->success());
    EXPECT_GT(VSDevice::currentDevice()->lastPromptAttemptDate(kPrompt), 0);
    EXPECT_TRUE(show()->success());  // within the interval: not asked
    EXPECT_EQ(prompts(), 0u);
    OBDate::setNowForTesting(OBDate::now().dateByAddingTimeInterval(VSDevicePromptRetryInterval + 1));
    EXPECT_TRUE(show()->success());
    EXPECT_EQ(prompts(), 1u);
    EXPECT_FALSE(VSDevice::currentDevice()->promptNeedsDisplay(kPrompt));
}

}  // namespace
