#include "vendord/downloads/database/PurchaseDownloadsTransaction.h"

#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSPurchase.h"
#include "vendord/downloads/database/DownloadEntity.h"
#include "vendord/downloads/database/DownloadsTestFixture.h"
#include "vendord/downloads/database/PurchaseEntity.h"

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
