/*
 * Sends a tone purchase through the message encoding and the database encoding, and checks that
 * each gives back a tone purchase with the same identifier and parameters.
 */
#include "platform/frameworks/tradewell/VSTonePurchase.h"

#include <gtest/gtest.h>

TEST(VSTonePurchase, KeepsItsClassThroughBothEncodings) {
    Ref<VSTonePurchase> tone = VSTonePurchase::initWithBuyParameters("productType=C&salableAdamId=9");
    tone->setBatchIdentifier(4);
    Ref<VSPurchase> sent = VSPurchase::newPurchaseWithWyreEncoding(tone->copyWyreEncoding());
    Ref<VSPurchase> stored = VSPurchase::newPurchaseWithDatabaseEncoding(tone->databaseEncoding());
    for (const Ref<VSPurchase>& back : {sent, stored}) {
        ASSERT_TRUE(obCast<VSTonePurchase>(back));
        EXPECT_EQ(back->uniqueIdentifier(), tone->uniqueIdentifier());
        EXPECT_EQ(back->buyParameters(), "productType=C&salableAdamId=9");
    }
    // The batch identifier is checked on the stored copy only.
    EXPECT_EQ(stored->batchIdentifier(), 4);
    // A plain purchase must not come back as a tone.
    EXPECT_FALSE(obCast<VSTonePurchase>(VSPurchase::newPurchaseWithWyreEncoding(VSPurchase::initWithBuyParameters("x")->copyWyreEncoding())));
}
