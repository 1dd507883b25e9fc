// The store's key-value sync service over HTTP, as the sync engine posts to it:
// XML property lists with gzip'd values, versions per account and domain, the
// stale-SET answer, scripted statuses and the bounds.
#include "tools/store-fixture/SFXKeyValueStore.h"

#include "platform/core/OBData.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "tools/store-fixture/SFXStoreProcess.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <fstream>

namespace {

constexpr const char* kDomain = "com.orivane.folians";

struct Key {
    std::string key;
    std::string since;
    std::optional<std::string> value;  // uncompressed
};

std::string body(const std::vector<Key>& keys, const std::string& domain = kDomain) {
    OBArray entries;
    for (const Key& k : keys) {
        OBDictionary e{{"key", OBValue(k.key)}, {"since-version", OBValue(k.since)}};
        if (k.value) e.set("value", OBValue(OBData::fromString(*k.value).gzipDeflated()));
        entries.emplace_back(std::move(e));
    }
    OBValue plist(OBDictionary{{"domain", OBValue(domain)}, {"keys", OBValue(std::move(entries))}});
    return OBPropertyListSerialization::dataWithPropertyList_format_options_error(plist, OBPropertyListXMLFormat_v1_0, 0, nullptr)->toString();
}

OBValue plistOf(const httplib::Result& r) {
    if (!r) return OBValue();
    return OBPropertyListSerialization::propertyListWithData_options_format_error(OBData::fromString(r->body), 0, nullptr, nullptr);
}

std::string inflated(const OBValue& v) { return v.isData() ? v.data().inflated().value_or(OBData()).toString() : "<none>"; }

class KeyValueStoreTest : public ::testing::Test {
protected:
    void start(std::vector<std::string> arguments = {}) {
        store = std::make_unique<SFXStoreProcess>(arguments);
        ASSERT_TRUE(store->isRunning()) << store->firstLine();
        client = std::make_unique<httplib::Client>("127.0.0.1", store->port());
    }
    OBValue post(const std::string& route, const std::string& payload, httplib::Headers headers = {}) {
        auto r = client->Post(("/store/" + route).c_str(), headers, payload, "text/xml; charset=UTF-8");
        EXPECT_TRUE(r && r->status == 200) << route;
        return plistOf(r);
    }
    OBValue set(const std::vector<Key>& keys, httplib::Headers headers = {}) { return post("kvs-putall", body(keys), headers); }
    OBValue get(const std::vector<Key>& keys, httplib::Headers headers = {}) { return post("kvs-getall", body(keys), headers); }
    std::string signIn(const std::string& orivaneId, const std::string& password) {
        auto r = client->Post("/store/authenticateAccount", "orivaneId=" + orivaneId + "&password=" + password,
                              "application/x-www-form-urlencoded");
        return plistOf(r)["token"].stringValue();
    }
    std::string scenario(const std::string& json) {
        std::string path = root.path() + "/scenario.json";
        std::ofstream(path) << json;
        return path;
    }

    OBTemporaryDeviceRoot root;
    std::unique_ptr<SFXStoreProcess> store;
    std::unique_ptr<httplib::Client> client;
};

}  // namespace

TEST_F(KeyValueStoreTest, TheBagNamesBothRoutes) {
    start();
    OBValue bag = plistOf(client->Get("/bag"));
    EXPECT_EQ(bag["kvs-getall"].stringValue(), store->URLString("/store/kvs-getall"));
    EXPECT_EQ(bag["kvs-putall"].stringValue(), store->URLString("/store/kvs-putall"));
}

