#include "vendord/subscriptions/RingtonePurchaseStore.h"

#include "platform/core/OBPropertyListSerialization.h"
#include "platform/frameworks/tradewell/VSDownloadMetadata.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSTonePurchase.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "vendord/downloads/queue/StoreDownload.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {
Ref<VSPurchase> tone(int64_t itemID, const char* title) {
    Ref<VSTonePurchase> purchase = VSTonePurchase::initWithBuyParameters("salableAdamId=" + std::to_string(itemID));
    purchase->setValue_forDownloadProperty(itemID, VSDownloadPropertyStoreItemIdentifier);
    purchase->setValue_forDownloadProperty(title, VSDownloadPropertyTitle);
    purchase->setValue_forDownloadProperty(std::string(VSDownloadKindRingtone), VSDownloadPropertyKind);
    return purchase;
}

Ref<StoreDownload> download(int64_t itemID, const char* title) {
    return StoreDownload::initWithDictionary({{std::string(VSDownloadMetadataKeyItemIdentifier), itemID},
                                              {std::string(VSDownloadMetadataKeyTitle), title},
                                              {std::string(VSDownloadMetadataKeyKind), std::string(VSDownloadKindRingtone)}});
}
}  // namespace

TEST(RingtonePurchaseStore, KeepsEachToneFromItsBuyToItsDownloadsInTheFileAcrossStores) {
    OBTemporaryDeviceRoot root;
    Ref<VSPurchase> chime = tone(11, "Chime"), bell = tone(12, "Bell");
    ASSERT_TRUE(RingtonePurchaseStore::make()->addRingtonesForPurchases({chime, bell}));
    ASSERT_TRUE(RingtonePurchaseStore::make()->updateRingtonesForPurchases_withDownloads({chime}, {download(11, "Chime")}));

    OBArray stored = RingtonePurchaseStore::make()->ringtonePurchases();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0]["purchaseID"].longLongValue(), chime->uniqueIdentifier());
    EXPECT_TRUE(stored[0]["bought"].boolValue());
    ASSERT_EQ(stored[0]["downloads"].array().size(), 1u);
    EXPECT_EQ(stored[0]["downloads"][0]["itemID"].longLongValue(), 11);
    EXPECT_EQ(stored[0]["downloads"][0]["title"].string(), "Chime");
    EXPECT_EQ(stored[1]["title"].string(), "Bell");
    EXPECT_FALSE(stored[1]["bought"].boolValue());

    // A failed buy takes its tone out; adding one again starts it over in its place.
    ASSERT_TRUE(RingtonePurchaseStore::make()->removeRingtonesForPurchases({bell, tone(99, "never added")}));
    ASSERT_TRUE(RingtonePurchaseStore::make()->addRingtonesForPurchases({chime}));
    stored = RingtonePurchaseStore::make()->ringtonePurchases();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_FALSE(stored[0]["bought"].boolValue());
    OBValue file = OBPropertyListSerialization::propertyListWithContentsOfFile(RingtonePurchaseStore::storeFilePath(), 0, nullptr, nullptr);
    EXPECT_EQ(file["purchases"], OBValue(stored));
}

TEST(RingtonePurchaseStore, AnUpdateOfAPurchaseNeverAddedAddsItAndADamagedFileReadsAsNone) {
    OBTemporaryDeviceRoot root;
    {
        std::ofstream damaged(RingtonePurchaseStore::storeFilePath(), std::ios::binary);
        damaged << "bplist00 not really";
    }
    EXPECT_TRUE(RingtonePurchaseStore::make()->ringtonePurchases().empty());
    Ref<VSPurchase> late = tone(21, "Late");
    ASSERT_TRUE(RingtonePurchaseStore::make()->updateRingtonesForPurchases_withDownloads({late}, {}));
    OBArray stored = RingtonePurchaseStore::make()->ringtonePurchases();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_TRUE(stored[0]["bought"].boolValue());
    EXPECT_TRUE(stored[0]["downloads"].array().empty());
    EXPECT_EQ(stored[0]["itemID"].longLongValue(), 21);
}
