#pragma once
// The base of every performance test the runner queues: it keeps what the
// runner gave it (the run's name, its own options, the whole definition, the
// tests queue, whether it is the measured test) and marks the measured
// interval. Only the main test of a run tells the application that the
// interval began and ended with success; every other test only moves the app
// into the state the measured step needs. Everything it reports after it
// finished or was terminated is ignored.

#include "app/devtools/PPTTestDelegate.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <cstdint>
#include <string>

class OBDispatchQueue;
class OBNotification;
class OBRegistry;

class PPTBasicTest : public OBObject, public PPTTestDelegate {
public:
    PPTBasicTest();
    ~PPTBasicTest() override;

    // "initWithName:options:testOptions:queue:isMainTest:": how the runner makes a test by its class name.
    virtual void initWithName_options_testOptions_queue_isMainTest(const std::string& name, const OBDictionary& options,
                                                                  const OBDictionary& testOptions, OBDispatchQueue* queue,
                                                                  bool isMainTest);

    // PPTTestDelegate, on the tests queue.
    void startTest() override {}
    void stopTestWithTimeout() override {}
    void terminate() override;
    bool hasHandler() override { return true; }
    bool didTestFail() override { return _result == 1; }
    const Block& onReceiveHandler() const override { return _onReceiveHandler; }
    void setOnReceiveHandler(Block block) override { _onReceiveHandler = std::move(block); }
    const Block& onTestFinished() const override { return _onTestFinished; }
    void setOnTestFinished(Block block) override { _onTestFinished = std::move(block); }
    int32_t timeBeforeTest() const override { return _timeBeforeTest; }
    int32_t handlerTimeout() const override { return _handlerTimeout; }
    int32_t testTimeout() const override { return _testTimeout; }

    // On the tests queue: the measured interval begins / ends with the result (0 success, 1 failure).
    void startPPTTest();
    void finishPPTTestWithResult(int32_t result);
    // From anywhere (the main thread, a notification, a completion): the same, queued on the tests queue.
    void startPPTTestInQueue();
    void finishPPTTestInQueueWithResult(int32_t result);
    // Notification observers the subclasses register.
    void receiveTestStartNotification(OBNotification* notification);
    void receiveTestEndNotification(OBNotification* notification);

    bool mainTest() const noexcept { return _mainTest; }
    void setMainTest(bool on) { _mainTest = on; }
    bool running() const noexcept { return _running; }
    void setRunning(bool on) { _running = on; }
    int32_t result() const noexcept { return _result; }
    void setResult(int32_t result) { _result = result; }
    void setTestTimeout(int32_t seconds) { _testTimeout = seconds; }
    const OBDictionary& options() const noexcept { return _options; }
    void setOptions(OBDictionary options) { _options = std::move(options); }
    const OBDictionary& testOptions() const noexcept { return _testOptions; }
    void setTestOptions(OBDictionary options) { _testOptions = std::move(options); }
    OBDispatchQueue* queue() const noexcept { return _queue.get(); }
    void setQueue(OBDispatchQueue* queue);
    const std::string& name() const noexcept { return _name; }
    void setName(std::string name) { _name = std::move(name); }

    static void obRegister(OBRegistry&);

protected:
    // Runs the block on the tests queue while the test lives.
    void inQueue(std::function<void(PPTBasicTest*)> block);
    // Runs the block on the tests queue after the delay while the test lives.
    void inQueueAfter(double seconds, std::function<void(PPTBasicTest*)> block);
    // Registers the observer selector for every poster of the notice.
    void observe(std::string_view name, const char* selector);
    // How long the tests queue waits for work it hands the main queue (seconds).
    static constexpr double kMainQueueWait = 10;
    // Runs the work on the main queue (at once on the main thread) and waits for it at most `kMainQueueWait`;
    // false when it did not end in time. Work that ends later must write only state it shares by ownership.
    static bool runOnMainQueueAndWait(std::function<void()> work);
    // On the main thread: the app's delegate (`+[FLAppDelegate delegate]`, by name: the shell is above us).
    static Ref<OBObject> appDelegate();
    // The receiver's answer to a message without arguments, when it answers it.
    static OBValue ask(OBObject* receiver, const char* selector);

private:
    bool _mainTest = false;
    bool _running = false;
    int32_t _handlerTimeout = 2;
    int32_t _timeBeforeTest = 1;
    int32_t _result = 1;  // a test that never reports counts as failed
    int32_t _testTimeout = 5;
    Block _onReceiveHandler, _onTestFinished;
    OBDictionary _options, _testOptions;
    Ref<OBDispatchQueue> _queue;
    std::string _name;
};
