// Buys against the scripted store daemon: an answered purchase posts finished,
// one answered with an error or refused by the daemon posts failed, each once.
#include "platform/frameworks/storeui/VUPurchaseManager.h"

#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/storeui/VUNotifications.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSPurchaseResponse.h"
#include "platform/frameworks/tradewell/testing/VSScriptedDaemon.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

namespace {

// Runs a purchase manager against a scripted daemon under a manually driven clock, and records
// both outcome notifications in heard, so a test can count posts as well as read them.
class VUPurchaseManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The clock must not run ahead while the pump waits, or the manager's 60-second timeout
        // could post a failure before the scripted answer arrives.
        OBClock::shared().setAdvancesWhenIdle(false);
        daemon = VSScriptedDaemon::makeServingMessages({101, 107});
        ASSERT_TRUE(daemon);
        daemon->answer(101, {{"0", true}});
        daemon->ignore(107);
        // No object filter is given, so a post about the wrong purchase is also recorded and
        // breaks the count of one.
        for (auto name : {VUPurchaseFinishedNotification, VUPurchaseFailedNotification})
            tokens.push_back(OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
                name, nullptr, nullptr, [this](OBNotification* n) { heard.emplace_back(n->name(), n->object(), n->userInfo()); }));
        manager->setTimeoutInterval(60);
    }
    // The observer blocks capture this, so they have to be removed before the fixture goes away.
    void TearDown() override {
        for (auto& t : tokens) OBNotificationCenter::defaultCenter()->removeObserver(t.get());
        daemon->stop();
    }
    // Plays the daemon's side of a finished purchase. The download identifier is put straight into
    // the encoding, and only when there is no error. ASSERT_TRUE leaves just this helper, so after
    // a failed push the caller goes on and fails at its own wait.
    void answer(VSPurchase* purchase, Ref<OBError> error) {
        auto response = VSPurchaseResponse::make();
        response->setPurchase(Ref<VSPurchase>(purchase));
        if (error) response->setError(error);
        OBValue encoding = response->copyWyreEncoding();
        if (!error) encoding.set("downloadIdentifiers", OBArray{int64_t(500000001)});
        // The same encoding goes out twice in one message, which is what puts the "each once"
        // claim to the test.
        ASSERT_TRUE(daemon->push(0, {{"0", OBArray{encoding, encoding}}}));
    }
    // The object is a plain pointer used for identity only; the test's own Ref keeps the purchase
    // alive for the comparison.
    struct Heard {
        Heard(std::string n, OBObject* o, OBDictionary i) : name(std::move(n)), object(o), info(std::move(i)) {}
        std::string name;
        OBObject* object;
        OBDictionary info;
    };

    OBTemporaryDeviceRoot root;
    OBManualClockScope manual;
    Ref<VSScriptedDaemon> daemon;
    Ref<VUPurchaseManager> manager = VUPurchaseManager::make();
    std::vector<Ref<OBObject>> tokens;
    std::vector<Heard> heard;
};

}  // namespace

TEST_F(VUPurchaseManagerTest, AnAnsweredBuyPostsFinishedAndAnErrorPostsFailedEachOnce) {
    struct Case {
        const char* what;
        bool fails;
        std::string_view posted;
    };
    const Case cases[] = {{"bought", false, VUPurchaseFinishedNotification}, {"declined", true, VUPurchaseFailedNotification}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        heard.clear();
        // The daemon's count runs on across cases, so the second case has to wait for a count
        // above this one rather than for any request.
        size_t sent = daemon->requestCount(101);
        Ref<VSPurchase> purchase = manager->purchaseItemWithBuyParameters("productType=C&salableAdamId=1001");
        ASSERT_TRUE(purchase);
        // Both halves matter: the new request shows that the buy went out, and an endpoint must
        // exist before answer() can push to it.
        ASSERT_TRUE(OBTestPump::runUntil([&] { return daemon->requestCount(101) > sent && daemon->endpointCount() >= 1; }));
        answer(purchase.get(), c.fails ? VSError(VSErrorUnknown, "Declined") : nullptr);  // sent twice: posted once
        ASSERT_TRUE(OBTestPump::runUntil([&] { return !heard.empty(); }));
        // Runs on for the whole timeout interval, so a second post from the duplicate or from a
        // late timeout would be counted.
        OBTestPump::runFor(60);
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_EQ(heard[0].name, c.posted);
        EXPECT_EQ(heard[0].object, purchase.get());
        if (c.fails)
            EXPECT_EQ(heard[0].info[std::string(VUPurchaseErrorKey)].objectAs<OBError>()->code(), VSErrorUnknown);
        else
            EXPECT_EQ(heard[0].info[std::string(VUPurchaseDownloadIdentifiersKey)][0].longLongValue(), 500000001);
    }
}

TEST_F(VUPurchaseManagerTest, ARefusedBuyPostsFailedOnceAndBadParametersBuyNothing) {
    // Replaces the accepting answer from SetUp. Nothing is pushed in this test, so the failure has
    // to come from the reply itself.
    daemon->answer(101, {{"1", OBValue(VSError(VSErrorNotEntitled))}});
    Ref<VSPurchase> purchase = manager->purchaseItemWithBuyParameters("salableAdamId=7");
    ASSERT_TRUE(purchase);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return !heard.empty(); }));
    // Twice the 60-second timeout, so a timeout following the refusal would show up as a second
    // post.
    OBTestPump::runFor(120);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].name, VUPurchaseFailedNotification);
    EXPECT_EQ(heard[0].info[std::string(VUPurchaseErrorKey)].objectAs<OBError>()->code(), VSErrorNotEntitled);

    size_t sent = daemon->requestCount(101);
    EXPECT_FALSE(manager->purchaseItemWithBuyParameters(""));
    // One character past the bound, the shortest length that must be refused for its size.
    EXPECT_FALSE(manager->purchaseItemWithBuyParameters(std::string(VUPurchaseManager::kMaximumBuyParametersLength + 1, 'x')));
    // Gives a request sent asynchronously time to reach the daemon before the count is compared.
    OBTestPump::runFor(1);
    EXPECT_EQ(daemon->requestCount(101), sent);
}
