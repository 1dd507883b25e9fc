/*
 * Describes the test interface to the runtime registry, giving each selector its signature.
 */
#include "app/devtools/PPTTestDelegate.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS_FN(obRegisterPPTTestDelegateProtocol);

void obRegisterPPTTestDelegateProtocol(OBRegistry& r) {
    // The runner doesn't consult this list when it accepts a test: its asTest uses dynamic_cast,
    // so a test must also inherit the C++ class PPTTestDelegate.
    r.protocol("PPTTestDelegate")
        .required<void()>("startTest")
        .required<void()>("stopTestWithTimeout")
        .required<void()>("terminate")
        .required<bool()>("hasHandler")
        .required<bool()>("didTestFail")
        .required<PPTTestDelegate::Block()>("onReceiveHandler")
        .required<void(PPTTestDelegate::Block)>("setOnReceiveHandler:")
        .required<PPTTestDelegate::Block()>("onTestFinished")
        .required<void(PPTTestDelegate::Block)>("setOnTestFinished:")
        .required<int32_t()>("timeBeforeTest")
        .required<int32_t()>("handlerTimeout")
        .required<int32_t()>("testTimeout");
}
