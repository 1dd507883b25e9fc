#pragma once
// What the queue's state machine asks of the runner it drives ("PPTTestRunnerSMDelegate"): the steps of the
// test queue, the runner's hooks and its queue.

#include <cstdint>
#include <functional>

class OBDispatchQueue;
class OBRegistry;

class PPTTestRunnerSMDelegate {
public:
    using Block = std::function<void()>;

    virtual ~PPTTestRunnerSMDelegate() = default;
    virtual void startTest() = 0;
    virtual void removeTestFromQueue() = 0;
    virtual void prepareTestToStart() = 0;
    virtual void terminateTest() = 0;
    virtual bool isFatalError() = 0;
    virtual bool isQueueEmpty() = 0;
    virtual bool shouldSleepBeforeTest() = 0;
    virtual const Block& onFatalError() const = 0;
    virtual const Block& onIdle() const = 0;
    virtual const Block& onStopped() const = 0;
    virtual const Block& onStart() const = 0;
    virtual const Block& onSuccess() const = 0;
    virtual const Block& onTestFinished() const = 0;
    virtual const Block& onTestError() const = 0;
    virtual OBDispatchQueue* queue() const = 0;
    // Whole seconds.
    virtual int32_t timeBeforeTest() const = 0;
};

void obRegisterPPTTestRunnerSMDelegateProtocol(OBRegistry& r);
