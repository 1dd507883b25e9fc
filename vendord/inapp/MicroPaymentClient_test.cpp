/*
 * Exercises the matching, insertion and removal rules of the payment merges against a store
 * supplied by the fixture. Each test puts payments into the context in a chosen state, feeds
 * server-style dictionaries to a merge, and checks both the returned results and the records left
 * behind. The helpers write records directly, so a test can start from states that a merge alone
 * would not produce.
 */
#include "vendord/inapp/MicroPaymentClient.h"

#include "vendord/inapp/InAppStoreTestFixture.h"
#include "vendord/inapp/MicroPayment.h"
#include "vendord/inapp/MicroPaymentClientMergeResults.h"
#include "vendord/inapp/PaywickClientIdentity.h"

namespace {

// A null transaction leaves the key out altogether. The extra entries are set last, so they can
// replace the defaults as well as add to them.
OBValue serverPayment(const char* transaction, const char* product = "gems", OBDictionary more = {}) {
    OBDictionary payment{{"offer-name", product}, {"quantity", 1}, {"dsid", int64_t(31)}};
    if (transaction) payment.set("transaction-id", transaction);
    for (const auto& [key, value] : more) payment.set(key, value);
    return OBValue(std::move(payment));
}

}  // namespace

class MicroPaymentClientTest : public InAppStoreTest {
protected:
    // Creates the client on the first call and finds the same record afterwards, since the context
    // and the key do not change.
    Ref<MicroPaymentClient> client() {
        return MicroPaymentClient::clientForIdentifier_sandboxed_inContext("com.example.game", false, context, true);
    }
    // A null transaction makes the payment untracked, so a merge has to find it by its fields or
    // product rather than by identifier.
    Ref<MicroPayment> storedPayment(MicroPaymentClient* owner, int64_t state, const char* transaction, const char* product = "gems") {
        auto payment = MicroPayment::insertIntoContext(context);
        payment->setValue_forKey(OBValue(Ref<OBManagedObject>(owner)), "client");
        payment->setValue_forKey(OBValue(product), "productIdentifier");
        payment->setValue_forKey(OBValue(1), "quantity");
        payment->setState(state);
        if (transaction) payment->setTransactionIdentifier(transaction);
        return payment;
    }
};

TEST_F(MicroPaymentClientTest, AQueueAnswerMergesDuplicatesOnceAndListsNewPaymentsTwice) {
    auto owner = client();
    auto known = storedPayment(owner.get(), MicroPaymentStatePurchasing, "T1");
    // T1 is already stored, T2 and T3 are new, the repeats must not insert again, and the plain
    // string must be skipped.
    auto results = owner->mergeResponse_withOptions(
        OBArray{serverPayment("T1"), serverPayment("T1"), serverPayment("T2", "coins", {{"original-transaction-id", "T0"}}),
                serverPayment("T3"), serverPayment("T3"), OBValue("not a payment")},
        0, MicroPaymentMergeCollectsChanges);
    ASSERT_TRUE(results);
    ASSERT_EQ(results->addedPayments()->size(), 2u);
    ASSERT_EQ(results->changedPayments()->size(), 5u);
    EXPECT_EQ((*results->changedPayments())[0].get(), known.get());
    EXPECT_EQ((*results->changedPayments())[1].get(), known.get());
    // T2 names T0 as its original transaction, which is the sole reason its state differs from
    // that of T3.
    EXPECT_EQ((*results->addedPayments())[0]->state(), MicroPaymentStatePurchasedWithOriginal);
    EXPECT_EQ((*results->addedPayments())[1]->state(), MicroPaymentStatePurchased);
    EXPECT_EQ(owner->payments().size(), 3u);
    EXPECT_TRUE(results->didChange());

    // Request type 1 marks a new payment as restored, and options 0 must leave the added list
    // absent instead of empty.
    auto restored = owner->mergeResponse_withOptions(OBArray{serverPayment("T4")}, 1, 0);
    ASSERT_TRUE(restored);
    EXPECT_FALSE(restored->addedPayments());
    for (const auto& payment : owner->payments()) {
        if (payment->transactionIdentifier() == "T4") {
            EXPECT_EQ(payment->state(), MicroPaymentStateRestored);
        }
    }
}

