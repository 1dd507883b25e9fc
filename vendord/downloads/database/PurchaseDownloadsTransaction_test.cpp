#include "vendord/downloads/database/PurchaseDownloadsTransaction.h"

#include "platform/frameworks/tradewell/VSDownloadMetadata.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSPurchase.h"
#include "vendord/downloads/database/DownloadEntity.h"
#include "vendord/downloads/database/DownloadsTestFixture.h"
#include "vendord/downloads/database/DownloadsDirectory.h"
#include "vendord/downloads/database/PurchaseEntity.h"
#include "vendord/downloads/queue/StoreDownload.h"
#include "vendord/downloads/queue/StoreDownloadQueueResponse.h"

#include <algorithm>

namespace {
class PurchaseDownloadsTransactionTest : public DownloadsTestFixture {
protected:
    static Ref<VSPurchase> purchase(int64_t itemID = 0, bool createsDownloads = true) {
        Ref<VSPurchase> p = VSPurchase::initWithBuyParameters("salableAdamId=" + std::to_string(itemID));
        p->setCreatesDownloads(createsDownloads);
        p->setValue_forDownloadProperty("VSDownloadKindEBook", VSDownloadPropertyKind);
        if (itemID) p->setValue_forDownloadProperty(itemID, VSDownloadPropertyStoreItemIdentifier);
        return p;
    }
    bool write(const std::function<bool(PurchaseDownloadsTransaction*)>& block) {
        bool result = false;
        database->modifyUsingPurchaseTransactionBlock([&](PurchaseDownloadsTransaction* t) { return result = block(t); });
        return result;
    }
    double orderOf(const VSPurchase* p) {
        return PurchaseEntity::initWithPersistentID_inDatabase(p->uniqueIdentifier(), sql())->valueForProperty("order_id").doubleValue();
    }
    OBValue placeholderValue(const VSPurchase* p, std::string_view property) {
        Ref<VSSQLiteEntity> row = DownloadEntity::anyInDatabase_predicate(
            sql(), VSSQLiteComparisonPredicate::predicateWithProperty_equalToLongLong("purchase_id", p->uniqueIdentifier()));
        return row ? row->valueForProperty(property) : OBValue();
    }
};
}  // namespace

TEST_F(PurchaseDownloadsTransactionTest, AddsAppendInStepsOfHundredAndInsertsDivideTheGap) {
    std::vector<Ref<VSPurchase>> first{purchase(), purchase(), purchase()};
    ASSERT_TRUE(write([&](auto* t) { return t->addPurchases_forClient(first, nullptr); }));
    EXPECT_EQ(orderOf(first[0].get()), 100);
    EXPECT_EQ(orderOf(first[2].get()), 300);
    std::vector<Ref<VSPurchase>> between{purchase(), purchase()};
    ASSERT_TRUE(write([&](auto* t) {
        return t->insertPurchases_afterPurchaseWithIdentifier_forClient(between, first[0]->uniqueIdentifier(), nullptr);
    }));
    EXPECT_NEAR(orderOf(between[0].get()), 133.333, 0.001);
    EXPECT_NEAR(orderOf(between[1].get()), 166.667, 0.001);
    std::vector<Ref<VSPurchase>> last{purchase()};
    ASSERT_TRUE(write([&](auto* t) { return t->insertPurchases_afterPurchaseWithIdentifier_forClient(last, first[2]->uniqueIdentifier(), nullptr); }));
    EXPECT_EQ(orderOf(last[0].get()), 400);
    // Each call is a batch of its own.
    EXPECT_EQ(first[0]->batchIdentifier(), 0);
    EXPECT_EQ(between[0]->batchIdentifier(), 1);
    EXPECT_EQ(last[0]->batchIdentifier(), 2);
    ASSERT_TRUE(write([&](auto* t) {
        return t->movePurchasesWithIdentifiers_afterPurchaseWithIdentifier({first[2]->uniqueIdentifier()}, 0);
    }));
    EXPECT_EQ(orderOf(first[2].get()), 50);
}

