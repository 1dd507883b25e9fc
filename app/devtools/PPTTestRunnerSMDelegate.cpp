/*
 * Describes to the runtime registry what the queue's state machine asks of a runner: queue steps,
 * yes-or-no questions, hooks, the dispatch queue and the pause.
 */
#include "app/devtools/PPTTestRunnerSMDelegate.h"

#include "platform/core/OBRegistry.h"
#include "platform/dispatch/OBDispatchQueue.h"

OB_REGISTERS_FN(obRegisterPPTTestRunnerSMDelegateProtocol);

void obRegisterPPTTestRunnerSMDelegateProtocol(OBRegistry& r) {
    using Block = PPTTestRunnerSMDelegate::Block;
    // The hooks appear as getters only, since the state machine reads them and never sets them;
    // the setters are registered with PPTTestRunner itself.
    r.protocol("PPTTestRunnerSMDelegate")
        .required<void()>("startTest")
        .required<void()>("removeTestFromQueue")
        .required<void()>("prepareTestToStart")
        .required<void()>("terminateTest")
        .required<bool()>("isFatalError")
        .required<bool()>("isQueueEmpty")
        .required<bool()>("shouldSleepBeforeTest")
        .required<Block()>("onFatalError")
        .required<Block()>("onIdle")
        .required<Block()>("onStopped")
        .required<Block()>("onStart")
        .required<Block()>("onSuccess")
        .required<Block()>("onTestFinished")
        .required<Block()>("onTestError")
        .required<OBDispatchQueue*()>("queue")
        .required<int32_t()>("timeBeforeTest");
}
