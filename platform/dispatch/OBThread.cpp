/*
 * Wraps detached std::threads in objects with a name, a run loop and state flags, and gives
 * threads started elsewhere an object when they first ask for one. start launches the thread,
 * which records itself in tCurrent and sends "main"; the default implementation runs the block. A
 * running thread holds a reference to its own object, so the caller may drop its own.
 */
#include "platform/dispatch/OBThread.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBRunLoop.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <condition_variable>
#include <thread>

OB_REGISTERS(OBThread);

namespace {

thread_local Ref<OBThread> tCurrent;

}  // namespace

// The run loop is made with the object, so it is there before the thread starts.
OBThread::OBThread() : _runLoop(OBRunLoop::makeForThread()) {}

Ref<OBThread> OBThread::make(std::function<void()> block) {
    Ref<OBThread> thread = adopt(new OBThread());
    thread->_block = std::move(block);
    return thread;
}

Ref<OBThread> OBThread::makeWithTarget(OBObject* target, OBSel selector, OBValue object) {
    // Holds the target for as long as the block exists, which for a started thread is until its
    // main has returned.
    Ref<OBObject> keep(target);
    return make([keep, selector, object] { obPerformSelector(keep.get(), selector, object); });
}

void OBThread::detachNewThreadWithBlock(std::function<void()> block) { make(std::move(block))->start(); }

void OBThread::detachNewThreadSelector_toTarget_withObject(OBSel selector, OBObject* target, OBValue object) {
    makeWithTarget(target, selector, std::move(object))->start();
}

// On Linux the first thread's id equals the process id, so this needs no set-up and works before
// any thread object exists.
bool OBThread::isMainThread() { return ::syscall(SYS_gettid) == ::getpid(); }

Ref<OBThread> OBThread::adoptCurrent(bool isMain) {
    Ref<OBThread> thread = adopt(new OBThread());
    thread->_isMain = isMain;
    thread->_executing = true;
    // The thread is already running, so a later start on this object is reported and does nothing.
    thread->_started = true;
    if (isMain) thread->_name = "main";
    return thread;
}

OBThread* OBThread::mainThread() {
    // Leaked so that the pointer stays valid until the process ends. isMain is passed as true
    // whoever asks first, so another thread may make this call.
    static OBThread* main = adoptCurrent(true).leak();
    return main;
}

OBThread* OBThread::currentThread() {
    // The main thread shares the object that mainThread() returns, so the two compare equal. Other
    // threads get an adopted one, held by tCurrent; the returned pointer is borrowed.
    if (!tCurrent) tCurrent = isMainThread() ? Ref<OBThread>(mainThread()) : adoptCurrent(false);
    return tCurrent.get();
}

void OBThread::sleepForTimeInterval(double seconds) { sleepUntilDate(OBClock::shared().date().dateByAddingTimeInterval(seconds)); }

void OBThread::sleepUntilDate(OBDate date) {
    std::mutex m;
    std::condition_variable cv;
    std::unique_lock guard(m);
    // The condition is never true and nobody else can reach cv, so only the clock reaching the
    // date ends the sleep.
    obClockWait(guard, cv, date.timeIntervalSinceReferenceDate(), [] { return false; });
}

void OBThread::start() {
    // The exchange lets exactly one caller through, even when two start the thread at once.
    if (_started.exchange(true)) {
        OB_REPORT("-[OBThread start]", "attempt to start the thread again");
        return;
    }
    Ref<OBThread> self(this);
    // Set before the launch, so the new thread's own false cannot be overwritten by a late true.
    _executing = true;
    std::thread([self] {
        // Must come before main, or currentThread() inside the block would adopt a second object
        // for this thread.
        tCurrent = self;
        self->main();
        self->_threadDictionary = {};  // its values go with the thread, not with the thread object
        self->_executing = false;
        self->_finished = true;
        // Frees what the block captured, and breaks the cycle when a block holds its own thread.
        self->_block = nullptr;
        tCurrent = nullptr;
    }).detach();
}

void OBThread::main() {
    static const OBSel sel = obSel("main");
    // Sent by selector and not called directly, so a "main" registered by a subclass can take the
    // place of impl_main.
    obSend<void>(this, sel);
}

void OBThread::impl_main() {
    if (_block) _block();
}

std::string OBThread::name() const {
    std::lock_guard g(_nameLock);
    return _name;
}

void OBThread::setName(std::string name) {
    std::lock_guard g(_nameLock);
    _name = std::move(name);
}

namespace {
// The instance method asks whether the object stands for the main thread; the class method of the
// same name asks about the calling thread.
bool threadIsMain(OBThread* t) { return t->isMainThreadObject(); }
bool classIsMainThread() { return OBThread::isMainThread(); }
OBThread* classMainThread() { return OBThread::mainThread(); }
OBThread* classCurrentThread() { return OBThread::currentThread(); }
}  // namespace

void OBThread::obRegister(OBRegistry& r) {
    r.def<OBThread, OBObject>("OBThread")
        .dispatched("main", &OBThread::impl_main)
        .exposed("start", &OBThread::start)
        .exposed("cancel", &OBThread::cancel)
        .exposed("isCancelled", &OBThread::isCancelled)
        .exposed("isExecuting", &OBThread::isExecuting)
        .exposed("isFinished", &OBThread::isFinished)
        .property("name", &OBThread::name, &OBThread::setName)
        .method("isMainThread", std::function<bool(OBObject*)>([](OBObject* o) {
                    return threadIsMain(static_cast<OBThread*>(o));
                }))
        .classMethod("isMainThread", &classIsMainThread)
        .classMethod("mainThread", &classMainThread)
        .classMethod("currentThread", &classCurrentThread)
        .factory({});
}