TEST_F(PurchaseDownloadsTransactionTest, EachPurchaseShowsAsAPlaceholderOfItsOwnUnlessItMakesNoDownloads) {
    Ref<VSPurchase> shown = purchase(42);
    // A download id the client names is never taken for the placeholder.
    Ref<DownloadEntity> other = DownloadEntity::initWithPersistentID_inDatabase(add({download("VSDownloadKindEBook")})[0], sql());
    shown->setValue_forDownloadProperty(other->persistentID(), VSSQLEntityPropertyPersistentID);
    Ref<VSPurchase> silent = purchase(43, false);
    Ref<VSPurchase> preorder = purchase(44);
    preorder->setValue_forDownloadProperty(9, VSDownloadPropertyStorePreorderIdentifier);
    ASSERT_TRUE(write([&](auto* t) { return t->addPurchases_forClient({shown, silent, preorder}, nullptr); }));
    EXPECT_EQ(placeholderValue(shown.get(), "is_purchase").longLongValue(), 1);
    EXPECT_EQ(placeholderValue(shown.get(), "store_item_id").longLongValue(), 42);
    EXPECT_NE(placeholderValue(shown.get(), "pid").longLongValue(), other->persistentID());
    EXPECT_EQ(other->valueForProperty("purchase_id").longLongValue(), 0);
    EXPECT_TRUE(placeholderValue(silent.get(), "pid").isNull());
    EXPECT_TRUE(placeholderValue(preorder.get(), "pid").isNull());
}

TEST_F(PurchaseDownloadsTransactionTest, AnIdentifierAlreadyQueuedFailsTheAddAndReplacesNothing) {
    Ref<VSPurchase> queued = purchase(1);
    ASSERT_TRUE(write([&](auto* t) { return t->addPurchases_forClient({queued}, nullptr); }));
    Ref<VSPurchase> clash = VSPurchase::newPurchaseWithWyreEncoding(
        OBValue(OBDictionary{{"uniqueIdentifier", queued->uniqueIdentifier()}, {"buyParameters", "other"}}));
    Ref<VSPurchase> fresh = purchase(2);
    EXPECT_FALSE(write([&](auto* t) { return t->addPurchases_forClient({fresh, clash}, nullptr); }));
    Ref<VSPurchase> stored = VSPurchase::newPurchaseWithDatabaseEncoding(
        PurchaseEntity::initWithPersistentID_inDatabase(queued->uniqueIdentifier(), sql())->valueForProperty("encoded_data").data());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->buyParameters(), queued->buyParameters());
    EXPECT_FALSE(PurchaseEntity::initWithPersistentID_inDatabase(fresh->uniqueIdentifier(), sql())->existsInDatabase());
}

TEST_F(PurchaseDownloadsTransactionTest, CancelKeepsTheRowFinishedAndDeleteRemovesIt_BothEndThePlaceholder) {
    Ref<VSPurchase> cancelled = purchase(1), deleted = purchase(2);
    ASSERT_TRUE(write([&](auto* t) { return t->addPurchases_forClient({cancelled, deleted}, nullptr); }));
    ASSERT_FALSE(placeholderValue(cancelled.get(), "pid").isNull());
    ASSERT_TRUE(write([&](auto* t) {
        return t->cancelPurchaseWithIdentifier_applyingProperties(cancelled->uniqueIdentifier(), {}) &&
               t->deletePurchaseWithIdentifier(deleted->uniqueIdentifier());
    }));
    auto row = PurchaseEntity::initWithPersistentID_inDatabase(cancelled->uniqueIdentifier(), sql());
    EXPECT_EQ(row->valueForProperty("state").longLongValue(), 2);
    EXPECT_FALSE(PurchaseEntity::initWithPersistentID_inDatabase(deleted->uniqueIdentifier(), sql())->existsInDatabase());
    // Finished as cancelled: no row of it is left waiting.
    for (const auto& p : {cancelled, deleted}) {
        OBValue phase = placeholderValue(p.get(), std::string(DownloadEntityPropertyPhaseOrWaiting));
        EXPECT_TRUE(phase.isNull() || phase.stringValue() == VSDownloadPhaseCanceled) << phase.stringValue();
    }
}

