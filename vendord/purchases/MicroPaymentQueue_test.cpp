#include "vendord/purchases/MicroPaymentQueue.h"

#include "platform/core/OBLog.h"
#include "platform/dispatch/OBTestPump.h"
#include "vendord/frame/DaemonServiceSeams.h"
#include "vendord/purchases/MicroPaymentQueueResponse.h"

#include <gtest/gtest.h>

namespace {
Ref<MicroPaymentQueueResponse> inAppAnswer(int64_t firstItem, int64_t count) {
    OBArray payments;
    for (int64_t item = firstItem; item < firstItem + count; ++item) payments.push_back(OBValue(OBDictionary{{"item-id", item}}));
    Ref<MicroPaymentQueueResponse> response = MicroPaymentQueueResponse::make();
    EXPECT_TRUE(response->loadFromPropertyList(OBValue(OBDictionary{{"app-list", payments}, {"dsid", int64_t(31)}})));
    return response;
}
}  // namespace

TEST(MicroPaymentQueue, KeepsThePaymentsOfAPurchaseAnswerInOrderAndTheLatestOnly) {
    OBLogCapture log;
    MicroPaymentQueue* queue = MicroPaymentQueue::paymentQueue();
    size_t before = queue->purchaseResponsePayments().size();
    // The purchase path reaches the shared queue by name.
    DaemonServiceSeams::shared()->sendToService("MicroPaymentQueue", "paymentQueue", "updateWithPurchaseResponse:",
                                                {OBValue(inAppAnswer(1, 2))});
    ASSERT_TRUE(OBTestPump::runUntil([&] { return queue->purchaseResponsePayments().size() == before + 2; }));
    OBArray kept = queue->purchaseResponsePayments();
    EXPECT_EQ(kept[before]["item-id"].longLongValue(), 1);
    EXPECT_EQ(kept[before + 1]["dsid"].longLongValue(), 31);
    EXPECT_TRUE(log.contains("Keeping 2 in-app payments of a purchase response"));

    queue->updateWithPurchaseResponse(nullptr);
    queue->updateWithPurchaseResponse(MicroPaymentQueueResponse::make().get());
    queue->updateWithPurchaseResponse(inAppAnswer(1000, int64_t(MicroPaymentQueue::maximumKeptPayments) + 5).get());
    ASSERT_TRUE(OBTestPump::runUntil([&] { return log.contains("Dropping the"); }));
    kept = queue->purchaseResponsePayments();
    ASSERT_EQ(kept.size(), MicroPaymentQueue::maximumKeptPayments);
    EXPECT_EQ(kept.back()["item-id"].longLongValue(), 1000 + int64_t(MicroPaymentQueue::maximumKeptPayments) + 4);
    EXPECT_EQ(kept.front()["item-id"].longLongValue(), 1005);
}
