#include "platform/frameworks/tradewell/VSPurchaseHistoryItem.h"

#include <gtest/gtest.h>

TEST(VSPurchaseHistoryItem, TravelsByProperty) {
    Ref<VSPurchaseHistoryItem> item = VSPurchaseHistoryItem::make();
    item->setValue_forProperty("com.example.a", VSPurchaseHistoryPropertyBundleIdentifier);
    Ref<VSPurchaseHistoryItem> back = VSPurchaseHistoryItem::initWithWyreEncoding(item->copyWyreEncoding());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->valueForProperty(VSPurchaseHistoryPropertyBundleIdentifier).string(), "com.example.a");
    EXPECT_FALSE(VSPurchaseHistoryItem::initWithWyreEncoding(OBValue()));
}
