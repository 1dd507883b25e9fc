/*
 * Carries a performance test through its life: it is set up, started, finished once with a result,
 * and terminated. The `...InQueue` methods and the two notification handlers bring start and
 * finish onto the test's queue, while calls on the application go to the main queue. `_running`
 * gates both ends: a start or a finish has no effect unless it is set. Queued blocks hold the test
 * weakly, so one dropped in the meantime is skipped.
 */
#include "app/devtools/PPTBasicTest.h"

#include "app/devtools/FLTestDriverDispatcher.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBDispatchSemaphore.h"
#include "platform/dispatch/OBThread.h"
#include "platform/ui/UXApplication.h"

OB_REGISTERS(PPTBasicTest);

PPTBasicTest::PPTBasicTest() = default;

PPTBasicTest::~PPTBasicTest() {
    // The centre does not retain its observers: a test dropped without `terminate` must not be reached.
    OBNotificationCenter::defaultCenter()->removeObserver(this);
}

// Only stores what it is given. Observers and the running flag are left to later calls, so a test
// that was set up but never started has nothing to finish.
void PPTBasicTest::initWithName_options_testOptions_queue_isMainTest(const std::string& name, const OBDictionary& options,
                                                                    const OBDictionary& testOptions, OBDispatchQueue* queue,
                                                                    bool isMainTest) {
    _name = name;
    _options = options;
    _testOptions = testOptions;
    _queue = Ref<OBDispatchQueue>(queue);
    _mainTest = isMainTest;
}

void PPTBasicTest::setQueue(OBDispatchQueue* queue) { _queue = Ref<OBDispatchQueue>(queue); }

void PPTBasicTest::terminate() {
    // Cleared first, so that a finish still waiting in the queue finds the test stopped and
    // reports nothing.
    _running = false;
    // There is no shared dispatcher before its `prewarm`, in which case there is nothing to leave.
    if (FLTestDriverDispatcher* dispatcher = FLTestDriverDispatcher::shared()) dispatcher->unsubscribe(this);
    OBNotificationCenter::defaultCenter()->removeObserver(this);
}

void PPTBasicTest::startPPTTest() {
    if (!_running || !_mainTest) return;
    // The block carries its own copy of the name, so it does not need the test to be alive when
    // the main queue reaches it.
    obDispatchAsync(obDispatchGetMainQueue(), [name = _name] {
        if (UXApplication* app = UXApplication::sharedApplication()) app->startedTest(name);
    });
}

void PPTBasicTest::finishPPTTestWithResult(int32_t result) {
    // Ends the test at most once in sequence: a second finish, say from a late notification after
    // a time-out, finds the flag cleared and changes nothing.
    if (!_running) return;
    // Stored before the callback, which may read it.
    _result = result;
    // Only a main test that succeeded is reported to the application. Another result travels
    // through `_result` and the callback alone.
    if (_mainTest && result == 0)
        obDispatchAsync(obDispatchGetMainQueue(), [name = _name] {
            // Looked up when the block runs, not when it is queued; by then the application may no
            // longer be running this test.
            UXApplication* app = UXApplication::sharedApplication();
            if (app && app->isRunningTest(name)) app->finishedTest(name);
        });
    if (_onTestFinished) {
        // Calling a copy keeps the function alive even if the callback replaces or clears the
        // member while it runs.
        const Block finished = _onTestFinished;  // the runner may clear it from inside
        finished();
    }
    // Comes last, so `running` still reads true inside the callback.
    _running = false;
}

// Without a queue the block is dropped, not run in place. The reference taken from the weak one
// keeps the test alive until the block returns.
void PPTBasicTest::inQueue(std::function<void(PPTBasicTest*)> block) {
    if (!_queue) return;
    Weak<PPTBasicTest> weak(this);
    obDispatchAsync(_queue.get(), [weak, block = std::move(block)] {
        if (Ref<PPTBasicTest> self = weak.lock()) block(self.get());
    });
}

// The delay cannot be cancelled: `terminate` leaves it pending, and the block still runs if the
// test is alive. A block that matters only during the test has to check `running` itself.
void PPTBasicTest::inQueueAfter(double seconds, std::function<void(PPTBasicTest*)> block) {
    if (!_queue) return;
    Weak<PPTBasicTest> weak(this);
    obDispatchAfterSeconds(seconds, _queue.get(), [weak, block = std::move(block)] {
        if (Ref<PPTBasicTest> self = weak.lock()) block(self.get());
    });
}

void PPTBasicTest::startPPTTestInQueue() {
    inQueue([](PPTBasicTest* self) { self->startPPTTest(); });
}

