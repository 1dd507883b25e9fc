#include "platform/frameworks/storefw/VIOperation.h"

#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBBlockOperation.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/storefw/VIOperationQueue.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

// Sets the outcome it is told to, and counts its runs.
class TOutcomeOperation : public VIOperation {
public:
    static Ref<TOutcomeOperation> make(bool succeed) {
        Ref<TOutcomeOperation> op = adopt(new TOutcomeOperation);
        op->_succeed = succeed;
        return op;
    }
    std::atomic<int> runs{0};

protected:
    void run() override {
        ++runs;
        if (_succeed) setSuccess(true);
        else setError(OBError::make("TOutcomeDomain", 7));
    }

private:
    bool _succeed = false;
};

void registerTestClasses() {
    static bool once = [] {
        OBRegistry::shared().def<TOutcomeOperation, VIOperation>("TOutcomeOperation").factory(nullptr);
        return true;
    }();
    (void)once;
}

}  // namespace

TEST(VIOperation, RunSetsTheOutcomeUnlessCancelledFirst) {
    registerTestClasses();
    Ref<VIOperationQueue> queue = VIOperationQueue::make("test");
    auto good = TOutcomeOperation::make(true), bad = TOutcomeOperation::make(false),
         cancelled = TOutcomeOperation::make(true);
    cancelled->cancel();
    for (auto& op : {good, bad, cancelled}) queue->addOperation(op.get());
    ASSERT_TRUE(OBTestPump::runUntil([&] { return good->isFinished() && bad->isFinished() && cancelled->isFinished(); }));

    EXPECT_TRUE(good->success());
    EXPECT_FALSE(good->error());
    EXPECT_FALSE(bad->success());
    ASSERT_TRUE(bad->error());
    EXPECT_EQ(bad->error()->code(), 7);
    EXPECT_EQ(cancelled->runs, 0);
    EXPECT_FALSE(cancelled->success());
    EXPECT_FALSE(cancelled->error());
}

TEST(VIOperationQueue, PostsEachChangeOfItsCountWithItselfAsObject) {
    Ref<VIOperationQueue> queue = VIOperationQueue::make("counted");
    Ref<VIOperationQueue> other = VIOperationQueue::make("other");
    std::atomic<int> posts{0};
    Ref<OBObject> token = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        VIOperationQueueOperationCountChangedNotification, queue.get(), nullptr, [&](OBNotification*) { ++posts; });

    queue->setMaxConcurrentOperationCount(1);
    EXPECT_EQ(queue->maxConcurrentOperationCount(), 1);
    // Both wait for an operation outside any queue until the test runs it.
    Ref<OBBlockOperation> gate = OBBlockOperation::blockOperationWithBlock([] {});
    Ref<OBBlockOperation> first = OBBlockOperation::blockOperationWithBlock([] {});
    Ref<OBBlockOperation> second = OBBlockOperation::blockOperationWithBlock([] {});
    first->addDependency(gate.get());
    second->addDependency(gate.get());
    queue->addOperation(first.get());
    queue->addOperation(second.get());
    other->addOperation(OBBlockOperation::blockOperationWithBlock([] {}).get());
    EXPECT_EQ(queue->operationCount(), 2u);
    EXPECT_EQ(queue->operations().size(), 2u);
    queue->cancelAllOperations();
    EXPECT_TRUE(first->isCancelled() && second->isCancelled());
    gate->start();
    ASSERT_TRUE(OBTestPump::runUntil([&] { return queue->operationCount() == 0 && other->operationCount() == 0; }));
    OBTestPump::drain();
    EXPECT_EQ(posts, 4) << "two additions and two completions, none from the other queue";
    OBNotificationCenter::defaultCenter()->removeObserver(token.get());
}

TEST(VIOperationQueue, TheMainQueueIsOneForTheProcess) {
    EXPECT_EQ(VIOperationQueue::mainQueue(), VIOperationQueue::mainQueue());
    std::atomic<bool> ran{false};
    Ref<OBBlockOperation> op = OBBlockOperation::blockOperationWithBlock([&] { ran = true; });
    VIOperationQueue::mainQueue()->addOperation(op.get());
    ASSERT_TRUE(OBTestPump::runUntil([&] { return op->isFinished(); }));
    EXPECT_TRUE(ran);
    VIOperationQueue::mainQueue()->setAdjustsMaxConcurrentOperationCount(false);
    EXPECT_FALSE(VIOperationQueue::mainQueue()->adjustsMaxConcurrentOperationCount());
}
