#include "platform/frameworks/tradewell/VSKeyValueStore.h"

#include "platform/core/OBPropertyListSerialization.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <fstream>
#include <mutex>
#include <thread>

namespace {

class VSKeyValueStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        store = VSKeyValueStore::make();
        ASSERT_TRUE(store);
    }
    // Waits for a completion block and tells whether it ran on another thread.
    struct Waiter {
        std::mutex lock;
        std::condition_variable done;
        bool finished = false, success = false, otherThread = false;
        VSKeyValueStore::CompletionBlock block() {
            auto caller = std::this_thread::get_id();
            return [this, caller](bool ok) {
                std::lock_guard guard(lock);
                success = ok;
                otherThread = std::this_thread::get_id() != caller;
                finished = true;
                done.notify_all();
            };
        }
        bool wait() {
            std::unique_lock guard(lock);
            done.wait(guard, [&] { return finished; });
            return success;
        }
    };

    OBTemporaryDeviceRoot root;
    Ref<VSKeyValueStore> store;
};

TEST_F(VSKeyValueStoreTest, ValuesLiveByDomainAndKeyInTheDaemonsLibraryFolderAndSurviveReopening) {
    EXPECT_EQ(VSKeyValueStore::defaultDatabasePath(), root.path() + "/var/mobile/Library/com.orivane.vendord/kvs.sqlitedb");
    // Quotes and SQL in names are plain text: they are bound, never pasted.
    const std::string odd = "x'); DROP TABLE kvs_value; --";
    ASSERT_TRUE(store->setValue_forDomain_key(OBValue::array({1, "two"}), "d1", "k"));
    ASSERT_TRUE(store->setValue_forDomain_key(OBValue("other"), "d2", "k"));
    ASSERT_TRUE(store->setValue_forDomain_key(OBValue(7), odd, odd));

    Ref<VSKeyValueStore> reopened = VSKeyValueStore::make();
    EXPECT_EQ(reopened->valueForDomain_key("d1", "k"), OBValue::array({1, "two"}));
    EXPECT_EQ(reopened->valueForDomain_key("d2", "k"), OBValue("other"));
    EXPECT_EQ(reopened->valueForDomain_key(odd, odd), OBValue(7));
    EXPECT_TRUE(reopened->valueForDomain_key("d1", "missing").isNull());

    ASSERT_TRUE(reopened->setValue_forDomain_key(OBValue(), "d1", "k"));
    EXPECT_FALSE(store->copyDataForDomain_key("d1", "k"));
    EXPECT_TRUE(store->copyDataForDomain_key("d2", "k"));
}

TEST_F(VSKeyValueStoreTest, RawDataIsKeptAsGivenAndUndecodableDataReadsAsNoValue) {
    OBData junk = OBData::fromString("not a property list");
    ASSERT_TRUE(store->setData_forDomain_key(junk, "d", "k"));
    EXPECT_EQ(store->copyDataForDomain_key("d", "k"), junk);
    EXPECT_TRUE(store->valueForDomain_key("d", "k").isNull());
}

TEST_F(VSKeyValueStoreTest, ADictionaryIsWrittenInOneTransaction) {
    ASSERT_TRUE(store->setValue_forDomain_key(OBValue("old"), "d", "gone"));
    ASSERT_TRUE(store->setValuesWithDictionary_forDomain({{"a", 1}, {"gone", OBValue()}}, "d"));
    EXPECT_EQ(store->valueForDomain_key("d", "a"), OBValue(1));
    EXPECT_TRUE(store->valueForDomain_key("d", "gone").isNull());

    // A value no property list can hold fails the whole dictionary.
    OBDictionary bad{{"b", 2}, {"c", OBValue(Ref<OBObject>(VSAccount::make()))}};
    EXPECT_FALSE(store->setValuesWithDictionary_forDomain(bad, "d"));
    EXPECT_TRUE(store->valueForDomain_key("d", "b").isNull());
}

TEST_F(VSKeyValueStoreTest, RemovalsTouchOnlyTheirDomainAndCompletionsRunOnAnotherThread) {
    store->setValue_forDomain_key(OBValue(1), "a", "x");
    store->setValue_forDomain_key(OBValue(2), "a", "y");
    store->setValue_forDomain_key(OBValue(3), "b", "x");
    Waiter domain;
    store->removeAllValuesForDomain_completionBlock("a", domain.block());
    EXPECT_TRUE(domain.wait());
    EXPECT_TRUE(domain.otherThread);
    EXPECT_TRUE(store->valueForDomain_key("a", "x").isNull());
    EXPECT_TRUE(store->valueForDomain_key("a", "y").isNull());
    EXPECT_EQ(store->valueForDomain_key("b", "x"), OBValue(3));

    Waiter set;
    store->setValue_forDomain_key_completionBlock(OBValue(4), "c", "x", set.block());
    EXPECT_TRUE(set.wait());
    Waiter all;
    store->removeAllValuesWithCompletionBlock(all.block());
    EXPECT_TRUE(all.wait());
    EXPECT_TRUE(store->valueForDomain_key("b", "x").isNull());
    EXPECT_TRUE(store->valueForDomain_key("c", "x").isNull());

    std::mutex lock;
    std::condition_variable got;
    bool delivered = false;
    OBValue value;
    store->setValue_forDomain_key(OBValue("v"), "c", "y");
    store->getValueForDomain_key_usingBlock("c", "y", [&](const OBValue& v) {
        std::lock_guard guard(lock);
        value = v;
        delivered = true;
        got.notify_all();
    });
    std::unique_lock guard(lock);
    got.wait(guard, [&] { return delivered; });
    EXPECT_EQ(value, OBValue("v"));
}