void PPTBasicTest::finishPPTTestInQueueWithResult(int32_t result) {
    inQueue([result](PPTBasicTest* self) { self->finishPPTTestWithResult(result); });
}

void PPTBasicTest::receiveTestStartNotification(OBNotification*) { startPPTTestInQueue(); }

// The end notification counts as success. A failure has to be reported with its own result through
// one of the finish methods.
void PPTBasicTest::receiveTestEndNotification(OBNotification*) { finishPPTTestInQueueWithResult(0); }

// The null object means that the notification is heard from whichever sender posts it.
void PPTBasicTest::observe(std::string_view name, const char* selector) {
    OBNotificationCenter::defaultCenter()->addObserver_selector_name_object(this, obSel(selector), name, nullptr);
}

bool PPTBasicTest::runOnMainQueueAndWait(std::function<void()> work) {
    // On the main thread the work runs in place; queued, it would wait for a thread that is itself
    // blocked here.
    if (OBThread::isMainThread()) {
        work();
        return true;
    }
    Ref<OBDispatchSemaphore> done = obDispatchSemaphoreCreate(0);
    // The block shares ownership of the semaphore, so a signal after the wait has ended still
    // reaches a live object. The work may also run that late, so it must own whatever it touches.
    obDispatchAsync(obDispatchGetMainQueue(), [work = std::move(work), done] {
        work();
        done->signal();
    });
    // True only if the work finished within the wait; false says nothing about whether it will
    // still run.
    return done->wait(obDispatchTimeAfterSeconds(kMainQueueWait)) == 0;
}

// Asks the class itself, not an instance. If the class is not there, `ask` gives an empty value.
Ref<OBObject> PPTBasicTest::appDelegate() { return ask(obClassNamed("FLAppDelegate"), "delegate").object(); }

// A null receiver or one without the selector gives an empty value, so callers can query objects
// they know only by name.
OBValue PPTBasicTest::ask(OBObject* receiver, const char* selector) {
    const OBSel sel = obSel(selector);
    return receiver && obRespondsToSelector(receiver, sel) ? obSendBoxed(receiver, sel) : OBValue();
}

// The selectors here are how the test is reached by name, so a changed string cuts off its callers
// without a compile error. `handlerTimeout` and `timeBeforeTest` have no setter and are read-only
// from that side.
void PPTBasicTest::obRegister(OBRegistry& r) {
    using C = PPTBasicTest;
    r.def<C, OBObject>("PPTBasicTest")
        .adopts("PPTTestDelegate")
        .adopts("FLTestDriverEventReceiver")
        .exposed("initWithName:options:testOptions:queue:isMainTest:", &C::initWithName_options_testOptions_queue_isMainTest)
        .exposed("startTest", &C::startTest)
        .exposed("stopTestWithTimeout", &C::stopTestWithTimeout)
        .exposed("terminate", &C::terminate)
        .exposed("hasHandler", &C::hasHandler)
        .exposed("didTestFail", &C::didTestFail)
        .method("onReceiveHandler", std::function<Block(OBObject*)>([](OBObject* self) { return static_cast<C*>(self)->onReceiveHandler(); }))
        .method("setOnReceiveHandler:", std::function<void(OBObject*, Block)>([](OBObject* self, Block block) {
                    static_cast<C*>(self)->setOnReceiveHandler(std::move(block));
                }))
        .method("onTestFinished", std::function<Block(OBObject*)>([](OBObject* self) { return static_cast<C*>(self)->onTestFinished(); }))
        .method("setOnTestFinished:", std::function<void(OBObject*, Block)>([](OBObject* self, Block block) {
                    static_cast<C*>(self)->setOnTestFinished(std::move(block));
                }))
        .exposed("startPPTTest", &C::startPPTTest)
        .exposed("finishPPTTestWithResult:", &C::finishPPTTestWithResult)
        .exposed("startPPTTestInQueue", &C::startPPTTestInQueue)
        .exposed("finishPPTTestInQueueWithResult:", &C::finishPPTTestInQueueWithResult)
        .exposed("receiveTestStartNotification:", &C::receiveTestStartNotification)
        .exposed("receiveTestEndNotification:", &C::receiveTestEndNotification)
        .property("mainTest", &C::mainTest, &C::setMainTest)
        .property("running", &C::running, &C::setRunning)
        .property("handlerTimeout", &C::handlerTimeout)
        .property("timeBeforeTest", &C::timeBeforeTest)
        .property("result", &C::result, &C::setResult)
        .property("testTimeout", &C::testTimeout, &C::setTestTimeout)
        .property("options", &C::options, &C::setOptions)
        .property("testOptions", &C::testOptions, &C::setTestOptions)
        .property("queue", &C::queue, &C::setQueue)
        .property("name", &C::name, &C::setName);
}