TEST_F(KeyValueStoreTest, ASetStoresVersionsAndAGetAnswersOnlyWhatDiffers) {
    start();
    OBValue first = set({{"R-06132010-2-A", "1", "place"}, {"M-06132010-2-A", "1", "notes"}, {"C-10142010-3-", "1", std::nullopt}});
    EXPECT_EQ(first["status"].longLongValue(), 0);
    // A key with no value stores nothing and is not answered.
    ASSERT_EQ(first["values"].count(), 2u);
    EXPECT_EQ(first["values"][0]["key"].stringValue(), "R-06132010-2-A");
    EXPECT_EQ(first["values"][0]["version"].stringValue(), "1");
    EXPECT_TRUE(first["values"][0]["value"].isNull());

    EXPECT_EQ(set({{"R-06132010-2-A", "1", "later place"}})["values"][0]["version"].stringValue(), "2");

    struct Case {
        std::string since;
        bool answered;
    };
    for (const Case& c : {Case{"0", true}, Case{"1", true}, Case{"2", false}, Case{"junk", true}}) {
        OBValue answer = get({{"R-06132010-2-A", c.since, std::nullopt}, {"R-06132010-2-unknown", "0", std::nullopt}});
        EXPECT_EQ(answer["status"].longLongValue(), 0);
        ASSERT_EQ(answer["values"].count(), c.answered ? 1u : 0u) << c.since;
        if (!c.answered) continue;
        EXPECT_EQ(answer["values"][0]["version"].stringValue(), "2");
        EXPECT_EQ(inflated(answer["values"][0]["value"]), "later place");
    }

    OBValue state = store->state()["keyValues"];
    OBValue stored = state["accounts"]["1234567890"][kDomain]["R-06132010-2-A"];
    EXPECT_EQ(stored["version"].stringValue(), "2");
    EXPECT_EQ(stored["bytes"].longLongValue(), int64_t(OBData::fromString("later place").gzipDeflated().length()));
    EXPECT_EQ(state["sets"].longLongValue(), 2);
    EXPECT_EQ(state["gets"].longLongValue(), 4);
}

TEST_F(KeyValueStoreTest, AStaleSetStoresNothingForItsKeyAndAnswersTheCurrentValue) {
    start();
    set({{"K", "1", "one"}});
    set({{"K", "1", "two"}});
    OBValue stale = set({{"K", "1", "three"}, {"fresh", "1", "new"}});
    EXPECT_EQ(stale["status"].longLongValue(), 1198);
    ASSERT_EQ(stale["values"].count(), 2u);
    EXPECT_EQ(stale["values"][0]["version"].stringValue(), "2");
    EXPECT_EQ(inflated(stale["values"][0]["value"]), "two");
    // The fresh key of the same request is stored all the same.
    EXPECT_EQ(stale["values"][1]["version"].stringValue(), "1");
    EXPECT_EQ(inflated(get({{"K", "0", std::nullopt}})["values"][0]["value"]), "two");
    EXPECT_EQ(store->state()["keyValues"]["mismatches"].longLongValue(), 1);
}

TEST_F(KeyValueStoreTest, ValuesAreKeptPerAccountAndDomain) {
    start({"--scenario", scenario(R"({"accounts": [{"dsid": 11, "orivaneId": "a@example.com", "password": "pa"},
                                                  {"dsid": 22, "orivaneId": "b@example.com", "password": "pb"}]})")});
    std::string tokenB = signIn("b@example.com", "pb");
    ASSERT_FALSE(tokenB.empty());
    set({{"K", "1", "of a"}});  // no token: the scenario's first account
    set({{"K", "1", "of b"}}, {{"VSHTTPHeaderXToken", tokenB}});
    post("kvs-putall", body({{"K", "1", "other domain"}}, "com.example.other"));

    EXPECT_EQ(inflated(get({{"K", "0", std::nullopt}})["values"][0]["value"]), "of a");
    EXPECT_EQ(inflated(get({{"K", "0", std::nullopt}}, {{"VSHTTPHeaderXToken", tokenB}})["values"][0]["value"]), "of b");
    // An unknown token is no account of its own.
    EXPECT_EQ(inflated(get({{"K", "0", std::nullopt}}, {{"VSHTTPHeaderXToken", "forged"}})["values"][0]["value"]), "of a");
    OBValue accounts = store->state()["keyValues"]["accounts"];
    EXPECT_EQ(accounts["11"].count(), 2u);
    EXPECT_EQ(accounts["22"][kDomain]["K"]["version"].stringValue(), "1");
}

