/*
 * Tests operation queues from outside: dependencies, order and priority, cancelling, key-value
 * notices, concurrent operations and the main queue. Many cases suspend a queue, build up its
 * contents, resume it and wait until it is empty, so that the result does not depend on how fast
 * workers start. The fixture puts a manual clock in place, and the test pump runs pending work and
 * moves time on. Blocks write to a log or to locals of the test, which therefore have to outlive
 * the operations.
 */
#include "platform/dispatch/OBOperationQueue.h"

#include "platform/core/OBException.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBBlockOperation.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBOperation.h"
#include "platform/dispatch/OBTestPump.h"

#include "platform/dispatch/TestLog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace {

using Log = TestLog;

// A concurrent operation: start returns at once, and the operation finishes
// later on its own, posting its state changes by hand.
class TConcurrentOperation : public OBOperation {
public:
    // The log is borrowed and must live until the delayed finish has written to it.
    static Ref<TConcurrentOperation> make(Log* log) {
        auto op = adopt(new TConcurrentOperation());
        op->_log = log;
        return op;
    }
    // Both flags change between the will and did notices. _done has to be set before the did
    // notice of "isFinished", because the queue's watch asks isFinished right then and ignores the
    // notice if the answer is no.
    void finishNow() {
        obWillChangeValueForKey(this, "isExecuting");
        obWillChangeValueForKey(this, "isFinished");
        _running = false;
        _done = true;
        obDidChangeValueForKey(this, "isExecuting");
        obDidChangeValueForKey(this, "isFinished");
    }
    // Replaces the base start without calling it, so the flags and notices here are the whole
    // state of the operation. When it returns the operation still counts as executing.
    void impl_start() {
        obWillChangeValueForKey(this, "isExecuting");
        _running = true;
        obDidChangeValueForKey(this, "isExecuting");
        _log->add("concurrent started");
        // Keeps the operation alive for the five seconds until the delayed block runs.
        Ref<TConcurrentOperation> self(this);
        obDispatchAfterSeconds(5, obDispatchGetGlobalQueue(), [self] {
            self->_log->add("concurrent finished");
            self->finishNow();
        });
    }
    bool impl_isExecuting() const { return _running; }
    bool impl_isFinished() const { return _done; }
    bool impl_isConcurrent() const { return true; }

    // The static initializer runs once per process, so calling this from SetUp before every test
    // registers the class a single time.
    static void registerOnce() {
        static bool once = [] {
            OBRegistry::shared()
                .def<TConcurrentOperation, OBOperation>("TConcurrentOperation")
                .dispatched("start", &TConcurrentOperation::impl_start)
                .dispatched("isExecuting", &TConcurrentOperation::impl_isExecuting)
                .dispatched("isFinished", &TConcurrentOperation::impl_isFinished)
                .dispatched("isConcurrent", &TConcurrentOperation::impl_isConcurrent);
            return true;
        }();
        (void)once;
    }

private:
    TConcurrentOperation() = default;
    Log* _log = nullptr;
    // Atomic because start, the delayed finish and the state getters may run on different threads.
    std::atomic<bool> _running{false}, _done{false};
};

// An operation that counts how often it is asked whether it is ready.
class TCountedOperation : public OBOperation {
public:
    static Ref<TCountedOperation> make(std::atomic<long>* asked) {
        auto op = adopt(new TCountedOperation());
        op->_asked = asked;
        return op;
    }
    // Counts the question, then gives the base's answer, so scheduling behaves as for a plain
    // operation.
    bool impl_isReady() const {
        _asked->fetch_add(1);
        return OBOperation::impl_isReady();
    }

    static void registerOnce() {
        static bool once = [] {
            OBRegistry::shared()
                .def<TCountedOperation, OBOperation>("TCountedOperation")
                .dispatched("isReady", &TCountedOperation::impl_isReady);
            return true;
        }();
        (void)once;
    }

private:
    TCountedOperation() = default;
    std::atomic<long>* _asked = nullptr;
};

// The text is copied into the block but the log is held by reference.
Ref<OBBlockOperation> logging(Log& log, std::string what) {
    return OBBlockOperation::blockOperationWithBlock([&log, what] { log.add(what); });
}

// Drains before and after each test, so work left by one does not run during the next. The clock
// is a member, so it is in place before SetUp and goes after TearDown, and both drains run under
// manual time.
class OperationTest : public ::testing::Test {
protected:
    void SetUp() override {
        TConcurrentOperation::registerOnce();
        TCountedOperation::registerOnce();
        OBTestPump::drain();
    }
    void TearDown() override { OBTestPump::drain(); }
    OBManualClockScope clock;
};

using Strings = std::vector<std::string>;

}  // namespace

