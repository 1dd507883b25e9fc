#include "vendord/downloads/database/PurchaseDownloadsTransaction.h"

#include "platform/frameworks/tradewell/VSDownloadMetadata.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSPurchase.h"
#include "platform/frameworks/tradewell/VSSQLiteDatabase.h"
#include "platform/frameworks/tradewell/VSSQLitePredicate.h"
#include "platform/frameworks/tradewell/VSSoftwareUpdateEntity.h"
#include "vendord/downloads/database/DownloadEntity.h"
#include "vendord/downloads/database/DownloadsTestFixture.h"
#include "vendord/downloads/database/DownloadsDirectory.h"
#include "vendord/downloads/database/FinishedDownloadEntity.h"
#include "vendord/downloads/database/PurchaseEntity.h"
#include "vendord/downloads/queue/StoreDownload.h"
#include "vendord/downloads/queue/StoreDownloadQueueResponse.h"

#include <algorithm>
#include <filesystem>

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
    // The largest order is kept between adds, raised by the insert behind the last: the next add goes after it.
    std::vector<Ref<VSPurchase>> after{purchase()};
    ASSERT_TRUE(write([&](auto* t) { return t->addPurchases_forClient(after, nullptr); }));
    EXPECT_EQ(orderOf(after[0].get()), 500);
}

TEST_F(PurchaseDownloadsTransactionTest, StoredFormsMadeAheadAreWrittenOnlyForTheBatchTheyWereMadeFor) {
    auto storedBatchOf = [&](const VSPurchase* p) {
        OBValue data = PurchaseEntity::initWithPersistentID_inDatabase(p->uniqueIdentifier(), sql())->valueForProperty("encoded_data");
        Ref<VSPurchase> stored = data.isData() ? VSPurchase::newPurchaseWithDatabaseEncoding(data.data()) : nullptr;
        return stored ? stored->batchIdentifier() : -1;
    };
    struct Case {
        const char* what;
        int64_t madeFor;  // the batch the add takes is the table's next: 0, then 1
    };
    for (const Case& c : {Case{"made for the batch it takes", 0}, Case{"made for another batch", 7}}) {
        std::vector<Ref<VSPurchase>> batch{purchase(), purchase(0, false)};
        auto encodings = PurchaseDownloadsTransaction::encodePurchases_forBatchIdentifier(batch, c.madeFor);
        EXPECT_EQ(batch[0]->batchIdentifier(), 0) << c.what << ": making them leaves the purchases as they were";
        ASSERT_TRUE(write([&](auto* t) { return t->addPurchases_forClient(batch, nullptr, &encodings); })) << c.what;
        for (const auto& p : batch) {
            EXPECT_EQ(storedBatchOf(p.get()), p->batchIdentifier()) << c.what;
            EXPECT_TRUE(PurchaseEntity::initWithPersistentID_inDatabase(p->uniqueIdentifier(), sql())->valueForProperty("encoded_data") ==
                        OBValue(p->databaseEncoding()))
                << c.what;
        }
        EXPECT_EQ(placeholderValue(batch[0].get(), "purchase_id").longLongValue(), batch[0]->uniqueIdentifier()) << c.what;
    }
}

TEST_F(PurchaseDownloadsTransactionTest, EachPurchaseShowsAsAPlaceholderOfItsOwnUnlessItMakesNoDownloads) {
    Ref<VSPurchase> shown = purchase(42);
    Ref<VSPurchase> silent = purchase(43, false);
    Ref<VSPurchase> preorder = purchase(44);
    preorder->setValue_forDownloadProperty(9, VSDownloadPropertyStorePreorderIdentifier);
    ASSERT_TRUE(write([&](auto* t) { return t->addPurchases_forClient({shown, silent, preorder}, nullptr); }));
    EXPECT_EQ(placeholderValue(shown.get(), "is_purchase").longLongValue(), 1);
    EXPECT_EQ(placeholderValue(shown.get(), "store_item_id").longLongValue(), 42);
    EXPECT_TRUE(placeholderValue(silent.get(), "pid").isNull());
    EXPECT_TRUE(placeholderValue(preorder.get(), "pid").isNull());
}

