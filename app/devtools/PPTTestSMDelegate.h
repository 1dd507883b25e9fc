#pragma once
// What one test's state machine asks of the runner ("PPTTestSMDelegate"): the queue it runs on and the test.

class OBDispatchQueue;
class OBObject;
class OBRegistry;

class PPTTestSMDelegate {
public:
    virtual ~PPTTestSMDelegate() = default;
    virtual OBDispatchQueue* queue() const = 0;
    // The current test (it answers to PPTTestDelegate); none between tests.
    virtual OBObject* testDelegate() const = 0;
};

void obRegisterPPTTestSMDelegateProtocol(OBRegistry& r);
