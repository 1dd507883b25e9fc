/*
 * Drives the store's message handlers through a real server and client inside one process, so that
 * entitlement checks, decoding and storage are all exercised. The suite shares one temporary root
 * and one server, and because values outlive a test, each test begins by clearing the whole store.
 * Requests carry the domain under "1" and the keys or entries under "2", and the answer comes back
 * under "0". Entitlement is switched by pointing an environment variable at another registry
 * folder.
 */
#include "vendord/kvs/KeyValueStore.h"

#include "platform/core/OBLog.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/tradewell/VSEntitlementRegistry.h"
#include "platform/frameworks/tradewell/VSKeyValueStore.h"
#include "platform/frameworks/tradewell/VSWyreServer.h"
#include "platform/frameworks/tradewell/testing/VSWyreTestRequest.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sys/stat.h>

namespace {

constexpr std::string_view Service = "com.orivane.vendord.kvs-test";

// Messages store data values only, so the tests wrap their text in this; a plain string value is
// one of the refused cases.
OBValue data(const std::string& text) { return OBValue(OBData::fromString(text)); }

// The shared store over the suite's root, its messages served on a server of this process.
class KeyValueStoreTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        root = new OBTemporaryDeviceRoot();
        server = VSWyreServer::makeWithServiceName(std::string(Service)).leak();
        KeyValueStore::observeWyreServer(server);
        ASSERT_TRUE(server->start(nullptr));
        std::string registry = root->path() + "/entitlements";
        ::mkdir(registry.c_str(), 0700);
        ::setenv("VYN_ENTITLEMENTS_DIR", registry.c_str(), 1);
        // The process is its own client, so the entitlement is registered for the test executable
        // itself, found through the link in /proc.
        std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
        ASSERT_TRUE(VSEntitlementRegistry::shared()->registerExecutable(self, "com.example.kvs", "1.0",
                                                                          {{"com.orivane.vendord.keyvaluestore", OBValue(true)}}, nullptr));
    }
    static void TearDownTestSuite() {
        // The server is stopped before the root is deleted, so it is not left serving over a
        // folder that has gone.
        server->stop();
        ::unsetenv("VYN_ENTITLEMENTS_DIR");
        delete root;
        root = nullptr;
    }
    // Clears what earlier tests stored. A fatal failure here keeps the test body from running,
    // which also catches an entitlement that was not restored.
    void SetUp() override { ASSERT_TRUE(ask(98)["0"].boolValue()); }

    // The decoded reply to a message with its values, on a fresh connection.
    static OBValue ask(int64_t number, std::vector<std::pair<std::string, OBValue>> values = {}) {
        std::optional<OBValue> reply = VSWyreTestRequest(Service, number, values);
        // A missing reply is recorded as a failure but does not end the test; the caller goes on
        // with a null value.
        EXPECT_TRUE(reply) << "no reply to " << number;
        return reply.value_or(OBValue());
    }
    static OBDictionary get(const std::string& domain, OBArray keys) { return ask(94, {{"1", OBValue(domain)}, {"2", OBValue(keys)}})["0"].dictionary(); }
    static bool set(const std::string& domain, OBDictionary values) { return ask(95, {{"1", OBValue(domain)}, {"2", OBValue(values)}})["0"].boolValue(); }

    static inline OBTemporaryDeviceRoot* root = nullptr;
    static inline VSWyreServer* server = nullptr;
};

TEST_F(KeyValueStoreTest, ValuesAreSetRemovedAndReadByDomainAndKey) {
    ASSERT_TRUE(set("com.example.a", {{"one", data("1")}, {"two", data("2")}}));
    OBDictionary read = get("com.example.a", {OBValue("one"), OBValue(int64_t(7)), OBValue("two"), OBValue("absent")});
    EXPECT_EQ(read.size(), 2u) << "the number and the absent key are left out";
    EXPECT_EQ(read["one"], data("1"));
    EXPECT_EQ(read["two"], data("2"));

    // Data stores, null removes, in one message.
    EXPECT_TRUE(set("com.example.a", {{"one", data("uno")}, {"two", OBValue()}}));
    read = get("com.example.a", {OBValue("one"), OBValue("two")});
    // One entry, not two: a key set to null is gone, rather than stored with a null value.
    EXPECT_EQ(read.size(), 1u);
    EXPECT_EQ(read["one"], data("uno"));

    // The daemon's own calls see the same store, as property-list values.
    KeyValueStore::defaultKeyValueStore()->setValue_forDomain_key(OBValue("text"), "com.example.b", "plist");
    EXPECT_EQ(KeyValueStore::defaultKeyValueStore()->valueForDomain_key("com.example.b", "plist"), OBValue("text"));
    EXPECT_TRUE(KeyValueStore::defaultKeyValueStore()->valueForDomain_key("com.example.b", "absent").isNull());
}