TEST_F(PurchaseDownloadsTransactionTest, ExistingDownloadIsAnUnfinishedOneOfTheSameItem) {
    add({download("VSDownloadKindEBook", {{"store_item_id", 7}})});
    Ref<DownloadEntity> found;
    write([&](auto* t) { found = t->existingDownloadForPurchase(purchase(7).get()); return true; });
    EXPECT_TRUE(found);
    write([&](auto* t) { found = t->existingDownloadForPurchase(purchase(8).get()); return true; });
    EXPECT_FALSE(found);
}

namespace {
// A store answer naming the items, each {item id, transaction id}.
Ref<StoreDownloadQueueResponse> answer(std::vector<std::pair<int64_t, int64_t>> items, bool triggersQueueCheck = false) {
    OBArray listed;
    for (auto [itemID, transactionID] : items)
        listed.push_back(OBDictionary{{std::string(VSDownloadMetadataKeyItemIdentifier), itemID},
                                      {std::string(VSDownloadMetadataKeyTransactionIdentifier), std::to_string(transactionID)},
                                      {std::string(VSDownloadMetadataKeyKind), "VSDownloadKindEBook"},
                                      {std::string(VSDownloadMetadataKeyTitle), "Item " + std::to_string(itemID)}});
    OBDictionary reply{{"items", listed}};
    if (triggersQueueCheck) reply.set("action", OBDictionary{{"type", "CheckDownloadQueues"}});
    return StoreDownloadQueueResponse::initWithDictionary_userIdentifier(OBValue(reply), OBValue(int64_t(4242)));
}

class PurchaseReplaceTest : public PurchaseDownloadsTransactionTest {
protected:
    // The purchase queued, then replaced by the answer; the ids it stands for now.
    std::optional<DownloadIDOrderedSet> queueAndReplace(const Ref<VSPurchase>& p, const Ref<StoreDownloadQueueResponse>& response) {
        EXPECT_TRUE(write([&](auto* t) { return t->addPurchases_forClient({p}, nullptr); }));
        placeholder = placeholderValue(p.get(), "pid").longLongValue();
        std::optional<DownloadIDOrderedSet> ids;
        write([&](auto* t) { return (ids = t->replacePurchase_withDownloadQueueResponse(p.get(), response.get())).has_value(); });
        return ids;
    }
    // Finished as cancelled: the row is gone, or it waits in the cancelled phase to be cleared.
    bool ended(int64_t downloadID) {
        auto row = DownloadEntity::initWithPersistentID_inDatabase(downloadID, sql());
        return !row->existsInDatabase() || row->valueForProperty("download_state.phase").stringValue() == VSDownloadPhaseCanceled;
    }
    OBArray valuesOf(int64_t downloadID, std::vector<std::string> properties) {
        return DownloadEntity::initWithPersistentID_inDatabase(downloadID, sql())->getValues_forProperties(properties);
    }
    int64_t placeholder = 0;
};
}  // namespace

TEST_F(PurchaseReplaceTest, ASingleDownloadTakesOverThePlaceholderRowWithItsItemAccountAndMetadata) {
    Ref<VSPurchase> bought = purchase(7);
    auto ids = queueAndReplace(bought, answer({{7, 70}}));
    ASSERT_TRUE(ids);
    EXPECT_EQ(ids->ids(), std::vector<int64_t>{placeholder});
    OBArray row = valuesOf(placeholder, {"is_purchase", "store_item_id", "store_account_id", "store_transaction_id", "title"});
    EXPECT_EQ(row[0].longLongValue(), 0);
    EXPECT_EQ(row[1].longLongValue(), 7);
    EXPECT_EQ(row[2].longLongValue(), 4242);
    EXPECT_EQ(row[3].stringValue(), "70");
    EXPECT_EQ(row[4].stringValue(), "Item 7");
    EXPECT_FALSE(ended(placeholder));
    Ref<StoreDownload> metadata =
        StoreDownload::initWithContentsOfFile(DownloadDirectoryPathForDownloadID(placeholder, false) + "/MelodexMetadata.plist");
    ASSERT_TRUE(metadata);
    EXPECT_EQ(metadata->itemIdentifier(), 7u);
}