TEST_F(KeyValueStoreTest, RequestsPastTheBoundsOrOfTheWrongShapeAreRefusedWhole) {
    start();
    std::vector<Key> tooMany;
    for (size_t i = 0; i <= SFXKeyValueStore::kMaximumKeysPerRequest; ++i) tooMany.push_back({"K" + std::to_string(i), "0", std::nullopt});
    OBData big = *OBData::randomDataWithLength(SFXKeyValueStore::kMaximumValueBytes + 1);
    OBValue bigPlist(OBDictionary{{"domain", OBValue(kDomain)},
                                  {"keys", OBValue(OBArray{OBValue(OBDictionary{{"key", OBValue("big")}, {"value", OBValue(big)}})})}});
    std::string bigBody = OBPropertyListSerialization::dataWithPropertyList_format_options_error(bigPlist, OBPropertyListXMLFormat_v1_0, 0, nullptr)->toString();
    struct Case {
        const char* name;
        const char* route;
        std::string payload;
    };
    const Case cases[] = {
        {"too many keys", "kvs-getall", body(tooMany)},
        {"a value over 1 MiB", "kvs-putall", bigBody},
        {"no domain", "kvs-putall", body({{"K", "1", "v"}}, "")},
        {"not a property list", "kvs-putall", "<nonsense"},
        {"a key that is no text", "kvs-putall", body({{"", "1", "v"}})},
    };
    for (const Case& c : cases) EXPECT_EQ(post(c.route, c.payload)["status"].longLongValue(), -2) << c.name;
    EXPECT_EQ(store->state()["keyValues"]["refused"].longLongValue(), 5);
    EXPECT_EQ(store->state()["keyValues"]["accounts"].count(), 0u);
    // Exactly at the bounds is fine.
    tooMany.pop_back();
    EXPECT_EQ(post("kvs-getall", body(tooMany))["status"].longLongValue(), 0);
}

TEST_F(KeyValueStoreTest, ScriptedStatusesAndTheSignInRule) {
    start({"--scenario", scenario(R"({"accounts": [{"dsid": 5, "orivaneId": "a@example.com", "password": "pa"}],
                                     "signInRequired": ["kvs-putall"]})")});
    // Without a known token the set route answers the service's authentication error.
    EXPECT_EQ(set({{"K", "1", "v"}})["status"].longLongValue(), -4);
    std::string token = signIn("a@example.com", "pa");
    EXPECT_EQ(set({{"K", "1", "v"}}, {{"VSHTTPHeaderXToken", token}})["status"].longLongValue(), 0);

    ASSERT_TRUE(store->addFault(R"({"path": "/store/kvs-getall", "answer": {"status": 1197, "retry-seconds": 30}})"));
    ASSERT_TRUE(store->addFault(R"({"path": "/store/kvs-getall", "answer": {"status": 1101}})"));
    OBValue backOff = get({{"K", "0", std::nullopt}});
    EXPECT_EQ(backOff["status"].longLongValue(), 1197);
    EXPECT_EQ(backOff["retry-seconds"].longLongValue(), 30);
    EXPECT_EQ(get({{"K", "0", std::nullopt}})["status"].longLongValue(), 1101);
    EXPECT_EQ(get({{"K", "0", std::nullopt}})["status"].longLongValue(), 0);

    ASSERT_TRUE(store->addFault(R"({"path": "/store/kvs-putall", "status": 511})"));
    auto refused = client->Post("/store/kvs-putall", body({{"K", "1", "v"}}), "text/xml");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 511);
    // A scripted answer stands in for the service: nothing was stored by it.
    EXPECT_EQ(store->state()["keyValues"]["sets"].longLongValue(), 1);
    EXPECT_FALSE(store->addFault(R"({"path": "/store/kvs-putall", "answer": [1]})"));
    EXPECT_FALSE(store->addFault(R"({"path": "/store/kvs-putall", "status": 500, "answer": {"status": 0}})"));
}
