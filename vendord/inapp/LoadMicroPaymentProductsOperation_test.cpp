// The products request against the loopback store's product offers: batches
// by count and by length, in identifier order, and what the answers make.
#include "vendord/inapp/LoadMicroPaymentProductsOperation.h"

#include "platform/frameworks/tradewell/VKPaymentQueueClient.h"
#include "platform/system/PSApplicationProxy.h"
#include "platform/system/PSApplicationRecord.h"
#include "vendord/inapp/InAppStoreTestFixture.h"
#include "vendord/purchases/SideStoreTestFixture.h"

#include <cstdio>

namespace {

std::string scenarioWithBatchLimit(const std::string& limit) {
    return R"({"accounts": [{"dsid": 1234567890, "orivaneId": "reader@example.com", "password": "fixture-password"}],
  "services": {"inApp": {)" + (limit.empty() ? std::string() : "\"productOffersBatchLimit\": " + limit + ",") +
           R"( "applications": {"com.example.game": {"products": [
      {"offerName": "id07", "title": "Seven", "description": "Gems", "price": 0.99, "locale": "en_GB@currency=GBP"},
      {"offerName": "id08", "title": "Eight", "price": 5, "locale": "en_GB@currency=GBP", "hosted": true, "size": 4096, "version": "2"},
      {"offerName": "id09", "title": "No price", "locale": "en_GB"}]}}}}})";
}

std::string identifier(int n) {
    char text[8];
    std::snprintf(text, sizeof text, "id%02d", n);
    return text;
}

}  // namespace

class LoadMicroPaymentProductsOperationTest : public SideStoreTest {
protected:
    Ref<LoadMicroPaymentProductsOperation> run(std::vector<std::string> identifiers, bool describedItself = true,
                                               const std::string& asking = "com.example.game") {
        auto operation = LoadMicroPaymentProductsOperation::initWithProductIdentifiers(std::move(identifiers));
        auto identity = PaywickClientIdentity::make();
        if (describedItself) {
            auto client = VKPaymentQueueClient::make();
            client->setBundleIdentifier("com.example.game");
            client->setBundleVersion("3.1");
            client->setStoreItemIdentifier(OBValue(int64_t(4001)));
            client->setStoreExternalVersion(OBValue(int64_t(900)));
            client->setEnvironmentType(VKPaymentQueueEnvironmentProduction);
            identity->setValuesWithPaymentQueueClient(client.get());
        } else {
            identity->setBundleIdentifier(asking);
        }
        operation->setClientIdentity(identity.get());
        operation->start();
        return operation;
    }
    std::vector<std::string> offerNamesSent() {
        std::vector<std::string> sent;
        for (const auto& request : requestsFor("/store/p2-product-offers")) sent.push_back(queryValue(request, "offerNames"));
        return sent;
    }
    static std::string queryValue(const OBValue& request, const std::string& name) {
        auto url = OBURL::URLWithString("http://x/?" + request["query"].stringValue());
        for (const auto& item : url->queryItems())
            if (item.name == name) return item.value.value_or("");
        return "(none)";
    }
};

TEST_F(LoadMicroPaymentProductsOperationTest, SixtyIdentifiersGoInThreeSortedBatchesAndAnswersBecomeProducts) {
    start(scenarioWithBatchLimit(""));
    std::vector<std::string> identifiers;
    for (int n = 60; n >= 1; --n) identifiers.push_back(identifier(n));
    auto operation = run(identifiers);
    ASSERT_TRUE(operation->success()) << (operation->error() ? operation->error()->description() : "");
    auto sent = offerNamesSent();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].substr(0, 10), "id01,id02,");
    EXPECT_EQ(std::count(sent[0].begin(), sent[0].end(), ','), 24);
    EXPECT_EQ(sent[1].substr(0, 5), "id26,");
    EXPECT_EQ(std::count(sent[2].begin(), sent[2].end(), ','), 9);
    auto asked = requestsFor("/store/p2-product-offers")[0];
    EXPECT_EQ(queryValue(asked, "bid"), "com.example.game");
    EXPECT_EQ(queryValue(asked, "bvrs"), "3.1");
    EXPECT_EQ(queryValue(asked, "appDavuId"), "4001");
    EXPECT_EQ(queryValue(asked, "appExtVrsId"), "900");

    auto response = operation->copyProductsResponse();
    ASSERT_TRUE(response);
    ASSERT_EQ(response->products().size(), 2u);
    const VKProduct* seven = response->products()[0].get();
    EXPECT_EQ(seven->productIdentifier(), "id07");
    EXPECT_EQ(seven->price()->digits, "0.99");
    EXPECT_EQ(seven->_localeIdentifier(), "en_GB@currency=GBP");
    EXPECT_FALSE(seven->isDownloadable());
    const VKProduct* eight = response->products()[1].get();
    EXPECT_TRUE(eight->isDownloadable());
    EXPECT_EQ((*eight->downloadContentLengths())[0].longLongValue(), 4096);
    EXPECT_EQ(eight->downloadContentVersion(), "2");
    EXPECT_EQ(response->invalidProductIdentifiers().size(), 58u);  // id09 has no price, so it is not described
}

