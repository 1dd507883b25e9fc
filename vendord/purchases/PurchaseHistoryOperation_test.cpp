// The ownership check against the loopback store's "bundle-owns-check".
#include "vendord/purchases/PurchaseHistoryOperation.h"

#include "vendord/purchases/SideStoreTestFixture.h"

namespace {

const char kScenario[] = R"({"accounts": [{"dsid": 1234567890, "orivaneId": "reader@example.com", "password": "fixture-password"}],
  "services": {"owned": ["com.example.owned", "com.example.other"]}})";

class PurchaseHistoryOperationTest : public SideStoreTest {
protected:
    static Ref<VSPurchaseHistoryItem> item(const char* bundle) {
        auto made = VSPurchaseHistoryItem::make();
        if (bundle) made->setValue_forProperty(OBValue(bundle), VSPurchaseHistoryPropertyBundleIdentifier);
        return made;
    }
};

TEST_F(PurchaseHistoryOperationTest, OnlyTheBundlesTheStoreSaysAreOwnedComeBack) {
    start(kScenario);
    signIn();
    OBValue context(OBDictionary{{"clientIdentifierHeader", OBValue("com.example.reader")}, {"userAgent", OBValue("Reader/1.0")}});
    auto operation = PurchaseHistoryOperation::initWithPurchaseHistoryItems_authenticationContext(
        {item("com.example.free"), item(nullptr), item("com.example.owned")}, context);
    operation->start();
    ASSERT_TRUE(operation->success());
    auto owned = operation->purchasedItems();
    ASSERT_EQ(owned.size(), 1u);
    EXPECT_EQ(owned[0]->valueForProperty(VSPurchaseHistoryPropertyBundleIdentifier).stringValue(), "com.example.owned");
    auto asked = requestsFor("/store/bundle-owns-check");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0]["parameters"]["bids"].stringValue(), "com.example.free,com.example.owned");
    EXPECT_FALSE(asked[0]["parameters"]["guid"].stringValue().empty());
    EXPECT_EQ(header(asked[0], "User-Agent"), "Reader/1.0");
    EXPECT_EQ(header(asked[0], "VSHTTPHeaderClientIdentifier"), "com.example.reader");
    EXPECT_FALSE(header(asked[0], "VSHTTPHeaderXToken").empty());
}

TEST_F(PurchaseHistoryOperationTest, ItemsWithoutBundlesSendAnEmptyListAndGetNothing) {
    start(kScenario);
    auto operation = PurchaseHistoryOperation::initWithPurchaseHistoryItems_authenticationContext({item(nullptr)}, OBValue());
    operation->start();
    ASSERT_TRUE(operation->success());
    EXPECT_TRUE(operation->purchasedItems().empty());
    auto asked = requestsFor("/store/bundle-owns-check");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0]["parameters"]["bids"].stringValue(), "");
}

TEST_F(PurchaseHistoryOperationTest, AFailedCheckEndsWithItsErrorAndNoItems) {
    start(kScenario);
    ASSERT_TRUE(store->addFault(R"({"path": "/store/bundle-owns-check", "status": 500})"));
    auto operation = PurchaseHistoryOperation::initWithPurchaseHistoryItems_authenticationContext({item("com.example.owned")}, OBValue());
    operation->start();
    EXPECT_FALSE(operation->success());
    EXPECT_TRUE(operation->error());
    EXPECT_TRUE(operation->purchasedItems().empty());
}

}  // namespace
