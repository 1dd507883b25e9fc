/*
 * Checks that purchases and their responses survive their stored and message encodings. Purchases
 * go through both forms, including an archive with fewer keys and data that is no purchase at all.
 * The response test sends a URL response through its database form first and then through the
 * message form, as part of a purchase response. The last test covers the string form of bag types.
 */
#include "platform/frameworks/tradewell/VSPurchase.h"

#include "platform/core/OBKeyedArchiver.h"
#include "platform/frameworks/tradewell/VSPurchaseResponse.h"
#include "platform/frameworks/tradewell/VSURLConnectionResponse+DatabaseEncoding.h"
#include "platform/frameworks/tradewell/VSURLBagType.h"

#include <gtest/gtest.h>

// Sets values that can be told from an empty purchase, then decodes both encodings and holds them
// to the same expectations. A new field of VSPurchase that should travel belongs in the setters
// and in the loop.
TEST(VSPurchase, BothEncodingsGiveBackWhatWasPutIn) {
    Ref<VSPurchase> purchase = VSPurchase::initWithBuyParameters("productType=C&salableAdamId=42");
    purchase->setAccountIdentifier(7);
    purchase->setBatchIdentifier(3);
    purchase->setBackgroundPurchase(true);
    purchase->setCreatesDownloads(false);
    // The value comes first and the property second; the loop reads it back under "kind".
    purchase->setValue_forDownloadProperty("VSDownloadKindEBook", "kind");
    purchase->setAffiliateIdentifier("shelf-partner");
    purchase->setPlaybackRequest(true);
    purchase->setPreauthenticated(true);
    purchase->setIgnoresForcedPasswordRestriction(true);
    // Both decodes happen here, before any check, so the loop tests each for null before using it.
    const std::pair<const char*, Ref<VSPurchase>> decoded[] = {
        {"keyed archive", VSPurchase::newPurchaseWithDatabaseEncoding(purchase->databaseEncoding())},
        {"message", VSPurchase::newPurchaseWithWyreEncoding(purchase->copyWyreEncoding())},
    };
    for (const auto& [name, back] : decoded) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(back);
        // The identifier has to survive too: a decoded purchase is the same purchase, not a new
        // one with equal parameters.
        EXPECT_EQ(back->uniqueIdentifier(), purchase->uniqueIdentifier());
        EXPECT_EQ(back->buyParameters(), "productType=C&salableAdamId=42");
        EXPECT_EQ(back->accountIdentifier(), 7);
        EXPECT_TRUE(back->isBackgroundPurchase());
        EXPECT_FALSE(back->createsDownloads());
        EXPECT_EQ(back->valueForDownloadProperty("kind").string(), "VSDownloadKindEBook");
        EXPECT_EQ(back->affiliateIdentifier(), "shelf-partner");
        EXPECT_TRUE(back->isPlaybackRequest());
        EXPECT_TRUE(back->isPreauthenticated());
        EXPECT_TRUE(back->ignoresForcedPasswordRestriction());
    }
    // Checked for the archive alone; the message form is not held to keeping the batch.
    EXPECT_EQ(decoded[0].second->batchIdentifier(), 3) << "the row keeps the batch";
}

// Builds the archive by hand from five keys, so it stays as it is when the current encoder gains
// more.
TEST(VSPurchase, AnArchiveWithoutTheNewerKeysDecodesWithTheirDefaults) {
    // A row an older daemon wrote: the keyed archive of the dictionary it knew.
    OBDictionary older{{"uniqueIdentifier", int64_t(99)}, {"buyParameters", "salableAdamId=1"}, {"isBackgroundPurchase", false},
                       {"createsDownloads", true}, {"batchIdentifier", int64_t(2)}};
    auto data = OBKeyedArchiver::archivedDataWithRootObject_requiringSecureCoding_error(OBValue(older), false, nullptr);
    ASSERT_TRUE(data);
    Ref<VSPurchase> back = VSPurchase::newPurchaseWithDatabaseEncoding(*data);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->uniqueIdentifier(), 99);
    EXPECT_EQ(back->batchIdentifier(), 2);
    // A missing string reads as empty and the missing flags as false, so a new key needs a default
    // that suits rows without it.
    EXPECT_EQ(back->affiliateIdentifier(), "");
    EXPECT_FALSE(back->isPlaybackRequest());
    EXPECT_FALSE(back->isPreauthenticated());
    EXPECT_FALSE(back->ignoresForcedPasswordRestriction());
    // And what it writes back reads the same for an older reader: no new keys when none is set.
    EXPECT_FALSE(back->copyWyreEncoding().dictionary().contains("isPreauthenticated"));
}

// Three ways to fail: no bytes, bytes that are no archive, and the database encoding of a null URL
// response. Each has to give null and not an empty purchase.
TEST(VSPurchase, DataThatIsNoPurchaseDecodesToNothing) {
    const OBData cases[] = {OBData(), OBData::fromString("not an archive"), VSURLConnectionResponseDatabaseEncoding(nullptr)};
    for (const auto& data : cases) EXPECT_FALSE(VSPurchase::newPurchaseWithDatabaseEncoding(data));
}

// The URL response passes through two encodings in a row, so a loss in either shows up in the
// status code at the end.
TEST(VSPurchase, ResponseTravelsWithItsURLResponseAndDownloads) {
    Ref<VSURLConnectionResponse> urlResponse = VSURLConnectionResponse::initWithWyreEncoding(
        OBValue(OBDictionary{{"statusCode", 200}, {"allHeaderFields", OBDictionary{{"Content-Type", "text/xml"}}}}));
    Ref<VSURLConnectionResponse> stored = VSURLConnectionResponseWithDatabaseEncoding(VSURLConnectionResponseDatabaseEncoding(urlResponse.get()));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->statusCode(), 200);
    EXPECT_EQ(stored->allHeaderFields()["Content-Type"].string(), "text/xml");

    Ref<VSPurchaseResponse> response = VSPurchaseResponse::make();
    response->setPurchase(VSPurchase::initWithBuyParameters("a=1"));
    response->setURLResponse(stored);
    response->setDownloadIdentifiers({5, 9});
    response->setCancelsPurchaseBatch(true);
    Ref<VSPurchaseResponse> back = VSPurchaseResponse::initWithWyreEncoding(response->copyWyreEncoding());
    ASSERT_TRUE(back);
    // Decoding makes a new purchase object, so identifiers are compared and not pointers.
    EXPECT_EQ(back->purchase()->uniqueIdentifier(), response->purchase()->uniqueIdentifier());
    EXPECT_EQ(back->URLResponse()->statusCode(), 200);
    EXPECT_EQ(back->downloadIdentifiers(), (std::vector<int64_t>{5, 9}));
    EXPECT_TRUE(back->cancelsPurchaseBatch());
}

TEST(VSPurchase, BagTypesKeepTheirStringForm) {
    // Each type goes to its string and back: 0 and 1 have to return as themselves.
    for (int64_t type : {0, 1}) EXPECT_EQ(VSURLBagTypeForString(VSGetStringForURLBagType(type)), type);
    // An unknown string reads as type 0 and is not an error.
    EXPECT_EQ(VSURLBagTypeForString("anything"), 0);
}