TEST_F(PurchaseReplaceTest, SeveralDownloadsFollowTheCancelledPlaceholderInTheAnswersOrder) {
    Ref<VSPurchase> album = purchase(8);
    auto ids = queueAndReplace(album, answer({{81, 1}, {82, 2}, {83, 3}}));
    ASSERT_TRUE(ids);
    ASSERT_EQ(ids->size(), 3u);
    EXPECT_TRUE(ended(placeholder));
    std::vector<double> keys;
    for (int64_t id : ids->ids()) {
        EXPECT_NE(id, placeholder);
        keys.push_back(valuesOf(id, {"order_key"})[0].doubleValue());
    }
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
    EXPECT_EQ(valuesOf(ids->ids()[0], {"store_item_id"})[0].longLongValue(), 81);
    EXPECT_EQ(valuesOf(ids->ids()[2], {"store_item_id"})[0].longLongValue(), 83);
}

TEST_F(PurchaseReplaceTest, AnAnswerWithoutDownloadsEndsThePlaceholderUnlessItTriggeredAQueueCheck) {
    for (bool triggers : {false, true}) {
        SCOPED_TRACE(triggers ? "queue check" : "no queue check");
        Ref<VSPurchase> p = purchase(9);
        auto ids = queueAndReplace(p, answer({}, triggers));
        ASSERT_TRUE(ids);
        EXPECT_TRUE(ids->empty());
        EXPECT_EQ(ended(placeholder), !triggers);
    }
}

TEST_F(PurchaseReplaceTest, AnExistingDownloadOfTheItemIsUpdatedAndAPreorderGetsANewRow) {
    std::vector<int64_t> existing = add({download("VSDownloadKindEBook", {{"store_item_id", 5}, {"store_transaction_id", "50"}})});
    Ref<VSPurchase> again = purchase(5);
    auto ids = queueAndReplace(again, answer({{5, 50}}));
    ASSERT_TRUE(ids);
    EXPECT_EQ(ids->ids(), existing);
    EXPECT_EQ(valuesOf(existing[0], {"store_account_id"})[0].longLongValue(), 4242);
    EXPECT_TRUE(ended(placeholder)) << "the unused placeholder ends";

    Ref<VSPurchase> preorder = purchase(6);
    preorder->setValue_forDownloadProperty(int64_t(600), VSDownloadPropertyStorePreorderIdentifier);
    ids = queueAndReplace(preorder, answer({{6, 60}}));
    EXPECT_EQ(placeholder, 0) << "no placeholder for a preorder";
    ASSERT_TRUE(ids);
    ASSERT_EQ(ids->size(), 1u);
    EXPECT_EQ(valuesOf(ids->ids()[0], {"store_item_id"})[0].longLongValue(), 6);
}

TEST_F(PurchaseReplaceTest, ClientChosenIdsNeverReplaceARow) {
    std::vector<int64_t> other = add({download("VSDownloadKindEBook", {{"title", "Someone else's"}})});
    Ref<VSPurchase> pointing = purchase(3);
    // The purchase names the other row as its placeholder, through both of the client's ways of naming one.
    pointing->setValue_forDownloadProperty(other[0], VSSQLEntityPropertyPersistentID);
    pointing->setValue_forBuyAttribute(other[0], "placeholderDownloadIdentifier");
    auto ids = queueAndReplace(pointing, answer({{3, 30}}));
    ASSERT_TRUE(ids);
    EXPECT_NE(placeholder, other[0]);
    EXPECT_EQ(ids->ids(), std::vector<int64_t>{placeholder});
    OBArray untouched = valuesOf(other[0], {"title", "store_item_id"});
    EXPECT_EQ(untouched[0].stringValue(), "Someone else's");
    EXPECT_TRUE(untouched[1].isNull());
}
