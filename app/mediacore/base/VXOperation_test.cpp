/*
 * Checks the messages an operation sends its delegate: their order, which ones are sent, how
 * often, and on which thread. Recorders note each message with its thread, and the names
 * registered for a recorder's class decide what it answers. Some tests call main directly and read
 * the result at once; others run the operation on a queue and pump until it is finished. The later
 * tests cover background tasks and the timed operation. The test classes must be registered before
 * an operation is given one of them as its delegate, which the fixture's SetUp sees to.
 */
#include "app/mediacore/base/VXOperation.h"

#include "app/mediacore/base/VXTimedOperation.h"
#include "platform/core/OBBlock.h"
#include "platform/core/OBError.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBOperationQueue.h"
#include "platform/dispatch/OBThread.h"
#include "platform/core/OBAssertion.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXTesting.h"

#include <gtest/gtest.h>

#include <mutex>

namespace {

// Records every message with the thread it came on.
class TOperationRecorder : public OBObject, public VXOperationDelegate {
public:
    void operationStarted(VXOperation*) override { note("started"); }
    void operationHasProgress(VXOperation*) override { note("progress"); }
    void operationFinished(VXOperation*) override { note("finished"); }
    void operationCancelled(VXOperation*) override { note("cancelled"); }
    // The code becomes part of the text, so errors can be compared in the same list as the other
    // messages.
    void operation_hasError(VXOperation*, OBError* e) override { note("error " + std::to_string(e->code())); }
    // Null means that no thread is asked for, and messages then come on the operation's own
    // thread.
    OBThread* operationResponseThread(VXOperation*) override { return responseThread; }

    // Returns a copy made under the lock, so a test can go through it while another thread adds
    // messages.
    std::vector<std::string> messages() {
        std::lock_guard g(lock);
        return _messages;
    }
    std::vector<OBThread*> threads() {
        std::lock_guard g(lock);
        return _threads;
    }
    OBThread* responseThread = nullptr;

private:
    // Both lists grow under one lock, so the same index in each belongs to the same message.
    void note(std::string m) {
        std::lock_guard g(lock);
        _messages.push_back(std::move(m));
        _threads.push_back(OBThread::currentThread());
    }
    std::mutex lock;
    std::vector<std::string> _messages;
    std::vector<OBThread*> _threads;
};

// Answers only the finished message (and the response thread).
class TFinishedOnly : public TOperationRecorder {};
// Starts with the finished message only; a test teaches its class the started one.
class TLearner : public TOperationRecorder {};

// A subclass with work of its own, cancelled from inside when asked.
class TWorkingOperation : public VXOperation {
public:
    static Ref<TWorkingOperation> make() { return adopt(new TWorkingOperation()); }
    bool cancelWhileWorking = false;
    Ref<OBError> errorToSend;
    bool worked = false;

private:
    // The error goes out before the cancelling, and the worked flag is set first, so it shows that
    // the work was reached whatever follows.
    void impl_performOperation() {
        worked = true;
        if (errorToSend) sendError(errorToSend.get());
        if (cancelWhileWorking) cancel();
    }
    // The work method is private, and the registration needs its address.
    friend void registerOperationTestClasses();
};

// What a class answers depends on the names exposed here, not on its C++ methods: TFinishedOnly
// inherits every recorder method but answers only two messages.
void registerOperationTestClasses() {
    static bool once = [] {
        OBRegistry& r = OBRegistry::shared();
        r.def<TOperationRecorder, OBObject>("TOperationRecorder")
            .adopts("VXOperationDelegate")
            .exposed("operationStarted:", &TOperationRecorder::operationStarted)
            .exposed("operationHasProgress:", &TOperationRecorder::operationHasProgress)
            .exposed("operationFinished:", &TOperationRecorder::operationFinished)
            .exposed("operationCancelled:", &TOperationRecorder::operationCancelled)
            .exposed("operation:hasError:", &TOperationRecorder::operation_hasError)
            .exposed("operationResponseThread:", &TOperationRecorder::operationResponseThread);
        r.def<TFinishedOnly, OBObject>("TFinishedOnly")
            .adopts("VXOperationDelegate")
            .exposed("operationFinished:", &TOperationRecorder::operationFinished)
            .exposed("operationResponseThread:", &TOperationRecorder::operationResponseThread);
        // The response thread is not exposed either, so a learner's messages come on the thread
        // that runs main.
        r.def<TLearner, OBObject>("TLearner")
            .adopts("VXOperationDelegate")
            .exposed("operationFinished:", &TOperationRecorder::operationFinished);
        // Registered as dispatched under the base's name for the work, so that the operation's
        // main reaches this method.
        r.def<TWorkingOperation, VXOperation>("TWorkingOperation")
            .dispatched("performOperation", &TWorkingOperation::impl_performOperation);
        return true;
    }();
    (void)once;
}

using Strings = std::vector<std::string>;

// Waits for the operation to finish and then drains what is still pending. The queue is local, so
// the waiting has to end before this returns.
void runOnQueue(OBOperation* op) {
    Ref<OBOperationQueue> queue = OBOperationQueue::make();
    queue->addOperation(op);
    OBTestPump::runUntil([&] { return op->isFinished(); });
    OBTestPump::drain();
}

class VXOperationTest : public UXToolkitTest {
protected:
    void SetUp() override { registerOperationTestClasses(); }
};

}  // namespace