// last goes in first yet has to wait for a on its own queue and for b on another one. Had order of
// adding decided, it would be logged before a.
TEST_F(OperationTest, DependenciesOnTwoQueuesRunFirst) {
    Log log;
    auto q1 = OBOperationQueue::make();
    auto q2 = OBOperationQueue::make();
    auto a = logging(log, "a");
    auto b = logging(log, "b");
    auto last = logging(log, "last");
    last->addDependency(a.get());
    last->addDependency(b.get());
    q1->setSuspended(true);
    q1->addOperation(last.get());
    q1->addOperation(a.get());
    q2->setSuspended(true);
    q2->addOperation(b.get());
    q1->setSuspended(false);
    OBTestPump::drain();
    EXPECT_EQ(log.get(), (Strings{"a"})) << "last waits for b, whose queue is suspended";
    EXPECT_FALSE(last->isReady());
    q2->setSuspended(false);
    // Waiting for q1 alone is enough: it empties after last has finished, and last cannot start
    // before b has.
    q1->waitUntilAllOperationsAreFinished();
    auto got = log.get();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got.back(), "last");
}

TEST_F(OperationTest, SerialQueueKeepsOrderAndPriorityPicksAmongReady) {
    Log log;
    auto q = OBOperationQueue::make();
    q->setMaxConcurrentOperationCount(1);
    // Equal priorities leave the sequence to decide, so one slot gives 0 to 49 in order.
    for (int i = 0; i < 50; ++i) q->addOperation(logging(log, std::to_string(i)).get());
    q->waitUntilAllOperationsAreFinished();
    Strings expected;
    for (int i = 0; i < 50; ++i) expected.push_back(std::to_string(i));
    EXPECT_EQ(log.get(), expected);

    Log prio;
    // Without this "low" could start as soon as it was added, before the others were there to
    // compete.
    q->setSuspended(true);
    struct P {
        const char* name;
        OBOperationQueuePriority priority;
    };
    for (P p : {P{"low", OBOperationQueuePriorityLow}, P{"high", OBOperationQueuePriorityVeryHigh},
                P{"normal1", OBOperationQueuePriorityNormal}, P{"normal2", OBOperationQueuePriorityNormal}}) {
        auto op = logging(prio, p.name);
        op->setQueuePriority(p.priority);
        q->addOperation(op.get());
    }
    q->setSuspended(false);
    q->waitUntilAllOperationsAreFinished();
    // These four get sequences 50 to 53, so their keys are (4, 50), (-8, 51), (0, 52) and (0, 53).
    // Sorted, that is high, normal1, normal2, low.
    EXPECT_EQ(prio.get(), (Strings{"high", "normal1", "normal2", "low"}));
}

TEST_F(OperationTest, AThousandsLongQueueAsksEachOperationItsReadinessAFewTimesNotAtEveryStart) {
    constexpr long count = 3000;
    std::atomic<long> asked{0};
    auto q = OBOperationQueue::make();
    q->setMaxConcurrentOperationCount(1);
    // Suspended while filling, so the starts happen with thousands of operations still waiting,
    // where a walk of the queue would cost most.
    q->setSuspended(true);
    std::vector<Ref<TCountedOperation>> ops;
    for (long i = 0; i < count; ++i) {
        ops.push_back(TCountedOperation::make(&asked));
        q->addOperation(ops.back().get());
    }
    q->setSuspended(false);
    q->waitUntilAllOperationsAreFinished();
    for (auto& op : ops) EXPECT_TRUE(op->isFinished());
    // Asking every waiting one at each start and finish is count * count / 2 questions.
    EXPECT_LT(asked.load(), 4 * count);
}

TEST_F(OperationTest, CancelledQueuedOperationNeverRunsButFinishes) {
    Log log;
    auto q = OBOperationQueue::make();
    q->setSuspended(true);
    auto keep = logging(log, "kept");
    auto drop = logging(log, "dropped");
    bool completed = false;
    drop->setCompletionBlock([&] { completed = true; });
    q->addOperation(keep.get());
    q->addOperation(drop.get());
    // Cancelled while still waiting: it stays in the queue and passes through it later, finishing
    // without running its block.
    drop->cancel();
    EXPECT_TRUE(drop->isCancelled());
    q->setSuspended(false);
    q->waitUntilAllOperationsAreFinished();
    // The completion block runs on a global queue after the finish, so an empty queue does not yet
    // mean that it has run.
    OBTestPump::drain();
    EXPECT_EQ(log.get(), (Strings{"kept"}));
    EXPECT_TRUE(drop->isFinished());
    EXPECT_FALSE(drop->isExecuting());
    EXPECT_TRUE(completed) << "the completion block runs for a cancelled operation too";

    auto all = OBOperationQueue::make();
    all->setSuspended(true);
    for (int i = 0; i < 5; ++i) all->addOperation(logging(log, "never").get());
    all->cancelAllOperations();
    all->setSuspended(false);
    // Returns only if the five cancelled operations finish; if they did not, the queue would never
    // become empty.
    all->waitUntilAllOperationsAreFinished();
    EXPECT_EQ(log.get(), (Strings{"kept"}));
}

