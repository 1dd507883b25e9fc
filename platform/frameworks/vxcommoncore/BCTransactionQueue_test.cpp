#include "platform/frameworks/vxcommoncore/BCTransaction.h"
#include "platform/frameworks/vxcommoncore/BCTransactionQueue.h"

#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBTestPump.h"

#include <gtest/gtest.h>

TEST(BCTransaction, CommitsRunInOrderOnTheQueueWhileOpenAndNotAfterCancellation) {
    auto queue = BCTransactionQueue::newWithOptions_queue(0, nullptr);
    auto t = queue->newTransactionWithName_info("showAsset", OBValue());
    std::vector<std::string> ran;
    t->whenCompleted([&] { ran.push_back("completed"); });
    t->whenCancelled([&] { ran.push_back("cancelled"); });
    t->commit([&] {
        EXPECT_EQ(OBDispatchQueue::current(), obDispatchGetMainQueue());
        ran.push_back("first");
    });
    t->commit([&] { ran.push_back("second"); });
    OBTestPump::drain();
    t->cancel();
    t->commit([&] { ran.push_back("after cancel"); });
    t->complete();
    t->whenCancelled([&] { ran.push_back("late cancelled"); });
    t->whenCompleted([&] { ran.push_back("late completed"); });
    OBTestPump::drain();
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second", "cancelled", "late cancelled"}));
}

TEST(BCTransaction, ACancelledCommitStillQueuedDoesNotRun) {
    auto queue = BCTransactionQueue::newWithOptions_queue(0, nullptr);
    auto t = queue->newTransactionWithName_info("showURL", OBValue("info"));
    bool ran = false;
    t->commit([&] { ran = true; });
    t->cancel();
    OBTestPump::drain();
    EXPECT_FALSE(ran);
    EXPECT_EQ(t->info().string(), "info");
}

TEST(BCTransaction, ALetGoTransactionCompletesAfterItsCommits) {
    auto queue = BCTransactionQueue::newWithOptions_queue(0, nullptr);
    std::vector<std::string> ran;
    {
        auto t = queue->newTransactionWithName_info("showAsset", OBValue());
        t->whenCompleted([&] { ran.push_back("completed"); });
        t->commit([&] { ran.push_back("commit"); });
    }
    EXPECT_TRUE(ran.empty());
    OBTestPump::drain();
    EXPECT_EQ(ran, (std::vector<std::string>{"commit", "completed"}));
}

TEST(BCTransactionQueue, ANewTransactionCancelsOpenOnesWhenAsked) {
    for (uint64_t options : {uint64_t(0), uint64_t(BCTransactionQueueOptionCancelsPrevious)}) {
        auto worker = obDispatchQueueCreate("BCTransactionQueue.test");
        auto queue = BCTransactionQueue::newWithOptions_queue(options, worker.get());
        auto first = queue->newTransactionWithName_info("showAsset", OBValue());
        auto second = queue->newTransactionWithName_info("showURL", OBValue());
        EXPECT_EQ(first->isCancelled(), options == BCTransactionQueueOptionCancelsPrevious);
        EXPECT_TRUE(second->isOpen());
    }
}
