#include "vendord/installs/GallimartdHelper.h"

#include "platform/core/OBLog.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSDownloadMetadata.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSPurchase.h"
#include "vendord/downloads/queue/StoreDownload.h"
#include "vendord/downloads/queue/StoreDownloadQueueResponse.h"

#include <gtest/gtest.h>

namespace {
OBDictionary item(int64_t itemID, std::string bundleID) {
    OBDictionary item{{std::string(VSDownloadMetadataKeyItemIdentifier), itemID},
                      {std::string(VSDownloadMetadataKeyTransactionIdentifier), std::to_string(itemID * 10)},
                      {std::string(VSDownloadMetadataKeyKind), std::string(VSDownloadKindSoftwareApplication)}};
    if (!bundleID.empty()) item.set(std::string(VSDownloadMetadataKeyBundleIdentifier), bundleID);
    return item;
}

class GallimartdHelperTest : public ::testing::Test {
protected:
    void SetUp() override { GallimartdHelper::handOffRecord()->clearCalls(); }
    std::vector<ServiceCallRecord::Call> calls(std::string_view name) { return GallimartdHelper::handOffRecord()->callsNamed(name); }
    OBLogCapture log;
};
}  // namespace

TEST_F(GallimartdHelperTest, APurchaseHandOffKeepsOnlyApplicationsWithABundleIdentifierAndIsLogged) {
    Ref<VSPurchase> purchase = VSPurchase::initWithBuyParameters("salableAdamId=7");
    OBValue reply(OBDictionary{{"items", OBArray{OBValue(item(7, "com.example.seven")), OBValue(item(8, ""))}}});
    Ref<StoreDownloadQueueResponse> response = StoreDownloadQueueResponse::initWithDictionary_userIdentifier(reply, OBValue(int64_t(55)));
    GallimartdHelper::make()->divertSoftwarePurchase_withDownloadQueueResponse_withClientIdenfier_withDivertedDownloadID(
        purchase.get(), response.get(), "com.example.client", 91);

    auto handOffs = calls("-[GallimartdHelper divertSoftwarePurchase:withDownloadQueueResponse:withClientIdenfier:withDivertedDownloadID:]");
    ASSERT_EQ(handOffs.size(), 1u);
    const OBArray& args = handOffs[0].arguments;
    EXPECT_EQ(args[0].longLongValue(), purchase->uniqueIdentifier());
    ASSERT_EQ(args[1].array().size(), 1u);
    EXPECT_EQ(args[1][0]["bundleID"].string(), "com.example.seven");
    EXPECT_EQ(args[1][0]["itemID"].longLongValue(), 7);
    EXPECT_EQ(args[1][0]["storeAccountID"].longLongValue(), 55);
    EXPECT_EQ(args[2].string(), "com.example.client");
    EXPECT_EQ(args[3].longLongValue(), 91);
    EXPECT_TRUE(log.contains("Skipping software download due to lack of bundleID"));
    EXPECT_TRUE(log.contains("No application-store daemon here"));
}

TEST_F(GallimartdHelperTest, ClaimAndStoreQueueHandOffsAreRecordedWithoutHeadersAndUpdatesStayHere) {
    Ref<VSPurchase> claim = VSPurchase::initWithBuyParameters("");
    claim->setAccountIdentifier(44);
    claim->setValue_forDownloadProperty("com.example.free", VSDownloadPropertyBundleIdentifier);
    claim->setValue_forDownloadProperty(true, VSDownloadPropertyShouldSuppressErrorDialogs);
    claim->setValue_forDownloadProperty(OBDictionary{{"X-Token", "secret-token"}}, "VSDownloadPropertyRequestHeaders");
    GallimartdHelper::divertSoftwareClaimPurchase(claim.get());
    GallimartdHelper::divertSoftwareClaimPurchase(nullptr);
    GallimartdHelper::make()->divertStoreQueueRequestWithItems(
        {StoreDownload::initWithDictionary(item(3, "com.example.three")), StoreDownload::initWithDictionary(item(4, ""))});

    auto claims = calls("+[GallimartdHelper divertSoftwareClaimPurchase:]");
    ASSERT_EQ(claims.size(), 1u);
    EXPECT_EQ(claims[0].arguments[0].longLongValue(), claim->uniqueIdentifier());
    EXPECT_EQ(claims[0].arguments[1].longLongValue(), 44);
    EXPECT_EQ(claims[0].arguments[2].string(), "com.example.free");
    EXPECT_TRUE(claims[0].arguments[3].boolValue());
    for (const auto& call : GallimartdHelper::handOffRecord()->calls())
        for (const OBValue& argument : call.arguments) EXPECT_EQ(argument.description().find("secret-token"), std::string::npos);
    auto queue = calls("-[GallimartdHelper divertStoreQueueRequestWithItems:]");
    ASSERT_EQ(queue.size(), 1u);
    ASSERT_EQ(queue[0].arguments[0].array().size(), 1u);
    EXPECT_EQ(queue[0].arguments[0][0]["itemID"].longLongValue(), 3);
    EXPECT_FALSE(queue[0].arguments[0][0].dictionary().contains("storeAccountID"));

    Ref<OBObject> helper = obClassNamed("GallimartdHelper")->makeInstance();
    ASSERT_TRUE(helper);
    EXPECT_FALSE(obSend<bool>(helper.get(), obSel("shouldUseGallimartdForUpdates")));
}