TEST_F(VXOperationTest, RunSendsStartedThenCancelledWhenCancelledThenFinishedAlways) {
    // Without a cancel the list is started, finished. A cancel during the work puts cancelled
    // between the two and does not take finished away.
    struct Case {
        bool cancelBefore, cancelWhileWorking;
        Strings messages;
        bool worked;
    } cases[] = {
        {false, false, {"started", "finished"}, true},
        {false, true, {"started", "cancelled", "finished"}, true},
    };
    for (const Case& c : cases) {
        auto op = TWorkingOperation::make();
        auto recorder = make<TOperationRecorder>();
        op->setDelegate(recorder.get());
        op->cancelWhileWorking = c.cancelWhileWorking;
        runOnQueue(op.get());
        EXPECT_EQ(recorder->messages(), c.messages);
        EXPECT_EQ(op->worked, c.worked);
    }
    // Called directly, main runs the same steps for an operation cancelled before it ran.
    auto op = TWorkingOperation::make();
    auto recorder = make<TOperationRecorder>();
    op->setDelegate(recorder.get());
    // Cancelled first, then run: main does not return early, and all three messages are still
    // sent.
    op->cancel();
    op->main();
    EXPECT_EQ(recorder->messages(), (Strings{"started", "cancelled", "finished"}));
}

TEST_F(VXOperationTest, DelegateIsAskedOnceWhenSetAndOnlyAnsweredMessagesAreSent) {
    auto op = TWorkingOperation::make();
    auto partial = make<TFinishedOnly>();
    op->setDelegate(partial.get());
    op->errorToSend = OBError::make("test", 7);
    // With no response thread, main delivers its messages on this thread before it returns, so no
    // pumping is needed. The error with code 7 is sent during the work but must not arrive, as the
    // class does not answer it.
    op->main();
    op->sendHasProgressMessage();
    EXPECT_EQ(partial->messages(), Strings{"finished"});

    // The class learns a message later: a delegate set again keeps the flags it was given. A class
    // learns once a process, so a repeated run sees only what follows.
    static bool taught = false;
    if (!taught) {
        auto learner = make<TLearner>();
        auto keeps = TWorkingOperation::make();
        // The delegate is asked here, while its class answers only the finished message.
        keeps->setDelegate(learner.get());
        OBRegistry::shared().extend<TLearner>().exposed("operationStarted:", &TLearner::operationStarted);
        taught = true;
        // Setting the same delegate again does not ask it anew, so the started message just
        // learned is still not sent.
        keeps->setDelegate(learner.get());
        keeps->main();
        EXPECT_EQ(learner->messages(), Strings{"finished"});
    }
    // An operation that has not met the class before asks it now and finds both messages. This
    // holds in a repeated run too, as the class stays taught.
    auto fresh = TWorkingOperation::make();
    auto other = make<TLearner>();
    fresh->setDelegate(other.get());
    fresh->main();
    EXPECT_EQ(other->messages(), (Strings{"started", "finished"}));

    auto cleared = TWorkingOperation::make();
    auto gone = make<TOperationRecorder>();
    cleared->setDelegate(gone.get());
    // Clearing the delegate also ends the sending: the recorder stays empty although main runs.
    cleared->setDelegate(nullptr);
    cleared->main();
    EXPECT_TRUE(gone->messages().empty());
}

TEST_F(VXOperationTest, ProgressIsThrottledByTheIntervalNotDeferred) {
    struct Case {
        double interval;
        // Eight steps of 0.3 s end at 2.4 s. With interval 0 all eight calls are sent. With 1.0
        // the calls at 0.3, 0.6 and 0.9 are dropped and 1.2 is sent; then 1.5, 1.8 and 2.1 are
        // dropped and 2.4 is sent. Deferred messages would have come at 1.0 and 2.0 instead.
        size_t sent;
    } cases[] = {{0, 8}, {1.0, 2}};
    for (const Case& c : cases) {
        auto op = VXOperation::make();
        auto recorder = make<TOperationRecorder>();
        op->setDelegate(recorder.get());
        op->setProgressUpdateInterval(c.interval);
        op->sendStartedMessage();
        double started = OBClock::shared().now();
        std::vector<double> sentAt;
        for (int i = 1; i <= 8; ++i) {
            OBClock::shared().advance(0.3);
            // Comparing the count before and after tells whether this very call was sent, since
            // without a response thread it is delivered within the call.
            size_t before = recorder->messages().size();
            op->sendHasProgressMessage();
            if (recorder->messages().size() > before) sentAt.push_back(OBClock::shared().now() - started);
        }
        EXPECT_EQ(sentAt.size(), c.sent) << c.interval;
        if (c.interval == 1.0) {
            ASSERT_EQ(sentAt.size(), 2u);
            // Compared with a tolerance, because repeated steps of 0.3 gather rounding error.
            EXPECT_NEAR(sentAt[0], 1.2, 1e-9);
            EXPECT_NEAR(sentAt[1], 2.4, 1e-9);
        }
    }
}

