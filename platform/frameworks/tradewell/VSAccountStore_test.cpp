// The client account store against the scripted daemon: the list it asks for,
// its reload when the daemon's store posts its change, and the answers it refuses.
#include "platform/frameworks/tradewell/VSAccountStore.h"

#include "platform/core/OBNotificationCenter.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/testing/VSScriptedDaemon.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

OBDictionary accountsReply(int64_t active) {
    OBArray list;
    for (int64_t id : {int64_t(101), int64_t(202)})
        list.push_back(OBValue(OBDictionary{{"uniqueIdentifier", id}, {"accountName", "reader" + std::to_string(id) + "@example.org"},
                                            {"storeFrontIdentifier", "143441-1,29"}, {"active", id == active}, {"secureToken", "s3cret"}}));
    return {{"0", list}};
}

class VSAccountStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        PSNotifyCenter::setUsesInProcessHub(true);
        daemon = VSScriptedDaemon::makeServingMessages({72, 79});
        ASSERT_TRUE(daemon);
        store = VSAccountStore::make();
    }
    void TearDown() override { daemon->stop(); }
    OBTemporaryDeviceRoot root;
    Ref<VSScriptedDaemon> daemon;
    Ref<VSAccountStore> store;
};

}  // namespace

TEST_F(VSAccountStoreTest, AnAccountsChangeReloadsTheStoreAndIsPosted) {
    std::atomic<int> posted{0};
    auto token = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        VSAccountStoreChangedNotification, store.get(), nullptr, [&](OBNotification*) { ++posted; });
    daemon->answer(72, accountsReply(101));
    std::atomic<int> done{0};
    store->reloadAccountsWithCompletionBlock([&](const Ref<OBError>& error) {
        EXPECT_FALSE(error);
        ++done;
    });
    ASSERT_TRUE(OBTestPump::runUntil([&] { return done == 1; }));
    ASSERT_TRUE(store->activeAccount());
    EXPECT_EQ(store->activeAccount()->uniqueIdentifier(), 101);
    EXPECT_EQ(store->accountWithUniqueIdentifier(202)->accountName(), "reader202@example.org");
    EXPECT_EQ(store->activeAccount()->description().find("s3cret"), std::string::npos) << "a token is never described";

    daemon->answer(72, accountsReply(202));
    PSNotifyCenter::shared()->post(VSAccountsChangedNotification);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return store->activeAccount() && store->activeAccount()->uniqueIdentifier() == 202; }));
    ASSERT_TRUE(OBTestPump::runUntil([&] { return posted == 2; }));
    OBNotificationCenter::defaultCenter()->removeObserver(token.get());
}

TEST_F(VSAccountStoreTest, ARefusalOrAWrongShapeLeavesTheListAsItWas) {
    daemon->answer(72, accountsReply(101));
    std::atomic<int> done{0};
    Ref<OBError> last;
    auto reload = [&] {
        int before = done;
        store->reloadAccountsWithCompletionBlock([&](const Ref<OBError>& error) {
            last = error;
            ++done;
        });
        EXPECT_TRUE(OBTestPump::runUntil([&] { return done == before + 1; }));
    };
    reload();
    for (OBDictionary answer : {OBDictionary{}, OBDictionary{{"0", "accounts"}}}) {
        daemon->answer(72, answer);
        reload();
        ASSERT_TRUE(last);
        EXPECT_EQ(last->code(), VSErrorConnectionInvalid);
        EXPECT_EQ(store->accounts().size(), 2u);
    }

    daemon->answer(79, {{"0", true}});
    std::atomic<int> asked{0};
    bool authenticated = false;
    store->getAuthenticatedForContext_completionBlock(OBValue(), [&](bool yes, const Ref<OBError>&) {
        authenticated = yes;
        ++asked;
    });
    ASSERT_TRUE(OBTestPump::runUntil([&] { return asked == 1; }));
    EXPECT_TRUE(authenticated);
}

TEST_F(VSAccountStoreTest, TheDefaultStoreIsReplaceable) {
    auto mine = VSAccountStore::make();
    VSAccountStore::setDefaultStore(mine.get());
    EXPECT_EQ(VSAccountStore::defaultStore().get(), mine.get());
    VSAccountStore::setDefaultStore(nullptr);
    EXPECT_NE(VSAccountStore::defaultStore().get(), mine.get());
}