TEST_F(OperationTest, OperationCountObservationReachesZero) {
    auto q = OBOperationQueue::make();
    // Notices for the finishes come on worker threads, while those for the adds come on this one.
    std::mutex lock;
    std::vector<int64_t> counts;
    auto token = obObserve(q.get(), "operationCount", OBKeyValueObservingOptionNew, [&](OBObject*, const OBDictionary& change) {
        std::lock_guard g(lock);
        counts.push_back(change[OBKeyValueChangeNewKey].longLongValue());
    });
    // Keeps the adds apart from the finishes; otherwise the first operation could finish early and
    // give 1, 0, 1 and so on.
    q->setSuspended(true);
    for (int i = 0; i < 3; ++i) q->addOperationWithBlock([] {});
    q->setSuspended(false);
    q->waitUntilAllOperationsAreFinished();
    std::lock_guard g(lock);
    // Three adds give 1, 2, 3 and three finishes give 2, 1, 0, even if the operations ran side by
    // side, because each change posts its notices before the next one begins. The wait returns
    // after the observer has heard the last 0.
    EXPECT_EQ(counts, (std::vector<int64_t>{1, 2, 3, 2, 1, 0}));
    EXPECT_EQ(obValueForKey(q.get(), "operationCount").longLongValue(), 0);
}

TEST_F(OperationTest, StatesAreObservableByKeyInOrder) {
    auto op = OBBlockOperation::blockOperationWithBlock([] {});
    Log log;
    std::vector<Ref<OBKeyValueObservation>> tokens;
    for (const char* key : {"isExecuting", "isFinished"})
        tokens.push_back(obObserve(op.get(), key, OBKeyValueObservingOptionNew, [&log, key](OBObject*, const OBDictionary& c) {
            log.add(std::string(key) + "=" + c[OBKeyValueChangeNewKey].description());
        }));
    auto q = OBOperationQueue::make();
    q->addOperation(op.get());
    op->waitUntilFinished();
    EXPECT_EQ(log.get(), (Strings{"isExecuting=1", "isExecuting=0", "isFinished=1"}));
    // A finished operation is refused even by the queue that ran it.
    EXPECT_THROW(q->addOperation(op.get()), OBException);
}

TEST_F(OperationTest, ConcurrentOperationFinishesOnItsOwnAndTheQueueMovesOn) {
    Log log;
    auto q = OBOperationQueue::make();
    q->setMaxConcurrentOperationCount(1);
    auto concurrent = TConcurrentOperation::make(&log);
    q->addOperation(concurrent.get());
    q->addOperation(logging(log, "next").get());
    OBTestPump::drain();
    // start has returned, but the single slot is given back when the finish notice arrives, not
    // when start ends. Both operations therefore still count as enqueued.
    EXPECT_EQ(log.get(), (Strings{"concurrent started"})) << "the next one waits for the concurrent one to finish";
    EXPECT_EQ(q->operationCount(), 2u);
    // Moves the manual clock to the moment of the delayed finish, which frees the slot for "next".
    OBTestPump::runFor(5);
    q->waitUntilAllOperationsAreFinished();
    EXPECT_EQ(log.get(), (Strings{"concurrent started", "concurrent finished", "next"}));
}

TEST_F(OperationTest, MainQueueRunsOnTheMainThreadWhenPumped) {
    bool onMain = false;
    OBOperationQueue* current = nullptr;
    OBOperationQueue::mainQueue()->addOperationWithBlock([&] {
        onMain = OBThread::isMainThread();
        current = OBOperationQueue::currentQueue();
    });
    // The main dispatch queue has not been pumped yet, so adding alone must not run the block on
    // the spot.
    EXPECT_FALSE(onMain);
    OBTestPump::drain();
    EXPECT_TRUE(onMain);
    EXPECT_EQ(current, OBOperationQueue::mainQueue());

    auto q = OBOperationQueue::make();
    OBOperationQueue* seen = nullptr;
    q->addOperationWithBlock([&] { seen = OBOperationQueue::currentQueue(); });
    q->waitUntilAllOperationsAreFinished();
    EXPECT_EQ(seen, q.get());
    // The mark belongs to the thread that ran the operation. The test's own thread is inside no
    // operation and no main queue block, so it gets null.
    EXPECT_EQ(OBOperationQueue::currentQueue(), nullptr);
}

TEST_F(OperationTest, NotificationObserverOnTheMainOperationQueueHearsItThere) {
    auto center = OBNotificationCenter::make();
    std::atomic<bool> heard{false}, onMain{false};
    auto token = center->addObserverForName_object_queue_usingBlock("VXLibraryDidChange", nullptr, OBOperationQueue::mainQueue(),
                                                                    [&](OBNotification* n) {
                                                                        // Stored before heard, because the pump below stops
                                                                        // as soon as heard is true and onMain is read right
                                                                        // after.
                                                                        onMain = OBThread::isMainThread();
                                                                        heard = n->name() == "VXLibraryDidChange";
                                                                    });
    // Posted from a global queue, so hearing it on the main thread shows that the operation queue
    // carried it over.
    obDispatchAsync(obDispatchGetGlobalQueue(), [center] { center->postNotificationName_object("VXLibraryDidChange", nullptr); });
    ASSERT_TRUE(OBTestPump::runUntil([&] { return heard.load(); }));
    EXPECT_TRUE(onMain);
    center->removeObserver(token.get());
}
