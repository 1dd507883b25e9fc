/*
 * Asks the driver class for the first chapter, then reports result 0 after a fixed delay, whatever
 * came of the request.
 */
#include "app/devtools/PPTShowDVCTest.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(PPTShowDVCTest);

void PPTShowDVCTest::startTest() {
    setRunning(true);
    // The driver moves to the main queue itself; the textbook is above us.
    static const OBSel firstChapter = obSel("goToFirstChapterWithController:");
    OBClass* driver = obClassNamed("HXTestDriver");
    // When the class or its selector is absent nothing is sent, but the test still ends.
    if (driver && obRespondsToSelector(driver, firstChapter)) obSendBoxed(driver, firstChapter, {OBValue(Ref<OBObject>(bookController()))});
    inQueueAfter(kSettleDelay, [](PPTBasicTest* self) { self->finishPPTTestWithResult(0); });
}

void PPTShowDVCTest::obRegister(OBRegistry& r) { r.def<PPTShowDVCTest, BookControllerDependentTest>("PPTShowDVCTest"); }
