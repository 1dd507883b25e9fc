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

// Runs a sub-operation from inside its own run, keeping what it answered.
class TParentOperation : public VIOperation {
public:
    static Ref<TParentOperation> make(Ref<OBOperation> sub) {
        Ref<TParentOperation> op = adopt(new TParentOperation);
        op->_sub = std::move(sub);
        return op;
    }
    std::atomic<bool> answered{false};
    Ref<OBError> subError;
    // As if the cancel came after the run began.
    void runNow() { run(); }

protected:
    void run() override {
        Ref<OBError> error;
        answered = runSubOperation(_sub.get(), &error);
        subError = error;
        setSuccess(answered);
    }

private:
    Ref<OBOperation> _sub;
};

void registerTestClasses() {
    static bool once = [] {
        OBRegistry::shared().def<TOutcomeOperation, VIOperation>("TOutcomeOperation").factory(nullptr);
        OBRegistry::shared().def<TParentOperation, VIOperation>("TParentOperation").factory(nullptr);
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

TEST(VIOperation, ASubOperationRunsInsideAndHandsBackItsOutcome) {
    registerTestClasses();
    auto good = TOutcomeOperation::make(true), bad = TOutcomeOperation::make(false);
    auto goodParent = TParentOperation::make(good), badParent = TParentOperation::make(bad);
    goodParent->start();
    badParent->start();
    EXPECT_TRUE(good->isFinished() && bad->isFinished()) << "run to the end before the call returns";
    EXPECT_TRUE(goodParent->answered);
    EXPECT_FALSE(goodParent->subError);
    EXPECT_FALSE(badParent->answered);
    ASSERT_TRUE(badParent->subError);
    EXPECT_EQ(badParent->subError->code(), 7);

    // A plain operation succeeds unless it was cancelled.
    auto plain = TParentOperation::make(OBBlockOperation::blockOperationWithBlock([] {}));
    plain->start();
    EXPECT_TRUE(plain->answered);
}

TEST(VIOperation, CancellingTheOperationCancelsItsRunningSubOperation) {
    registerTestClasses();
    std::atomic<bool> entered{false}, sawCancel{false};
    Ref<OBBlockOperation> sub;
    sub = OBBlockOperation::blockOperationWithBlock([&] {
        entered = true;
        OBTestPump::runUntil([&] { return sub->isCancelled(); });
        sawCancel = sub->isCancelled();
    });
    auto parent = TParentOperation::make(sub);
    Ref<VIOperationQueue> queue = VIOperationQueue::make("sub-operations");
    queue->addOperation(parent.get());
    ASSERT_TRUE(OBTestPump::runUntil([&] { return entered.load(); }));
    parent->cancel();
    ASSERT_TRUE(OBTestPump::runUntil([&] { return parent->isFinished(); }));
    EXPECT_TRUE(sawCancel);
    EXPECT_FALSE(parent->answered) << "a cancelled plain operation did not succeed";

    // One started after its parent was cancelled never runs.
    auto late = TOutcomeOperation::make(true);
    auto cancelledParent = TParentOperation::make(late);
    cancelledParent->cancel();
    cancelledParent->runNow();
    EXPECT_EQ(late->runs, 0);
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
