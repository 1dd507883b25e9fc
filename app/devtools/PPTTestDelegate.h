#pragma once
// What the performance test runner asks of every test it queues ("PPTTestDelegate"):
// start and stop it, whether it has what it needs to start, and how long to wait.

#include <functional>

class OBRegistry;

class PPTTestDelegate {
public:
    using Block = std::function<void()>;

    virtual ~PPTTestDelegate() = default;
    virtual void startTest() = 0;
    virtual void stopTestWithTimeout() = 0;
    virtual void terminate() = 0;
    virtual bool hasHandler() = 0;
    virtual bool didTestFail() = 0;
    virtual const Block& onReceiveHandler() const = 0;
    virtual void setOnReceiveHandler(Block block) = 0;
    virtual const Block& onTestFinished() const = 0;
    virtual void setOnTestFinished(Block block) = 0;
    // Whole seconds.
    virtual int32_t timeBeforeTest() const = 0;
    virtual int32_t handlerTimeout() const = 0;
    virtual int32_t testTimeout() const = 0;
};

void obRegisterPPTTestDelegateProtocol(OBRegistry& r);
