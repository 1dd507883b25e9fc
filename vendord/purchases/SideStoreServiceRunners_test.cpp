// The frame's stand-ins of the side operations, as its request queues make
// them, run the real operations against the loopback store.
#include "vendord/purchases/SideStoreServiceRunners.h"

#include "platform/frameworks/tradewell/VSKinring.h"
#include "platform/frameworks/tradewell/VSLookupResponse.h"
#include "platform/frameworks/tradewell/VSPurchaseHistoryItem.h"
#include "vendord/frame/FrameServiceOperation.h"
#include "vendord/frame/FrameServiceSeams.h"
#include "vendord/purchases/SideStoreTestFixture.h"

namespace {

const char kScenario[] = R"({"accounts": [{"dsid": 1234567890, "orivaneId": "reader@example.com", "password": "fixture-password"}],
  "items": [{"itemId": 1001, "title": "One"}], "services": {"owned": ["com.example.owned"]}})";

class SideStoreServiceRunnersTest : public SideStoreTest {
protected:
    Ref<FrameServiceOperation> run(std::string className, std::string_view initializer, OBArray arguments, OBDictionary settings = {}) {
        auto standIn = FrameServiceSeams::shared()->makeOperation(std::move(className), initializer, std::move(arguments));
        for (const auto& [key, value] : settings) standIn->setSetting(key, value);
        standIn->start();
        return standIn;
    }
};

TEST_F(SideStoreServiceRunnersTest, TheStandInsOfTheFamilyHistoryAndLookupRunTheRealOperations) {
    start(kScenario);
    signIn();
    auto family = run("KinringOperation", "init", {}, {{"userAgent", OBValue("Reader/1.0")}});
    EXPECT_FALSE(family->error());
    EXPECT_TRUE(VSKinring::initWithCacheRepresentation(family->result("kinring")));

    OBArray items{OBValue(OBDictionary{{std::string(VSPurchaseHistoryPropertyBundleIdentifier), OBValue("com.example.owned")}})};
    auto history = run("PurchaseHistoryOperation", "initWithPurchaseHistoryItems:authenticationContext:", {OBValue(items), OBValue()});
    EXPECT_FALSE(history->error());
    EXPECT_EQ(history->result("purchasedItems").array().size(), 1u);

    OBValue properties(OBDictionary{{"requestParameters", OBValue(OBDictionary{{"id", OBValue("1001")}, {"caller", OBValue("com.example")}})}});
    auto lookup = run("LookupRequestOperation", "initWithLookupProperties:", {properties}, {{"personalizationStyle", OBValue(int64_t(1))}});
    EXPECT_FALSE(lookup->error());
    auto response = VSLookupResponse::initWithWyreEncoding(lookup->result("lookupResponse"));
    ASSERT_TRUE(response);
    EXPECT_TRUE(response->valueForProperty(VSLookupPropertyIsAuthenticated).boolValue());
    EXPECT_EQ(requestsFor("/store/storeplatform-lookup-url").size(), 2u);
    // None of them was answered by the seams as not built.
    EXPECT_TRUE(FrameServiceSeams::shared()->callsNamed("-[KinringOperation main]").empty());
}

TEST_F(SideStoreServiceRunnersTest, AskToBuysStandInRunsTheRealOperationOverHTTPS) {
    start(kScenario);
    auto ask = run("AskPermissionActionOperation", "initWithURL:", {OBValue(store->URLString("/store/ask-to-buy"))});
    EXPECT_TRUE(ask->error());
    EXPECT_TRUE(requestsFor("/store/ask-to-buy").empty());
    EXPECT_TRUE(FrameServiceSeams::shared()->callsNamed("-[AskPermissionActionOperation main]").empty());
}

}  // namespace
