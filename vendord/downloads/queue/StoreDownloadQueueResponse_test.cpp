#include "vendord/downloads/queue/StoreDownloadQueueResponse.h"

#include "platform/frameworks/tradewell/VSDownloadMetadata.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "vendord/downloads/queue/StoreDownload.h"

#include <gtest/gtest.h>

namespace {
OBValue item(int64_t itemID, int64_t transactionID) {
    return OBValue(OBDictionary{{std::string(VSDownloadMetadataKeyItemIdentifier), itemID},
                                {std::string(VSDownloadMetadataKeyTransactionIdentifier), std::to_string(transactionID)}});
}
}  // namespace

TEST(StoreDownloadQueueResponse, ReadsAReplysItemsPagesErrorsAccountAndActions) {
    OBValue reply(OBDictionary{
        {"items", OBArray{item(1, 10), item(2, 20), item(1, 10), OBValue("junk")}},
        {"more", OBArray{OBValue(OBDictionary{{"startId", 5}, {"endId", "9"}}), OBValue(OBDictionary{{"startId", 1}})}},
        {"failed-items", OBArray{OBValue(OBDictionary{{"item-id", "7"}, {"failureType", "3800"}, {"customerMessage", "Owned"}}),
                                 OBValue(OBDictionary{{"failureType", 1}}), OBValue(2)}},
        {"dsPersonId", "123"},
        {"cancel-purchase-batch", true},
        {"actions", OBArray{OBValue(OBDictionary{{"type", "CheckDownloadQueues"}})}},
    });
    Ref<StoreDownloadQueueResponse> response =
        StoreDownloadQueueResponse::initWithDictionary_userIdentifier_preferredAssetFlavor(reply, OBValue(9), OBValue("hd"));
    ASSERT_TRUE(response->downloads());
    ASSERT_EQ(response->downloads()->size(), 2u);
    EXPECT_EQ((*response->downloads())[1]->itemIdentifier(), 2u);
    EXPECT_EQ((*response->downloads())[0]->valueForMetadataKey(VSDownloadMetadataKeyPreferredAssetFlavor).string(), "hd");
    EXPECT_EQ(response->rangesToLoad(), (std::vector<uint64_t>{5, 9}));
    Ref<OBError> owned = response->errorForItemIdentifier("7");
    ASSERT_TRUE(owned);
    EXPECT_EQ(owned->domain(), "VSServerErrorDomain");
    EXPECT_EQ(owned->code(), 3800);
    EXPECT_EQ(owned->localizedDescription(), "Owned");
    EXPECT_FALSE(response->error());
    EXPECT_EQ(response->userIdentifier().longLongValue(), 123);
    EXPECT_TRUE(response->shouldCancelPurchaseBatch());
    EXPECT_TRUE(response->triggeredQueueCheck());
}

TEST(StoreDownloadQueueResponse, FailuresPreordersAndMissingListsHaveTheirOwnAnswers) {
    struct Case {
        OBDictionary reply;
        bool hasDownloads;
        std::string errorDomain;
        int64_t errorCode;
    };
    const Case cases[] = {
        {{{"failureType", "x"}, {"customerMessage", 5}, {"songList", OBArray{item(3, 30)}}}, true, "VSErrorDomain", 100},
        {{{"failureType", 2002}}, false, "VSServerErrorDomain", 2002},
        {{{"page-type", OBDictionary{{"template-name", "preorder-success"}}}, {"items", OBArray{item(4, 40)}}}, false, "", 0},
        {{{"items", OBArray{}}, {"cancel-purchase-batch", "yes"}}, true, "", 0},
    };
    for (const Case& c : cases) {
        Ref<StoreDownloadQueueResponse> response = StoreDownloadQueueResponse::initWithDictionary_userIdentifier(OBValue(c.reply), OBValue(9));
        EXPECT_EQ(response->downloads().has_value(), c.hasDownloads);
        EXPECT_EQ(response->userIdentifier().longLongValue(), 9);
        EXPECT_FALSE(response->shouldCancelPurchaseBatch());
        EXPECT_FALSE(response->triggeredQueueCheck());
        if (c.errorDomain.empty()) {
            EXPECT_FALSE(response->error());
            continue;
        }
        ASSERT_TRUE(response->error());
        EXPECT_EQ(response->error()->domain(), c.errorDomain);
        EXPECT_EQ(response->error()->code(), c.errorCode);
    }
    Ref<StoreDownloadQueueResponse> failed = StoreDownloadQueueResponse::initWithError_userIdentifier(VSError(VSErrorUnknown), OBValue(4));
    EXPECT_EQ(failed->error()->code(), 100);
    EXPECT_FALSE(failed->downloads());
}
