#pragma once
// Test support for the performance test runner: a test whose behaviour its options set, stand-ins of its class
// for the catalogue's tests a program lacks, and a log of what the tests were asked to do.

#include "app/devtools/PPTTestDelegate.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/ui/UXApplication.h"

#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace pptrunnertest {

// What every test was asked, in order ("start A", "stop A", "terminate A").
class Log {
public:
    static Log& shared() {
        static Log log;
        return log;
    }
    void note(std::string what) {
        std::lock_guard hold(_lock);
        _entries.push_back(std::move(what));
    }
    std::vector<std::string> taken() {
        std::lock_guard hold(_lock);
        return std::exchange(_entries, {});
    }

private:
    std::mutex _lock;
    std::vector<std::string> _entries;
};

// Options: "label" (its name in the log), "outcome" ("pass", the default, and "fail" end it as it starts,
// "hang" never), "hasHandler" (default true), "testTimeout", "handlerTimeout", "timeBeforeTest" (default 5, 2,
// 1 seconds), "testTimeoutAtStart" (the time-out it sets itself as it starts), "reportsStart" (as the main test,
// it tells the application that its measured interval began).
// The runner sets its hooks; `finish`, `giveHandler` and `callStaleFinish` call them as a test would, on its queue.
class StepTest : public OBObject, public PPTTestDelegate {
public:
    void initWithName_options_testOptions_queue_isMainTest(const std::string& name, const OBDictionary& options,
                                                           const OBDictionary& testOptions, OBDispatchQueue* queue,
                                                           bool isMainTest) {
        _name = name;
        _options = options;
        _testOptions = testOptions;
        _queue = Ref<OBDispatchQueue>(queue);
        _mainTest = isMainTest;
        const OBValue* label = options.find("label");
        _label = label ? label->string() : obClassNameOf(this);
        _outcome = options["outcome"].isString() ? options["outcome"].string() : "pass";
        _hasHandler = !options.contains("hasHandler") || options["hasHandler"].boolValue();
        if (options.contains("testTimeout")) _testTimeout = options["testTimeout"].intValue();
        if (options.contains("handlerTimeout")) _handlerTimeout = options["handlerTimeout"].intValue();
        if (options.contains("timeBeforeTest")) _timeBeforeTest = options["timeBeforeTest"].intValue();
    }
    static Ref<StepTest> with(OBDictionary options, OBDispatchQueue* queue, bool isMainTest = false) {
        Ref<StepTest> test = make<StepTest>();
        test->initWithName_options_testOptions_queue_isMainTest("run", options, {}, queue, isMainTest);
        return test;
    }

    void startTest() override {
        Log::shared().note("start " + _label);
        _running = true;
        _staleFinish = _onTestFinished;
        if (_options.contains("testTimeoutAtStart")) _testTimeout = _options["testTimeoutAtStart"].intValue();
        if (_mainTest && _options["reportsStart"].boolValue()) {
            std::string name = _name;
            obDispatchAsync(obDispatchGetMainQueue(), [name] {
                if (UXApplication* app = UXApplication::sharedApplication()) app->startedTest(name);
            });
        }
        if (_outcome == "pass") finish(0);
        if (_outcome == "fail") finish(1);
    }
    void stopTestWithTimeout() override { Log::shared().note("stop " + _label); }
    void terminate() override {
        Log::shared().note("terminate " + _label);
        _running = false;
    }
    bool hasHandler() override { return _hasHandler; }
    bool didTestFail() override { return _result == 1; }
    const Block& onReceiveHandler() const override { return _onReceiveHandler; }
    void setOnReceiveHandler(Block block) override { _onReceiveHandler = std::move(block); }
    const Block& onTestFinished() const override { return _onTestFinished; }
    void setOnTestFinished(Block block) override { _onTestFinished = std::move(block); }
    int32_t timeBeforeTest() const override { return _timeBeforeTest; }
    int32_t handlerTimeout() const override { return _handlerTimeout; }
    int32_t testTimeout() const override { return _testTimeout; }

    // On the test's queue, as a test reports.
    void finish(int32_t result) {
        if (!_running) return;
        _result = result;
        if (Block done = _onTestFinished) done();
        _running = false;
    }
    void finishOnQueue(int32_t result) {
        Ref<StepTest> self(this);
        obDispatchAsync(_queue.get(), [self, result] { self->finish(result); });
    }
    void giveHandler() {
        Ref<StepTest> self(this);
        obDispatchAsync(_queue.get(), [self] {
            if (Block handler = self->_onReceiveHandler) handler();
        });
    }
    // The finish hook it was given when it started, called whenever: what a late completion would do.
    void callStaleFinish() {
        Ref<StepTest> self(this);
        obDispatchAsync(_queue.get(), [self] {
            if (Block stale = self->_staleFinish) stale();
        });
    }

    const std::string& name() const noexcept { return _name; }
    const OBDictionary& options() const noexcept { return _options; }
    const OBDictionary& testOptions() const noexcept { return _testOptions; }
    bool mainTest() const noexcept { return _mainTest; }
    const std::string& label() const noexcept { return _label; }
    void setTestTimeout(int32_t seconds) { _testTimeout = seconds; }
    void setHasHandler(bool on) { _hasHandler = on; }

    // Registers this class and, for each name not in the program, a class of that name that behaves alike.
    static void registerClasses();

private:
    std::string _name, _label, _outcome;
    OBDictionary _options, _testOptions;
    Ref<OBDispatchQueue> _queue;
    bool _mainTest = false, _running = false, _hasHandler = true;
    int32_t _result = 1, _testTimeout = 5, _handlerTimeout = 2, _timeBeforeTest = 1;
    Block _onReceiveHandler, _onTestFinished, _staleFinish;
};

template <int N>
class NamedStepTest : public StepTest {};

template <class C>
void registerStepClass(std::string_view name) {
    using T = StepTest;
    OBRegistry::shared()
        .def<C, OBObject>(name)
        .adopts("PPTTestDelegate")
        .exposed("initWithName:options:testOptions:queue:isMainTest:",
                 &T::initWithName_options_testOptions_queue_isMainTest)
        .property("mainTest", &T::mainTest)
        .property("name", &T::name);
}

// Stands in for a catalogue class the program does not have.
template <int N>
void registerStandIn(std::string_view name) {
    if (!obClassNamed(name)) registerStepClass<NamedStepTest<N>>(name);
}

inline void StepTest::registerClasses() {
    static const bool registered = [] {
        registerStepClass<StepTest>("TPPTStepTest");
        registerStandIn<0>("PPTWaitForMigrationTest");
        registerStandIn<1>("PPTOpenBookTest");
        registerStandIn<2>("PPTCloseBookTest");
        registerStandIn<3>("PPTShowDVCTest");
        registerStandIn<4>("PPTHXInteractiveCanvasControllerForwardPageTurnTest");
        return true;
    }();
    (void)registered;
}

// The main test flag of a queued test, whoever made its class.
inline bool isMainTest(OBObject* test) {
    for (const char* getter : {"mainTest", "isMainTest"})
        if (obRespondsToSelector(test, obSel(getter))) return obSendBoxed(test, obSel(getter)).boolValue();
    return false;
}

}  // namespace pptrunnertest