// A restored payment is a completed one the pending queue never lists: it stays until the application finishes it.
TEST_F(MicroPaymentClientTest, RemovingUnmentionedPaymentsSparesFailedDeferredRestoredAndUntracked) {
    auto owner = client();
    storedPayment(owner.get(), MicroPaymentStateFailed, "F");
    storedPayment(owner.get(), MicroPaymentStateDeferred, "D");
    storedPayment(owner.get(), MicroPaymentStateRestored, "R");
    // Kept for its missing transaction identifier, not for its state: the removal rule does not
    // spare the new state as such.
    storedPayment(owner.get(), MicroPaymentStateNew, nullptr, "untracked");
    auto gone = storedPayment(owner.get(), MicroPaymentStatePurchased, "G");
    // Merging an asset list gives the payment a download record, whose identifier was drawn at
    // random when it was inserted. It has to be read now, because the merge below deletes its
    // payment.
    gone->mergeValuesFromResponse(serverPayment("G", "gems", {{"assetList", OBArray{OBDictionary{{"URL", "http://x/g"}}}}}));
    const int64_t downloadID = gone->objectsForKey("downloads")[0]->valueForKey("downloadID").longLongValue();
    storedPayment(owner.get(), MicroPaymentStatePurchased, "K");
    auto results = owner->mergeResponse_withOptions(OBArray{serverPayment("K")}, 0,
                                                    MicroPaymentMergeCollectsChanges | MicroPaymentMergeRemovesUnmentioned);
    ASSERT_TRUE(results);
    // Only G goes: K is in the answer, and each of the others falls under one of the exceptions.
    ASSERT_EQ(results->removedPayments().size(), 1u);
    EXPECT_EQ(results->removedDownloadIDs(), std::vector<int64_t>{downloadID});
    std::vector<std::string> left;
    for (const auto& payment : owner->payments()) left.push_back(payment->transactionIdentifier().value_or("none"));
    // Sorted because the order of the stored payments is not part of what is checked.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"D", "F", "K", "R", "none"}));
}

// A payment left purchasing without an answer is the store's transaction of its product, once: the queue read
// then never adds it beside the payment (which the queue would buy again).
TEST_F(MicroPaymentClientTest, APaymentLeftPurchasingTakesTheStoresTransactionOfItsProductOnce) {
    auto owner = client();
    // Purchasing and without a transaction is the state a daemon stopped in the middle of a buy
    // leaves behind.
    auto waiting = storedPayment(owner.get(), MicroPaymentStatePurchasing, nullptr);
    // T9 takes the waiting payment and drops it from the untracked list, so T10, for the same
    // product, finds nothing and is inserted.
    auto results = owner->mergeResponse_withOptions(OBArray{serverPayment("T9"), serverPayment("T10")}, 0, MicroPaymentMergeCollectsChanges);
    ASSERT_TRUE(results);
    EXPECT_EQ(waiting->transactionIdentifier().value_or(""), "T9");
    EXPECT_EQ(waiting->state(), MicroPaymentStatePurchased);
    ASSERT_EQ(results->addedPayments()->size(), 1u) << "the second transaction is a payment of its own";
    EXPECT_EQ((*results->addedPayments())[0]->transactionIdentifier().value_or(""), "T10");
}