TEST_F(VSKeyValueStoreTest, ADamagedFileIsEmptiedAndTheStoreWorksAgain) {
    store = nullptr;
    std::ofstream(VSKeyValueStore::defaultDatabasePath(), std::ios::trunc) << std::string(4096, 'x');
    store = VSKeyValueStore::make();
    ASSERT_TRUE(store);
    EXPECT_TRUE(store->setValue_forDomain_key(OBValue(1), "d", "k"));
    EXPECT_EQ(store->valueForDomain_key("d", "k"), OBValue(1));
}

OBDictionary representation(int64_t dsid, const char* name) {
    return {{"DSPersonID", dsid}, {"AccountID", name}};
}

TEST_F(VSKeyValueStoreTest, TheAccountsAreTheKnownAccountsWithTheirDesignations) {
    OBArray known{OBValue(representation(1, "one@example.com")), OBValue("not an account"),
                  OBValue(OBDictionary{{"AccountID", "no dsid"}}), OBValue(OBDictionary{{"DSPersonID", "2"}}),
                  OBValue(representation(3, "three@example.com"))};
    store->setValue_forDomain_key(OBValue(known), kVSPairgateDomainMelodexStore, kVSKeyValueStoreKnownAccountsKey);
    store->setAccountDictionary_forDomain(representation(3, "three@example.com"), kVSPairgateDomainMelodexStoreDaemon);
    store->setValue_forDomain_key(OBValue(1), kVSPairgateDomainMelodexStore, kVSKeyValueStoreActiveLockerAccountKey);

    auto accounts = store->copyAccounts();
    ASSERT_EQ(accounts.size(), 2u);
    EXPECT_EQ(accounts[0]->uniqueIdentifier(), 1);
    EXPECT_EQ(accounts[0]->accountName(), "one@example.com");
    EXPECT_FALSE(accounts[0]->isActive());
    EXPECT_TRUE(accounts[0]->isActiveLockerAccount());
    EXPECT_EQ(accounts[1]->uniqueIdentifier(), 3);
    EXPECT_TRUE(accounts[1]->isActive());
    EXPECT_FALSE(accounts[1]->isActiveLockerAccount());

    store->setValue_forDomain_key(OBValue("no array"), kVSPairgateDomainMelodexStore, kVSKeyValueStoreKnownAccountsKey);
    EXPECT_TRUE(store->copyAccounts().empty());
}

TEST_F(VSKeyValueStoreTest, TheActiveDSIDLookupTellsItsDomainAndRemovalTakesTheWholeAccountDictionary) {
    std::string domain = "unset";
    EXPECT_TRUE(store->copyAccountDSIDReturningDomain(&domain).isNull());
    EXPECT_EQ(domain, "unset");

    OBDictionary full = representation(5, "five@example.com");
    full.set("AlternateDSID", "alt-5");
    ASSERT_TRUE(store->setAccountDictionary_forDomain(full, kVSPairgateDomainMelodexStore));
    EXPECT_EQ(store->copyAccountDSIDReturningDomain(&domain), OBValue(5));
    EXPECT_EQ(domain, kVSPairgateDomainMelodexStore);

    // The daemon's domain is asked first; a shorter dictionary leaves none of the last one's keys behind.
    ASSERT_TRUE(store->setAccountDictionary_forDomain(full, kVSPairgateDomainMelodexStoreDaemon));
    ASSERT_TRUE(store->setAccountDictionary_forDomain(representation(6, "six@example.com"), kVSPairgateDomainMelodexStoreDaemon));
    EXPECT_EQ(store->copyAccountDSIDReturningDomain(&domain), OBValue(6));
    EXPECT_EQ(domain, kVSPairgateDomainMelodexStoreDaemon);
    EXPECT_TRUE(store->valueForDomain_key(kVSPairgateDomainMelodexStoreDaemon, "AlternateDSID").isNull());

    store->setValue_forDomain_key(OBValue("kept"), kVSPairgateDomainMelodexStoreDaemon, "Unrelated");
    ASSERT_TRUE(store->removeAccountFromDomain(kVSPairgateDomainMelodexStoreDaemon));
    EXPECT_EQ(store->copyAccountDSIDReturningDomain(&domain), OBValue(5));
    EXPECT_EQ(domain, kVSPairgateDomainMelodexStore);
    EXPECT_EQ(store->valueForDomain_key(kVSPairgateDomainMelodexStoreDaemon, "Unrelated"), OBValue("kept"));
    EXPECT_TRUE(store->valueForDomain_key(kVSPairgateDomainMelodexStoreDaemon, "AccountID").isNull());
}

}  // namespace