// The placeholder's row is the one the purchase names, so its client and the application's
// placeholder find it; an id another row has fails the add and changes nothing.
TEST_F(PurchaseDownloadsTransactionTest, ThePlaceholderTakesTheIdThePurchaseNamesButNeverAnotherRows) {
    int64_t taken = add({download("VSDownloadKindEBook", {{"title", "Someone else's"}})})[0];
    struct Case {
        const char* name;
        int64_t downloadID;     // the purchase's download property "pid", 0 for none
        int64_t placeholderID;  // its placeholder download identifier, 0 for none
        bool added;
        int64_t row;            // the placeholder's row, 0: the database's choice
    };
    const Case cases[] = {
        {"its placeholder id", 0, 9002, true, 9002},
        {"its placeholder id, whatever its download properties say", 9003, 9004, true, 9004},
        {"a row id among its download properties is no client property: the database chooses", 9001, 0, true, 0},
        {"another row's id among its download properties is not taken either", taken, 0, true, 0},
        {"another row's id as its placeholder fails the add", 0, taken, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<VSPurchase> p = purchase(70);
        if (c.downloadID) p->setValue_forDownloadProperty(c.downloadID, VSSQLEntityPropertyPersistentID);
        if (c.placeholderID) p->setValue_forBuyAttribute(c.placeholderID, "placeholderDownloadIdentifier");
        EXPECT_EQ(write([&](auto* t) { return t->addPurchases_forClient({p}, nullptr); }), c.added);
        OBValue row = placeholderValue(p.get(), "pid");
        if (!c.added) {
            EXPECT_TRUE(row.isNull());
            EXPECT_FALSE(PurchaseEntity::initWithPersistentID_inDatabase(p->uniqueIdentifier(), sql())->existsInDatabase());
        } else if (c.row) {
            EXPECT_EQ(row.longLongValue(), c.row);
        } else {
            EXPECT_FALSE(row.isNull());
            EXPECT_NE(row.longLongValue(), taken);
            EXPECT_NE(row.longLongValue(), c.downloadID);
        }
    }
    OBArray untouched = DownloadEntity::initWithPersistentID_inDatabase(taken, sql())->getValues_forProperties({"title", "purchase_id"});
    EXPECT_EQ(untouched[0].stringValue(), "Someone else's");
    EXPECT_TRUE(untouched[1].isNull() || untouched[1].longLongValue() == 0);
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

// An application's update record follows the purchase that buys it: marked as being bought while the
// purchase is queued, on offer again when it is cancelled or deleted.
TEST_F(PurchaseDownloadsTransactionTest, AnUpdatesRecordIsMarkedByItsPurchaseUntilTheQueueGivesItUp) {
    ASSERT_TRUE(write([](auto* t) {
        return t->database()->executeSQL("INSERT INTO software_update (bundle_id, store_item_id) VALUES ('com.example.a', 11), "
                                         "('com.example.b', 12), ('com.example.c', 13)");
    }));
    auto update = [&](int64_t item) {
        OBArray values = VSSoftwareUpdateEntity::anyInDatabase_predicate(
                             sql(), VSSQLiteComparisonPredicate::predicateWithProperty_equalToLongLong("store_item_id", item))
                             ->getValues_forProperties({"purchase_id", "update_state"});
        return std::vector<std::string>{std::to_string(values[0].longLongValue()), std::to_string(values[1].longLongValue())};
    };
    auto app = [&](int64_t item) {
        Ref<VSPurchase> p = purchase(item);
        p->setValue_forDownloadProperty(std::string(VSDownloadKindSoftwareApplication), VSDownloadPropertyKind);
        return p;
    };
    Ref<VSPurchase> cancelled = app(11), deleted = app(12), book = purchase(13);
    Ref<DownloadsChangeset> changes = database->modifyUsingPurchaseTransactionBlock(
        [&](PurchaseDownloadsTransaction* t) { return t->addPurchases_forClient({cancelled, deleted, book}, nullptr); });
    ASSERT_TRUE(changes);
    EXPECT_TRUE(changes->downloadChangeTypes() & DownloadChangeTypeSoftwareUpdate);
    EXPECT_EQ(update(11), (std::vector<std::string>{std::to_string(cancelled->uniqueIdentifier()), "3"}));
    EXPECT_EQ(update(12), (std::vector<std::string>{std::to_string(deleted->uniqueIdentifier()), "3"}));
    EXPECT_EQ(update(13), (std::vector<std::string>{"0", "0"})) << "a book buys no application update";

    changes = database->modifyUsingPurchaseTransactionBlock([&](PurchaseDownloadsTransaction* t) {
        return t->cancelPurchaseWithIdentifier_applyingProperties(cancelled->uniqueIdentifier(), {}) &&
               t->deletePurchaseWithIdentifier(deleted->uniqueIdentifier());
    });
    ASSERT_TRUE(changes);
    EXPECT_TRUE(changes->downloadChangeTypes() & DownloadChangeTypeSoftwareUpdate);
    EXPECT_EQ(update(11), (std::vector<std::string>{"0", "0"}));
    EXPECT_EQ(update(12), (std::vector<std::string>{"0", "0"}));
    // A purchase that names no record changes none.
    EXPECT_TRUE(write([](auto* t) { return t->setUpdateState_forUpdateWithPurchaseIdentifier(1, 987654); }));
}

TEST_F(PurchaseDownloadsTransactionTest, ABoughtAutomaticUpdateRunsAgainFromItsNewestPrivateRow) {
    auto automatic = [&](int64_t item, int64_t time, int64_t isPrivate) {
        return add({download(VSDownloadKindSoftwareApplication,
                             {{"store_item_id", item}, {"is_automatic", 2}, {"is_private", isPrivate}, {"auto_update_time", time}})})[0];
    };
    int64_t older = automatic(21, 100, 1), newer = automatic(21, 200, 1), shared = automatic(21, 300, 0), other = automatic(22, 400, 1);
    for (int64_t id : {older, newer, shared, other})
        ASSERT_TRUE(DownloadEntity::initWithPersistentID_inDatabase(id, sql())->setValue_forProperty(
            std::string(VSDownloadPhaseFailed), DownloadEntityPropertyPhase));
    EXPECT_TRUE(write([](auto* t) { return t->resetPurchasedAutoUpdateForStoreItemID(21); }));
    auto phase = [&](int64_t id) { return DownloadEntity::initWithPersistentID_inDatabase(id, sql())->valueForProperty(DownloadEntityPropertyPhaseOrWaiting).stringValue(); };
    EXPECT_EQ(phase(newer), VSDownloadPhaseWaiting);
    for (int64_t id : {older, shared, other}) EXPECT_EQ(phase(id), VSDownloadPhaseFailed) << id;
    EXPECT_FALSE(write([](auto* t) { return t->resetPurchasedAutoUpdateForStoreItemID(23); })) << "no such update";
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

TEST_F(PurchaseReplaceTest, AnIdInTheAnswerNeverPicksTheRowWritten) {
    std::vector<int64_t> other = add({download("VSDownloadKindEBook", {{"title", "Someone else's"}})});
    Ref<VSPurchase> bought = purchase(3);
    OBArray listed{OBDictionary{{std::string(VSDownloadMetadataKeyItemIdentifier), 3},
                                {std::string(VSDownloadMetadataKeyTransactionIdentifier), "30"},
                                {std::string(VSDownloadMetadataKeyKind), "VSDownloadKindEBook"},
                                {std::string(VSSQLEntityPropertyPersistentID), other[0]}}};
    auto ids = queueAndReplace(bought, StoreDownloadQueueResponse::initWithDictionary_userIdentifier(OBValue(OBDictionary{{"items", listed}}),
                                                                                                       OBValue(int64_t(4242))));
    ASSERT_TRUE(ids);
    EXPECT_EQ(ids->ids(), std::vector<int64_t>{placeholder});
    OBArray untouched = valuesOf(other[0], {"title", "store_item_id"});
    EXPECT_EQ(untouched[0].stringValue(), "Someone else's");
    EXPECT_TRUE(untouched[1].isNull());
}

// The store queue's list for an account merged into the account's store-queued downloads.
TEST_F(PurchaseReplaceTest, TheStoreQueuesListIsMergedLeavingDownloadsInFlightAlone) {
    auto queued = [&](int64_t item, std::string_view phase) {
        int64_t id = add({download("VSDownloadKindEBook", {{"store_item_id", item},
                                                           {"store_transaction_id", std::to_string(item * 10)},
                                                           {"store_account_id", 4242},
                                                           {"is_store_queued", 1},
                                                           {"title", "Old"}})})[0];
        if (!phase.empty()) {
            EXPECT_TRUE(DownloadEntity::initWithPersistentID_inDatabase(id, sql())->setValue_forProperty(std::string(phase), DownloadEntityPropertyPhase));
        }
        return id;
    };
    int64_t waiting = queued(31, ""), downloading = queued(32, VSDownloadPhaseDownloading), gone = queued(33, "");
    auto item = [](int64_t itemID, OBDictionary extra = {}) {
        OBDictionary d{{std::string(VSDownloadMetadataKeyItemIdentifier), itemID},
                       {std::string(VSDownloadMetadataKeyTransactionIdentifier), std::to_string(itemID * 10)},
                       {std::string(VSDownloadMetadataKeyKind), "VSDownloadKindEBook"},
                       {std::string(VSDownloadMetadataKeyTitle), "New"}};
        for (const auto& [key, value] : extra) d.set(key, value);
        return StoreDownload::initWithDictionary(std::move(d));
    };
    std::vector<Ref<StoreDownload>> listed{
        item(31), item(32), item(34), item(35, {{std::string(VSDownloadMetadataKeyPreOrderIdentifier), 3500}}),
        item(36, {{std::string(VSDownloadMetadataKeyKind), std::string(VSDownloadKindSoftwareApplication)},
                  {std::string(VSDownloadMetadataKeyRequiredDeviceCapabilities), OBArray{OBValue("no-such-capability")}}})};
    seams()->clearCalls();
    ASSERT_TRUE(write([&](auto* t) {
        auto query = DownloadEntity::queryWithDatabase_predicate(
            t->database(), VSSQLiteCompoundPredicate::predicateMatchingAllPredicates(
                               {VSSQLiteComparisonPredicate::predicateWithProperty_equalToLongLong("is_store_queued", 1),
                                VSSQLiteComparisonPredicate::predicateWithProperty_equalToLongLong("store_account_id", 4242)}));
        return t->replaceDownloadsInQuery_withStoreDownloads_accountID(query.get(), listed, OBValue(int64_t(4242)));
    }));
    auto row = [&](int64_t itemID) {
        return DownloadEntity::anyInDatabase_predicate(sql(), VSSQLiteComparisonPredicate::predicateWithProperty_equalToLongLong("store_item_id", itemID));
    };
    auto phaseOf = [&](int64_t id) {
        return DownloadEntity::initWithPersistentID_inDatabase(id, sql())->valueForProperty(DownloadEntityPropertyPhaseOrWaiting).stringValue();
    };
    EXPECT_EQ(valuesOf(waiting, {"title"})[0].stringValue(), "New") << "a known download not in flight is refreshed";
    EXPECT_FALSE(seams()->callsNamed("-[DownloadPipeline restartDownloadsWithIdentifiers:]").empty()) << "and restarted";
    EXPECT_EQ(valuesOf(downloading, {"title"})[0].stringValue(), "Old") << "one in flight is left as it is";
    EXPECT_EQ(phaseOf(downloading), VSDownloadPhaseDownloading) << "and is not pruned";
    EXPECT_TRUE(ended(gone)) << "one the list no longer names ends";
    Ref<DownloadEntity> added = row(34);
    ASSERT_TRUE(added);
    EXPECT_EQ(valuesOf(added->persistentID(), {"is_store_queued", "store_account_id"})[0].longLongValue(), 1);
    EXPECT_EQ(valuesOf(added->persistentID(), {"store_account_id"})[0].longLongValue(), 4242);
    EXPECT_EQ(phaseOf(row(35)->persistentID()), VSDownloadPhasePaused) << "a preorder waits paused";
    Ref<DownloadEntity> incompatible = row(36);
    EXPECT_TRUE(!incompatible || ended(incompatible->persistentID())) << "an application the device cannot run is pruned";
    EXPECT_EQ(added->copyStoreDownloadMetadata()->title(), "New") << "its dictionary is kept until it starts";
}

// A queued download's folder and metadata file wait for its start: a long queue makes no folder per book.
// Its dictionary, keys the row has no column for among them, reads back meanwhile; a purchase of the item
// writes the file at once and its dictionary wins.
TEST_F(PurchaseReplaceTest, AQueuedDownloadsMetadataWaitsInItsRowUntilItStarts) {
    auto item = [](int64_t itemID, const std::string& title) {
        return StoreDownload::initWithDictionary(
            OBDictionary{{std::string(VSDownloadMetadataKeyItemIdentifier), itemID},
                         {std::string(VSDownloadMetadataKeyTransactionIdentifier), std::to_string(itemID * 10)},
                         {std::string(VSDownloadMetadataKeyKind), "VSDownloadKindEBook"},
                         {std::string(VSDownloadMetadataKeyCopyright), "(c) " + title},
                         {std::string(VSDownloadMetadataKeyTitle), title}});
    };
    std::vector<Ref<StoreDownload>> listed{item(51, "Started"), item(7, "Queued")};
    ASSERT_TRUE(write([&](auto* t) {
        auto query = DownloadEntity::queryWithDatabase_predicate(
            t->database(), VSSQLiteComparisonPredicate::predicateWithProperty_equalToLongLong("is_store_queued", 1));
        return t->replaceDownloadsInQuery_withStoreDownloads_accountID(query.get(), listed, OBValue(int64_t(4242)));
    }));
    auto rowOf = [&](int64_t itemID) {
        return DownloadEntity::anyInDatabase_predicate(
            sql(), VSSQLiteComparisonPredicate::predicateWithProperty_equalToLongLong("store_item_id", itemID));
    };
    Ref<DownloadEntity> started = rowOf(51);
    ASSERT_TRUE(started);
    const std::string folder = DownloadDirectoryPathForDownloadID(started->persistentID(), false);
    EXPECT_FALSE(std::filesystem::exists(folder)) << "no folder while it waits";
    EXPECT_EQ(started->copyStoreDownloadMetadata()->valueForMetadataKey(VSDownloadMetadataKeyCopyright).stringValue(), "(c) Started");

    ASSERT_TRUE(write([&](auto* t) {
        return DownloadEntity::initWithPersistentID_inDatabase(started->persistentID(), t->database())->moveStoreMetadataToFolder();
    }));
    Ref<StoreDownload> file = StoreDownload::initWithContentsOfFile(folder + "/MelodexMetadata.plist");
    ASSERT_TRUE(file) << "its start writes the file";
    EXPECT_EQ(file->valueForMetadataKey(VSDownloadMetadataKeyCopyright).stringValue(), "(c) Started");
    EXPECT_TRUE(started->valueForProperty(DownloadEntityPropertyStoreMetadata).isNull()) << "and empties the row's copy";
    EXPECT_EQ(started->copyStoreDownloadMetadata()->title(), "Started");

    ASSERT_TRUE(queueAndReplace(purchase(7), answer({{7, 70}})));
    Ref<DownloadEntity> bought = rowOf(7);
    ASSERT_TRUE(bought);
    EXPECT_TRUE(bought->valueForProperty(DownloadEntityPropertyStoreMetadata).isNull());
    EXPECT_EQ(bought->copyStoreDownloadMetadata()->title(), "Item 7") << "the purchase's dictionary, not the queue's";
}

// A queue counted while a finished download's report was still on its way lists that download again;
// the device has it, so the list makes no second download of it. Another purchase of the item does.
TEST_F(PurchaseReplaceTest, AFinishedDownloadWhoseReportIsOwedIsNotDownloadedAgain) {
    ASSERT_TRUE(write([&](auto* t) {
        return bool(FinishedDownloadEntity::initWithPropertyValues_inDatabase(
            {{"store_account_id", 4242}, {"store_item_id", 41}, {"store_transaction_id", "410"}}, t->database()));
    }));
    auto item = [](int64_t itemID, const std::string& transactionID) {
        return StoreDownload::initWithDictionary(OBDictionary{{std::string(VSDownloadMetadataKeyItemIdentifier), itemID},
                                                              {std::string(VSDownloadMetadataKeyTransactionIdentifier), transactionID},
                                                              {std::string(VSDownloadMetadataKeyKind), "VSDownloadKindEBook"},
                                                              {std::string(VSDownloadMetadataKeyTitle), "Finished"}});
    };
    auto rowsOf = [&](const std::string& transactionID) {
        return DownloadEntity::queryWithDatabase_predicate(
                   sql(), VSSQLiteComparisonPredicate::predicateWithProperty_equalToValue("store_transaction_id", transactionID))
            ->copyEntityIdentifiers()
            .size();
    };
    std::vector<Ref<StoreDownload>> listed{item(41, "410"), item(41, "411")};
    ASSERT_TRUE(write([&](auto* t) {
        auto query = DownloadEntity::queryWithDatabase_predicate(
            t->database(), VSSQLiteComparisonPredicate::predicateWithProperty_equalToLongLong("is_store_queued", 1));
        return t->replaceDownloadsInQuery_withStoreDownloads_accountID(query.get(), listed, OBValue(int64_t(4242)));
    }));
    EXPECT_EQ(rowsOf("410"), 0u) << "finished here, its report owed";
    EXPECT_EQ(rowsOf("411"), 1u) << "another purchase of the same item";
}

// The new rows of a list are written together, in its order; a record that names one still waiting to be
// written finds it, as a later mention of a written row does.
TEST_F(PurchaseReplaceTest, NewRowsKeepTheListsOrderAndARepeatOfOneNotYetWrittenRefreshesIt) {
    auto item = [](int64_t itemID, const std::string& title) {
        return StoreDownload::initWithDictionary(OBDictionary{{std::string(VSDownloadMetadataKeyItemIdentifier), itemID},
                                                              {std::string(VSDownloadMetadataKeyTransactionIdentifier), std::to_string(itemID * 10)},
                                                              {std::string(VSDownloadMetadataKeyKind), "VSDownloadKindEBook"},
                                                              {std::string(VSDownloadMetadataKeyTitle), title}});
    };
    std::vector<Ref<StoreDownload>> listed{item(61, "First"), item(62, "Second"), item(61, "Again"), item(63, "Third")};
    ASSERT_TRUE(write([&](auto* t) {
        auto query = DownloadEntity::queryWithDatabase_predicate(
            t->database(), VSSQLiteComparisonPredicate::predicateWithProperty_equalToLongLong("is_store_queued", 1));
        return t->replaceDownloadsInQuery_withStoreDownloads_accountID(query.get(), listed, OBValue(int64_t(4242)));
    }));
    std::vector<int64_t> ids = DownloadEntity::queryWithDatabase_predicate(sql(), nullptr, {"order_key"})->copyEntityIdentifiers();
    ASSERT_EQ(ids.size(), 3u);
    std::vector<int64_t> items;
    for (int64_t id : ids) items.push_back(valuesOf(id, {"store_item_id"})[0].longLongValue());
    EXPECT_EQ(items, (std::vector<int64_t>{61, 62, 63}));
    EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end())) << "ids in the list's order too";
    EXPECT_EQ(valuesOf(ids[0], {"title"})[0].stringValue(), "Again");
    EXPECT_EQ(valuesOf(ids[2], {"title"})[0].stringValue(), "Third");
}

// A long list is looked up in parts; a record the list names twice finds the row its first mention added,
// and a known row past the first part is refreshed, not added again.
TEST_F(PurchaseReplaceTest, ALongListFindsKnownRowsInEveryPartAndARecordListedTwiceOnce) {
    int64_t known = add({download("VSDownloadKindEBook", {{"store_item_id", 900}, {"store_transaction_id", "9000"},
                                                          {"store_account_id", 4242}, {"is_store_queued", 1}, {"title", "Old"}})})[0];
    auto item = [](int64_t itemID, const std::string& title) {
        return StoreDownload::initWithDictionary(OBDictionary{{std::string(VSDownloadMetadataKeyItemIdentifier), itemID},
                                                              {std::string(VSDownloadMetadataKeyTransactionIdentifier), std::to_string(itemID * 10)},
                                                              {std::string(VSDownloadMetadataKeyKind), "VSDownloadKindEBook"},
                                                              {std::string(VSDownloadMetadataKeyTitle), title}});
    };
    std::vector<Ref<StoreDownload>> listed;
    for (int64_t i = 1; i <= 1000; ++i) listed.push_back(item(i, "New"));
    listed.push_back(item(7, "Again"));
    ASSERT_TRUE(write([&](auto* t) {
        auto query = DownloadEntity::queryWithDatabase_predicate(
            t->database(), VSSQLiteComparisonPredicate::predicateWithProperty_equalToLongLong("is_store_queued", 1));
        return t->replaceDownloadsInQuery_withStoreDownloads_accountID(query.get(), listed, OBValue(int64_t(4242)));
    }));
    auto rowsOf = [&](int64_t itemID) {
        return DownloadEntity::queryWithDatabase_predicate(
                   sql(), VSSQLiteComparisonPredicate::predicateWithProperty_equalToLongLong("store_item_id", itemID))
            ->copyEntityIdentifiers();
    };
    EXPECT_EQ(DownloadEntity::queryWithDatabase_predicate(sql(), nullptr)->countOfEntities(), 1000);
    EXPECT_EQ(rowsOf(900), std::vector<int64_t>{known});
    EXPECT_EQ(valuesOf(known, {"title"})[0].stringValue(), "New");
    ASSERT_EQ(rowsOf(7).size(), 1u);
    EXPECT_EQ(valuesOf(rowsOf(7)[0], {"title"})[0].stringValue(), "Again") << "the second mention refreshed the first one's row";
}