TEST_F(MicroPaymentClientTest, ADeferredCapablePaymentIsFoundByItsItem) {
    auto owner = client();
    // The deferred state keeps this payment out of the purchasing match, so the product index has
    // to find it.
    auto deferred = storedPayment(owner.get(), MicroPaymentStateDeferred, nullptr, "555");
    deferred->setSupportsDeferredPayment(true);
    deferred->setValue_forKey(OBValue(int64_t(31)), "userDSID");
    // The answer has no offer-name, and its quantity of 2 differs from the stored 1; what ties it
    // to the record is item-id 555, compared as the text "555".
    auto results = owner->mergeResponse_withOptions(OBArray{OBValue(OBDictionary{{"item-id", int64_t(555)}, {"quantity", 2}, {"transaction-id", "T7"}})},
                                                    0, MicroPaymentMergeCollectsChanges);
    ASSERT_TRUE(results);
    EXPECT_TRUE(results->addedPayments()->empty());
    EXPECT_EQ(deferred->state(), MicroPaymentStatePurchased);
    EXPECT_EQ(deferred->transactionIdentifier(), "T7");
}

TEST_F(MicroPaymentClientTest, ABuyAnswerReplacesTheBoughtPaymentAndSurvivesARestart) {
    auto identity = PaywickClientIdentity::make();
    // The same bundle identifier that client() uses, so copying the identity does not move the
    // record away from its lookup key.
    identity->setBundleIdentifier("com.example.game");
    identity->setStoreIdentifier(OBValue(int64_t(4001)));
    identity->setRequiresAuthenticationForPayment(true);
    auto owner = client();
    owner->setValuesWithClientIdentity(identity.get());
    auto bought = storedPayment(owner.get(), MicroPaymentStatePurchasing, nullptr);
    bought->setValue_forKey(OBValue(int64_t(31)), "userDSID");
    // T1 is for the product being bought and lands on that payment; T2 is for another product and
    // becomes a record of its own.
    auto results = owner->replacePayment_withPurchaseResponse(
        bought.get(), OBArray{serverPayment("T1", "gems", {{"receipt-data", OBData::fromString("receipt")}}), serverPayment("T2", "coins")});
    ASSERT_TRUE(results);
    EXPECT_EQ(results->changedPayments()->size(), 1u);
    EXPECT_EQ(results->addedPayments()->size(), 1u);
    EXPECT_EQ(bought->state(), MicroPaymentStatePurchased);

    // The answer speaks only of coins, so the buy of "other" fails while T3 is stored as a
    // separate payment. The merge itself succeeds, which is why the results are not null.
    auto unmatched = storedPayment(owner.get(), MicroPaymentStatePurchasing, nullptr, "other");
    auto failed = owner->replacePayment_withPurchaseResponse(unmatched.get(), OBArray{serverPayment("T3", "coins")});
    ASSERT_TRUE(failed);
    EXPECT_EQ(unmatched->state(), MicroPaymentStateFailed);

    load();
    // Looked up with create off, so a client found here must have come from the store and not from
    // this call.
    auto reloaded = MicroPaymentClient::clientForIdentifier_sandboxed_inContext("com.example.game", false, context, false);
    ASSERT_TRUE(reloaded);
    EXPECT_EQ(reloaded->valueForKey("storeIdentifier").longLongValue(), 4001);
    EXPECT_TRUE(reloaded->valueForKey("requiresAuthenticationForPayment").boolValue());
    std::vector<std::string> stored;
    for (const auto& payment : reloaded->payments()) stored.push_back(payment->transactionIdentifier().value_or("none"));
    std::sort(stored.begin(), stored.end());
    // The bought one, the other it named, and the unmatched buy (failed, under its temporary identifier) with its answer's.
    ASSERT_EQ(stored.size(), 4u);
    for (const char* expected : {"T1", "T2", "T3"}) EXPECT_EQ(std::count(stored.begin(), stored.end(), expected), 1) << expected;
    // The receipt arrived in the buy answer, so finding it on T1 shows that the merged values were
    // saved along with the state.
    for (const auto& payment : reloaded->payments()) {
        if (payment->transactionIdentifier() == "T1") {
            EXPECT_EQ(payment->valueForKey("receiptData").data(), OBData::fromString("receipt"));
        }
    }
}