TEST_F(LoadMicroPaymentProductsOperationTest, BatchesAreBoundedByLengthAndOverlongOrEmptyIdentifiersAreNotSent) {
    start(scenarioWithBatchLimit(""));
    struct Case {
        const char* name;
        std::vector<std::string> identifiers;
        size_t requests;
        size_t invalid;
    };
    const Case cases[] = {
        {"300 and 341 apart", {std::string(300, 'a'), std::string(341, 'b')}, 2, 2},
        {"300 and 340 together", {std::string(300, 'a'), std::string(340, 'b')}, 1, 2},
        {"641 never sent", {std::string(641, 'c')}, 1, 1},
        {"empty list still asks once", {}, 1, 0},
        {"empty identifier dropped", {"", "id07"}, 1, 0},
    };
    for (const auto& c : cases) {
        store->reset();
        auto operation = run(c.identifiers);
        ASSERT_TRUE(operation->success()) << c.name;
        auto sent = offerNamesSent();
        EXPECT_EQ(sent.size(), c.requests) << c.name;
        EXPECT_EQ(operation->copyProductsResponse()->invalidProductIdentifiers().size(), c.invalid) << c.name;
        for (const auto& names : sent) EXPECT_LE(names.size(), 641u) << c.name;
    }
    store->reset();
    run({});
    EXPECT_EQ(offerNamesSent(), std::vector<std::string>{"(none)"});
}

TEST_F(LoadMicroPaymentProductsOperationTest, TheBagsBatchLimitDecides) {
    struct Case { const char* limit; size_t requests; bool fails; };
    const Case cases[] = {{"0", 3, false}, {"30", 2, false}, {"-1", 0, true}};
    std::vector<std::string> identifiers;
    for (int n = 1; n <= 60; ++n) identifiers.push_back(identifier(n));
    for (const auto& c : cases) {
        start(scenarioWithBatchLimit(c.limit));
        auto operation = run(identifiers);
        EXPECT_EQ(operation->success(), !c.fails) << c.limit;
        EXPECT_EQ(bool(operation->error()), c.fails) << c.limit;
        EXPECT_EQ(offerNamesSent().size(), c.requests) << c.limit;
    }
}

TEST_F(LoadMicroPaymentProductsOperationTest, AnApplicationThatDidNotDescribeItselfIsLookedUpAmongInstalledOnes) {
    start(scenarioWithBatchLimit(""));
    auto missing = run({"id07"}, false);
    EXPECT_FALSE(missing->success());
    EXPECT_TRUE(missing->error());
    EXPECT_TRUE(requestsFor("/store/p2-product-offers").empty());

    ASSERT_TRUE(PSApplicationRecord::registerRecord(
        {{"BundleIdentifier", "com.example.game"},
         {"ApplicationType", "User"},
         {"Version", "7.0"},
         {std::string(PSApplicationRecordStoreValuesKey),
          OBDictionary{{std::string(PSApplicationStoreItemIdentifierKey), int64_t(4002)},
                       {std::string(PSApplicationStoreExternalVersionIdentifierKey), int64_t(55)}}}}));
    auto found = run({"id07"}, false);
    ASSERT_TRUE(found->success());
    auto asked = requestsFor("/store/p2-product-offers");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(queryValue(asked[0], "appDavuId"), "4002");
    EXPECT_EQ(queryValue(asked[0], "appExtVrsId"), "55");
    EXPECT_EQ(found->clientIdentity()->storeIdentifier().longLongValue(), 4002);
}

// An extension that did not describe itself asks for its application's products when the store serves its
// kind of extension; an extension of another kind is not installed, and nothing is sent for it.
TEST_F(LoadMicroPaymentProductsOperationTest, AServedExtensionAsksForItsApplicationsProducts) {
    start(scenarioWithBatchLimit(""));
    ASSERT_TRUE(registerApplicationWithExtensions("com.example.game", 4002, "com.example.game.stickers", "com.example.game.share"));

    auto other = run({"id07"}, false, "com.example.game.share");
    EXPECT_FALSE(other->success());
    EXPECT_TRUE(other->error());
    EXPECT_TRUE(requestsFor("/store/p2-product-offers").empty());

    auto served = run({"id07"}, false, "com.example.game.stickers");
    ASSERT_TRUE(served->success()) << (served->error() ? served->error()->description() : "");
    auto asked = requestsFor("/store/p2-product-offers");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(queryValue(asked[0], "bid"), "com.example.game");
    EXPECT_EQ(queryValue(asked[0], "appDavuId"), "4002");
    auto response = served->copyProductsResponse();
    ASSERT_TRUE(response);
    ASSERT_EQ(response->products().size(), 1u);
    EXPECT_EQ(response->products()[0]->productIdentifier(), "id07");
}

TEST_F(LoadMicroPaymentProductsOperationTest, MoreThanTenThousandIdentifiersAreRefusedUnsent) {
    start(scenarioWithBatchLimit(""));
    auto operation = run(std::vector<std::string>(LoadMicroPaymentProductsMaximumIdentifiers + 1, "x"));
    EXPECT_FALSE(operation->success());
    EXPECT_TRUE(operation->error());
    EXPECT_TRUE(requestsFor("/store/p2-product-offers").empty());
}