TEST_F(VXOperationTest, MessagesGoToTheResponseThreadAndErrorsWaitForIt) {
    auto op = TWorkingOperation::make();
    auto recorder = make<TOperationRecorder>();
    recorder->responseThread = OBThread::mainThread();
    op->setDelegate(recorder.get());
    op->errorToSend = OBError::make("test", 42);
    runOnQueue(op.get());
    // The messages cross to the main thread, so the test waits for all three before it compares
    // their order.
    OBTestPump::runUntil([&] { return recorder->messages().size() == 3; });
    EXPECT_EQ(recorder->messages(), (Strings{"started", "error 42", "finished"}));
    for (OBThread* t : recorder->threads()) EXPECT_EQ(t, OBThread::mainThread());

    // Without a response thread the messages come on the operation's own thread.
    auto op2 = TWorkingOperation::make();
    auto here = make<TOperationRecorder>();
    op2->setDelegate(here.get());
    runOnQueue(op2.get());
    for (OBThread* t : here->threads()) EXPECT_NE(t, OBThread::mainThread());
}

TEST_F(VXOperationTest, BackgroundHandlersByMarker) {
    // An application has to be launched first: without one no background task is begun.
    auto app = UXApplication::make();
    app->launchWithOptions({});
    OBBackgroundTaskManager* tasks = OBBackgroundTaskManager::shared();

    auto cancelled = VXOperation::make();
    cancelled->setBackgroundExpirationHandler(VXOperationCancelOperationBackgroundHandler());
    auto suspended = VXOperation::make();
    suspended->setBackgroundExpirationHandler(VXOperationSuspendOperationBackgroundHandler());
    bool ran = false;
    auto custom = VXOperation::make();
    custom->setBackgroundExpirationHandler(OBBlock::make<void>(std::function<void()>([&] { ran = true; })).get());
    // Setting a handler begins the task at once, so three operations that have not run hold three
    // tasks.
    EXPECT_EQ(tasks->openTaskCount(), 3u);
    EXPECT_NE(cancelled->backgroundTaskID(), OBBackgroundTaskInvalid);

    {
        OBAssertionCapture capture;  // the custom handler leaves its task open: the manager reports and ends it
        // Ten seconds are granted and ten pass, so the time runs out and the handlers are called.
        tasks->enterBackground(10);
        OBTestPump::runFor(10);
    }
    // The cancel marker cancels the operation and ends its task. The suspend marker ends the task
    // and leaves the operation uncancelled.
    EXPECT_TRUE(cancelled->isCancelled());
    EXPECT_EQ(cancelled->backgroundTaskID(), OBBackgroundTaskInvalid);
    EXPECT_FALSE(suspended->isCancelled());
    EXPECT_EQ(suspended->backgroundTaskID(), OBBackgroundTaskInvalid);
    EXPECT_TRUE(ran);
    EXPECT_EQ(tasks->openTaskCount(), 0u);
    tasks->enterForeground();

    // A task still held ends with the finished message.
    auto finishing = VXOperation::make();
    // A null handler still begins a task; it only leaves nothing to call when the time runs out.
    finishing->setBackgroundExpirationHandler(nullptr);
    EXPECT_EQ(tasks->openTaskCount(), 1u);
    runOnQueue(finishing.get());
    EXPECT_EQ(tasks->openTaskCount(), 0u);
}

// A plain TEST without the toolkit fixture, so no application is launched here.
TEST(VXOperation, WithoutAnApplicationNoBackgroundTaskIsBegun) {
    auto op = VXOperation::make();
    op->setBackgroundExpirationHandler(VXOperationCancelOperationBackgroundHandler());
    EXPECT_EQ(op->backgroundTaskID(), OBBackgroundTaskInvalid);
    // The missing task does not hinder the run, and the cancel handler is not called.
    op->main();
    EXPECT_TRUE(op->isCancelled() == false);
}

TEST_F(VXOperationTest, TimedOperationReportsItsDurationOnlyWhenAsked) {
    // Set up before the first message, so that the report is caught.
    OBLogCapture log;
    auto timed = VXTimedOperation::make();
    timed->setShouldReportDuration(true);
    timed->sendStartedMessageWithTimerDescription("index book");
    // The clock moves exactly two seconds between started and finished, which the report writes
    // with three decimals.
    OBClock::shared().advance(2);
    timed->sendFinishedMessage();
    EXPECT_TRUE(log.contains("index book: 2.000 s"));

    auto plain = VXTimedOperation::make();
    plain->setShouldReportDuration(true);
    plain->sendStartedMessage();  // no description given: the operation's own
    EXPECT_EQ(plain->stopwatch()->stopWatchDescription(), plain->description());

    // Reporting is not asked for, so no stopwatch is made even though a description is given.
    auto quiet = VXTimedOperation::make();
    quiet->sendStartedMessageWithTimerDescription("quiet");
    quiet->sendFinishedMessage();
    EXPECT_EQ(quiet->stopwatch(), nullptr);
    EXPECT_FALSE(log.contains("quiet"));
}