TEST_F(KeyValueStoreTest, WrongTypesAndValuesPastTheBoundsChangeNothing) {
    ASSERT_TRUE(set("com.example.a", {{"kept", data("k")}}));
    OBDictionary many;
    // The loop includes the bound itself, so it makes 4097 entries, k0 to k4096, one more than a
    // message may carry.
    for (size_t i = 0; i <= KeyValueStore::maximumEntriesPerMessage; ++i) many.set("k" + std::to_string(i), data("v"));
    const OBDictionary refused[] = {
        {{"kept", OBValue("a string")}},
        {{"kept", OBValue(OBData::fromString(std::string(KeyValueStore::maximumValueBytes + 1, 'x')))}},
        many,
    };
    for (const auto& values : refused) EXPECT_FALSE(set("com.example.a", values)) << values.size();
    EXPECT_FALSE(ask(95, {{"1", OBValue(int64_t(3))}, {"2", OBValue(OBDictionary{{"kept", data("x")}})}})["0"].boolValue());
    // The old value is still there, and k0 is absent although it lay well within the bound: an
    // oversized message is refused whole, not cut short.
    EXPECT_EQ(get("com.example.a", {OBValue("kept"), OBValue("k0")}), (OBDictionary{{"kept", data("k")}}));
    // The bound is inclusive: 1048576 bytes are stored, while the 1048577 bytes above were
    // refused.
    EXPECT_TRUE(set("com.example.a", {{"large", OBValue(OBData::fromString(std::string(KeyValueStore::maximumValueBytes, 'x')))}}))
        << "a value of the bound itself is kept";
}

TEST_F(KeyValueStoreTest, ClearingADomainLeavesTheOthersAndClearingAllEmptiesTheStore) {
    ASSERT_TRUE(set("com.example.a", {{"k", data("a")}}));
    ASSERT_TRUE(set("com.example.b", {{"k", data("b")}}));
    EXPECT_TRUE(ask(96, {{"1", OBValue("com.example.a")}})["0"].boolValue());
    EXPECT_TRUE(get("com.example.a", {OBValue("k")}).empty());
    EXPECT_EQ(get("com.example.b", {OBValue("k")})["k"], data("b"));
    EXPECT_FALSE(ask(96)["0"].boolValue()) << "no domain";
    EXPECT_TRUE(ask(98)["0"].boolValue());
    EXPECT_TRUE(get("com.example.b", {OBValue("k")}).empty());
}

TEST_F(KeyValueStoreTest, TwoEntriesInTheDaemonsPairingDomainReloadTheAccounts) {
    for (size_t entries : {size_t(1), size_t(2)}) {
        // A new capture for each pass, so that a line logged in one cannot count for the other.
        // The second pass writes key0 again and adds only key1, yet must reload: the entries in
        // the message count, not the keys that are new.
        OBLogCapture log;
        OBDictionary values;
        for (size_t i = 0; i < entries; ++i) values.set("key" + std::to_string(i), data("v"));
        ASSERT_TRUE(set(std::string(kVSPairgateDomainMelodexStoreDaemon), values));
        EXPECT_EQ(log.contains("KeyValueStore: Reloading accounts after KVS change"), entries == 2) << entries;
    }
}

TEST_F(KeyValueStoreTest, AnUnentitledClientIsRefusedAndTouchesNothing) {
    ASSERT_TRUE(set("com.example.a", {{"k", data("a")}}));
    std::string registry = root->path() + "/entitlements-none";
    ::mkdir(registry.c_str(), 0700);
    ::setenv("VYN_ENTITLEMENTS_DIR", registry.c_str(), 1);
    OBValue read = ask(94, {{"1", OBValue("com.example.a")}, {"2", OBValue(OBArray{OBValue("k")})}});
    // A refused read still gets a reply, just without a value under "0", whereas the refused
    // writes below answer false.
    EXPECT_TRUE(read["0"].isNull()) << "an empty reply";
    EXPECT_FALSE(set("com.example.a", {{"k", data("changed")}}));
    EXPECT_FALSE(ask(96, {{"1", OBValue("com.example.a")}})["0"].boolValue());
    EXPECT_FALSE(ask(98)["0"].boolValue());
    ::setenv("VYN_ENTITLEMENTS_DIR", (root->path() + "/entitlements").c_str(), 1);
    // Read with the entitlement back in place, this shows that none of the three refused changes
    // reached the store.
    EXPECT_EQ(get("com.example.a", {OBValue("k")})["k"], data("a"));
}

}  // namespace
