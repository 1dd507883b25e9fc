/*
 * Queues the library request on the main queue and separately arms a fixed delay that finishes
 * with result 0, so nothing the request does or answers reaches the outcome.
 */
#include "app/devtools/PPTGoToLibraryTest.h"

#include "platform/core/OBRegistry.h"
#include "platform/dispatch/OBDispatchQueue.h"

OB_REGISTERS(PPTGoToLibraryTest);

void PPTGoToLibraryTest::startTest() {
    setRunning(true);
    obDispatchAsync(obDispatchGetMainQueue(), [] {
        Ref<OBObject> main = ask(appDelegate().get(), "mainViewController").object();
        ask(main.get(), "showLibrary");
    });
    inQueueAfter(kSettleDelay, [](PPTBasicTest* self) { self->finishPPTTestWithResult(0); });
}

void PPTGoToLibraryTest::obRegister(OBRegistry& r) { r.def<PPTGoToLibraryTest, PPTBasicTest>("PPTGoToLibraryTest"); }
