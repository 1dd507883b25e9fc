/*
 * Checks how a payment record translates between the store's answers, its own stored state and the
 * transaction an application is shown. The first test calls two static mappings and needs no
 * store. The others insert a record into the fixture's context, feed it an error, a server
 * dictionary or an application's transaction, and read it back by key or through
 * copyPaymentTransaction. Repeated merges into one record matter here, because a later answer
 * replaces what an earlier one left.
 */
#include "vendord/inapp/MicroPayment.h"

#include "platform/frameworks/storefw/VIError.h"
#include "platform/frameworks/tradewell/VKDownload.h"
#include "platform/frameworks/tradewell/VKMutablePayment.h"
#include "platform/frameworks/tradewell/VKPaymentTransaction.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "vendord/inapp/InAppStoreTestFixture.h"
#include "vendord/inapp/MicroPaymentDownload.h"

TEST(MicroPayment, StatesMapBetweenTheStoreAndTheApplication) {
    struct Case { int64_t stored; bool deferredSupported; int64_t shown; };
    // Stored value 8 depends on the flag: it is shown as 4 when deferred payments are supported
    // and as 0 when they are not. The unlisted value 42 also falls back to 0.
    const Case cases[] = {{0, false, 0}, {1, false, 0}, {2, false, 1}, {3, false, 0}, {5, false, 2}, {6, false, 3},
                          {7, false, 10000}, {8, true, 4}, {8, false, 0}, {42, false, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(MicroPayment::_clientStateForServerState(c.stored, c.deferredSupported), c.shown) << c.stored;
    // The way back is not an exact inverse. Stored 0, 1 and 3 are all shown as 0, but 0 comes back
    // as 1, and so does the unknown 99.
    const std::pair<int64_t, int64_t> back[] = {{1, 2}, {2, 5}, {3, 6}, {4, 8}, {10000, 7}, {0, 1}, {99, 1}};
    for (const auto& [shown, stored] : back) EXPECT_EQ(MicroPayment::_serverStateForClientState(shown), stored) << shown;
}

class MicroPaymentTest : public InAppStoreTest {};

TEST_F(MicroPaymentTest, AFailedBuyKeepsItsTemporaryIdentifierAsItsTransactionIdentifier) {
    auto payment = MicroPayment::insertIntoContext(context);
    const std::string temporary = payment->_temporaryIdentifier();
    // With no answer from the store yet, the temporary identifier is what a transaction is matched
    // by.
    EXPECT_EQ(payment->matchingIdentifier(), temporary);
    // The store's error is translated on its way to the application: code 16 in VIErrorDomain is
    // read back below as code 2 in VKErrorDomain.
    payment->setFailedWithError(OBError::make(std::string(VIErrorDomain), 16).get());
    EXPECT_EQ(payment->state(), MicroPaymentStateFailed);
    EXPECT_EQ(payment->transactionIdentifier(), temporary);
    auto transaction = payment->copyPaymentTransaction();
    EXPECT_EQ(transaction->transactionIdentifier(), temporary);
    ASSERT_TRUE(transaction->error());
    EXPECT_EQ(transaction->error()->domain(), "VKErrorDomain");
    EXPECT_EQ(transaction->error()->code(), 2);

    auto asked = MicroPayment::insertIntoContext(context);
    // This code does not count as a failure: the record becomes deferred. The application sees
    // that state once it supports deferred payments; until then the same record reads as
    // purchasing.
    asked->setFailedWithError(VSError(MicroPaymentAskPermissionErrorCode).get());
    EXPECT_EQ(asked->state(), MicroPaymentStateDeferred);
    EXPECT_EQ(asked->copyPaymentTransaction()->transactionState(), VKPaymentTransactionStatePurchasing);
    asked->setSupportsDeferredPayment(true);
    EXPECT_EQ(asked->copyPaymentTransaction()->transactionState(), VKPaymentTransactionStateDeferred);
}

TEST_F(MicroPaymentTest, ServerValuesAreTakenByKindAndAnOriginalEqualToTheTransactionIsNone) {
    auto payment = MicroPayment::insertIntoContext(context);
    const OBDate bought = OBDate::withTimeIntervalSince1970(1000);
    // The original date and identifier repeat the transaction's own, so neither is kept. The
    // numeric item-id becomes the string 77, the request-data string is stored as its bytes, and a
    // username that is a number is dropped.
    payment->mergeValuesFromResponse(OBValue(OBDictionary{{"item-id", int64_t(77)},
                                                          {"quantity", 2},
                                                          {"dsid", int64_t(31)},
                                                          {"receipt-data", OBData::fromString("r")},
                                                          {"request-data", "opaque"},
                                                          {"purchase-date", bought},
                                                          {"original-purchase-date", bought},
                                                          {"transaction-id", "T1"},
                                                          {"original-transaction-id", "T1"},
                                                          {"applicationUsername", 5}}));
    EXPECT_EQ(payment->productIdentifier(), "77");
    EXPECT_EQ(payment->quantity(), 2);
    EXPECT_EQ(payment->userDSID().longLongValue(), 31);
    EXPECT_EQ(payment->transactionIdentifier(), "T1");
    EXPECT_FALSE(payment->originalTransactionIdentifier());
    EXPECT_TRUE(payment->valueForKey("originalPurchaseDate").isNull());
    EXPECT_TRUE(payment->valueForKey("applicationUsername").isNull());
    EXPECT_EQ(payment->valueForKey("requestData").data(), OBData::fromString("opaque"));

    struct Case { OBDictionary response; bool all; bool equal; };
    // The first row matches through offer-name instead of item-id when not all fields are
    // compared. The last three rows differ from the record in one field each: quantity,
    // transaction-id, then dsid.
    const Case cases[] = {
        {{{"offer-name", "77"}, {"quantity", 2}, {"transaction-id", "T1"}, {"dsid", int64_t(31)}}, false, true},
        {{{"item-id", int64_t(77)}, {"quantity", 2}, {"transaction-id", "T1"}, {"dsid", int64_t(31)}}, true, true},
        {{{"item-id", int64_t(77)}, {"quantity", 1}, {"transaction-id", "T1"}, {"dsid", int64_t(31)}}, false, false},
        {{{"item-id", int64_t(77)}, {"quantity", 2}, {"transaction-id", "T2"}, {"dsid", int64_t(31)}}, false, false},
        {{{"item-id", int64_t(77)}, {"quantity", 2}, {"transaction-id", "T1"}, {"dsid", int64_t(32)}}, false, false},
    };
    for (const auto& c : cases) EXPECT_EQ(payment->isEqualToResponse_compareAllFields(OBValue(c.response), c.all), c.equal);
    // A quantity without an item-id is not a valid response, while an item-id alone is enough.
    EXPECT_FALSE(MicroPayment::responseIsValid(OBValue(OBDictionary{{"quantity", 1}})));
    EXPECT_TRUE(MicroPayment::responseIsValid(OBValue(OBDictionary{{"item-id", 1}})));
}

TEST_F(MicroPaymentTest, TransactionsFromApplicationsRoundTripThroughTheRecord) {
    auto mutablePayment = VKMutablePayment::make();
    mutablePayment->setProductIdentifier("gems");
    mutablePayment->setQuantity(3);
    mutablePayment->setApplicationUsername("player");
    // The space, the ampersand and the equals sign would break a query string joined without
    // escaping, so these values show that the parameters are encoded and decoded again.
    mutablePayment->setRequestParameters(OBDictionary{{"a", "one two"}, {"b", "&="}});
    auto transaction = VKPaymentTransaction::initWithPayment(mutablePayment.get());
    transaction->_setTransactionState(VKPaymentTransactionStatePurchased);
    transaction->_setTransactionIdentifier("T9");
    auto payment = MicroPayment::insertIntoContext(context);
    payment->setValuesWithPaymentTransaction(transaction.get());
    EXPECT_EQ(payment->state(), MicroPaymentStatePurchased);
    auto back = payment->copyPaymentTransaction();
    EXPECT_EQ(back->payment()->productIdentifier(), "gems");
    EXPECT_EQ(back->payment()->quantity(), 3);
    EXPECT_EQ(back->payment()->applicationUsername(), "player");
    EXPECT_EQ((*back->payment()->requestParameters())["a"].string(), "one two");
    EXPECT_EQ((*back->payment()->requestParameters())["b"].string(), "&=");
    EXPECT_EQ(back->transactionIdentifier(), "T9");
    EXPECT_EQ(back->transactionState(), VKPaymentTransactionStatePurchased);
}

TEST_F(MicroPaymentTest, AssetListsRebuildTheDownloads) {
    auto payment = MicroPayment::insertIntoContext(context);
    auto asset = [](const char* url) {
        // A file of 30 bytes in chunks of 10 needs three hashes, hence a, b and c.
        return OBValue(OBDictionary{{"URL", url}, {"file-size", int64_t(30)}, {"version", "1"},
                                    {"chunks", OBDictionary{{"chunkSize", int64_t(10)}, {"hashes", OBArray{"a", "b", "c"}}}}});
    };
    // The third entry is not a dictionary and is passed over, so three list entries give two
    // downloads.
    payment->mergeValuesFromResponse(OBValue(OBDictionary{{"item-id", 1}, {"assetList", OBArray{asset("http://x/1"), asset("http://x/2"), "junk"}}}));
    auto downloads = payment->objectsForKey("downloads");
    ASSERT_EQ(downloads.size(), 2u);
    auto first = obCast<MicroPaymentDownload>(downloads[0]);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->hashes(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_NE(first->downloadID(), 0);
    auto copy = payment->copyPaymentTransaction();
    EXPECT_EQ(copy->downloads().size(), 2u);

    // A new list replaces the old one: the download for the first URL goes and the second stays.
    payment->mergeValuesFromResponse(OBValue(OBDictionary{{"item-id", 1}, {"assetList", OBArray{asset("http://x/2")}}}));
    downloads = payment->objectsForKey("downloads");
    ASSERT_EQ(downloads.size(), 1u);
    EXPECT_EQ(obCast<MicroPaymentDownload>(downloads[0])->remoteURL(), "http://x/2");
    // An answer without any assetList clears the downloads too, so a missing list means none and
    // not unchanged.
    payment->mergeValuesFromResponse(OBValue(OBDictionary{{"item-id", 1}}));
    EXPECT_TRUE(payment->objectsForKey("downloads").empty());
}
