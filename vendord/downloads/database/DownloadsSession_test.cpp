#include "vendord/downloads/database/DownloadsSession.h"

#include "platform/frameworks/tradewell/VSDownloadMetadata.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSPurchase.h"
#include "vendord/downloads/database/DownloadEntity.h"
#include "vendord/downloads/database/DownloadsTestFixture.h"
#include "vendord/downloads/database/PurchaseDownloadsTransaction.h"
#include "vendord/downloads/queue/StoreDownload.h"

namespace {
class DownloadsSessionTest : public DownloadsTestFixture {
protected:
    template <class Block>
    void read(Block block) {
        database->readUsingTransactionBlock([&](DownloadsSession* session) { block(session); });
    }
};
}  // namespace

TEST_F(DownloadsSessionTest, AStoreDownloadFindsTheRowOfItsItemAndTransactionOnly) {
    int64_t row = add({download("VSDownloadKindEBook", {{"store_item_id", 7}, {"store_transaction_id", "t-1"}})})[0];
    auto record = [](OBValue transaction) {
        OBDictionary values{{std::string(VSDownloadMetadataKeyItemIdentifier), 7}};
        if (!transaction.isNull()) values.set(std::string(VSDownloadMetadataKeyTransactionIdentifier), transaction);
        return StoreDownload::initWithDictionary(values);
    };
    read([&](DownloadsSession* session) {
        ASSERT_TRUE(session->downloadForStoreDownload(record("t-1").get()));
        EXPECT_EQ(session->downloadForStoreDownload(record("t-1").get())->persistentID(), row);
        EXPECT_FALSE(session->downloadForStoreDownload(record("t-2").get()));
        EXPECT_FALSE(session->downloadForStoreDownload(record(OBValue()).get())) << "no transaction, no match";
    });
}

TEST_F(DownloadsSessionTest, APurchaseNamingAnotherDownloadStillFindsOnlyItsOwnPlaceholder) {
    int64_t other = add({download("VSDownloadKindEBook")})[0];
    Ref<VSPurchase> purchase = VSPurchase::initWithBuyParameters("salableAdamId=1");
    database->modifyUsingPurchaseTransactionBlock([&](PurchaseDownloadsTransaction* t) { return t->addPurchases_forClient({purchase}, nullptr); });
    purchase->setValue_forDownloadProperty(other, VSSQLEntityPropertyPersistentID);
    read([&](DownloadsSession* session) {
        Ref<DownloadEntity> placeholder = session->placeholderDownloadForPurchase(purchase.get());
        ASSERT_TRUE(placeholder);
        EXPECT_NE(placeholder->persistentID(), other);
        EXPECT_EQ(placeholder->valueForProperty("purchase_id").longLongValue(), purchase->uniqueIdentifier());
        EXPECT_FALSE(session->placeholderDownloadCanceledForPurchaseIdentifier(purchase->uniqueIdentifier()));
    });
}

TEST_F(DownloadsSessionTest, AnEventNamesTheDownloadsClassKindAndClient) {
    struct Case {
        OBDictionary values;
        const char* downloadClass;
    };
    const Case cases[] = {
        {{{"is_restore", 1}, {"is_automatic", 2}}, "VSEventDownloadClassRestore"},
        {{{"is_automatic", 2}}, "VSEventDownloadClassAutomaticUpdate"},
        {{{"is_automatic", 1}}, "VSEventDownloadClassAutomaticDownload"},
        {{{"client_id", "com.example.reader"}}, "VSEventDownloadClassUserInitiated"},
    };
    for (const auto& c : cases) {
        int64_t id = add({download("VSDownloadKindEBook", c.values)})[0];
        read([&](DownloadsSession* session) {
            OBDictionary event = session->newEventDictionaryWithDownloadIdentifier_assetIdentifier(id, 0);
            EXPECT_EQ(event["downloadClass"].string(), c.downloadClass);
            EXPECT_EQ(event["downloadKind"].string(), "VSDownloadKindEBook");
            EXPECT_EQ(event["clientIdentifier"].isNull(), !c.values.contains("client_id"));
        });
    }
}

namespace {
// A pipeline seam that gives an object, as the pipeline's issue will.
class PipelineSeams : public DownloadsServiceSeams {
public:
    Ref<OBObject> pipeline() override { return _pipeline; }
    Ref<OBObject> _pipeline = adopt(new OBObject());
};
}  // namespace

TEST_F(DownloadsSessionTest, EverySessionHoldsWhatThePipelineSeamGives) {
    read([&](DownloadsSession* session) { EXPECT_FALSE(session->pipeline()) << "no pipeline yet"; });
    Ref<PipelineSeams> seams = adopt(new PipelineSeams());
    DownloadsServiceSeams::setShared(seams);
    OBObject* readPipeline = nullptr;
    OBObject* writePipeline = nullptr;
    read([&](DownloadsSession* session) {
        readPipeline = session->pipeline();
        EXPECT_EQ(session->descriptor()->copy()->pipeline(), readPipeline);
    });
    database->modifyUsingTransactionBlock([&](DownloadsTransaction* transaction) {
        writePipeline = transaction->pipeline();
        return true;
    });
    EXPECT_EQ(readPipeline, seams->_pipeline.get());
    EXPECT_EQ(writePipeline, seams->_pipeline.get());
}
